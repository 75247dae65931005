/*
 * Finds a stored object from a slash-separated path in two blocking round trips to the store, each
 * waiting at most kAnswerTimeoutMs (one minute). The first fetches the whole directory tree of the
 * type. The folder names are then walked from the top level down to a folder id, and the last path
 * element is matched against the names of the entries in that folder. The second reads the
 * matching entry's object. A store failure is reported through *error, while "nothing filed there"
 * comes back as null with *error empty.
 */
#include "host/store/StoredObjectByPath.h"

#include "host/domain/DirEntry.h"
#include "host/domain/Header.h"
#include "host/store/CommandSender.h"
#include "host/store/DirectoryTreeResponse.h"
#include "host/store/ErrorInfo.h"
#include "host/store/GetDirectoryTree.h"
#include "host/store/GetMarloObject.h"
#include "host/store/GetMarloObjectResponse.h"

#include <QStringList>

namespace vemi {

namespace {

constexpr int kAnswerTimeoutMs = 60000;

// The id of the folder that path's folder names lead to; empty for the top
// level. False when a folder is missing.
bool folderOf(const DirectoryTreeResponse& tree, const QStringList& folders, std::string* id)
{
    // Top-level folders have an empty parentId, so the walk starts from an empty id.
    id->clear();
    for (const QString& name : folders) {
        bool found = false;
        for (const DirFolder& folder : tree.folders()) {
            // The first folder with that name under the current parent wins: for "A/B", A is
            // looked for among top-level folders, then B among A's children.
            if (folder.parentId == *id && QString::fromStdString(folder.name) == name) {
                *id = folder.id;
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

} // namespace

std::shared_ptr<BaseObject> StoredObjectByPath::fetch(const MarloModel& store, const std::string& type,
                                                      const QString& path, QString* error)
{
    // Empty pieces are dropped: "/A//Doc/" gives Doc as the name and A as the only folder, and an
    // empty path leaves no name at all.
    QStringList folders = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString name = folders.isEmpty() ? QString() : folders.takeLast();
    const auto listed
        = CommandSender::sendAndWait(store, std::string(), std::make_shared<GetDirectoryTree>(type), kAnswerTimeoutMs);
    const auto tree = std::dynamic_pointer_cast<DirectoryTreeResponse>(listed.response);
    if (!tree) {
        *error = listed.error ? listed.error->message() : QStringLiteral("the store did not answer");
        return nullptr;
    }
    std::string folderId;
    // Cleared only once the tree has arrived, so every later null return that is not a failed read
    // leaves *error empty.
    error->clear();
    if (name.isEmpty() || !folderOf(*tree, folders, &folderId))
        return nullptr;
    // Only the first entry in the folder whose header carries the name is read; entries without a
    // header are skipped.
    for (const auto& entry : tree->entries()) {
        if (entry->folderId() != folderId || !entry->header()
            || QString::fromStdString(entry->header()->name()) != name)
            continue;
        auto get = std::make_shared<GetMarloObject>();
        get->setType(entry->entryObjectType());
        get->setId(entry->entryObjectId());
        get->setDepth(2);
        const auto read = CommandSender::sendAndWait(store, std::string(), get, kAnswerTimeoutMs);
        if (const auto answer = std::dynamic_pointer_cast<GetMarloObjectResponse>(read.response))
            return answer->object();
        *error = read.error ? read.error->message() : QStringLiteral("the store did not answer");
        return nullptr;
    }
    // No entry of that name in the folder means nothing is filed there, which is not an error.
    return nullptr;
}

} // namespace vemi
