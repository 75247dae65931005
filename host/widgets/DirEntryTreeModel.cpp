/*
 * Keeps a tree of folders and object entries for one object type in step with a store. It sends
 * commands through CommandSender to m_store under m_dispatcherId and applies each answer when it
 * arrives. An answer can come after the tree was rebuilt or edited, so every callback carries a
 * node's serial, looks the node up again with findBySerial, and leaves alone a node that is gone.
 * run and failure tie a command to its Done callback: success calls done(true) after the answer is
 * applied, and failure emits sgErrorOccurred and then done(false). Objects with no DirEntry change
 * only locally; stored items change in the tree only after the store answers.
 */
#include "host/widgets/DirEntryTreeModel.h"

#include "host/domain/ObjectId.h"
#include "host/store/CommandDispatcher.h"
#include "host/store/CommandSender.h"
#include "host/store/CreateFolder.h"
#include "host/store/DeleteDirItems.h"
#include "host/domain/DirEntry.h"
#include "host/widgets/DirEntryTreeBuilder.h"
#include "host/store/DirectoryTreeResponse.h"
#include "host/store/EntryObjectFetch.h"
#include "host/store/ErrorInfo.h"
#include "host/store/FolderResponse.h"
#include "host/store/GetDirectoryTree.h"
#include "host/domain/Header.h"
#include "host/widgets/ImageRepository.h"
#include "host/store/MarloModel.h"
#include "host/store/MoveDirItem.h"
#include "host/domain/NamedObject.h"
#include "host/store/RenameDirItem.h"
#include "host/store/UpdateObject.h"
#include "host/store/UpdateObjectResponse.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/FirstFreeName.h"
#include "host/domain/Standard.h"
#include "host/widgets/StandardIcon.h"

#include <QIcon>
#include <QTimer>

#include <algorithm>

namespace vemi {

DirEntryTreeModel::DirEntryNode::DirEntryNode(std::shared_ptr<DirEntry> entry, std::string folderId)
    : m_entry(std::move(entry)), m_folderId(std::move(folderId))
{
}

QString DirEntryTreeModel::DirEntryNode::displayName() const
{
    // A loaded object's name wins over the entry's header name, so an edit or rename shows before
    // it is saved; a node with neither shows an empty name.
    if (object())
        return Node::displayName();
    return m_entry ? QString::fromStdString(m_entry->header()->name()) : QString();
}

DirEntryTreeModel::DirEntryTreeModel(MarloModel& store, QObject* parent)
    : BaseObjectTreeModel(parent), m_store(store)
{
}

void DirEntryTreeModel::run(std::shared_ptr<Command> command, const OnResponse& onResponse, const Done& done)
{
    // onResponse runs first, so done sees the tree already updated; done is optional on both
    // paths.
    CommandSender::send(m_store, m_dispatcherId, std::move(command), this,
                        [onResponse, done](const std::shared_ptr<Response>& response) {
                            onResponse(response);
                            if (done)
                                done(true);
                        },
                        failure(done));
}

std::function<void(const std::shared_ptr<ErrorInfo>&)> DirEntryTreeModel::failure(const Done& done)
{
    // Shared by run and by the error handlers of saveObject and deleteNodes, which fall back to it
    // for errors they do not treat themselves.
    return [this, done](const std::shared_ptr<ErrorInfo>& error) {
        emit sgErrorOccurred(error->message());
        if (done)
            done(false);
    };
}

std::string DirEntryTreeModel::folderIdOf(const Node* folder)
{
    const auto* folderNode = dynamic_cast<const FolderNode*>(folder);
    // Empty for null or for any node that is not a FolderNode; the commands here use that empty id
    // for the top level.
    return folderNode ? folderNode->folder().id : std::string();
}

void DirEntryTreeModel::load(const Done& done)
{
    // Qt::UniqueConnection keeps repeated loads from connecting the dispatcher's signal more than
    // once, which would re-emit sgStoreChanged several times per change. Nothing is connected when
    // no dispatcher is found.
    if (const auto dispatcher = m_store.commandDispatcher(m_dispatcherId))
        connect(dispatcher.get(), &CommandDispatcher::sgStoreChanged, this, &DirEntryTreeModel::sgStoreChanged,
                Qt::UniqueConnection);
    run(std::make_shared<GetDirectoryTree>(m_objectType),
        [this](const std::shared_ptr<Response>& response) {
            // An answer of another type leaves the tree as it is, yet done still gets true.
            if (const auto tree = std::dynamic_pointer_cast<DirectoryTreeResponse>(response))
                applyListing(*tree);
        },
        done);
}

void DirEntryTreeModel::applyListing(const DirectoryTreeResponse& tree)
{
    // The builder is handed the previous nodes, which is how existing nodes, and the serials that
    // pending answers look up, survive a reload.
    rebuildTree([&tree](std::vector<std::unique_ptr<Node>>& previous, Node* root) {
        DirEntryTreeBuilder(previous).build(tree, root);
    });
}

DirEntryTreeModel::FolderNode* DirEntryTreeModel::folderFor(Node* node) const
{
    // Walks upward and stops below the root, so a top-level node or the root gives null; a folder
    // node is its own folder.
    for (Node* current = node; current && current != root(); current = current->parent()) {
        if (auto* folder = dynamic_cast<FolderNode*>(current))
            return folder;
    }
    return nullptr;
}

std::vector<std::string> DirEntryTreeModel::namesIn(const Node* folder) const
{
    std::vector<std::string> names;
    // Null means the top level. Display names are used, so an unsaved or not yet saved renamed
    // object counts with its current name.
    for (const auto& child : (folder ? folder : root())->children())
        names.push_back(child->displayName().toStdString());
    return names;
}

std::vector<std::string> DirEntryTreeModel::pathOf(const Node* node) const
{
    std::vector<std::string> path;
    // Folders go to the front while walking up, so a node in B inside A gives {A, B}; a folder
    // node ends the path with its own name.
    for (const Node* current = node; current && current != root(); current = current->parent()) {
        if (const auto* folder = dynamic_cast<const FolderNode*>(current))
            path.insert(path.begin(), folder->folder().name);
    }
    return path;
}

DirEntryTreeModel::DirEntryNode* DirEntryTreeModel::addUnsavedObject(Node* folder, std::shared_ptr<NamedObject> object)
{
    // No DirEntry makes the node unsaved; the folder id, empty at top level, is kept for its first
    // save, and the modified flag marks it as not yet in the store.
    auto node = std::make_unique<DirEntryNode>(nullptr, folderIdOf(folder));
    node->setObject(std::move(object));
    node->setModified(true);
    // A null folder files the node at the root.
    return static_cast<DirEntryNode*>(insertNode(folder ? folder : root(), std::move(node)));
}

void DirEntryTreeModel::loadObject(DirEntryNode* node, const Done& done)
{
    // Only the serial crosses the asynchronous gap, since the node may be replaced or removed
    // before the object arrives.
    const quint64 serial = node->serial();
    fetchObject(serial, node->dirEntry(), done,
                [this, serial, done](const QString& message) { explainFailedLoad(serial, message, done); });
}

void DirEntryTreeModel::fetchObject(quint64 serial, const std::shared_ptr<DirEntry>& entry, const Done& done,
                                    const OnFailure& onFailure)
{
    EntryObjectFetch::fetch(m_store, *entry, m_dispatcherId, this,
                            [this, serial, done](const std::shared_ptr<BaseObject>& object) {
                                auto* target = dynamic_cast<DirEntryNode*>(findBySerial(serial));
                                // Unless gone, or loaded (and maybe edited) meanwhile.
                                if (target && !target->object()) {
                                    target->setObject(std::dynamic_pointer_cast<NamedObject>(object));
                                    nodeChanged(target);
                                }
                                // done(true) is called even when nothing was applied because the
                                // node went away or already had an object.
                                if (done)
                                    done(true);
                            },
                            [onFailure](const std::shared_ptr<ErrorInfo>& error) { onFailure(error->message()); });
}

// Asked for while the view draws: the fetch starts once the drawing is done.
void DirEntryTreeModel::fetchForSwatch(quint64 serial)
{
    // Repeats iconFor's checks, since the node may have changed between scheduling and this call;
    // failures are swallowed so the row keeps the plain icon.
    auto* node = dynamic_cast<DirEntryNode*>(findBySerial(serial));
    if (node && !node->object() && node->isSaved())
        fetchObject(serial, node->dirEntry(), {}, [](const QString&) {});
}

void DirEntryTreeModel::explainFailedLoad(quint64 serial, const QString& message, const Done& done)
{
    // Reports the original load error; used whenever the cause cannot be narrowed down.
    const auto fail = [this, message, done]() {
        emit sgErrorOccurred(message);
        if (done)
            done(false);
    };
    auto* node = dynamic_cast<DirEntryNode*>(findBySerial(serial));
    // A vanished or never stored node has no entry id to look for in a listing.
    if (!node || !node->isSaved()) {
        fail();
        return;
    }
    // An entry deleted in another window or program can no longer be read: the
    // store's listing tells that case from a damaged object. Only when the entry
    // is gone is the tree read again (reading it again would select a damaged
    // object anew, and fail anew).
    const std::string entryId = node->dirEntry()->id();
    // Id and name are copied now because the node may be gone when the listing arrives.
    const QString name = node->displayName();
    CommandSender::send(
        m_store, m_dispatcherId, std::make_shared<GetDirectoryTree>(m_objectType), this,
        [this, entryId, name, fail, done](const std::shared_ptr<Response>& response) {
            const auto tree = std::dynamic_pointer_cast<DirectoryTreeResponse>(response);
            const auto& entries = tree ? tree->entries() : std::vector<std::shared_ptr<DirEntry>>();
            // A missing or unexpected answer counts as listed, so the original error is reported
            // instead of a claim that the entry was deleted.
            const bool listed = !tree || std::any_of(entries.begin(), entries.end(), [&entryId](const auto& entry) {
                return entry->id() == entryId;
            });
            if (listed) {
                fail();
                return;
            }
            // The tree takes the store's listing before the message, so the message matches what
            // is then shown.
            applyListing(*tree);
            emit sgErrorOccurred(tr("Cannot open \"%1\": it was deleted elsewhere, in another window or program. "
                                    "The list now shows what the store holds.")
                                     .arg(name));
            // Still false: the object was not loaded.
            if (done)
                done(false);
        },
        [fail](const std::shared_ptr<ErrorInfo>&) { fail(); });
}

void DirEntryTreeModel::saveObject(DirEntryNode* node, const Done& done)
{
    auto command = std::make_shared<UpdateObject>();
    command->setObject(node->object());
    // Also for a stored object: should its entry have been deleted meanwhile,
    // the store files it again instead of keeping an object nobody can find.
    command->setFolderId(node->folderId());
    const quint64 serial = node->serial();
    // The revision at send time lets applySave tell whether the object was edited while the save
    // ran.
    const quint64 revision = node->revision();
    const auto onError = [this, serial, done, fail = failure(done)](const std::shared_ptr<ErrorInfo>& error) {
        // Deleted-elsewhere and conflict refusals get their own signals and no sgErrorOccurred.
        // Any other error goes to failure, which emits it and calls done(false) itself, hence the
        // early return.
        if (error->isDeletedElsewhere())
            emit sgDeletedElsewhere(serial, error->message());
        else if (error->isConflict())
            emit sgSaveConflict(serial, error->message());
        else {
            fail(error);
            return;
        }
        if (done)
            done(false);
    };
    // Emitted before sending, so listeners hear of the save before any outcome signal.
    emit sgSaving(node->object());
    CommandSender::send(m_store, m_dispatcherId, command, this,
                        [this, serial, revision, done](const std::shared_ptr<Response>& response) {
                            applySave(serial, revision, response);
                            if (done)
                                done(true);
                        },
                        onError);
}

void DirEntryTreeModel::applySave(quint64 serial, quint64 revision, const std::shared_ptr<Response>& response)
{
    // A node removed meanwhile is ignored.
    auto* target = dynamic_cast<DirEntryNode*>(findBySerial(serial));
    if (!target)
        return;
    const auto answer = std::dynamic_pointer_cast<UpdateObjectResponse>(response);
    // A first save turns the unsaved node into a stored one by giving it the entry from the
    // answer; a node that already has an entry keeps its own.
    if (answer && answer->entry() && !target->isSaved())
        target->setDirEntry(answer->entry());
    // Keeps the listed name in step with the object's, e.g. after a rename of an unsaved node or
    // an edit of the name.
    if (target->isSaved())
        target->dirEntry()->header()->setName(target->object()->name());
    // An edit made while the save ran is not in the store yet.
    if (target->revision() == revision) {
        target->setModified(false);
        emit sgObjectStored(target->object());
    } else {
        emit sgStoredWhileChanged(target->object());
    }
    nodeChanged(target);
    if (target->isSaved()) {
        // sgItemChanged takes a non-const reference, so the entry must be held in a named local.
        auto entry = target->dirEntry();
        emit sgItemChanged(entry);
    }
}

void DirEntryTreeModel::discardObject(DirEntryNode* node)
{
    // Held before clearing so the signal can still carry the dropped object.
    const std::shared_ptr<NamedObject> dropped = node->object();
    // With no object, the next fetch of this node reads the stored one again.
    node->setObject(nullptr);
    node->setModified(false);
    nodeChanged(node);
    if (dropped)
        emit sgObjectDiscarded(dropped);
}

void DirEntryTreeModel::saveAsNew(DirEntryNode* node, const Done& done)
{
    if (!node->object())
        return;
    // Revision 0 marks the object as never stored; with the modified flag, the reload keeps the
    // node as an unsaved object.
    node->object()->setStoredRevision(0);
    node->setModified(true);
    // The listing turns the node into an unsaved object, filed where it can be.
    const quint64 serial = node->serial();
    // The load's own result is ignored: the save is tried if the node is still there, else
    // done(false).
    load([this, serial, done](bool) {
        if (auto* target = dynamic_cast<DirEntryNode*>(findBySerial(serial)))
            saveObject(target, done);
        else if (done)
            done(false);
    });
}

void DirEntryTreeModel::discardDeleted(DirEntryNode* node)
{
    // Discarding first lets the reload drop the node instead of keeping its changes as an unsaved
    // object.
    discardObject(node);
    load();
}

void DirEntryTreeModel::saveCopy(DirEntryNode* node, const Done& done)
{
    if (!node->object())
        return;
    // The clone is made as a BaseObject and cast back; an object that is not a NamedObject stops
    // the copy.
    auto copy = std::dynamic_pointer_cast<NamedObject>(ObjectCodec::clone<BaseObject>(*node->object()));
    if (!copy)
        return;
    copy->setId(ObjectId::create());
    // The copy goes beside the original: into its parent folder, or the top level when the parent
    // is the root.
    Node* folder = node->parent() && node->parent() != root() ? node->parent() : nullptr;
    // firstFreeName makes the name free among that folder's names, starting from the original name
    // with the translated " (copy)" suffix.
    copy->setName(firstFreeName(copy->name() + tr(" (copy)").toStdString(), namesIn(folder)));
    // Saved through a new unsaved node, so the original node stays untouched.
    saveObject(addUnsavedObject(folder, copy), done);
}

void DirEntryTreeModel::createFolder(Node* parentFolder, const std::string& name, const Done& done)
{
    // Serial 0 means the top level and is mapped to root() in the answer instead of being looked
    // up.
    const quint64 parentSerial = parentFolder ? parentFolder->serial() : 0;
    run(std::make_shared<CreateFolder>(m_objectType, folderIdOf(parentFolder), name),
        [this, parentSerial](const std::shared_ptr<Response>& response) {
            const auto answer = std::dynamic_pointer_cast<FolderResponse>(response);
            Node* parent = parentSerial ? findBySerial(parentSerial) : root();
            // If the parent folder vanished meanwhile or the answer is of another type, no node is
            // inserted.
            if (answer && parent)
                insertNode(parent, std::make_unique<FolderNode>(answer->folder()));
        }, done);
}

void DirEntryTreeModel::renameNode(Node* node, const std::string& name, const Done& done)
{
    auto* entryNode = dynamic_cast<DirEntryNode*>(node);
    // The open object takes the name at once, so that a save sent after the
    // rename carries it too.
    const std::string oldName = node->displayName().toStdString();
    if (entryNode && entryNode->object())
        entryNode->object()->setName(name);
    // An unsaved object has no entry in the store, so no command is sent; the new name goes with
    // its first save.
    if (entryNode && !entryNode->isSaved()) {
        entryNode->setModified(true);
        nodeChanged(entryNode);
        if (done)
            done(true);
        return;
    }
    const bool isFolder = node->isFolder();
    const std::string id = isFolder ? folderIdOf(node) : entryNode->dirEntry()->id();
    const quint64 serial = node->serial();
    auto rename = std::make_shared<RenameDirItem>(isFolder ? DirItemKind::Folder : DirItemKind::Entry, id, name);
    if (entryNode) {
        // The node's object and every open copy with the same object id travel with the command,
        // as addOpenCopy describes.
        rename->addOpenObject(entryNode->object());
        for (const auto& copy : openCopiesOf(entryNode->dirEntry()->entryObjectId()))
            rename->addOpenObject(copy);
    }
    run(rename,
        [this, serial, name](const std::shared_ptr<Response>&) { applyRename(serial, name); },
        [this, serial, name, oldName, done](bool ok) {
            // On failure the name set at once above is rolled back before done is told.
            if (!ok)
                undoRename(serial, name, oldName);
            if (done)
                done(ok);
        });
}

void DirEntryTreeModel::addOpenCopy(const std::shared_ptr<NamedObject>& object)
{
    // Dead copies are pruned on each add so the list does not keep growing; a null object only
    // prunes.
    m_openCopies.erase(std::remove_if(m_openCopies.begin(), m_openCopies.end(),
                                      [](const std::weak_ptr<NamedObject>& copy) { return copy.expired(); }),
                       m_openCopies.end());
    if (object)
        m_openCopies.push_back(object);
}

std::vector<std::shared_ptr<NamedObject>> DirEntryTreeModel::openCopiesOf(const std::string& objectId) const
{
    std::vector<std::shared_ptr<NamedObject>> copies;
    for (const auto& weak : m_openCopies) {
        // Copies that died since being added are skipped.
        if (auto copy = weak.lock(); copy && copy->id() == objectId)
            copies.push_back(std::move(copy));
    }
    return copies;
}

void DirEntryTreeModel::applyRename(quint64 serial, const std::string& name)
{
    Node* target = findBySerial(serial);
    if (auto* folder = dynamic_cast<FolderNode*>(target))
        folder->setName(name);
    // Only a stored entry has a header to rename and an entry to report; the object's name was
    // already set by renameNode.
    if (auto* entry = dynamic_cast<DirEntryNode*>(target); entry && entry->isSaved()) {
        entry->dirEntry()->header()->setName(name);
        // As in applySave, the signal needs an lvalue.
        auto changed = entry->dirEntry();
        emit sgItemChanged(changed);
    }
    if (target)
        nodeChanged(target);
}

void DirEntryTreeModel::undoRename(quint64 serial, const std::string& name, const std::string& oldName)
{
    auto* entry = dynamic_cast<DirEntryNode*>(findBySerial(serial));
    // Rolls back only when the object still carries the refused name: a failed rename A to B with
    // the object reading B returns it to A, but a later rename to C is left alone.
    if (entry && entry->object() && entry->object()->name() == name) {
        entry->object()->setName(oldName);
        nodeChanged(entry);
    }
}

void DirEntryTreeModel::moveNode(Node* node, Node* targetFolder, const Done& done)
{
    const std::string targetId = folderIdOf(targetFolder);
    const quint64 serial = node->serial();
    const quint64 targetSerial = targetFolder ? targetFolder->serial() : 0;
    // Looks both nodes up when it runs, which for a stored item is after the store answers. The
    // folder ids are updated so a later save files the object in its new folder.
    const auto relocate = [this, serial, targetSerial, targetId]() {
        Node* moving = findBySerial(serial);
        Node* target = targetSerial ? findBySerial(targetSerial) : root();
        if (!moving || !target)
            return;
        if (auto* entry = dynamic_cast<DirEntryNode*>(moving)) {
            entry->setFolderId(targetId);
            if (entry->dirEntry())
                entry->dirEntry()->setFolderId(targetId);
        }
        // takeNode detaches the node so insertNode can put it under the target.
        insertNode(target, takeNode(moving));
    };
    auto* entryNode = dynamic_cast<DirEntryNode*>(node);
    // An unsaved object moves only in the tree; its new folder id takes effect at its first save.
    if (entryNode && !entryNode->isSaved()) {
        relocate();
        if (done)
            done(true);
        return;
    }
    const bool isFolder = node->isFolder();
    run(std::make_shared<MoveDirItem>(isFolder ? DirItemKind::Folder : DirItemKind::Entry,
                                      isFolder ? folderIdOf(node) : entryNode->dirEntry()->id(), targetId),
        [relocate](const std::shared_ptr<Response>&) { relocate(); }, done);
}

void DirEntryTreeModel::deleteNodes(const std::vector<Node*>& nodes, const Done& done)
{
    std::vector<std::string> folderIds;
    std::vector<std::string> entryIds;
    std::vector<quint64> serials;
    for (Node* node : nodes) {
        serials.push_back(node->serial());
        // Folders and saved entries are named to the store; an unsaved object has only its serial
        // and is removed locally once the store answers.
        if (node->isFolder())
            folderIds.push_back(folderIdOf(node));
        else if (auto* entry = dynamic_cast<DirEntryNode*>(node); entry && entry->isSaved())
            entryIds.push_back(entry->dirEntry()->id());
    }
    auto command = std::make_shared<DeleteDirItems>(folderIds, entryIds);
    // Lets the store refuse the delete when a folder holds items the tree does not show.
    command->setShownContents(shownContents(nodes));
    const auto onError = [this, done, fail = failure(done)](const std::shared_ptr<ErrorInfo>& error) {
        // An outdated refusal reloads the tree, then reports: e.g. "X" becomes "X. The list now
        // shows what the store holds.". Any other error goes to failure.
        if (!error->isOutdated()) {
            fail(error);
            return;
        }
        const QString message = error->message() + QStringLiteral(". ")
            + tr("The list now shows what the store holds.");
        load([this, message, done](bool) {
            emit sgErrorOccurred(message);
            if (done)
                done(false);
        });
    };
    CommandSender::send(m_store, m_dispatcherId, command, this,
                        [this, serials, done](const std::shared_ptr<Response>&) {
                            // Nodes are found again by serial; one no longer in the tree is
                            // skipped.
                            for (quint64 serial : serials) {
                                if (Node* node = findBySerial(serial))
                                    removeNode(node);
                            }
                            if (done)
                                done(true);
                        },
                        onError);
}

std::set<std::string> DirEntryTreeModel::shownContents(const std::vector<Node*>& nodes) const
{
    std::set<std::string> ids;
    for (const Node* node : nodes) {
        // Selected entries and the selected folders themselves are not listed, only what lies
        // inside folders.
        if (!node->isFolder())
            continue;
        for (const Node* inside : descendants(node)) {
            // Unsaved objects are left out because the store does not know them.
            if (inside->isFolder())
                ids.insert(folderIdOf(inside));
            else if (const auto* entry = dynamic_cast<const DirEntryNode*>(inside); entry && entry->isSaved())
                ids.insert(entry->dirEntry()->id());
        }
    }
    return ids;
}

QIcon DirEntryTreeModel::iconFor(const Node* node) const
{
    if (node->isFolder())
        return ImageRepository::instance().folderIcon();
    const QIcon base = ImageRepository::instance().iconForType(m_objectType);
    // Swatches apply only to object rows, and only when enabled.
    const auto* entry = m_showsSwatches ? dynamic_cast<const DirEntryNode*>(node) : nullptr;
    if (!entry)
        return base;
    // Only a loaded Standard is drawn through StandardIcon.
    if (const auto* standard = dynamic_cast<const Standard*>(entry->object().get()))
        return StandardIcon::swatchOr(base, *standard);
    const quint64 serial = entry->serial();
    // insert().second is true only the first time, so each serial is sent for at most once, even
    // if the fetch fails; a row that cannot be read is not retried on every repaint.
    if (!entry->object() && entry->isSaved() && m_swatchesAsked.insert(serial).second) {
        // iconFor is const and runs while the view draws, so the fetch is deferred to the event
        // loop by a zero timer on the non-const model.
        auto* model = const_cast<DirEntryTreeModel*>(this);
        QTimer::singleShot(0, model, [model, serial] { model->fetchForSwatch(serial); });
    }
    return base;
}

} // namespace vemi
