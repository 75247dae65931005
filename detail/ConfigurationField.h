#pragma once

#include <QObject>

#include <memory>

class QLabel;
class QTabWidget;
class QWidget;

namespace vemi {

class ErrorInfo;
class GeneralSettings;
class MarloModel;
class MeasurementConfiguration;
class Response;

// The template's measurement configuration on its tab of the editor: the
// configuration's name, or a notice that the template needs one; choosing a
// configuration in its dialog, and storing it at once, apart from the
// template, which the user saves from the browser. GUI thread only.
class ConfigurationField : public QObject
{
    Q_OBJECT

public:
    struct Controls
    {
        QLabel* name;
        QLabel* details; // the instrument and its settings
        QWidget* missingNotice;
        QTabWidget* tabs; // the notice's tab is brought forward
    };

    ConfigurationField(MarloModel& store, std::shared_ptr<GeneralSettings> generalSettings, Controls controls,
                       QWidget* parent);

    // "Instrument: …" and one line per setting, as the configuration stores them.
    static QString detailsOf(const MeasurementConfiguration& configuration);

    // Shows the configuration's name, instrument and settings, or the notice
    // when there is none.
    void show(const std::shared_ptr<MeasurementConfiguration>& configuration);
    // Runs the dialog. Returns nothing when it was cancelled, or when nothing
    // was chosen (the notice then shows).
    std::shared_ptr<MeasurementConfiguration> choose();
    // Sends the configuration to the default store; the answer comes as one
    // of the signals below.
    void store(const std::shared_ptr<MeasurementConfiguration>& configuration);

signals:
    void sgSaved(std::shared_ptr<vemi::Response> response);
    void sgSaveProgress(std::shared_ptr<vemi::Response> response);
    void sgSaveError(std::shared_ptr<vemi::ErrorInfo> errorInfo);

private:
    MarloModel& m_store;
    std::shared_ptr<GeneralSettings> m_generalSettings;
    Controls m_controls;
    QWidget* m_dialogParent;
};

} // namespace vemi
