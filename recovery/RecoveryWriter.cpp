/*
 * Queues writes and removals of recovery files by path and runs them on a pool of one thread.
 * submit() either starts a request or keeps it as the path's single waiting request. Each outcome
 * is posted back to finished() on this object's thread, which starts the waiting request or drops
 * the path, then emits. m_files holds a path only while a request for it runs, so an empty map
 * means idle. The destructor and waitForIdle() drain what is left.
 */
#include "recovery/RecoveryWriter.h"

#include "host/domain/ObjectCodec.h"
#include "host/domain/QCJobTemplate.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

#include <exception>

namespace vemi {

struct RecoveryWriter::Request
{
    bool remove = false;
    RecoveryCopy fields;
};

RecoveryWriter::RecoveryWriter(RecoveryFolder folder, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder))
{
    // One thread: copies are written one after another, never competing
    // with each other for the disk or with the user for the second core.
    m_pool.setMaxThreadCount(1);
}

RecoveryWriter::~RecoveryWriter()
{
    // Once the running tasks are done, the finished() calls they posted are not run because this
    // object is being destroyed. So each waiting request is performed here directly.
    m_pool.waitForDone();
    for (const auto& [path, queue] : m_files) {
        if (!queue.next)
            continue;
        // This runs synchronously on the destroying thread.
        const Outcome outcome = perform(m_folder.path(), path, *queue.next);
        if (!outcome.failure.isEmpty())
            qWarning("%s", qPrintable(outcome.failure));
    }
}

void RecoveryWriter::write(RecoveryCopy fields)
{
    const QString path = m_folder.fileFor(fields.storeId, fields.templateId);
    // The file name is worked out here, on the caller's thread.
    submit(path, std::make_shared<Request>(Request{false, std::move(fields)}));
}

void RecoveryWriter::discard(const QString& storeId, const std::string& templateId)
{
    discardFile(m_folder.fileFor(storeId, templateId));
}

void RecoveryWriter::discardFile(const QString& path)
{
    // The fields stay empty, because perform() reads only remove for a removal.
    submit(path, std::make_shared<Request>(Request{true, {}}));
}

bool RecoveryWriter::waitForIdle(int timeoutMs)
{
    // When nothing runs, this returns at once without starting a loop.
    if (isIdle())
        return true;
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // The enclosing wait's loop is restored when this one ends; finished() quits only the loop
    // stored here.
    QEventLoop* const outer = m_idleLoop;
    m_idleLoop = &loop;
    // User input is held back while waiting, but the posted finished() calls are still delivered.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_idleLoop = outer;
    return isIdle();
}

void RecoveryWriter::submit(const QString& path, std::shared_ptr<Request> request)
{
    // operator[] creates the path's entry on first use.
    FileQueue& queue = m_files[path];
    // A request that ran now could finish before the running one and be
    // undone by it: a discard would see its file come back.
    if (queue.running)
        queue.next = std::move(request);
    else
        start(path, std::move(request));
}

void RecoveryWriter::start(const QString& path, std::shared_ptr<Request> request)
{
    // running is set before the task is queued, so any submit for this path from now on waits.
    m_files[path].running = true;
    // The request is released on the worker with the task, so a large
    // snapshot is freed there too.
    m_pool.start([this, folder = m_folder.path(), path, request = std::move(request)]() {
        const Outcome outcome = perform(folder, path, *request);
        // Posting back keeps every change to m_files, and every signal, on this object's thread.
        QMetaObject::invokeMethod(this, [this, path, outcome]() { finished(path, outcome); }, Qt::QueuedConnection);
    });
}

void RecoveryWriter::finished(const QString& path, const Outcome& outcome)
{
    const auto found = m_files.find(path);
    // found is valid here: the entry exists from start() until it is erased below.
    std::shared_ptr<Request> next = std::move(found->second.next);
    if (next)
        start(path, std::move(next));
    else
        m_files.erase(found);

    // The queue is updated first, so a slot that submits again for this path sees its current
    // state.
    if (!outcome.failure.isEmpty())
        emit sgFailed(path, outcome.failure);
    else if (outcome.wrote)
        emit sgWritten(path);
    // Only the innermost waiting loop is quit, and only once no path is running.
    if (m_idleLoop && isIdle())
        m_idleLoop->quit();
}

RecoveryWriter::Outcome RecoveryWriter::perform(const QString& folder, const QString& path, const Request& request)
{
    if (request.remove) {
        QFile file(path);
        // A file that is already gone counts as removed.
        if (file.remove() || !file.exists())
            return {};
        return {false, QStringLiteral("Cannot remove the recovery copy %1: %2.").arg(path, file.errorString())};
    }
    const auto failed = [&](const QString& cause) {
        return Outcome{false, QStringLiteral("Cannot write the recovery copy %1: %2.").arg(path, cause)};
    };
    // mkpath succeeds when the folder already exists; it fails when, for example, a file with that
    // name is in the way.
    if (!QDir().mkpath(folder)) {
        return failed(QFileInfo(folder).exists() ? QStringLiteral("%1 is not a folder").arg(folder)
                                                 : QStringLiteral("the folder %1 cannot be created").arg(folder));
    }
    QByteArray bytes;
    try {
        if (!request.fields.jobTemplate)
            return failed(QStringLiteral("there is no template to write"));
        // The snapshot is taken here on the worker from the frozen copy, and any std::exception
        // from encoding becomes a failure message.
        bytes = RecoveryCopy::encode(request.fields, ObjectCodec::snapshot(*request.fields.jobTemplate));
    } catch (const std::exception& error) {
        return failed(QStringLiteral("the template cannot be encoded (%1)").arg(QString::fromStdString(error.what())));
    }
    // This is the same limit readEntry applies, so a file written here is never refused unread.
    if (bytes.size() > RecoveryFolder::kMaxFileSize)
        return failed(QStringLiteral("the copy would be larger than %1 bytes").arg(RecoveryFolder::kMaxFileSize));
    // QSaveFile writes to a temporary file and puts it at path only on commit, so a failure leaves
    // the previous copy in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString cause = file.errorString();
        // The temporary file is dropped, and the old copy stays at path.
        file.cancelWriting();
        return failed(cause);
    }
    if (!file.commit())
        return failed(file.errorString());
    // Only this return sets wrote, so sgWritten is sent for finished writes and never for
    // removals.
    return {true, QString()};
}

} // namespace vemi
