#include "host/store/StoreWorker.h"

#include "host/store/Command.h"
#include "host/domain/DecodeError.h"
#include "host/store/ErrorInfo.h"
#include "host/store/QtCommand.h"
#include "host/store/Response.h"
#include "host/store/StoreDatabase.h"
#include "host/store/StoreError.h"

namespace vemi {

StoreWorker::StoreWorker(QString path, StoreOptions options)
    : m_path(std::move(path)), m_options(options), m_readOnly(options.readOnly), m_idleTimer(new QTimer(this))
{
    m_idleTimer->setInterval(kIdleCheckMs);
    connect(m_idleTimer, &QTimer::timeout, this, &StoreWorker::checkWhileIdle);
}

StoreWorker::~StoreWorker() = default;

QString StoreWorker::ensureOpen()
{
    if (m_database)
        return {};
    auto database = std::make_unique<StoreDatabase>(m_path, m_options);
    try {
        database->open();
    } catch (const StoreError& error) {
        return QString::fromStdString(error.what());
    }
    m_database = std::move(database);
    m_readOnlyReason = m_database->readOnlyReason();
    m_readOnly = m_options.readOnly || !m_readOnlyReason.isEmpty();
    // Once opened, a file that goes missing is never made anew by a later open.
    m_options.createMissing = false;
    m_database->watchChanges(this, [this] { emit sgStoreChanged(); });
    try {
        m_database->pollChanges(); // from here on, a change is another's
    } catch (const StoreError&) {
    }
    m_idleTimer->start();
    if (m_reconnecting) {
        // What was written while the connection was down was announced to nobody.
        m_reconnecting = false;
        emit sgStoreChanged();
    }
    return {};
}

void StoreWorker::close()
{
    m_idleTimer->stop();
    m_reconnecting = false;
    m_database.reset();
}

void StoreWorker::checkWhileIdle()
{
    if (!m_database) {
        if (!m_reconnecting)
            m_idleTimer->stop();
        else
            ensureOpen();
        return;
    }
    try {
        if (m_database->pollChanges())
            emit sgStoreChanged();
        m_database->finishWrites();
    } catch (const StoreError&) {
        if (m_database->isConnectionLost())
            dropLostConnection();
    }
}

void StoreWorker::dropLostConnection()
{
    m_database.reset();
    m_reconnecting = true;
    m_idleTimer->start();
}

void StoreWorker::run(std::shared_ptr<QtCommand> command)
{
    std::shared_ptr<ErrorInfo> error;
    std::shared_ptr<Response> response;
    const QString openError = ensureOpen();
    if (openError.isEmpty()) {
        response = execute(*command->command(), error);
        // Connected anew while idle or by the next command, e.g. to a server that is back.
        if (m_database->isConnectionLost())
            dropLostConnection();
        else
            m_idleTimer->start(); // counts the idle time from this command on
    } else
        error = std::make_shared<ErrorInfo>(openError);
    // The handle moves into the delivery: the worker keeps none of its own.
    if (error)
        QtCommand::deliverError(std::move(command), std::move(error));
    else
        QtCommand::deliverResponse(std::move(command), std::move(response));
}

std::shared_ptr<Response> StoreWorker::execute(Command& command, std::shared_ptr<ErrorInfo>& error)
{
    const QString what = QString::fromStdString(command.description());
    const auto fail = [&](const QString& cause, StoreError::Kind kind = StoreError::Kind::Failure) {
        error = std::make_shared<ErrorInfo>(QStringLiteral("Cannot %1: %2").arg(what, cause), kind);
        return nullptr;
    };
    try {
        return command.execute(*m_database);
    } catch (const StoreError& failure) {
        return fail(QString::fromUtf8(failure.what()), failure.kind());
    } catch (const DecodeError& failure) {
        return fail(QStringLiteral("the stored object is damaged (%1): %2").arg(QString::fromUtf8(failure.what()), m_database->path()));
    } catch (const std::exception& failure) {
        return fail(QString::fromUtf8(failure.what()));
    }
}

} // namespace vemi
