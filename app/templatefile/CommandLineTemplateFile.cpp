#include "app/templatefile/CommandLineTemplateFile.h"

#include "app/CommandLineOutput.h"

#include "app/standardsimport/UntrustedText.h"
#include "host/domain/DirEntry.h"
#include "host/domain/Header.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/TemplateFile.h"
#include "host/store/AddObjectSet.h"
#include "host/store/AddObjectSetResponse.h"
#include "host/store/CommandSender.h"
#include "host/store/DirectoryTreeResponse.h"
#include "host/store/ErrorInfo.h"
#include "host/store/GetDirectoryTree.h"
#include "host/store/GetMarloObject.h"
#include "host/store/GetMarloObjectResponse.h"
#include "host/store/TemplateImport.h"

#include <QFileInfo>

namespace vemi {

namespace {

// A large picture written to a slow disk may take a while; a store that has
// not answered by then is stuck.
constexpr int kAnswerTimeoutMs = 120000;

// The id of the template at path in tree; empty when there is none.
std::string findTemplate(const DirectoryTreeResponse& tree, const QString& path)
{
    QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (names.isEmpty())
        return {};
    const std::string templateName = names.takeLast().toStdString();
    std::string folderId;
    for (const QString& name : names) {
        std::string next;
        for (const DirFolder& folder : tree.folders()) {
            if (folder.parentId == folderId && folder.name == name.toStdString())
                next = folder.id;
        }
        if (next.empty())
            return {};
        folderId = next;
    }
    for (const auto& entry : tree.entries()) {
        if (entry->folderId() == folderId && entry->header()->name() == templateName)
            return entry->entryObjectId();
    }
    return {};
}

} // namespace

int CommandLineTemplateFile::exportTemplate(MarloModel& store, const QString& templatePath, const QString& outPath,
                                            std::FILE* out, std::FILE* err)
{
    const QString cannot = QStringLiteral("Cannot export \"%1\": ").arg(templatePath);
    CommandSender::Answer answer = CommandSender::sendAndWait(
        store, std::string(), std::make_shared<GetDirectoryTree>(QCJobTemplate::typeId()), kAnswerTimeoutMs);
    if (answer.error)
        return CommandLineOutput::fail(err, cannot + answer.error->message());
    const std::string id = findTemplate(static_cast<const DirectoryTreeResponse&>(*answer.response), templatePath);
    if (id.empty())
        return CommandLineOutput::fail(err, cannot + QStringLiteral("the store holds no job template of that folder and name."));
    auto fetch = std::make_shared<GetMarloObject>();
    fetch->setType(QCJobTemplate::typeId());
    fetch->setId(id);
    answer = CommandSender::sendAndWait(store, std::string(), fetch, kAnswerTimeoutMs);
    if (answer.error)
        return CommandLineOutput::fail(err, cannot + answer.error->message());
    const auto object = static_cast<const GetMarloObjectResponse&>(*answer.response).object();
    QString error;
    if (!object || !TemplateFile::write(outPath, ObjectCodec::snapshot(*object), &error))
        return CommandLineOutput::fail(err, cannot + (object ? error : QStringLiteral("it cannot be read.")));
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
    const QStringList folderPath = folderName.isEmpty() ? QStringList() : QStringList{folderName};
    const auto answer = CommandSender::sendAndWait(
        store, std::string(), TemplateImport::command(*jobTemplate, QFileInfo(path).fileName(), folderPath),
        kAnswerTimeoutMs);
    if (answer.error)
        return CommandLineOutput::fail(err, answer.error->message());
    const auto& stored = static_cast<const AddObjectSetResponse&>(*answer.response);
    CommandLineOutput::print(out, QStringLiteral("Imported \"%1\" as the job template \"%2\"%3.")
                   .arg(QFileInfo(path).fileName(), QString::fromStdString(stored.names().at(0)),
                        folderName.isEmpty() ? QString() : QStringLiteral(" in the folder \"%1\"").arg(folderName)));
    return kDone;
}

} // namespace vemi
