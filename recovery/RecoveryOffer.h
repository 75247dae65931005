#pragma once

#include "recovery/RecoveryDialog.h"
#include "recovery/RecoveryFolder.h"

#include <QObject>
#include <QVector>

#include <functional>
#include <vector>

class QWidget;

namespace vemi {

class DirEntryTreeModel;
class QCJobTemplate;
class RecoveryAutosave;

// Offers back, once the tree of stored templates has loaded, the recovery
// copies of the autosave's store: lists the folder on a worker thread, sets
// aside the files that cannot be used here, asks the user, and puts each
// recovered template into the tree, unsaved. A copy left for a later
// decision is renamed, so that this session's copies of its template
// neither replace nor remove it. The files set aside are named in the
// dialog, or in sgFilesNotice alone when there is nothing to ask, so that a
// start without copies of this store never stops at a dialog. GUI thread
// only.
class RecoveryOffer : public QObject
{
    Q_OBJECT

public:
    using Ask = std::function<std::vector<RecoveryDialog::Choice>(
        QWidget* parent, const std::vector<RecoveryDialog::Item>& items, const QStringList& problems)>;

    // tree and autosave are not owned and must outlive this offer; parent
    // is the dialog's parent and this offer's.
    RecoveryOffer(DirEntryTreeModel& tree, RecoveryAutosave& autosave, QWidget* parent);

    // Replaces the dialog, for tests.
    void setAsk(Ask ask) { m_ask = std::move(ask); }
    // Reads the folder off this thread and offers what it holds when done; once.
    void start();

signals:
    // The serials of the nodes that hold the recovered templates, in the order offered.
    void sgRecovered(QVector<quint64> serials);
    // Files that cannot be used here were set aside (message names them and
    // where they went), or copies left for later could not be renamed.
    void sgFilesNotice(QString message);
    // The offer was made and answered, or there was nothing to offer.
    void sgDone();

private:
    enum class Kind { Replace, AsCopy, AsNew };
    struct Candidate
    {
        RecoveryFolder::Entry entry;
        Kind kind;
        quint64 storedSerial; // 0 unless the store holds the template
    };

    void offer(std::vector<RecoveryFolder::Entry> entries);
    Candidate classify(RecoveryFolder::Entry entry) const;
    static QString noteFor(const Candidate& candidate);
    quint64 recover(Candidate& candidate);
    void takeOverCopy(const QString& path, const std::shared_ptr<QCJobTemplate>& jobTemplate);
    bool keepForLater(const RecoveryFolder::Entry& entry) const;

    DirEntryTreeModel& m_tree;
    RecoveryAutosave& m_autosave;
    QWidget* m_parent;
    Ask m_ask;
    bool m_started = false;
};

} // namespace vemi
