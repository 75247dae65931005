/*
 * Starts the host: parses the command line, opens the store, and runs a template or standards job
 * before any plug-in loads. Otherwise it loads the client plug-ins and either writes the asked-for
 * PDF or shows the shell window. A store file opened before but missing now stops the run, unless
 * the user agrees in a dialog to make a new one. Exit codes are 1 for a refused command line, 2
 * for store and job failures and 3 when no client plug-in loads; otherwise the job's or the event
 * loop's code is returned.
 */
#include "host/client/ClientInterface.h"
#include "host/client/GeneralSettings.h"
#include "host/store/MarloModel.h"
#include "app/CommandLineOutput.h"
#include "app/PluginCatalog.h"
#include "app/sampledata/SampleData.h"
#include "app/ShellOptions.h"
#include "app/standardsimport/CommandLineImport.h"
#include "app/templatefile/CommandLineTemplateFile.h"
#include "host/client/SettingsManager.h"
#include "app/ShellWindow.h"
#include "app/StoreHistory.h"
#include "host/store/PostgresDialect.h"
#include "host/store/StoreDialect.h"
#include "host/widgets/DialogAsker.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

void complain(const QString& message)
{
    std::fprintf(stderr, "qchost: %s\n", qPrintable(message));
}

// A store file that was opened here before and is gone now is not replaced
// silently: on the command line the shell stops, in the window the user may
// choose a new, empty store (the default answer is No).
bool mayMakeAnew(const vemi::ShellOptions& options, const QString& missing)
{
    // Jobs without a window and read-only runs never ask; the caller then stops with the
    // missing-store message.
    if (options.runsWithoutWindow() || options.readOnly)
        return false;
    return vemi::DialogAsker().confirm(nullptr, QStringLiteral("QC Host"),
                                       missing + QStringLiteral("\n\nCreate a new, empty store in its place?"),
                                       vemi::UserAsker::DefaultAnswer::No);
}

// The first client that has work instructions writes the one asked for.
int exportWorkInstruction(vemi::MarloModel& store, const vemi::PluginCatalog& catalog,
                          const vemi::ShellOptions& options)
{
    QString message;
    // Clients are tried in catalog order and the first that succeeds wins; on failure the message
    // printed is the one the last client left.
    for (const vemi::PluginCatalog::Client& client : catalog.clients()) {
        if (client.client->exportWorkInstruction(store, options.exportPdfOf, options.exportPdfPath, &message)) {
            vemi::CommandLineOutput::print(stdout, message);
            return 0;
        }
    }
    return vemi::CommandLineOutput::fail(stderr, message);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vemi"));
    QApplication::setApplicationName(QStringLiteral("QC Host"));

    const vemi::ShellOptions options = vemi::ShellOptions::parse(QApplication::arguments());
    if (!options.error.isEmpty()) {
        // Help text arrives here too, so --help ends with code 1.
        complain(options.error);
        return 1;
    }

    vemi::StoreOptions storeOptions;
    storeOptions.readOnly = options.readOnly;
    // A store never opened here may be created, but one opened before must still exist.
    storeOptions.createMissing = !vemi::StoreHistory::wasOpenedBefore(options.storePath);
    const QString missing = vemi::StoreHistory::missingStore(options.storePath);
    if (!missing.isEmpty()) {
        if (!mayMakeAnew(options, missing)) {
            complain(missing);
            return 2;
        }
        storeOptions.createMissing = true;
    }
    vemi::MarloModel store(options.storePath, storeOptions);
    const QString storeError = store.open();
    if (!storeError.isEmpty()) {
        complain(storeError);
        return 2;
    }
    // Noted only after a successful open, so the next start can tell if the file has vanished.
    vemi::StoreHistory::remember(options.storePath);
    const QString readOnlyReason = store.readOnlyReason();
    if (!readOnlyReason.isEmpty())
        complain(readOnlyReason);
    if (!options.importPath.isEmpty()) {
        if (!readOnlyReason.isEmpty())
            return 2;
        return vemi::CommandLineImport::run(store, options.importPath, options.importFolder, options.importCondition,
                                            stdout, stderr);
    }
    // The template export only needs to read, and runs on a read-only store too.
    if (!options.exportTemplate.isEmpty())
        return vemi::CommandLineTemplateFile::exportTemplate(store, options.exportTemplate, options.exportTemplateFile,
                                                             stdout, stderr);
    if (!options.importTemplate.isEmpty()) {
        if (!readOnlyReason.isEmpty())
            return 2;
        return vemi::CommandLineTemplateFile::importTemplate(store, options.importTemplate, options.importFolder,
                                                             stdout, stderr);
    }
    QStringList refusedIds;
    const auto otherStores = options.otherStoreFiles(
        vemi::SettingsManager::instance().getGeneralSettings()->dispatcherList(), &refusedIds);
    for (const auto& [id, path] : otherStores) {
        vemi::StoreOptions otherOptions = storeOptions;
        // Each other store's own history decides whether it may be created.
        otherOptions.createMissing = !vemi::StoreHistory::wasOpenedBefore(path);
        store.addStore(id, path, otherOptions);
        // A file that is not there yet is not noted here; the loop after exec notes it again once
        // it exists.
        vemi::StoreHistory::remember(path);
    }
    for (const QString& id : refusedIds) {
        // Server addresses are printed with their passwords removed.
        if (vemi::StoreDialect::isServerLocation(id))
            complain(QStringLiteral("Ignored the store address \"%1\": it holds a password, which is neither used nor"
                                    " kept; put it in ~/.pgpass or PGPASSWORD instead.")
                         .arg(vemi::PostgresDialect::withoutPasswords(id)));
        else
            complain(QStringLiteral("Ignored the store id \"%1\": use letters, digits, blanks and dashes.").arg(id));
    }
    if (options.withSamples && store.isWritable()) {
        const QString seedError = vemi::SampleData::seedIfEmpty(store);
        if (!seedError.isEmpty())
            complain(QStringLiteral("Could not add the sample data: ") + seedError);
    }

    vemi::PluginCatalog catalog;
    catalog.load(options.pluginFolder);
    for (const QString& message : catalog.messages())
        complain(message);
    if (catalog.clients().empty()) {
        complain(QStringLiteral("No client plug-in found in %1.").arg(options.pluginFolder));
        return 3;
    }
    // The PDF export needs the client plug-ins, so it runs only after they load.
    if (!options.exportPdfOf.isEmpty())
        return exportWorkInstruction(store, catalog, options);

    vemi::ShellWindow window(store, catalog.clients());
    // As large as the editor wants, on a screen that has the room.
    window.resize(QSize(1400, 900).boundedTo(window.screen()->availableGeometry().size()));
    window.show();
    if (!readOnlyReason.isEmpty()) {
        // A zero-delay timer shows the warning once the event loop runs, after the window is on
        // screen.
        QTimer::singleShot(0, &window, [&window, readOnlyReason]() {
            QString text = readOnlyReason;
            // The reason goes to stderr as it is and is only capitalised for the dialog; it is
            // known to be non-empty here.
            text[0] = text[0].toUpper();
            QMessageBox::warning(&window, QStringLiteral("QC Host"), text);
        });
    }
    if (!options.screenshotPath.isEmpty()) {
        // After 1.5 s the window is grabbed to the file and the application quits; options stays
        // alive because main waits in exec meanwhile.
        QTimer::singleShot(1500, &window, [&window, &options]() {
            window.grab().save(options.screenshotPath);
            QApplication::quit();
        });
    }
    const int exitCode = application.exec();
    // Stores first used in this run are there now.
    for (const auto& [id, path] : otherStores)
        vemi::StoreHistory::remember(path);
    return exitCode;
}
