#pragma once

#include "host/store/Command.h"
#include "host/domain/ObjectSnapshot.h"

#include <vector>

namespace vemi {

class BaseObject;

// Adds a set of new objects, and the folders they are filed in, in one write
// transaction: all or nothing. A folder is looked up by its name under its
// parent and made only when it is missing, so that sets added one after the
// other share their folders. Answers an AddObjectSetResponse.
//
// Unlike UpdateObject, the objects' snapshots are taken when they are added,
// so a set can be built on any thread and dispatched from another without
// further work on the dispatching one.
class AddObjectSet : public Command
{
public:
    using FolderKey = int;
    static constexpr FolderKey kTopLevel = -1;

    // description: what the set is, for error messages ("import \"file.txt\"").
    explicit AddObjectSet(std::string description);

    // Add a parent before its children; objectType is that of the folder's tree.
    FolderKey addFolder(const std::string& objectType, FolderKey parent, const std::string& name);
    // The object must be new to the store and of the folder's type.
    void addObject(const BaseObject& object, FolderKey folder);
    // An object already in the store's encoding (as ObjectCodec::serialize gives it).
    void addEncoded(std::string id, std::string type, std::string name, QByteArray encoded, FolderKey folder);
    std::size_t objectCount() const { return m_objects.size(); }
    // An object whose name its folder already holds (among objects of its
    // type) is stored as "Name 2", "Name 3", … instead; off by default.
    void setNumberTakenNames(bool number) { m_numberTakenNames = number; }

    std::shared_ptr<Response> execute(StoreDatabase& database) override;
    std::string description() const override { return m_description; }

private:
    struct PlannedFolder
    {
        std::string objectType;
        FolderKey parent;
        std::string name;
    };
    struct PlannedObject
    {
        ObjectSnapshot snapshot;
        QByteArray encoded; // instead of the snapshot when not null
        std::string id;
        std::string type;
        std::string name;
        FolderKey folder;
    };

    std::vector<std::string> resolveFolders(StoreDatabase& database) const;
    // The names to store the objects under; renames in encoded those that change.
    std::vector<std::string> freeNames(StoreDatabase& database, const std::vector<std::string>& folderIds,
                                       std::vector<QByteArray>& encoded) const;
    void writeObjects(StoreDatabase& database, const std::vector<std::string>& folderIds,
                      const std::vector<QByteArray>& encoded, const std::vector<std::string>& names) const;

    std::string m_description;
    std::vector<PlannedFolder> m_folders;
    std::vector<PlannedObject> m_objects;
    bool m_numberTakenNames = false;
};

} // namespace vemi
