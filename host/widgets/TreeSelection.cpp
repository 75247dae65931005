/*
 * Reads and sets the selection of a tree view through its DirEntryTreeModel, naming nodes by
 * SelectionMemory keys. keep and restoreKept bracket a reload of the tree: open folders and
 * selection keys are saved before, and applied again after. handOn remembers the last selection
 * passed on, by serial and weak object pointer, so that an unchanged selection is not passed on
 * again. setModel must be called before restore, keep or restoreKept, which use the model without
 * checking it.
 */
#include "host/widgets/TreeSelection.h"

#include "host/domain/NamedObject.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "host/widgets/SelectionMemory.h"

#include <QTreeView>

#include <algorithm>

namespace vemi {

using DirEntryNode = DirEntryTreeModel::DirEntryNode;

TreeSelection::TreeSelection(QTreeView* tree)
    : m_tree(tree)
{
}

QVector<TreeSelection::Node*> TreeSelection::selectedNodes() const
{
    QVector<Node*> nodes;
    // Without a model there are no nodes to map the indexes to.
    if (!m_model)
        return nodes;
    for (const QModelIndex& index : m_tree->selectionModel()->selectedRows())
        nodes.append(m_model->nodeFromIndex(index));
    return nodes;
}

TreeSelection::Node* TreeSelection::currentNode() const
{
    const QVector<Node*> nodes = selectedNodes();
    // One selected node gives that node; none or two give null.
    return nodes.size() == 1 ? nodes.first() : nullptr;
}

std::vector<std::string> TreeSelection::keys() const
{
    std::vector<std::string> keys;
    for (Node* node : selectedNodes())
        keys.push_back(SelectionMemory::keyOf(node));
    return keys;
}

bool TreeSelection::restore(const std::vector<std::string>& keys)
{
    QItemSelection selection;
    QModelIndex current;
    // Every node in the tree whose key is listed is selected, and the last one found becomes the
    // current index.
    for (Node* node : m_model->descendants(m_model->root())) {
        if (std::find(keys.begin(), keys.end(), SelectionMemory::keyOf(node)) == keys.end())
            continue;
        const QModelIndex index = m_model->indexFromNode(node);
        // Every ancestor is expanded so that the selected row can be seen.
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            m_tree->expand(parent);
        selection.select(index, index);
        current = index;
    }
    if (!current.isValid())
        return false;
    // The current index is set with NoUpdate so it does not change the selection; the next line
    // then replaces the whole selection.
    m_tree->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    m_tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_tree->scrollTo(current);
    return true;
}

void TreeSelection::keep()
{
    m_expandedFolders.capture(*m_tree, *m_model);
    m_kept = keys();
    // An open object whose entry was deleted elsewhere comes back as an
    // unsaved object, under the key of its object: it stays selected, and so open.
    for (Node* node : selectedNodes()) {
        // A stored entry with an object also keeps its object key, so it is found again if it
        // comes back unsaved.
        if (auto* entry = dynamic_cast<DirEntryNode*>(node); entry && entry->isSaved() && entry->object())
            m_kept.push_back(SelectionMemory::keyOfObject(entry->object()->id()));
    }
}

bool TreeSelection::restoreKept()
{
    m_expandedFolders.restore(*m_tree, *m_model);
    // Having kept no selection counts as success; otherwise the result is whether restore found
    // any of the kept keys.
    return m_kept.empty() || restore(m_kept);
}

bool TreeSelection::handOn(const QVector<Node*>& nodes)
{
    std::vector<std::pair<quint64, std::weak_ptr<NamedObject>>> selection;
    for (Node* node : nodes)
        selection.emplace_back(node->serial(), node->object());
    // Sorting by serial makes the comparison independent of the order in which nodes were
    // selected.
    std::sort(selection.begin(), selection.end(),
              [](const auto& one, const auto& other) { return one.first < other.first; });
    const auto same = [&] {
        if (!m_handedOn || selection.size() != m_handedOn->size())
            return false;
        for (size_t i = 0; i < selection.size(); ++i) {
            const auto& before = (*m_handedOn)[i];
            // Objects are compared through lock(), so two pointers whose objects are both gone
            // compare equal as null.
            if (selection[i].first != before.first || selection[i].second.lock() != before.second.lock())
                return false;
        }
        return true;
    };
    if (same())
        return false;
    m_handedOn = std::move(selection);
    return true;
}

QString TreeSelection::selectedEntryText() const
{
    const auto nodes = selectedNodes();
    // Only a single selected object entry has text here; folders and multiple selections give an
    // empty string.
    if (!m_model || nodes.size() != 1 || !dynamic_cast<DirEntryTreeModel::DirEntryNode*>(nodes.first()))
        return QString();
    return m_model->data(m_model->indexFromNode(nodes.first()), Qt::DisplayRole).toString();
}

} // namespace vemi
