#pragma once

#include "host/widgets/DirEntryTreeModel.h"

#include <QString>

// The first node of the tree that shows name, of the node type asked for; null when there is none.
template <class NodeType = vemi::BaseObjectTreeModel::Node>
NodeType* nodeNamed(const vemi::BaseObjectTreeModel& tree, const QString& name)
{
    for (vemi::BaseObjectTreeModel::Node* node : tree.descendants(tree.root())) {
        if (node->displayName() == name)
            return dynamic_cast<NodeType*>(node);
    }
    return nullptr;
}
