#pragma once

#include "host/widgets/BaseObjectTreeModel.h"
#include "host/widgets/ExpandedFolders.h"

#include <QVector>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QTreeView;

namespace vemi {

class DirEntryTreeModel;
class NamedObject;

// The entries selected in a browser's tree: read, restored by their keys,
// kept with the open folders across a reload of the tree, and compared with
// the selection last handed on to the browser's client.
class TreeSelection
{
public:
    using Node = BaseObjectTreeModel::Node;

    // tree: not owned, it outlives this; the model comes with setModel().
    explicit TreeSelection(QTreeView* tree);
    void setModel(DirEntryTreeModel* model) { m_model = model; }

    QVector<Node*> selectedNodes() const;
    // The one selected node; null for none or several.
    Node* currentNode() const;
    // What the tree shows of the one selected object entry (see DirEntryBrowserWidget).
    QString selectedEntryText() const;
    std::vector<std::string> keys() const;
    // Selects the entries with these keys, opening their folders; false,
    // selecting nothing, when none of them is in the tree.
    bool restore(const std::vector<std::string>& keys);

    // Before the tree is read again: open folders and selected entries.
    void keep();
    // After it was read: the open folders again, and false when a kept
    // selection found no entry.
    bool restoreKept();

    // True when nodes (folders, or entries with their objects) differ from
    // those handed on last, which they then become.
    bool handOn(const QVector<Node*>& nodes);

private:
    QTreeView* m_tree;
    DirEntryTreeModel* m_model = nullptr;
    ExpandedFolders m_expandedFolders;
    std::vector<std::string> m_kept;
    // The last selection handed on: each node's serial and object.
    std::optional<std::vector<std::pair<quint64, std::weak_ptr<NamedObject>>>> m_handedOn;
};

} // namespace vemi
