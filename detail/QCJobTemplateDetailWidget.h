#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "detail/TemplateLists.h"
#include "model/TemplateCheck.h"
#include "model/TemplateState.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCJobTemplateModel;

namespace Ui {
class QCJobTemplateDetailWidget;
}

namespace vemi {

class CheckPointAreas;
class ConfigurationField;
class ErrorInfo;
class GeneralSettings;
class Instrument;
class MarloModel;
class QCJobTemplate;
class SchematicPane;
class TemplateHeading;
class Response;

// The editor of the job template that is open in the browser: description,
// properties, standards, measurement configuration, default tolerances, the
// repeat flag, the check list and the schematic. Every edit goes through the
// shared template model and ends in sgJobTemplateWasModified. GUI thread only;
// the store model must outlive the widget.
class QCJobTemplateDetailWidget : public QWidget
{
    Q_OBJECT

public:
    QCJobTemplateDetailWidget(MarloModel& store, QWidget* parent, std::shared_ptr<QCJobTemplateModel> model,
                              std::shared_ptr<GeneralSettings> generalSettings);
    ~QCJobTemplateDetailWidget() override;

    // Shows the model's template again, from scratch; the model must hold one.
    // Emits nothing.
    void reloadFromModel();
    // Names typed in the check list and not confirmed yet go into the template.
    void commitPendingEdits();
    // Shows the model's template's name again (after a rename in the browser);
    // nothing else is reloaded, so an edit in progress is left alone.
    void refreshTemplateName();
    // For a store that cannot be changed: the template is shown and its parts
    // can be selected, but no field, button or picker edits it, and a notice
    // says why. Off until set.
    void setReadOnly(bool readOnly);

    // Asks for existing files in a dialog that opens in startFolder and offers
    // nameFilters; returns the chosen files, none when it was cancelled. Tests
    // replace it: a platform's native dialog cannot be driven.
    using FileChooser =
        std::function<QStringList(QWidget* parent, const QString& startFolder, const QStringList& nameFilters)>;
    void setFileChooser(FileChooser chooser);

    // The problems of the shown template, its areas compared with the
    // picture shown; none without a template.
    std::vector<TemplateCheck::Problem> checkTemplate() const;
    // Brings forward what problem names: its checkpoint is selected, or the
    // tab of its list is opened.
    void showProblem(const TemplateCheck::Problem& problem);

signals:
    void sgJobTemplateWasModified(std::shared_ptr<vemi::QCJobTemplate> jobTemplate);
    // A note for the status bar: what an action did, e.g. what a removal took.
    void sgStatusMessage(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void on_browseSchematicButton_clicked();
    void on_cropSchematicButton_clicked();
    void on_fitToWindowButton_clicked();
    void on_resetZoomButton_clicked();
    void on_clearSchematicButton_clicked();
    void onSavedMc(std::shared_ptr<vemi::Response> response);
    void onSaveError(std::shared_ptr<vemi::ErrorInfo> errorInfo);
    void onSaveProgress(std::shared_ptr<vemi::Response> response);
    void onColorLibraryLoaded(std::shared_ptr<Response> response);
    void onPropertyLibraryLoaded(std::shared_ptr<Response> response);
    void onNewStandardLoaded(std::shared_ptr<Response> response);
    void onNewToleranceLoaded(std::shared_ptr<Response> response);
    void onGrabRubberBandedImageArea(int cpIndex);
    void on_addMeasurementConfigurationButton_clicked();
    void on_zoomInButton_clicked();
    void on_zoomOutButton_clicked();
    void on_addProperty_clicked();
    void on_libraryLoadButton_clicked();
    void on_addStandardButton_clicked();
    void on_clearAllStandards_clicked();
    void on_removeTag_clicked();
    void on_insertToleranceButton_clicked();
    void on_removeToleranceButton_clicked();
    void on_enableRepeatCheckBox_clicked();
    void on_descriptionEdit_textEdited(QString arg1);
    void on_addPropertyLibrary_clicked();

protected slots:
    void onInstrumentConnected(std::shared_ptr<vemi::Instrument> instrument);
    void onInstrumentDisconnected(std::shared_ptr<vemi::Instrument> instrument);
    void tagEditSelected(int index, std::string tagName);
    void tagRowsSelected(int index, QStringList selectedTags);
    void onPreferredInstrumentChanged(std::shared_ptr<vemi::Instrument> instrument);
    void onPropertyLoaded(std::shared_ptr<Response> response);

private:
    using ResponseSlot = void (QCJobTemplateDetailWidget::*)(std::shared_ptr<Response>);

    // Runs one picker; its answers come to onResponse.
    void runPicker(TemplateLists::Picker picker, ResponseSlot onResponse);
    void onTemplateSavable();
    // Undo or redo put these parts of the template back: they are shown again.
    void showRestored(TemplateState::Parts parts);
    void emitModified();
    void showTemplateSaveFailed(const QString& message);
    // The overlay: one numbered circle on a translucent rectangle per
    // checkpoint with an area, drawn by the check list editor's signals.
    void addCheckPointToSchematic(int cpIndex, int coupletId, QRect rect);
    void refreshCheckPointLayer();
    // The check list editor drew every checkpoint of a redraw.
    void finishCheckPointLayer();
    void showWholeTabBar();
    // The editing controls that reloadFromModel() enables, unless read-only.
    void enableEditing();

    MarloModel& m_store;
    std::shared_ptr<QCJobTemplateModel> m_model;
    std::shared_ptr<GeneralSettings> m_generalSettings;
    Ui::QCJobTemplateDetailWidget* m_ui;
    SchematicPane* m_pane; // child; deleted before the form
    TemplateLists* m_lists; // child
    bool m_readOnly = false;
    ConfigurationField* m_configuration; // child
    CheckPointAreas* m_areas; // child
    TemplateHeading* m_heading; // child of the check list's box
};

} // namespace vemi
