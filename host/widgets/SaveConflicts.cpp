/*
 * Handles the questions that arise when an entry of a DirEntryTreeModel, named by its serial, was
 * changed or deleted elsewhere. Questions are put through the FolderCommands' asker, over the
 * parent widget. A save conflict offers a copy or a reload. An object deleted elsewhere may be
 * saved as a new object or discarded. storedAndChangedHere records serials before the tree is read
 * again, and askAboutDeletedWork afterwards queues a question for each of those entries that came
 * back no longer stored. m_asking keeps the deleted-elsewhere question from opening twice at once
 * for one serial.
 */
#include "host/widgets/SaveConflicts.h"

#include "host/widgets/DirEntryTreeModel.h"
#include "host/widgets/FolderCommands.h"
#include "host/widgets/ObjectTypeNames.h"
#include "host/widgets/UserAsker.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace vemi {

using DirEntryNode = DirEntryTreeModel::DirEntryNode;

SaveConflicts::SaveConflicts(DirEntryTreeModel* model, FolderCommands* commands, QWidget* parent)
    : QObject(parent)
    , m_model(model)
    , m_commands(commands)
    , m_parent(parent)
{
}

void SaveConflicts::resolveSaveConflict(quint64 serial, const QString& message)
{
    auto* node = dynamic_cast<DirEntryNode*>(m_model->findBySerial(serial));
    // When the entry or its object is gone there is nothing to offer, and only the message is
    // reported.
    if (!node || !node->object()) {
        emit sgError(message);
        return;
    }
    const QString question = message + QStringLiteral("\n\n")
        + tr("Save your edit as a copy beside it, or reload the stored version and drop your edit? "
             "Cancel keeps your edit open, unsaved.");
    // Index 0, the copy, is the default button; an empty result is Cancel, which leaves the edit
    // open and unsaved.
    const std::optional<int> choice = m_commands->asker()->choose(
        m_parent, tr("Changed elsewhere"), question, {tr("Save as &Copy"), tr("&Reload")}, 0);
    if (!choice)
        return;
    if (*choice == 1) {
        reloadStored(serial);
        return;
    }
    // The stored version is read again only once the copy is safe.
    m_model->saveCopy(node, [this, self = QPointer<SaveConflicts>(this), serial](bool saved) {
        if (self && saved)
            reloadStored(serial);
    });
}

void SaveConflicts::reloadStored(quint64 serial)
{
    if (auto* node = dynamic_cast<DirEntryNode*>(m_model->findBySerial(serial))) {
        // The loaded object is discarded, and listeners are told that what they show of it is out
        // of date.
        m_model->discardObject(node);
        emit sgReloaded();
    }
}

void SaveConflicts::resolveDeletedElsewhere(quint64 serial, const QString& message)
{
    auto* node = dynamic_cast<DirEntryNode*>(m_model->findBySerial(serial));
    // Only a loaded, modified entry is asked about. A serial already in m_asking means its
    // question is still open, because the dialog below runs an event loop in which a queued call
    // can arrive again.
    if (!node || !node->object() || !node->isModified() || m_asking.count(serial))
        return;
    m_asking.insert(serial);
    const QString singular = ObjectTypeNames::singular(m_model->objectType());
    const QString question = message + QStringLiteral("\n\n")
        + tr("Save your edit as a new %1, or discard it? Cancel keeps your edit open, unsaved.").arg(singular);
    const std::optional<int> choice = m_commands->asker()->choose(
        m_parent, tr("Deleted elsewhere"), question, {tr("Save as &New %1").arg(singular), tr("&Discard")}, 0);
    // The serial is released as soon as the dialog closes, whatever was chosen, so a later
    // deletion can ask again.
    m_asking.erase(serial);
    // The tree may have changed while the question was open.
    node = dynamic_cast<DirEntryNode*>(m_model->findBySerial(serial));
    if (!choice || !node || !node->object())
        return;
    if (*choice == 1) {
        m_model->discardDeleted(node);
        return;
    }
    // sgSaved is emitted once the save has finished, whether or not it succeeded, as long as this
    // object still exists.
    m_model->saveAsNew(node, [this, self = QPointer<SaveConflicts>(this)](bool) {
        if (self)
            emit sgSaved();
    });
}

std::vector<quint64> SaveConflicts::storedAndChangedHere() const
{
    std::vector<quint64> serials;
    for (BaseObjectTreeModel::Node* node : m_model->descendants(m_model->root())) {
        auto* entry = dynamic_cast<DirEntryNode*>(node);
        // Only entries that are stored, loaded and modified are recorded; these are the ones whose
        // work a deletion elsewhere could leave without a home.
        if (entry && entry->isSaved() && entry->isModified() && entry->object())
            serials.push_back(entry->serial());
    }
    return serials;
}

void SaveConflicts::askAboutDeletedWork(const std::vector<quint64>& changedSerials)
{
    for (quint64 serial : changedSerials) {
        auto* node = dynamic_cast<DirEntryNode*>(m_model->findBySerial(serial));
        // Each recorded entry that is still loaded and modified but is no longer stored after the
        // reload gets a question; any other entry is skipped.
        if (!node || node->isSaved() || !node->object() || !node->isModified())
            continue;
        const QString message = tr("\"%1\" was deleted elsewhere, in another window or program, since it was opened.")
                                    .arg(node->displayName());
        // The call is queued, so each question opens from the event loop after the reload has
        // returned, not inside this loop.
        QMetaObject::invokeMethod(this, [this, serial, message] { resolveDeletedElsewhere(serial, message); },
                                  Qt::QueuedConnection);
    }
}

} // namespace vemi
