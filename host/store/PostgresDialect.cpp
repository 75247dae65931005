#include "host/store/PostgresDialect.h"

#include "host/store/StoreDatabase.h"
#include "host/store/StoreError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace vemi {

namespace {

// The parts of a postgresql:// address; a query parameter wins over the part.
struct Address
{
    QString host;
    int port = -1;
    QString user;
    QString database;
};

const QString kHidden = QStringLiteral("***");

// libpq's parameters that carry a secret: password, sslpassword.
bool isPasswordKey(const QString& key)
{
    // A substring test without regard to case, so password, sslpassword and PASSWORD all count.
    return key.contains(QLatin1String("password"), Qt::CaseInsensitive);
}

Address parse(const QString& text)
{
    const QUrl url(text, QUrl::TolerantMode);
    // Made before any check so that the errors below can quote the address with its passwords
    // hidden.
    const std::string shown = PostgresDialect::withoutPasswords(text).toStdString();
    if (!url.isValid())
        // Qt's reason goes on to quote the whole address: only its first part is kept.
        throw StoreError("the server address is not valid ("
                         + url.errorString().section(QLatin1String("; source was"), 0, 0).toStdString() + "): " + shown);
    if (PostgresDialect::holdsPassword(text))
        throw StoreError("the server address holds a password, which is neither used nor kept: put it in ~/.pgpass"
                         " or PGPASSWORD instead: " + shown);
    const QUrlQuery query(url);
    Address address;
    address.host = url.host();
    address.port = url.port();
    address.user = url.userName(QUrl::FullyDecoded);
    address.database = url.path(QUrl::FullyDecoded).mid(1);
    if (query.hasQueryItem(QStringLiteral("host")))
        address.host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    if (query.hasQueryItem(QStringLiteral("port")))
        address.port = query.queryItemValue(QStringLiteral("port")).toInt();
    if (query.hasQueryItem(QStringLiteral("user")))
        address.user = query.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded);
    if (address.database.isEmpty())
        throw StoreError("the server address names no database: " + text.toStdString());
    return address;
}

// SQLSTATE classes and codes that this file tells apart.
bool isLoginRefused(const QString& state)
{
    // SQLSTATE class 28 is an authorization failure and 3D000 a database that does not exist.
    return state.startsWith(QLatin1String("28")) || state == QLatin1String("3D000");
}

bool isLockTimeout(const QString& state)
{
    return state == QLatin1String("55P03");
}

} // namespace

PostgresDialect::PostgresDialect(QString address)
    : m_address(std::move(address)), m_shownAddress(withoutPasswords(m_address))
{
}

bool PostgresDialect::holdsPassword(const QString& address)
{
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.password().isEmpty())
        return true;
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (isPasswordKey(item.first))
            return true;
    }
    return withoutPasswords(address) != address;
}

QString PostgresDialect::withoutPasswords(const QString& address)
{
    // Worked on the text, not on a parsed address: an address that is not
    // valid is shown too, and a valid one keeps the form the user gave it.
    // "scheme://user:secret@" and "password=secret" in the query, with the
    // key's letters possibly percent-encoded.
    static const QRegularExpression userPassword(QStringLiteral("^([^:/?#]+://[^/?#@:]*):[^/?#]*@"));
    static const QRegularExpression parameter(QStringLiteral("([?&][^=&#]*=)([^&#]*)"));
    QString shown = address;
    shown.replace(userPassword, QStringLiteral("\\1:") + kHidden + QLatin1Char('@'));
    QString result;
    int last = 0;
    for (auto match = parameter.globalMatch(shown); match.hasNext();) {
        const QRegularExpressionMatch item = match.next();
        // Keys are percent-decoded before the test, so a key with percent-encoded letters is
        // tested as it reads decoded.
        const QString key = QUrl::fromPercentEncoding(item.captured(1).toUtf8());
        if (!isPasswordKey(key))
            continue;
        result += shown.mid(last, item.capturedStart(2) - last) + kHidden;
        last = item.capturedEnd(2);
    }
    return result + shown.mid(last);
}

void PostgresDialect::connect(const QString& connectionName, const StoreOptions& options)
{
    m_lockTimeoutMs = options.busyTimeoutMs;
    QSqlDatabase database = QSqlDatabase::database(connectionName, false);
    // database(name, false) returns an existing connection without opening it; a new one is added
    // only when the name is unknown.
    if (!database.isValid())
        database = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!database.isValid())
        throw StoreError("the PostgreSQL driver for Qt is not installed (package libqt5sql5-psql): "
                         + m_shownAddress.toStdString());
    // Closed first, since the address and options set below take effect only at the next open.
    database.close();
    applyAddress(database, m_address);
    // Whole seconds with a floor of 2: 5000 ms gives 5, 1500 ms gives 2.
    const int timeoutSeconds = qMax(2, options.busyTimeoutMs / 1000);
    database.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=qchost").arg(timeoutSeconds));
    if (!database.open())
        throw StoreError(describeConnectFailure(database.lastError()).toStdString());
}

void PostgresDialect::applyAddress(QSqlDatabase& database, const QString& address)
{
    const Address parts = parse(address);
    // The driver quotes each part into libpq's connection string.
    database.setHostName(parts.host);
    if (parts.port > 0)
        database.setPort(parts.port);
    database.setUserName(parts.user);
    database.setDatabaseName(parts.database);
}

void PostgresDialect::configure(StoreDatabase& database, const StoreOptions& options)
{
    // Notices below warning level, such as the one CREATE TABLE IF NOT EXISTS gives for a table
    // that exists, are not sent to the client.
    database.run(QStringLiteral("SET client_min_messages = warning"), {});
    if (options.readOnly)
        database.run(QStringLiteral("SET default_transaction_read_only = on"), {});
}

StoreDialect::Mark PostgresDialect::readMark(StoreDatabase& database)
{
    Mark mark;
    mark.empty = database.scalar(QStringLiteral("SELECT count(*) FROM information_schema.tables"
                                                " WHERE table_schema = current_schema()")).toInt() == 0;
    // to_regclass gives NULL for a missing table rather than an error, so a store without the mark
    // is read without a failing statement.
    if (!database.scalar(QStringLiteral("SELECT to_regclass('store_mark') IS NOT NULL")).toBool())
        return mark;
    QSqlQuery query = database.run(QStringLiteral("SELECT application_id, schema_version FROM store_mark"), {});
    if (query.next()) {
        mark.applicationId = query.value(0).toInt();
        mark.schemaVersion = query.value(1).toInt();
    }
    return mark;
}

void PostgresDialect::writeMark(StoreDatabase& database, int applicationId, int schemaVersion)
{
    database.run(QStringLiteral("CREATE TABLE IF NOT EXISTS store_mark("
                                " application_id INTEGER NOT NULL, schema_version INTEGER NOT NULL)"), {});
    database.run(QStringLiteral("DELETE FROM store_mark"), {});
    database.run(QStringLiteral("INSERT INTO store_mark(application_id, schema_version) VALUES(?, ?)"),
                 {applicationId, schemaVersion});
}

// One writer at a time, as with SQLite's write lock: the checks of a save see
// every save committed before it. A writer that waits longer than the busy
// time fails as a locked store does.
QStringList PostgresDialect::beginWrite() const
{
    // SET LOCAL lasts only for this transaction, and a bare number is taken as milliseconds; a
    // busy time of 0 disables the timeout, so the writer waits as long as needed. The advisory
    // lock, keyed by kApplicationId, is released at commit or rollback.
    return {QStringLiteral("BEGIN"), QStringLiteral("SET LOCAL lock_timeout = %1").arg(m_lockTimeoutMs),
            QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(StoreDatabase::kApplicationId)};
}

bool PostgresDialect::isConnectionLost(const QSqlError& error) const
{
    const QString state = error.nativeErrorCode();
    // Class 08 is a connection exception and 57P operator intervention, such as a server shutdown;
    // the text tests catch losses the driver reports without such a code.
    return error.type() == QSqlError::ConnectionError || state.startsWith(QLatin1String("08"))
        || state.startsWith(QLatin1String("57P")) || error.databaseText().contains(QLatin1String("server closed"))
        || error.databaseText().contains(QLatin1String("no connection to the server"));
}

QString PostgresDialect::describe(const QSqlError& error) const
{
    const QString state = error.nativeErrorCode();
    QString cause;
    if (isLockTimeout(state))
        cause = QStringLiteral("the store is locked by another program");
    else if (isConnectionLost(error))
        cause = QStringLiteral("the connection to the server was lost");
    return withCause(cause, error);
}

QString PostgresDialect::describeConnectFailure(const QSqlError& error) const
{
    const QString detail = error.databaseText() + error.driverText();
    const bool refused = isLoginRefused(error.nativeErrorCode())
        || detail.contains(QLatin1String("authentication failed")) || detail.contains(QLatin1String("no password"))
        || detail.contains(QLatin1String("does not exist"));
    return withCause(refused ? QStringLiteral("the server refused the login")
                             : QStringLiteral("the server cannot be reached"),
                     error);
}

QString PostgresDialect::withCause(const QString& cause, const QSqlError& error) const
{
    // simplified folds the server's multi-line text into one line, giving messages such as: the
    // server refused the login (detail): followed by the hidden address.
    const QString detail = (error.databaseText().isEmpty() ? error.text() : error.databaseText()).simplified();
    const QString message = cause.isEmpty() ? detail : cause + QStringLiteral(" (") + detail + QLatin1Char(')');
    return message + QStringLiteral(": ") + m_shownAddress;
}

} // namespace vemi
