#pragma once

#include "host/store/Command.h"
#include "host/store/DirFolder.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace vemi {

class BaseObject;

// Renames a folder, or the object of an entry (its stored name and header).
// Renaming an object stores a new revision of it, so that a save from an
// older one is refused instead of undoing the rename.
class RenameDirItem : public Command
{
public:
    RenameDirItem(DirItemKind kind, std::string id, std::string name)
        : m_kind(kind), m_id(std::move(id)), m_name(std::move(name)) {}
    // An open copy of the renamed object, which took the new name already (or
    // takes it when the rename is answered): unless it was stored elsewhere
    // meanwhile, it carries the new revision afterwards, so that its next save
    // is not refused. An object may have several open copies (a browser's and
    // a dialog's editor), each added here.
    void addOpenObject(std::shared_ptr<BaseObject> object) { m_openObjects.push_back(std::move(object)); }

    std::shared_ptr<Response> execute(StoreDatabase& database) override;
    std::string description() const override { return "rename to \"" + m_name + "\""; }

private:
    void renameFolder(StoreDatabase& database);
    void renameEntry(StoreDatabase& database);

    DirItemKind m_kind;
    std::string m_id;
    std::string m_name;
    std::vector<std::shared_ptr<BaseObject>> m_openObjects;
    qint64 m_readRevision = 0;
};

} // namespace vemi
