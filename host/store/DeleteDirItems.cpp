/*
 * Deletes folders and entries in one write transaction. For each folder it deletes the objects
 * filed anywhere in its subtree, then the folder's row; for each entry, it deletes the object that
 * entry files. When shown contents were set, each folder is first checked, inside the same
 * transaction, to hold only what the user saw, and a refusal is thrown otherwise.
 */
#include "host/store/DeleteDirItems.h"

#include "host/store/Response.h"
#include "host/store/StoreDatabase.h"
#include "host/store/StoreError.h"

namespace vemi {

namespace {

// The folder and every folder below it.
const QString kSubtree = QStringLiteral("WITH RECURSIVE sub(id) AS (SELECT CAST(? AS TEXT) UNION"
                                        " SELECT f.id FROM folders f JOIN sub ON f.parent_id = sub.id) ");

} // namespace

std::shared_ptr<Response> DeleteDirItems::execute(StoreDatabase& database)
{
    database.writeTransaction([&] {
        for (const std::string& folderId : m_folderIds) {
            if (m_shown)
                requireOnlyShown(database, folderId);
            const QString id = QString::fromStdString(folderId);
            database.run(kSubtree + QStringLiteral("DELETE FROM objects WHERE id IN (SELECT object_id FROM dir_entries"
                                                   " WHERE folder_id IN (SELECT id FROM sub))"),
                         {id});
            // Only the named folder's row is deleted by this statement; the objects of its subtree
            // went in the statement above.
            database.run(QStringLiteral("DELETE FROM folders WHERE id = ?"), {id});
        }
        for (const std::string& entryId : m_entryIds) {
            database.run(QStringLiteral("DELETE FROM objects WHERE id IN"
                                        " (SELECT object_id FROM dir_entries WHERE id = ?)"),
                         {QString::fromStdString(entryId)});
        }
    });
    return std::make_shared<Response>();
}

// Read inside the write transaction: nothing can be filed there between the
// check and the delete.
void DeleteDirItems::requireOnlyShown(StoreDatabase& database, const std::string& folderId) const
{
    const QString id = QString::fromStdString(folderId);
    int unseen = 0;
    // Both listings bind the folder id twice: once as the subtree's seed and once to leave the
    // folder itself out. Subfolders and entries are counted alike: for a folder A holding
    // subfolder B and entries e1 and e2, with B and e1 shown, unseen ends at 1.
    for (const QString& listing : {QStringLiteral("SELECT id FROM sub WHERE id <> ?"),
                                   QStringLiteral("SELECT e.id FROM dir_entries e JOIN sub ON e.folder_id = sub.id"
                                                  " WHERE e.id <> ?")}) {
        QSqlQuery query = database.run(kSubtree + listing, {id, id});
        while (query.next()) {
            if (!m_shown->count(query.value(0).toString().toStdString()))
                ++unseen;
        }
    }
    if (unseen == 0)
        return;
    const QString name = database.scalar(QStringLiteral("SELECT name FROM folders WHERE id = ?"), {id}).toString();
    const std::string items = unseen == 1 ? "1 item" : std::to_string(unseen) + " items";
    throw StoreError::refusal("the folder \"" + name.toStdString() + "\" holds " + items
                                  + " that the list did not show (saved or filed elsewhere since it was read);"
                                    " nothing was deleted",
                              StoreError::Kind::Outdated);
}

} // namespace vemi
