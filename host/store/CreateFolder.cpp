/*
 * Creates one folder under a fresh id in its own write transaction and answers with that folder,
 * id included, so the caller learns the id it got.
 */
#include "host/store/CreateFolder.h"

#include "host/domain/ObjectId.h"
#include "host/store/DirectoryQueries.h"
#include "host/store/FolderResponse.h"
#include "host/store/StoreDatabase.h"

namespace vemi {

std::shared_ptr<Response> CreateFolder::execute(StoreDatabase& database)
{
    DirFolder folder{ObjectId::create(), m_parentId, m_name,
                     m_objectType};
    database.writeTransaction([&] { DirectoryQueries(database).insertFolder(folder); });
    return std::make_shared<FolderResponse>(folder);
}

} // namespace vemi
