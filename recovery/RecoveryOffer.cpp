/*
 * Runs the recovery offer made at start. start() lists the autosave writer's folder on a
 * thread-pool thread, and offer(), back on this object's thread, sets aside the entries that are
 * unreadable or belong to another store. It classifies the rest against the tree and asks about
 * them through m_ask. Each answer then leads to recover(), a discard through the writer, or
 * keepForLater(). Recovered templates enter the tree unsaved, and takeOverCopy() or moveCopy()
 * passes their files to the autosave. Every path through offer() ends with sgDone.
 */
#include "recovery/RecoveryOffer.h"

#include "host/domain/DirEntry.h"
#include "host/domain/ObjectId.h"
#include "host/domain/QCJobTemplate.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "host/domain/FirstFreeName.h"
#include "recovery/RecoveryAutosave.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent>

#include <set>

namespace vemi {

using DirEntryNode = DirEntryTreeModel::DirEntryNode;
using FolderNode = DirEntryTreeModel::FolderNode;
using Node = BaseObjectTreeModel::Node;

namespace {

// This walks every node under the root and returns the first entry whose stored object id matches,
// or null when the store does not hold the template.
DirEntryNode* storedNodeOf(const DirEntryTreeModel& tree, const std::string& templateId)
{
    for (Node* node : tree.descendants(tree.root())) {
        auto* entry = dynamic_cast<DirEntryNode*>(node);
        if (entry && entry->dirEntry() && entry->dirEntry()->entryObjectId() == templateId)
            return entry;
    }
    return nullptr;
}

// Null (the top level) when the folder is gone.
Node* folderWithId(const DirEntryTreeModel& tree, const std::string& folderId)
{
    // An empty id means the copy came from the top level.
    if (folderId.empty())
        return nullptr;
    for (Node* node : tree.descendants(tree.root())) {
        auto* folder = dynamic_cast<FolderNode*>(node);
        if (folder && folder->folder().id == folderId)
            return folder;
    }
    return nullptr;
}

} // namespace

RecoveryOffer::RecoveryOffer(DirEntryTreeModel& tree, RecoveryAutosave& autosave, QWidget* parent)
    : QObject(parent)
    , m_tree(tree)
    , m_autosave(autosave)
    , m_parent(parent)
    , m_ask(&RecoveryDialog::ask)
{
}

void RecoveryOffer::start()
{
    // A second call does nothing, so the copies are offered at most once per offer object.
    if (m_started)
        return;
    m_started = true;
    // Copies may be large: decoding them would stall the window.
    const RecoveryFolder folder = m_autosave.writer().folder();
    // The watcher is a child of this offer and lives on its thread, so the finished lambda runs
    // there.
    auto* watcher = new QFutureWatcher<std::vector<RecoveryFolder::Entry>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher]() {
        watcher->deleteLater();
        offer(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([folder]() { return folder.list(); }));
}

void RecoveryOffer::offer(std::vector<RecoveryFolder::Entry> entries)
{
    const RecoveryFolder& folder = m_autosave.writer().folder();
    std::vector<Candidate> candidates;
    QStringList setAside;
    for (RecoveryFolder::Entry& entry : entries) {
        QString reason = entry.problem;
        // A copy that decodes but belongs to another store is set aside like an unreadable file.
        if (entry.copy && entry.copy->storeId != m_autosave.storeId())
            reason = tr("\"%1\" belongs to the store %2, which is not open here.")
                         .arg(entry.copy->name, entry.copy->storeId);
        // An empty reason means the file decoded and belongs to the open store.
        if (reason.isEmpty()) {
            candidates.push_back(classify(std::move(entry)));
            continue;
        }
        QString error;
        // The file is named whether or not the move worked; when it failed, the file stays in the
        // folder and the error is added to its line.
        if (folder.setAside(entry.path, &error))
            setAside << tr("%1: %2").arg(QFileInfo(entry.path).fileName(), reason);
        else
            setAside << tr("%1: %2 It could not be set aside either: %3")
                            .arg(QFileInfo(entry.path).fileName(), reason, error);
    }
    QStringList problems;
    if (!setAside.isEmpty()) {
        problems << tr("These recovery files cannot be used here and were moved to %1:")
                        .arg(QDir::toNativeSeparators(folder.setAsidePath()))
                 << setAside;
        // This is sent before anything is asked, so when there are no candidates it is the only
        // report of the set-aside files.
        emit sgFilesNotice(problems.join(QLatin1Char(' ')));
    }
    if (candidates.empty()) {
        emit sgDone();
        return;
    }

    std::vector<RecoveryDialog::Item> items;
    for (const Candidate& candidate : candidates) {
        const RecoveryCopy& copy = *candidate.entry.copy;
        items.push_back({copy.name, copy.folderPath, copy.storeId, copy.taken, noteFor(candidate)});
    }
    const std::vector<RecoveryDialog::Choice> choices = m_ask(m_parent, items, problems);
    QVector<quint64> recovered;
    std::set<std::string> recoveredIds;
    QStringList notKept;
    for (size_t i = 0; i < candidates.size(); ++i) {
        // When m_ask returns fewer answers than there are candidates, the rest count as Later.
        const auto choice = i < choices.size() ? choices[i] : RecoveryDialog::Choice::Later;
        if (choice == RecoveryDialog::Choice::Recover) {
            // A second copy of one template (kept for later, then another crash) comes back beside the first.
            if (!recoveredIds.insert(candidates[i].entry.copy->templateId).second)
                candidates[i].kind = Kind::AsCopy;
            recovered << recover(candidates[i]);
        } else if (choice == RecoveryDialog::Choice::Discard) {
            // The discard goes through the writer's per-file queue, so it runs after any write
            // already running for that path.
            m_autosave.writer().discardFile(candidates[i].entry.path);
        } else if (!keepForLater(candidates[i].entry)) {
            notKept << candidates[i].entry.copy->name;
        }
    }
    if (!notKept.isEmpty())
        emit sgFilesNotice(tr("The recovery copies of %1 could not be kept apart: editing those templates replaces them.")
                            .arg(notKept.join(QStringLiteral(", "))));
    if (!recovered.isEmpty())
        emit sgRecovered(recovered);
    // Sent after sgRecovered, so listeners get the serials before the offer ends.
    emit sgDone();
}

bool RecoveryOffer::keepForLater(const RecoveryFolder::Entry& entry) const
{
    const RecoveryFolder& folder = m_autosave.writer().folder();
    // The file this session's copies of the template go to would replace it, and a save would remove it.
    if (entry.path != folder.fileFor(entry.copy->storeId, entry.copy->templateId))
        return true;
    QString error;
    if (folder.keepForLater(entry.path, &error))
        return true;
    // This is logged here; the user is told through the notKept notice.
    qWarning("%s", qPrintable(error));
    return false;
}

RecoveryOffer::Candidate RecoveryOffer::classify(RecoveryFolder::Entry entry) const
{
    const RecoveryCopy& copy = *entry.copy;
    DirEntryNode* stored = storedNodeOf(m_tree, copy.templateId);
    // A template that is not in the tree is recovered under its own id.
    if (!stored)
        return {std::move(entry), Kind::AsNew, 0};
    // Replace only when the copy was taken from the revision that is still stored. Revision 0
    // means the copy was never saved, so it never counts as a match. For example, copy 7 with
    // stored 7 gives Replace, and stored 8 gives AsCopy.
    const bool sameRevision = copy.storedRevision != 0
        && stored->dirEntry()->entryObjectRevision() == copy.storedRevision;
    // The serial lets recover() find the node again later, through findBySerial.
    return {std::move(entry), sameRevision ? Kind::Replace : Kind::AsCopy, stored->serial()};
}

QString RecoveryOffer::noteFor(const Candidate& candidate)
{
    if (candidate.kind == Kind::AsCopy)
        return tr("Changed in the store since the copy was taken: it is recovered as a copy beside it.");
    // An AsNew copy with revision 0 was never saved, so it is recovered as it was and needs no
    // note.
    if (candidate.kind == Kind::AsNew && candidate.entry.copy->storedRevision != 0)
        return tr("No longer in the store: it is recovered as a new job template.");
    return QString();
}

quint64 RecoveryOffer::recover(Candidate& candidate)
{
    const RecoveryCopy& copy = *candidate.entry.copy;
    std::shared_ptr<QCJobTemplate> jobTemplate = copy.jobTemplate;
    // This is null when the serial is 0 or no node has it any more. A Replace then falls through
    // to the copy path below, which gives it a new id.
    auto* stored = dynamic_cast<DirEntryNode*>(m_tree.findBySerial(candidate.storedSerial));
    if (candidate.kind == Kind::Replace && stored) {
        // The node takes the recovered object and is marked modified, so that a save stores it.
        stored->setObject(jobTemplate);
        stored->setModified(true);
        m_tree.nodeChanged(stored);
        takeOverCopy(candidate.entry.path, jobTemplate);
        return stored->serial();
    }
    Node* folder = folderWithId(m_tree, copy.folderId);
    // An AsNew template keeps its id and stored revision.
    if (candidate.kind == Kind::AsNew) {
        const quint64 serial = m_tree.addUnsavedObject(folder, jobTemplate)->serial();
        takeOverCopy(candidate.entry.path, jobTemplate);
        return serial;
    }
    // A fresh id and revision 0 make a save create a new stored template instead of writing over
    // the one that changed. The name gets " (recovered)" and is made unique within the folder.
    jobTemplate->setId(ObjectId::create());
    jobTemplate->setStoredRevision(0);
    jobTemplate->setName(firstFreeName(copy.name.toStdString() + tr(" (recovered)").toStdString(),
                                       m_tree.namesIn(folder)));
    const quint64 serial = m_tree.addUnsavedObject(folder, jobTemplate)->serial();
    // The copy under the template's former id goes once the new one is written.
    m_autosave.moveCopy(jobTemplate, candidate.entry.path);
    return serial;
}

// From now on the autosave keeps the recovered template's copy: the file
// it writes the template's copies to is adopted as it is, any other file is
// replaced by that one.
void RecoveryOffer::takeOverCopy(const QString& path, const std::shared_ptr<QCJobTemplate>& jobTemplate)
{
    // If the recovery file already sits where the autosave writes this id, it is adopted as it is.
    // Otherwise, for example a -later file, the autosave's moveCopy takes it over.
    if (path == m_autosave.writer().folder().fileFor(m_autosave.storeId(), jobTemplate->id()))
        m_autosave.adopt(jobTemplate->id());
    else
        m_autosave.moveCopy(jobTemplate, path);
}

} // namespace vemi
