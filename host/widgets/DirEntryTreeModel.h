#pragma once

#include "host/widgets/BaseObjectTreeModel.h"
#include "host/store/DirFolder.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vemi {

class Command;
class DirEntry;
class DirectoryTreeResponse;
class ErrorInfo;
class MarloModel;
class Response;

// The folder tree of one object type in a store, kept in step with the store
// through its commands. Every change is asynchronous; its outcome arrives as
// a callback on the GUI thread, and a failure also as sgErrorOccurred.
class DirEntryTreeModel : public BaseObjectTreeModel
{
    Q_OBJECT

public:
    class FolderNode : public Node
    {
    public:
        explicit FolderNode(DirFolder folder) : m_folder(std::move(folder)) {}
        const DirFolder& folder() const { return m_folder; }
        void setFolder(DirFolder folder) { m_folder = std::move(folder); }
        void setName(const std::string& name) { m_folder.name = name; }
        QString displayName() const override { return QString::fromStdString(m_folder.name); }
        bool isFolder() const override { return true; }

    private:
        DirFolder m_folder;
    };

    // An object of the tree: a stored entry, or an object created here and not
    // saved yet (no entry, filed in folderId when it is saved).
    class DirEntryNode : public Node
    {
    public:
        DirEntryNode(std::shared_ptr<DirEntry> entry, std::string folderId);
        std::shared_ptr<DirEntry> dirEntry() const { return m_entry; }
        void setDirEntry(std::shared_ptr<DirEntry> entry) { m_entry = std::move(entry); }
        bool isSaved() const { return m_entry != nullptr; }
        std::string folderId() const { return m_folderId; }
        void setFolderId(const std::string& folderId) { m_folderId = folderId; }
        QString displayName() const override;

    private:
        std::shared_ptr<DirEntry> m_entry;
        std::string m_folderId;
    };

    using Done = std::function<void(bool ok)>;

    DirEntryTreeModel(MarloModel& store, QObject* parent = nullptr);

    MarloModel& store() const { return m_store; }
    std::string objectType() const { return m_objectType; }
    void setObjectType(const std::string& typeId) { m_objectType = typeId; }
    std::string dispatcherId() const { return m_dispatcherId; }
    void setDispatcherId(const std::string& dispatcherId) { m_dispatcherId = dispatcherId; }
    // Standards show a swatch of their colour. Their objects are read from the
    // store as their rows are first drawn, quietly: a row that cannot be read
    // keeps the plain icon.
    void setShowsSwatches(bool shows) { m_showsSwatches = shows; }

    // Reads the tree from the store. The nodes already there stay (with their
    // objects, changed or not), so answers still on their way find them; an
    // object changed here whose entry is gone stays as an unsaved object.
    void load(const Done& done = {});
    // The folder a new object goes into when node is current (null: top level).
    FolderNode* folderFor(Node* node) const;
    std::vector<std::string> namesIn(const Node* folder) const;
    // Folder names from the top down to node's folder.
    std::vector<std::string> pathOf(const Node* node) const;

    DirEntryNode* addUnsavedObject(Node* folder, std::shared_ptr<NamedObject> object);
    // Fetches from the store the entry names (EntryObjectFetch), which for a
    // GlobalDirEntry may be another than the model's own. When the entry was
    // deleted elsewhere, the error says so and the tree is read again.
    void loadObject(DirEntryNode* node, const Done& done);
    // A save refused because the object was changed elsewhere comes as
    // sgSaveConflict instead of sgErrorOccurred, one refused because it was
    // deleted elsewhere as sgDeletedElsewhere; the node stays modified.
    void saveObject(DirEntryNode* node, const Done& done);
    // Saves the node's object, deleted elsewhere, as a new object: in its
    // folder when that is still there, else at the top level.
    void saveAsNew(DirEntryNode* node, const Done& done);
    // Drops the node of an object deleted elsewhere, its changes with it.
    void discardDeleted(DirEntryNode* node);
    // Drops the node's object, changes and all: the next load reads the stored one.
    void discardObject(DirEntryNode* node);
    // Saves a copy of the node's object (a new id, "name (copy)") beside it,
    // as a new entry; the node itself is left as it is.
    void saveCopy(DirEntryNode* node, const Done& done);
    void createFolder(Node* parentFolder, const std::string& name, const Done& done);
    void renameNode(Node* node, const std::string& name, const Done& done);
    // A copy of a stored object that is edited outside the tree (a dialog's
    // editor shows one it read itself): a rename of its entry brings it to the
    // revision the rename stores, as it does the node's own object, so that
    // its next save is not refused. It takes the new name from sgItemChanged.
    // Not owned; forgotten when it dies.
    void addOpenCopy(const std::shared_ptr<NamedObject>& object);
    void moveNode(Node* node, Node* targetFolder, const Done& done);
    // A folder goes only with what the tree shows in it: when the store holds
    // more there, nothing is deleted, the tree is read again and the error
    // says so.
    void deleteNodes(const std::vector<Node*>& nodes, const Done& done);

signals:
    void sgErrorOccurred(QString message);
    void sgItemChanged(std::shared_ptr<vemi::DirEntry>& entry);
    // Another program changed the store (see CommandDispatcher::sgStoreChanged).
    void sgStoreChanged();
    // The save of the node with this serial was refused: message says why.
    void sgSaveConflict(quint64 serial, QString message);
    // The save of the node with this serial was refused: its object, stored
    // before, was deleted elsewhere.
    void sgDeletedElsewhere(quint64 serial, QString message);
    // The node's object as it is now is what the store holds.
    void sgObjectStored(std::shared_ptr<vemi::NamedObject> object);
    // A save of object is in the store, but the object was changed while it
    // ran: its node stays modified.
    void sgStoredWhileChanged(std::shared_ptr<vemi::NamedObject> object);
    // A save of object was sent to the store; sgObjectStored,
    // sgStoredWhileChanged or an error follows.
    void sgSaving(std::shared_ptr<vemi::NamedObject> object);
    // The node's object was dropped with its changes (discardObject).
    void sgObjectDiscarded(std::shared_ptr<vemi::NamedObject> object);

protected:
    QIcon iconFor(const Node* node) const override;

private:
    using OnResponse = std::function<void(const std::shared_ptr<Response>&)>;
    // Sends to the model's own store; a failure goes to sgErrorOccurred and done(false).
    void run(std::shared_ptr<Command> command, const OnResponse& onResponse, const Done& done);
    std::function<void(const std::shared_ptr<ErrorInfo>&)> failure(const Done& done);
    static std::string folderIdOf(const Node* folder);
    // The ids of the folders and stored entries below the nodes' folders.
    std::set<std::string> shownContents(const std::vector<Node*>& nodes) const;
    void applyListing(const DirectoryTreeResponse& tree);
    void explainFailedLoad(quint64 serial, const QString& message, const Done& done);
    using OnFailure = std::function<void(const QString& message)>;
    void fetchObject(quint64 serial, const std::shared_ptr<DirEntry>& entry, const Done& done,
                     const OnFailure& onFailure);
    void fetchForSwatch(quint64 serial);
    void applySave(quint64 serial, quint64 revision, const std::shared_ptr<Response>& response);
    void applyRename(quint64 serial, const std::string& name);
    std::vector<std::shared_ptr<NamedObject>> openCopiesOf(const std::string& objectId) const;
    void undoRename(quint64 serial, const std::string& name, const std::string& oldName);

    MarloModel& m_store;
    std::string m_objectType;
    std::string m_dispatcherId;
    std::vector<std::weak_ptr<NamedObject>> m_openCopies;
    bool m_showsSwatches = false;
    mutable std::set<quint64> m_swatchesAsked; // serials whose objects were sent for
};

} // namespace vemi
