#pragma once

#include "recovery/RecoveryCopy.h"
#include "recovery/RecoveryFolder.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <map>
#include <memory>
#include <string>

class QEventLoop;

namespace vemi {

// Writes and removes recovery copies on a worker thread of its own, one
// request at a time, each copy atomically (QSaveFile). Lives on the GUI
// thread; call it and receive its signals there. Requests for one file run
// in the order given, but while one runs only the latest further request is
// kept: a quick run of writes writes twice, and a discard that comes while a
// write runs or waits removes the file after it. The folder is created when
// missing.
class RecoveryWriter : public QObject
{
    Q_OBJECT

public:
    explicit RecoveryWriter(RecoveryFolder folder = RecoveryFolder(), QObject* parent = nullptr);
    // Finishes every request, the waiting ones on the calling thread; their
    // signals are no longer sent.
    ~RecoveryWriter() override;

    const RecoveryFolder& folder() const { return m_folder; }

    // fields.jobTemplate: a copy that no one changes any more
    // (TemplateFreeze::of); the worker encodes it, so that the GUI thread
    // pays only for that copy.
    void write(RecoveryCopy fields);
    void discard(const QString& storeId, const std::string& templateId);
    // Removes a copy of the folder by its path, as discard() does.
    void discardFile(const QString& path);

    bool isIdle() const { return m_files.empty(); }
    // Runs the event loop, without user input, until every request is done;
    // false when timeoutMs passes first.
    bool waitForIdle(int timeoutMs);

signals:
    void sgWritten(QString path);
    // message names the file and the cause, in words a user can act on.
    void sgFailed(QString path, QString message);

private:
    struct Request;
    struct Outcome
    {
        bool wrote = false;
        QString failure;
    };
    struct FileQueue
    {
        bool running = false;
        // The one request that waits for the running one; a newer one replaces it.
        std::shared_ptr<Request> next;
    };

    void submit(const QString& path, std::shared_ptr<Request> request);
    void start(const QString& path, std::shared_ptr<Request> request);
    void finished(const QString& path, const Outcome& outcome);
    static Outcome perform(const QString& folder, const QString& path, const Request& request);

    RecoveryFolder m_folder;
    QThreadPool m_pool;
    std::map<QString, FileQueue> m_files;
    QEventLoop* m_idleLoop = nullptr;
};

} // namespace vemi
