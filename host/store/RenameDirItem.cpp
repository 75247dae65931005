/*
 * Renames a folder or an entry's object inside one write transaction. A folder's row gets the new
 * name once DirectoryQueries has accepted it, given the folder's type, parent, new name and own
 * id. An entry's object is decoded, renamed in its header, encoded again and stored with its
 * revision raised by one. Only after the commit are open copies still at the revision read moved
 * forward one.
 */
#include "host/store/RenameDirItem.h"

#include "host/domain/BaseObject.h"
#include "host/store/DirectoryQueries.h"
#include "host/domain/Header.h"
#include "host/domain/ObjectCodec.h"
#include "host/store/Response.h"
#include "host/store/StoreDatabase.h"
#include "host/store/StoreError.h"

namespace vemi {

std::shared_ptr<Response> RenameDirItem::execute(StoreDatabase& database)
{
    // Refused before any transaction begins, so an empty name writes nothing.
    if (m_name.empty())
        throw StoreError("the name is empty");
    database.writeTransaction([&] {
        if (m_kind == DirItemKind::Folder)
            renameFolder(database);
        else
            renameEntry(database);
    });
    // Runs only once writeTransaction has returned, that is after the commit. For a folder
    // m_readRevision stays 0, so nothing changes. Example: revision 4 read and 5 stored; a copy at
    // 4 becomes 5, while a copy at 6 (saved elsewhere meanwhile) is left as it is.
    for (const auto& open : m_openObjects) {
        if (open && m_readRevision > 0 && open->storedRevision() == m_readRevision)
            open->setStoredRevision(m_readRevision + 1);
    }
    return std::make_shared<Response>();
}

void RenameDirItem::renameFolder(StoreDatabase& database)
{
    QSqlQuery folder = database.run(QStringLiteral("SELECT object_type, parent_id FROM folders WHERE id = ?"),
                                    {QString::fromStdString(m_id)});
    if (!folder.next())
        throw StoreError("the folder no longer exists");
    DirectoryQueries(database).requireFreeFolderName(folder.value(0).toString().toStdString(),
                                                     folder.value(1).toString().toStdString(), m_name, m_id);
    database.run(QStringLiteral("UPDATE folders SET name = ? WHERE id = ?"),
                 {QString::fromStdString(m_name), QString::fromStdString(m_id)});
}

void RenameDirItem::renameEntry(StoreDatabase& database)
{
    QSqlQuery stored = database.run(QStringLiteral("SELECT o.id, o.data, o.revision FROM dir_entries e"
                                                   " JOIN objects o ON o.id = e.object_id WHERE e.id = ?"),
                                    {QString::fromStdString(m_id)});
    if (!stored.next())
        throw StoreError("the entry no longer exists");
    const QString objectId = stored.value(0).toString();
    // The revision before the update, which adds one in SQL.
    m_readRevision = stored.value(2).toLongLong();
    auto object = ObjectCodec::deserialize(stored.value(1).toByteArray());
    object->header()->setName(m_name);
    // Name column and encoded data change together, so listings and the object's header agree.
    database.run(QStringLiteral("UPDATE objects SET name = ?, data = ?, revision = revision + 1 WHERE id = ?"),
                 {QString::fromStdString(m_name), ObjectCodec::serialize(*object), objectId});
}

} // namespace vemi
