/*
 * Keeps one settings key per browser and object type, and writes and reads under it the keyOf
 * string of the last selected stored entry. keyOf gives folders, stored entries and unsaved
 * objects keys that stay the same when the tree is read again.
 */
#include "host/widgets/SelectionMemory.h"

#include "host/domain/DirEntry.h"
#include "host/domain/NamedObject.h"
#include "host/widgets/DirEntryTreeModel.h"

#include <QSettings>

namespace vemi {

void SelectionMemory::setKey(const std::string& settingsName, const std::string& typeId)
{
    // For example, settingsName "App" and typeId "standard" give
    // "Browser/App/standard/lastSelection".
    m_settingsKey = QStringLiteral("Browser/%1/%2/lastSelection")
                        .arg(QString::fromStdString(settingsName), QString::fromStdString(typeId));
}

void SelectionMemory::remember(const BaseObjectTreeModel::Node* node) const
{
    const auto* entry = dynamic_cast<const DirEntryTreeModel::DirEntryNode*>(node);
    // Nothing is written for a folder, for an entry not stored yet, or before setKey has been
    // called.
    if (entry && entry->isSaved() && !m_settingsKey.isEmpty())
        QSettings().setValue(m_settingsKey, QString::fromStdString(keyOf(entry)));
}

std::string SelectionMemory::remembered() const
{
    if (m_settingsKey.isEmpty())
        return {};
    return QSettings().value(m_settingsKey).toString().toStdString();
}

std::string SelectionMemory::keyOf(const BaseObjectTreeModel::Node* node)
{
    // Folders are checked first. A stored entry is keyed by its directory entry's id, and an
    // unsaved entry with an object by that object's id. Anything else gets an empty key.
    if (const auto* folder = dynamic_cast<const DirEntryTreeModel::FolderNode*>(node))
        return "folder:" + folder->folder().id;
    const auto* entry = dynamic_cast<const DirEntryTreeModel::DirEntryNode*>(node);
    if (entry && entry->isSaved())
        return "entry:" + entry->dirEntry()->id();
    if (entry && entry->object())
        return keyOfObject(entry->object()->id());
    return {};
}

} // namespace vemi
