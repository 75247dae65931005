#include "host/store/StoreDispatcher.h"

#include "host/store/Command.h"
#include "host/store/QtCommand.h"
#include "host/store/StoreWorker.h"

namespace vemi {

StoreDispatcher::StoreDispatcher(std::string id, QString path, StoreOptions options)
    : CommandDispatcher(std::move(id))
    , m_path(path)
    , m_worker(new StoreWorker(path, options))
{
    m_thread.setObjectName(QStringLiteral("store:") + QString::fromStdString(this->id()));
    m_worker->moveToThread(&m_thread);
    connect(m_worker, &StoreWorker::sgStoreChanged, this, &CommandDispatcher::sgStoreChanged, Qt::QueuedConnection);
    m_thread.start();
}

StoreDispatcher::~StoreDispatcher()
{
    // Queued behind every pending command, so nothing dispatched is dropped.
    // The thread is quit from here, not from inside the worker: a thread that
    // quits itself can finish and delete its event dispatcher while this
    // thread is still waking that dispatcher up for the posted call.
    QMetaObject::invokeMethod(m_worker, [worker = m_worker]() { worker->close(); },
                              Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

std::string StoreDispatcher::dispatch(std::shared_ptr<QtCommand> command)
{
    command->command()->prepare();
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, command]() mutable {
        worker->run(std::move(command));
    }, Qt::QueuedConnection);
    return id() + "#" + std::to_string(m_nextCommand++);
}

QString StoreDispatcher::openAndWait(QString* readOnlyReason)
{
    QString error;
    QString reason;
    QMetaObject::invokeMethod(m_worker, [this, &error, &reason]() {
        error = m_worker->ensureOpen();
        reason = m_worker->readOnlyReason();
    }, Qt::BlockingQueuedConnection);
    if (readOnlyReason)
        *readOnlyReason = reason;
    return error;
}

bool StoreDispatcher::isReadOnly() const
{
    return m_worker->isReadOnly();
}

} // namespace vemi
