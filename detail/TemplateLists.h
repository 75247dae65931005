#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCJobTemplateModel;
class QListWidget;
class QWidget;

namespace vemi {

class GeneralSettings;
class MarloModel;
class PropertyList;
class Response;
class SelectedPath;
class Standard;
class TagDisplayWidget;
class ToleranceSet;

// The editor's lists of standards, default tolerances and properties: what
// they show, the pickers that add to them, the answers of those pickers and
// the removals. Every change goes through the template model and ends in
// sgModified. The widgets belong to the editor's form; GUI thread only.
class TemplateLists : public QObject
{
    Q_OBJECT

public:
    struct Widgets
    {
        QListWidget* standards;
        QListWidget* tolerances;
        QWidget* insertTolerance;
        QWidget* removeTolerance;
        TagDisplayWidget* properties;
        QWidget* removeProperty;
    };
    enum class Picker { Standards, StandardsLibrary, Properties, PropertyLibrary, Tolerance };
    using Answer = std::function<void(const std::shared_ptr<Response>&)>;

    // Restores the pickers' remembered places; dialogParent: where the
    // pickers and messages open.
    TemplateLists(MarloModel& store, std::shared_ptr<QCJobTemplateModel> model,
                  std::shared_ptr<GeneralSettings> generalSettings, Widgets widgets, QWidget* dialogParent);
    ~TemplateLists() override;

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void fillStandards();
    void fillTolerances();

    // Runs a picker; each object chosen comes to answer, fetched.
    void pick(Picker picker, Answer answer);
    // Both refused, with a message, when a standard's colorimetric condition
    // is not the default tolerances'.
    void addStandard(const std::shared_ptr<Response>& response);
    void addStandardsLibrary(const std::shared_ptr<Response>& response);
    void addProperty(const std::shared_ptr<Response>& response);
    void addPropertyLibrary(const std::shared_ptr<Response>& response);
    // Refused, with a message, when the set's colorimetric condition is not the standards'.
    void addTolerance(const std::shared_ptr<Response>& response);

    void removeAllStandards();
    void removeAllTolerances();
    void propertyRowsSelected(int index);
    void removeSelectedProperties();
    void editProperty(int index);

signals:
    void sgModified();
    // A note for the status bar: what a removal took.
    void sgStatusMessage(const QString& message);

private:
    // Puts properties into the template as one step, shows and announces them.
    void storeProperties(const PropertyList& properties, const QString& stepName);
    // The name of the first standard whose colorimetric condition differs from
    // that of the set's first Lab tolerance, with both conditions; false when
    // the set may be added.
    bool findConditionMismatch(const std::shared_ptr<ToleranceSet>& set, QString* standardName,
                               QString* standardCondition, QString* toleranceCondition) const;
    // Shows a message and answers true when one of standards has another
    // colorimetric condition than the template's default tolerances.
    bool refuseDisagreeing(const std::vector<std::shared_ptr<Standard>>& standards);
    void saveSelectedPaths() const;

    MarloModel& m_store;
    std::shared_ptr<QCJobTemplateModel> m_model;
    std::shared_ptr<GeneralSettings> m_generalSettings;
    Widgets m_widgets;
    QWidget* m_dialogParent;
    bool m_readOnly = false;
    std::shared_ptr<SelectedPath> m_libraryPath;
    std::shared_ptr<SelectedPath> m_standardPath;
    std::shared_ptr<SelectedPath> m_tolerancePath;
    std::shared_ptr<SelectedPath> m_propertyPath;
};

} // namespace vemi
