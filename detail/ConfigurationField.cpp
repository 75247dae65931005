/*
 * Shows a measurement configuration on the template editor's configuration tab, runs the dialog
 * that picks one, and sends a picked configuration to the default store as an UpdateObject command
 * wrapped in a QtCommand. The wrapper's answer, progress and error signals are passed on as
 * sgSaved, sgSaveProgress and sgSaveError, which are the only way the caller learns the outcome of
 * a store.
 */
#include "detail/ConfigurationField.h"

#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/Property.h"
#include "host/instruments/InstrumentManager.h"
#include "host/store/CommandDispatcher.h"
#include "host/store/ErrorInfo.h"
#include "host/store/HostMetaTypes.h"
#include "host/store/MarloModel.h"
#include "host/store/Progress.h"
#include "host/store/QtCommand.h"
#include "host/store/UpdateObject.h"
#include "measurement/MeasurementConfigurationDialog.h"

#include <QLabel>
#include <QTabWidget>

namespace vemi {

ConfigurationField::ConfigurationField(MarloModel& store, std::shared_ptr<GeneralSettings> generalSettings,
                                       Controls controls, QWidget* parent)
    : QObject(parent)
    , m_store(store)
    , m_generalSettings(std::move(generalSettings))
    , m_controls(controls)
    , m_dialogParent(parent)
{
    // The notice stays hidden until show() is given no configuration.
    m_controls.missingNotice->hide();
}

// "Instrument: …" and one line per setting, as the configuration stores them.
QString ConfigurationField::detailsOf(const MeasurementConfiguration& configuration)
{
    // The instrument line uses the display name InstrumentManager gives for the stored model; a
    // configuration with two properties gives three lines.
    QStringList lines{ConfigurationField::tr("Instrument: %1").arg(
        InstrumentManager::instance()->displayName(QString::fromStdString(configuration.instrumentModel())))};
    for (const auto& property : configuration.properties())
        lines << QStringLiteral("%1: %2").arg(QString::fromStdString(property->key()),
                                             QString::fromStdString(property->value()));
    return lines.join(QLatin1Char('\n'));
}

void ConfigurationField::show(const std::shared_ptr<MeasurementConfiguration>& configuration)
{
    m_controls.name->setText(configuration ? QString::fromStdString(configuration->name()) : QString());
    m_controls.details->setText(configuration ? detailsOf(*configuration) : QString());
    m_controls.missingNotice->setVisible(!configuration);
    // Without a configuration the notice's tab, its parent widget, is brought forward so the user
    // sees what is missing.
    if (!configuration)
        m_controls.tabs->setCurrentWidget(m_controls.missingNotice->parentWidget());
}

std::shared_ptr<MeasurementConfiguration> ConfigurationField::choose()
{
    MeasurementConfigurationDialog dialog(m_store, m_generalSettings, m_dialogParent);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    const auto configuration = dialog.measurementConfiguration();
    // Accepted with nothing chosen: the labels are emptied and the notice shown, and the caller
    // gets nullptr as on cancel.
    if (!configuration)
        show(nullptr);
    return configuration;
}

void ConfigurationField::store(const std::shared_ptr<MeasurementConfiguration>& configuration)
{
    auto command = std::make_shared<UpdateObject>();
    command->setObject(configuration);
    // A configuration whose folder entry is gone is filed again at the top
    // level, so that it stays listed; one still filed keeps its folder.
    command->setFolderId(std::string());
    auto wrapper = std::make_shared<QtCommand>(command);
    connect(wrapper.get(), &QtCommand::responseReceived, this, &ConfigurationField::sgSaved);
    connect(wrapper.get(), &QtCommand::errorReceived, this, &ConfigurationField::sgSaveError);
    // The progress payload is not passed on; listeners get nullptr.
    connect(wrapper.get(), &QtCommand::progressReceived, this,
            [this](const std::shared_ptr<Progress>&) { emit sgSaveProgress(nullptr); });
    // The empty id selects the default store; without its dispatcher the error is sent at once and
    // nothing is dispatched.
    if (const auto dispatcher = m_store.commandDispatcher(std::string()))
        dispatcher->dispatch(wrapper);
    else
        emit sgSaveError(std::make_shared<ErrorInfo>(tr("there is no default store.")));
}

} // namespace vemi
