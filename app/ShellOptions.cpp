/*
 * Turns the shell's arguments into a ShellOptions value and maps dispatcher ids to store
 * locations. parse declares every option on a QCommandLineParser, fills the fields, then checks
 * how they combine. A refused command line or a help request leaves its text in error, so a caller
 * must check error before it uses any other field. Only one job may be given among the standards
 * import, the template export, the template import and the PDF export. The two export jobs take
 * the file to write as the only positional argument. otherStoreFiles is separate from parsing: it
 * reads only storePath and places file stores beside it.
 */
#include "app/ShellOptions.h"

#include "app/standardsimport/StandardsImport.h"
#include "host/store/MarloModel.h"
#include "host/store/PostgresDialect.h"
#include "host/store/StoreDialect.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace vemi {

ShellOptions ShellOptions::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Host shell of the QC job template editor."));
    parser.addHelpOption();
    const QCommandLineOption store(QStringLiteral("store"), QStringLiteral("Use the store file <store>, or the database of a postgresql://user@host:port/dbname address."),
                                   QStringLiteral("store"));
    const QCommandLineOption plugins(QStringLiteral("plugins"),
                                     QStringLiteral("Load the client plug-ins of folder <folder>."),
                                     QStringLiteral("folder"));
    const QCommandLineOption readOnly(QStringLiteral("read-only"), QStringLiteral("Open the store read-only."));
    const QCommandLineOption noSamples(QStringLiteral("no-samples"),
                                       QStringLiteral("Do not fill an empty store with samples."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the window to <png> and quit."),
                                        QStringLiteral("png"));
    const QCommandLineOption importStandards(
        QStringLiteral("import-standards"),
        QStringLiteral("Import the colour standards of the CGATS file <file> into the store as a library, then quit"
                       " (exit code 0 on success, 2 on failure)."),
        QStringLiteral("file"));
    const QCommandLineOption exportTemplate(
        QStringLiteral("export-template"),
        QStringLiteral("Write the job template <FOLDER/TEMPLATE NAME> to the file given after the options (.qcjt),"
                       " then quit (exit code 0 on success, 2 on failure)."),
        QStringLiteral("FOLDER/TEMPLATE NAME"));
    const QCommandLineOption importTemplate(
        QStringLiteral("import-template"),
        QStringLiteral("Import the job template file <file> (.qcjt) as a new template, then quit (exit code 0 on"
                       " success, 2 on failure)."),
        QStringLiteral("file"));
    const QCommandLineOption folder(QStringLiteral("folder"),
                                    QStringLiteral("With --import-standards: file the library in <name> (default:"
                                                   " Imported). With --import-template: file the template in <name>"
                                                   " (default: the top level)."),
                                    QStringLiteral("name"));
    const QCommandLineOption condition(QStringLiteral("condition"),
                                       QStringLiteral("With --import-standards: the illuminant/observer for a file"
                                                      " that names none (default: D65/10)."),
                                       QStringLiteral("condition"));
    const QCommandLineOption exportPdf(
        QStringLiteral("export-pdf"),
        QStringLiteral("Write the work instruction of the template <path> (\"Folder/Name\") to the PDF file given"
                       " after the options, then quit (exit code 0 on success, 2 on failure)."),
        QStringLiteral("path"));
    parser.addOptions({store, plugins, readOnly, noSamples, screenshot, importStandards, exportTemplate,
                       importTemplate, exportPdf, folder, condition});
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("With --export-template or --export-pdf: the file to write."));

    ShellOptions options;
    // A parse failure, such as an unknown option or a missing value, returns at once with only
    // error set; every other field keeps its default.
    if (!parser.parse(arguments)) {
        options.error = parser.errorText();
        return options;
    }
    // Help is returned as the error text, so a caller that stops on a non-empty error prints it
    // and goes no further.
    if (parser.isSet(QStringLiteral("help"))) {
        options.error = parser.helpText();
        return options;
    }
    options.storePath = parser.isSet(store) ? parser.value(store) : MarloModel::standardStorePath();
    // Without --plugins the folder is found relative to the executable, e.g. /opt/q/bin gives
    // /opt/q/bin/../plugins.
    options.pluginFolder = parser.isSet(plugins) ? parser.value(plugins)
                                                 : QCoreApplication::applicationDirPath() + QStringLiteral("/../plugins");
    options.readOnly = parser.isSet(readOnly);
    // Samples are never added to a read-only store, even when --no-samples is not given.
    options.withSamples = !parser.isSet(noSamples) && !options.readOnly;
    options.screenshotPath = parser.value(screenshot);
    options.importPath = parser.value(importStandards);
    // This groups as (folder set || no standards import). A given --folder always wins. With
    // --import-standards and no --folder, the library goes to StandardsImport::kDefaultFolder.
    // Otherwise importFolder stays empty, which the help text gives as the top level for
    // --import-template.
    options.importFolder = parser.isSet(folder) || options.importPath.isEmpty()
        ? parser.value(folder) : QString::fromLatin1(StandardsImport::kDefaultFolder);
    options.importCondition = parser.value(condition);
    options.exportTemplate = parser.value(exportTemplate);
    options.importTemplate = parser.value(importTemplate);
    options.exportPdfOf = parser.value(exportPdf);
    const QStringList files = parser.positionalArguments();
    const bool writesFile = !options.exportTemplate.isEmpty() || !options.exportPdfOf.isEmpty();
    // The single file goes to exportPdfPath when no template export is set, else to
    // exportTemplateFile; both exports together also reach this and are refused by the job count
    // below. Without an export job any file is refused, and only the first is named.
    if (writesFile && files.size() == 1)
        (options.exportTemplate.isEmpty() ? options.exportPdfPath : options.exportTemplateFile) = files.first();
    else if (writesFile)
        options.error = QStringLiteral("--export-template and --export-pdf need the file to write, after the options.");
    else if (!files.isEmpty())
        options.error = QStringLiteral("Unexpected argument \"%1\".").arg(files.first());
    // Counts the jobs given, e.g. --import-standards a.txt --export-pdf F/N out.pdf gives 2. The
    // checks below replace any error the file checks above set.
    const int jobs = int(!options.importPath.isEmpty()) + int(!options.exportTemplate.isEmpty())
        + int(!options.importTemplate.isEmpty()) + int(!options.exportPdfOf.isEmpty());
    // --condition needs --import-standards; --folder needs one of the two import jobs.
    if (jobs > 1)
        options.error = QStringLiteral("Give one of --import-standards, --export-template, --import-template and"
                                       " --export-pdf.");
    else if (options.importPath.isEmpty() && parser.isSet(condition))
        options.error = QStringLiteral("--condition goes with --import-standards.");
    else if (options.importPath.isEmpty() && options.importTemplate.isEmpty() && parser.isSet(folder))
        options.error = QStringLiteral("--folder goes with --import-standards or --import-template.");
    return options;
}

std::map<std::string, QString> ShellOptions::otherStoreFiles(const std::vector<std::string>& dispatcherIds,
                                                             QStringList* refused) const
{
    static const QRegularExpression plainName(QStringLiteral("^\\w[\\w -]*$"));
    // Other store files sit in the folder of the default store; a relative storePath is resolved
    // against the current directory.
    const QString folder = QFileInfo(storePath).absolutePath();
    std::map<std::string, QString> files;
    for (const std::string& id : dispatcherIds) {
        const QString name = QString::fromStdString(id);
        // The default dispatcher and empty ids are skipped without being refused. Of the rest, a
        // server address without a password maps to itself and a plain name maps to a .sqlite
        // file. Anything else is added to refused, or dropped when refused is null. A repeated id
        // writes the same value again.
        if (id == MarloModel::defaultDispatcherId() || id.empty())
            continue;
        // An address that holds a password is refused here too: a dispatcher
        // id is shown wherever stores are listed.
        if (StoreDialect::isServerLocation(name) && !PostgresDialect::holdsPassword(name))
            files[id] = name;
        else if (plainName.match(name).hasMatch())
            files[id] = folder + QLatin1Char('/') + name + QStringLiteral(".sqlite");
        else if (refused)
            *refused << name;
    }
    return files;
}

} // namespace vemi
