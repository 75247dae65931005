#pragma once

#include "host/store/StoreOptions.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>

#include <memory>

namespace vemi {

class Command;
class ErrorInfo;
class QtCommand;
class Response;
class StoreDatabase;

// Lives on a dispatcher's worker thread and owns that thread's connection,
// which it opens with the first command (and again after a failed open).
// While no command runs it looks at the store once a second: an SQLite file
// announces nothing, so another program's writes show in its data version;
// a server's lost connection is opened again and listened on, without
// waiting for the user's next command to fail.
class StoreWorker : public QObject
{
    Q_OBJECT

public:
    StoreWorker(QString path, StoreOptions options);
    ~StoreWorker() override;

    // Runs one command and posts its answer to the wrapper's thread.
    void run(std::shared_ptr<QtCommand> command);
    // Opens the connection if needed; returns the error text, empty on success.
    QString ensureOpen();
    void close();
    // Why the store was opened read-only whatever was asked (a damaged
    // file); empty when it was not. Worker thread only.
    QString readOnlyReason() const { return m_readOnlyReason; }
    // Whether the store was opened read-only, asked for or not; any thread.
    bool isReadOnly() const { return m_readOnly; }
    // How long the store must be idle before it is looked at.
    static constexpr int kIdleCheckMs = 1000;

signals:
    // Another program wrote to the store.
    void sgStoreChanged();

private:
    // Runs the command; on failure sets error and returns null.
    std::shared_ptr<Response> execute(Command& command, std::shared_ptr<ErrorInfo>& error);
    void checkWhileIdle();
    // The connection broke: it is dropped, and opened again while idle.
    void dropLostConnection();

    QString m_path;
    StoreOptions m_options;
    std::unique_ptr<StoreDatabase> m_database;
    QString m_readOnlyReason;
    std::atomic<bool> m_readOnly;
    QTimer* m_idleTimer;
    bool m_reconnecting = false; // a lost connection is to be opened again
};

} // namespace vemi
