/*
 * Implements the plug-in's client object for the host. On construction it registers the app icon
 * and creates the settings object under the client title. It answers the host's fixed queries for
 * title, group, position, style sheet, identifiers and version. It builds the tab's widget on
 * request and exports a stored template's work instruction to PDF. Title and version come from
 * function-local statics built on the first call, so every query returns the same object. The
 * settings made in the constructor are shared by every widget the app creates.
 */
#include "plugin/PellamApp.h"

#include "detail/WorkInstruction.h"
#include "host/domain/QCJobTemplate.h"
#include "host/store/StoredObjectByPath.h"

#include "host/widgets/ImageRepository.h"
#include "plugin/PellamAppWidget.h"
#include "plugin/PellamSettings.h"
#include "host/client/SettingsManager.h"
#include "host/client/Version.h"

#include <QIcon>

namespace vemi {

namespace {

// Built once, on first use, and shared by every caller.
const QString& title()
{
    static const QString text = QStringLiteral("QC Job Template Editor");
    return text;
}

const Version& pellamVersion()
{
    static const Version value(1, 3, 0, static_cast<Version::Type>(4));
    return value;
}

} // namespace

PellamApp::PellamApp()
    : QObject(nullptr)
{
    const QIcon icon(QStringLiteral(":/Images/Images/AppIcon-QCTemplate.png"));
    // One icon is passed for all four variants. It is registered under the same client title the
    // settings are created with.
    ImageRepository::instance().registerAppIcon(clientTitle().toStdString(), icon, icon, icon, icon);
    m_settings = std::make_shared<PellamSettings>(clientTitle());
}

PellamApp::~PellamApp() = default;

QString PellamApp::clientTitle() const
{
    return title();
}

void PellamApp::clientNotification(const QString&)
{
}

AppWidget* PellamApp::createAppWidget(MarloModel& store, QWidget* parent)
{
    // Each call makes a new widget that shares the one PellamSettings. The general settings are
    // read from the host's manager at the time of the call.
    return new PellamAppWidget(m_settings, SettingsManager::instance().getGeneralSettings(), store, parent);
}

int PellamApp::clientGroup() const
{
    return 2;
}

int PellamApp::clientPosition() const
{
    return 3;
}

QString PellamApp::styleSheetName() const
{
    return QStringLiteral("Pellam.stylesheet");
}

std::vector<QString> PellamApp::clientIdentifiers() const
{
    return {QStringLiteral("Pellam")};
}

const Version& PellamApp::version() const
{
    return pellamVersion();
}

// The stored template, as saved: a template open in a window with unsaved
// changes is written as the store holds it.
bool PellamApp::exportWorkInstruction(MarloModel& store, const QString& path, const QString& pdfPath, QString* message)
{
    QString error;
    const auto jobTemplate = std::dynamic_pointer_cast<QCJobTemplate>(
        StoredObjectByPath::fetch(store, QCJobTemplate::typeId(), path, &error));
    // A fetch that found nothing and gave no reason gets one here, so a missing template is still
    // explained in the failure message.
    if (!jobTemplate && error.isEmpty())
        error = tr("the store holds no job template of that folder and name.");
    // The short-circuit keeps writePdf from running without a template. Both failures produce one
    // message that names the path and the reason left in error.
    if (!jobTemplate || !WorkInstruction(*jobTemplate).writePdf(pdfPath, &error)) {
        *message = tr("No work instruction written for \"%1\": %2").arg(path, error);
        return false;
    }
    *message = tr("Wrote the work instruction of \"%1\" to %2").arg(path, pdfPath);
    return true;
}

} // namespace vemi
