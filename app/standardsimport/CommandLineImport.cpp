/*
 * Imports a CGATS file of colour standards from the command line: it reads and parses the file,
 * settles the colorimetric condition, builds the set of objects and sends it to the store, then
 * waits for the answer. A condition named in the file always wins. --condition only fills in when
 * the file names none, and a printed line says which condition was used. Any failure ends the run
 * with CommandLineOutput::fail, its text going to err. On success a summary and the import's notes
 * go to out, and kImported is returned.
 */
#include "app/standardsimport/CommandLineImport.h"

#include "app/CommandLineOutput.h"

#include "app/standardsimport/StandardsImport.h"
#include "app/standardsimport/UntrustedText.h"
#include "host/store/AddObjectSet.h"
#include "host/store/CommandSender.h"
#include "host/store/ErrorInfo.h"

namespace vemi {

namespace {

// A large file written to a slow disk may take a while; a store that has not
// answered by then is stuck.
constexpr int kAnswerTimeoutMs = 120000;

} // namespace

int CommandLineImport::run(MarloModel& store, const QString& path, const QString& folderName,
                           const QString& condition, std::FILE* out, std::FILE* err)
{
    QString error;
    const auto file = StandardsImport::readFile(path, &error);
    if (!file)
        return CommandLineOutput::fail(err, error);

    // Starts from the file's condition. A parsed --condition replaces it only when the file does
    // not name one, and an unparsable --condition stops the import before anything is built.
    StandardsImport::Condition chosen = file->condition();
    if (!file->namesCondition()) {
        if (!condition.isEmpty()) {
            const auto parsed = StandardsImport::parseCondition(condition);
            if (!parsed)
                return CommandLineOutput::fail(err, QStringLiteral("Cannot import \"%1\": --condition %2 is not one of %3.")
                                     .arg(file->fileName(), condition,
                                          StandardsImport::conditionChoices().join(QStringLiteral(", "))));
            chosen = *parsed;
        }
        // Printed whether or not --condition was given, so the user always learns that the file
        // lacked part of its condition. The hint about the default is added only when no
        // --condition was passed.
        CommandLineOutput::print(out, QStringLiteral("\"%1\" names no %2: imported as %3%4.")
                       .arg(file->fileName(), file->missingConditionParts(), QString::fromStdString(chosen.toString()),
                            condition.isEmpty() ? QStringLiteral(" (the default; choose another with --condition)")
                                                : QString()));
    } else if (!condition.isEmpty()) {
        CommandLineOutput::print(out, QStringLiteral("\"%1\" gives its own condition, %2, which is used instead of --condition.")
                       .arg(file->fileName(), QString::fromStdString(chosen.toString())));
    }

    const auto set = file->build(chosen, QStringList{folderName}, &error);
    if (!set)
        return CommandLineOutput::fail(err, error);
    // Waits at most kAnswerTimeoutMs (two minutes) for the store's answer. An error in that answer
    // ends the run before the summary is printed.
    const CommandSender::Answer answer = CommandSender::sendAndWait(store, std::string(), set, kAnswerTimeoutMs);
    if (answer.error)
        return CommandLineOutput::fail(err, answer.error->message());
    // The count comes from the parsed samples, one per data row, not from the store's answer.
    const int count = int(file->samples().size());
    CommandLineOutput::print(out, QStringLiteral("Imported %1 standard%2 from \"%3\" into the library \"%4\" in the folder \"%5\".")
                   .arg(count)
                   .arg(count == 1 ? QString() : QStringLiteral("s"))
                   .arg(file->fileName(), file->libraryName(), folderName));
    for (const QString& note : file->notes())
        CommandLineOutput::print(out, note);
    return kImported;
}

} // namespace vemi
