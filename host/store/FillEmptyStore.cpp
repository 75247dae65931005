/*
 * Fills a store with planned folders and objects only when the store holds neither. Objects are
 * encoded before the write lock is taken, and emptiness is checked both before and under the lock.
 * Folders are then inserted in the order added, followed by the objects, each matched with its
 * encoding by index.
 */
#include "host/store/FillEmptyStore.h"

#include "host/domain/ObjectId.h"
#include "host/store/DirectoryQueries.h"
#include "host/store/FillEmptyStoreResponse.h"
#include "host/store/StoreDatabase.h"
#include "host/store/UpdateObject.h"

#include <QByteArray>

namespace vemi {

FillEmptyStore::FillEmptyStore(std::string description)
    : m_description(std::move(description))
{
}

FillEmptyStore::~FillEmptyStore() = default;

std::string FillEmptyStore::addFolder(const std::string& objectType, const std::string& parentId,
                                      const std::string& name)
{
    // The id is made now, so objects and child folders added later can name the folder before it
    // exists in the store.
    DirFolder folder{ObjectId::create(), parentId, name, objectType};
    m_folders.push_back(folder);
    return folder.id;
}

void FillEmptyStore::addObject(std::shared_ptr<BaseObject> object, const std::string& folderId)
{
    auto update = std::make_shared<UpdateObject>();
    update->setObject(std::move(object));
    update->setFolderId(folderId);
    m_objects.push_back(std::move(update));
}

void FillEmptyStore::prepare()
{
    for (const auto& update : m_objects)
        update->prepare();
}

std::shared_ptr<Response> FillEmptyStore::execute(StoreDatabase& database)
{
    // A store that is in use is recognised without a write lock, so that a
    // read-only store with content is no failure.
    if (holdsAnything(database))
        return std::make_shared<FillEmptyStoreResponse>(false);
    std::vector<QByteArray> encoded;
    encoded.reserve(m_objects.size());
    for (const auto& update : m_objects)
        encoded.push_back(update->encode());

    bool written = false;
    database.writeTransaction([&] {
        // Asked again under the write lock: another program may have filled it since.
        if (holdsAnything(database))
            return;
        DirectoryQueries queries(database);
        for (const DirFolder& folder : m_folders)
            queries.insertFolder(folder);
        // encoded[i] was made from m_objects[i] above, so the two lists stay in step.
        for (size_t i = 0; i < m_objects.size(); ++i)
            m_objects[i]->write(database, encoded[i]);
        written = true;
    });
    for (const auto& update : m_objects)
        update->commitRevision();
    return std::make_shared<FillEmptyStoreResponse>(written);
}

// True when either table has any row; each EXISTS stops at the first one it finds.
bool FillEmptyStore::holdsAnything(StoreDatabase& database)
{
    return database.scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM folders) OR EXISTS(SELECT 1 FROM objects)"))
        .toBool();
}

} // namespace vemi
