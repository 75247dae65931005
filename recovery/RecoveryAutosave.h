#pragma once

#include "recovery/RecoveryWriter.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class QTimer;

namespace vemi {

class QCJobTemplate;

// Keeps a recovery copy of every template of one store that has unsaved
// changes: kDelayMs after a template's last edit its copy is written through
// the writer (snapshot here, encoding and writing on the writer's thread).
// GUI thread only.
class RecoveryAutosave : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDelayMs = 3000;

    // Where an unsaved template sits in the tree when its copy is taken;
    // nothing when it is no longer unsaved there, and then no copy is written.
    struct Place
    {
        std::string folderId;
        QString folderPath;
    };
    using Locate = std::function<std::optional<Place>(const std::shared_ptr<QCJobTemplate>&)>;

    RecoveryAutosave(QString storeId, Locate locate, RecoveryFolder folder = RecoveryFolder(),
                     QObject* parent = nullptr);
    // Finishes the writes already asked for; edits still waiting for their delay are not written.
    ~RecoveryAutosave() override;

    void setDelay(int delayMs) { m_delayMs = delayMs; }
    QString storeId() const { return m_storeId; }
    RecoveryWriter& writer() { return m_writer; }

    // (Re)starts the template's delay.
    void templateEdited(const std::shared_ptr<QCJobTemplate>& jobTemplate);
    // Writes the copy now, as for an edit whose delay is over.
    void writeNow(const std::shared_ptr<QCJobTemplate>& jobTemplate);
    // Writes the template's copy now and removes the file formerPath only
    // once the new one is on disk: a recovered template that became a copy
    // with an id of its own, or whose copy was kept for later under a name
    // of its own.
    void moveCopy(const std::shared_ptr<QCJobTemplate>& jobTemplate, const QString& formerPath);
    // The template's changes are saved or gone: its copy goes.
    void discard(const std::shared_ptr<QCJobTemplate>& jobTemplate);
    void discard(const std::string& templateId);
    // Every copy this session wrote or took over goes; copies left for a
    // later decision and never touched here stay.
    void discardAll();
    // Counts this template's copy among those discardAll() removes.
    void adopt(const std::string& templateId) { m_touched.insert(templateId); }

    bool waitForIdle(int timeoutMs) { return m_writer.waitForIdle(timeoutMs); }

signals:
    // message names the file and the cause.
    void sgFailed(QString message);

private:
    struct Pending
    {
        std::weak_ptr<QCJobTemplate> jobTemplate;
        QTimer* timer; // child
    };
    void stopTimer(const QCJobTemplate* jobTemplate);
    void onWritten(const QString& path);

    QString m_storeId;
    Locate m_locate;
    RecoveryWriter m_writer;
    int m_delayMs = kDelayMs;
    std::map<const QCJobTemplate*, Pending> m_pending;
    std::set<std::string> m_touched;
    // File written → file that goes once it is.
    std::map<QString, QString> m_moves;
};

} // namespace vemi
