/*
 * Saves one object under an optimistic revision check. prepare() snapshots the object on the
 * dispatching thread, and execute() runs later on the store's worker. It encodes the snapshot,
 * then inside one write transaction it checks the stored revision, upserts the row and, when a
 * folder was given, files the object. The new revision is copied back to the object only after the
 * transaction returns, so a rolled-back save leaves the object's revision unchanged.
 */
#include "host/store/UpdateObject.h"

#include "host/domain/BaseObject.h"
#include "host/domain/DirEntry.h"
#include "host/domain/ObjectId.h"
#include "host/store/DirectoryQueries.h"
#include "host/domain/Header.h"
#include "host/domain/ObjectCodec.h"
#include "host/store/StoreDatabase.h"
#include "host/store/StoreError.h"
#include "host/store/StoredObjectReader.h"
#include "host/store/UpdateObjectResponse.h"

namespace vemi {

void UpdateObject::prepare()
{
    // Without an object nothing is captured, and encode() later refuses the save.
    if (!m_object)
        return;
    m_snapshot = ObjectCodec::snapshot(*m_object);
    m_id = m_object->id();
    m_type = m_object->objectTypeId();
    m_name = m_object->header() ? m_object->header()->name() : std::string();
}

std::shared_ptr<Response> UpdateObject::execute(StoreDatabase& database)
{
    // Encoded before the transaction, so a missing snapshot fails without opening one.
    const QByteArray data = encode();
    std::shared_ptr<DirEntry> entry;
    // The entry is assigned inside the body; if anything throws, the transaction is rolled back
    // and commitRevision() is never reached.
    database.writeTransaction([&] { entry = write(database, data); });
    commitRevision();
    return std::make_shared<UpdateObjectResponse>(m_id, entry);
}

QByteArray UpdateObject::encode() const
{
    if (!m_snapshot)
        throw StoreError("there is no object to save");
    return m_snapshot->toCbor();
}

std::shared_ptr<DirEntry> UpdateObject::write(StoreDatabase& database, const QByteArray& data)
{
    // Checked before the write, so a refusal throws while nothing has been written.
    const qint64 revision = nextRevision(database);
    // New ids are inserted and existing ones overwritten in place, and the new revision is stored
    // in the same statement.
    database.run(QStringLiteral("INSERT INTO objects(id, type, name, data, revision) VALUES(?, ?, ?, ?, ?)"
                                " ON CONFLICT(id) DO UPDATE SET type = excluded.type,"
                                " name = excluded.name, data = excluded.data, revision = excluded.revision"),
                 {QString::fromStdString(m_id), QString::fromStdString(m_type), QString::fromStdString(m_name), data,
                  revision});
    m_writtenRevision = revision;
    // Without a folder, the response carries no entry.
    return m_folderId ? fileInFolder(database) : nullptr;
}

// Read inside the write transaction, so that no other save can come between
// the check and the write. The revision the save states is read from the
// object now, not when the command was sent: an earlier save of the same
// object, queued before this one, has given it the revision it wrote.
qint64 UpdateObject::nextRevision(StoreDatabase& database)
{
    const QVariant stored =
        database.scalar(QStringLiteral("SELECT revision FROM objects WHERE id = ?"), {QString::fromStdString(m_id)});
    const qint64 read = m_object->storedRevision();
    // A revision above 0 means the object was read from the store, so a missing row now means
    // someone deleted it.
    if (!stored.isValid() && read > 0)
        throw StoreError::refusal(deletedDescription() + " was deleted elsewhere since it was opened",
                                  StoreError::Kind::Deleted);
    if (!stored.isValid())
        return 1; // a new object

    // Example: the object was opened at 3 and the row still holds 3, so 4 is written; if another
    // save has stored 4 meanwhile, this save is refused as a conflict.
    if (stored.toLongLong() != read)
        throw StoreError::conflict(StoredObjectReader(database).describe(m_id).toStdString()
                                   + " was changed elsewhere since it was opened");
    return stored.toLongLong() + 1;
}

void UpdateObject::commitRevision()
{
    // 0 means this command wrote nothing, so the object's revision is left alone.
    if (m_writtenRevision > 0)
        m_object->setStoredRevision(m_writtenRevision);
}

std::shared_ptr<DirEntry> UpdateObject::fileInFolder(StoreDatabase& database)
{
    QVariant entryId = database.scalar(QStringLiteral("SELECT id FROM dir_entries WHERE object_id = ?"),
                                       {QString::fromStdString(m_id)});
    std::string folderId = *m_folderId;
    // An object that is already filed stays where it is: its existing entry and folder are
    // reported, and m_folderId is not used.
    if (entryId.isValid()) {
        folderId = database.scalar(QStringLiteral("SELECT folder_id FROM dir_entries WHERE id = ?"),
                                   {entryId}).toString().toStdString();
    } else {
        DirectoryQueries(database).requireFolder(folderId, m_type);
        // Only a first filing creates an entry, with a fresh id.
        entryId = ObjectId::createString();
        database.run(QStringLiteral("INSERT INTO dir_entries(id, object_id, folder_id) VALUES(?, ?, ?)"),
                     {entryId, QString::fromStdString(m_id), DirectoryQueries::folderValue(folderId)});
    }
    auto entry = std::make_shared<DirEntry>();
    entry->setId(entryId.toString().toStdString());
    entry->setEntryObjectId(m_id);
    entry->setEntryObjectType(m_type);
    entry->setFolderId(folderId);
    entry->header()->setName(m_name);
    return entry;
}

// The object as it was when it was sent, for it is no longer in the store.
std::string UpdateObject::deletedDescription() const
{
    // Example: the name Trim and id x1 give "\"Trim\" (id x1)".
    const std::string named = m_name.empty() ? std::string("the object") : "\"" + m_name + "\"";
    return named + " (id " + m_id + ")";
}

std::string UpdateObject::description() const
{
    // This text becomes the worker's "Cannot %1" prefix, e.g. "Cannot save \"Trim\": …".
    return m_name.empty() ? "save the object " + m_id : "save \"" + m_name + "\"";
}

} // namespace vemi
