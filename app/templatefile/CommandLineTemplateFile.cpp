/*
 * Implements the shell's two template commands. Export looks up a stored job template by folder
 * path and name, snapshots it through ObjectCodec and writes that to a file. Import reads a
 * template file, sends the store a template-import command and blocks until the store answers or
 * kAnswerTimeoutMs passes. Each failure goes to err through CommandLineOutput::fail, whose result
 * is returned as the exit code; success prints one line to out and returns kDone.
 */
#include "app/templatefile/CommandLineTemplateFile.h"

#include "app/CommandLineOutput.h"

#include "app/standardsimport/UntrustedText.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/TemplateFile.h"
#include "host/store/AddObjectSet.h"
#include "host/store/AddObjectSetResponse.h"
#include "host/store/CommandSender.h"
#include "host/store/ErrorInfo.h"
#include "host/store/StoredObjectByPath.h"
#include "host/store/TemplateImport.h"

#include <QFileInfo>

namespace vemi {

namespace {

// A large picture written to a slow disk may take a while; a store that has
// not answered by then is stuck.
constexpr int kAnswerTimeoutMs = 120000;

} // namespace

int CommandLineTemplateFile::exportTemplate(MarloModel& store, const QString& templatePath, const QString& outPath,
                                            std::FILE* out, std::FILE* err)
{
    const QString cannot = QStringLiteral("Cannot export \"%1\": ").arg(templatePath);
    QString error;
    const auto object = StoredObjectByPath::fetch(store, QCJobTemplate::typeId(), templatePath, &error);
    // An empty error here means no template of that path was found, so a plain message is given; a
    // non-empty one is the store's own reason.
    if (!object)
        return CommandLineOutput::fail(
            err, cannot + (error.isEmpty() ? QStringLiteral("the store holds no job template of that folder and name.")
                                           : error));
    if (!TemplateFile::write(outPath, ObjectCodec::snapshot(*object), &error))
        return CommandLineOutput::fail(err, cannot + error);
    CommandLineOutput::print(out, QStringLiteral("Exported \"%1\" to \"%2\".").arg(templatePath, outPath));
    return kDone;
}

int CommandLineTemplateFile::importTemplate(MarloModel& store, const QString& path, const QString& folderName,
                                            std::FILE* out, std::FILE* err)
{
    QString error;
    const auto jobTemplate = TemplateFile::read(path, &error);
    if (!jobTemplate)
        return CommandLineOutput::fail(err, error);
    // An empty folder name gives an empty path, which files the template at the top level.
    const QStringList folderPath = folderName.isEmpty() ? QStringList() : QStringList{folderName};
    const auto answer = CommandSender::sendAndWait(
        store, std::string(), TemplateImport::command(*jobTemplate, QFileInfo(path).fileName(), folderPath),
        kAnswerTimeoutMs);
    if (answer.error)
        return CommandLineOutput::fail(err, answer.error->message());
    // An answer without an error is taken to hold an AddObjectSetResponse; its first name is the
    // one the store gave the new template.
    const auto& stored = static_cast<const AddObjectSetResponse&>(*answer.response);
    CommandLineOutput::print(out, QStringLiteral("Imported \"%1\" as the job template \"%2\"%3.")
                   .arg(QFileInfo(path).fileName(), QString::fromStdString(stored.names().at(0)),
                        folderName.isEmpty() ? QString() : QStringLiteral(" in the folder \"%1\"").arg(folderName)));
    return kDone;
}

} // namespace vemi
