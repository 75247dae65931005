/*
 * Owns one named Qt SQL connection to a store and runs every statement of the store through it,
 * with the dialect supplying what differs between servers. open connects through the dialect,
 * turns read-only where the dialect found damage, checks the store's mark, migrates an older
 * schema and then configures the connection. run, prepare and execute turn each failure into a
 * StoreError through failure, which also records a lost connection. writeTransaction wraps each
 * write in the dialect's begin statements, a check that the file is still there, an optional
 * notification and a commit, or a rollback on any exception. watchChanges, pollChanges and
 * finishWrites serve a worker that watches for other writers and tidies up when idle.
 */
#include "host/store/StoreDatabase.h"

#include "host/store/StoreDialect.h"
#include "host/store/StoreError.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>

#include <atomic>

#include <sqlite3.h>

namespace vemi {

namespace {

// Each entry upgrades the schema by one version; entry 0 creates version 1.
// "%1" stands for the dialect's column type for bytes.
const std::vector<QStringList>& migrations()
{
    // A store at version N has run entries 0 to N-1, so a change to an existing entry never
    // reaches it; a new version is a new entry at the end.
    static const std::vector<QStringList> steps = {
        {
            QStringLiteral("CREATE TABLE folders("
                           " id TEXT PRIMARY KEY,"
                           " object_type TEXT NOT NULL,"
                           " parent_id TEXT REFERENCES folders(id) ON DELETE CASCADE,"
                           " name TEXT NOT NULL)"),
            QStringLiteral("CREATE INDEX folders_by_type ON folders(object_type)"),
            QStringLiteral("CREATE TABLE objects("
                           " id TEXT PRIMARY KEY,"
                           " type TEXT NOT NULL,"
                           " name TEXT NOT NULL,"
                           " data %1 NOT NULL)"),
            QStringLiteral("CREATE INDEX objects_by_type ON objects(type, name)"),
            QStringLiteral("CREATE TABLE dir_entries("
                           " id TEXT PRIMARY KEY,"
                           " object_id TEXT NOT NULL UNIQUE REFERENCES objects(id) ON DELETE CASCADE,"
                           " folder_id TEXT REFERENCES folders(id) ON DELETE CASCADE)"),
            QStringLiteral("CREATE INDEX dir_entries_by_folder ON dir_entries(folder_id)"),
        },
        {
            // Each save counts up; a save that read an older revision is refused.
            QStringLiteral("ALTER TABLE objects ADD COLUMN revision INTEGER NOT NULL DEFAULT 1"),
        },
    };
    return steps;
}

QString uniqueConnectionName()
{
    static std::atomic<int> counter{0};
    // Pre-increment, so the first name is vemi-store-1; the atomic counter keeps names distinct
    // across threads, and Qt keeps one connection per name.
    return QStringLiteral("vemi-store-%1").arg(++counter);
}

} // namespace

StoreDatabase::StoreDatabase(QString location, StoreOptions options)
    : m_location(std::move(location))
    , m_path(StoreDialect::displayName(m_location))
    , m_options(options)
    , m_connectionName(uniqueConnectionName())
    , m_dialect(StoreDialect::forLocation(m_location))
{
}

StoreDatabase::~StoreDatabase()
{
    {
        // The handle lives in its own block because Qt's removeDatabase warns, and leaves the
        // connection in use, while any QSqlDatabase copy of it still exists.
        QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
        if (database.isValid())
            database.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

int StoreDatabase::schemaVersion()
{
    // The version is the number of migration entries, 2 here.
    return int(migrations().size());
}

void StoreDatabase::open()
{
    try {
        m_dialect->connect(m_connectionName, m_options);
        const QString damage = m_dialect->damage();
        if (!damage.isEmpty()) {
            // From here on writeTransaction refuses every write with this reason.
            m_options.readOnly = true;
            m_readOnlyReason = QStringLiteral("the store was opened read-only because ") + damage;
        }
        if (checkOwnership()) {
            // A store that needs a schema cannot get one without writing; a damaged one reports
            // its damage rather than asking for an upgrade.
            if (m_options.readOnly)
                throw StoreError(damage.isEmpty() ? "a read-only store must first be created or upgraded: "
                                                        + m_path.toStdString()
                                                  : damage.toStdString());
            migrate();
        }
        // Runs after migration and on every open, read-only ones included.
        m_dialect->configure(*this, m_options);
    } catch (const StoreError& error) {
        // Keeps the SQLite code, so callers can still tell the cause apart.
        throw StoreError(std::string("Cannot open the store: ") + error.what(), error.sqliteCode());
    }
    // Set only when every step above succeeded.
    m_open = true;
}

// Throws when the store is not one of this program or one it cannot use;
// nothing is written before these checks pass.
bool StoreDatabase::checkOwnership()
{
    const std::string store = m_path.toStdString();
    const std::string noun = m_dialect->noun();
    const StoreDialect::Mark mark = m_dialect->readMark(*this);
    // A fresh store has no mark and no tables, e.g. a new empty SQLite file: it passes every check
    // and, as version 0 is below 2, gets migrated.
    const bool fresh = mark.applicationId == 0 && mark.schemaVersion == 0 && mark.empty;
    if (!fresh && mark.applicationId != kApplicationId)
        throw StoreError("the " + noun + " is another program's database, not a store: " + store);
    // Creating the schema over tables that are there already would fail on
    // the first of them, with a message about SQL that helps nobody.
    if (mark.schemaVersion == 0 && !mark.empty)
        throw StoreError("the " + noun + " is damaged or not a store (it has tables but no schema version): " + store);
    if (mark.schemaVersion < 0)
        throw StoreError("the " + noun + " is damaged (its schema version is " + std::to_string(mark.schemaVersion)
                         + "): " + store);
    if (mark.schemaVersion > schemaVersion())
        throw StoreError("it was written by a newer version (schema " + std::to_string(mark.schemaVersion)
                         + ", this program knows " + std::to_string(schemaVersion()) + "): " + store);
    // True when migrate must run; equal versions need nothing.
    return mark.schemaVersion < schemaVersion();
}

void StoreDatabase::migrate()
{
    writeTransaction([&] {
        // Another program may have created or upgraded the schema since it was read.
        const int fromVersion = m_dialect->readMark(*this).schemaVersion;
        if (fromVersion < 0 || fromVersion > schemaVersion())
            throw StoreError("the schema version changed to " + std::to_string(fromVersion)
                             + " while the store was opened: " + m_path.toStdString());
        // Example: from version 1 only entry 1 runs (adding revision); from 0 both run.
        for (int version = fromVersion; version < schemaVersion(); ++version) {
            for (const QString& statement : migrations()[size_t(version)])
                run(statement.contains(QLatin1String("%1")) ? statement.arg(m_dialect->blobType()) : statement, {});
        }
        // Written in the same transaction as the schema statements, so both commit or neither
        // does.
        m_dialect->writeMark(*this, kApplicationId, schemaVersion());
    });
}

QSqlQuery StoreDatabase::run(const QString& sql, const QVariantList& bindings)
{
    // Statements without bindings run as they stand: a server cannot prepare
    // some of them (BEGIN, SET).
    if (bindings.isEmpty()) {
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        query.setForwardOnly(true);
        if (!query.exec(sql))
            throw failure(query.lastError());
        // Forward-only results can be read once, from first row to last.
        return query;
    }
    QSqlQuery query = prepare(sql);
    execute(query, bindings);
    return query;
}

QSqlQuery StoreDatabase::prepare(const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw failure(query.lastError());
    return query;
}

void StoreDatabase::execute(QSqlQuery& query, const QVariantList& bindings)
{
    // Bindings are positional, in the order the placeholders appear.
    for (int i = 0; i < bindings.size(); ++i)
        query.bindValue(i, bindings[i]);
    if (!query.exec())
        throw failure(query.lastError());
}

StoreError StoreDatabase::failure(const QSqlError& error)
{
    // A driver that found its connection broken closes it (PostgreSQL's does
    // when the server ends an idle connection); its statements then fail
    // without any error of their own.
    const bool closed = error.type() == QSqlError::NoError && !QSqlDatabase::database(m_connectionName, false).isOpen();
    const QSqlError reported =
        closed ? QSqlError(QString(), QStringLiteral("the connection was closed"), QSqlError::ConnectionError) : error;
    // Sticky: once lost, it stays lost.
    m_connectionLost = m_connectionLost || m_dialect->isConnectionLost(reported);
    // A native code that is not a number becomes 0.
    return StoreError(describe(reported).toStdString(), reported.nativeErrorCode().toInt());
}

QVariant StoreDatabase::scalar(const QString& sql, const QVariantList& bindings)
{
    QSqlQuery query = run(sql, bindings);
    // No row gives an invalid QVariant, which toInt reads as 0.
    return query.next() ? query.value(0) : QVariant();
}

void StoreDatabase::writeTransaction(const std::function<void()>& body)
{
    // Checked before any statement, so a read-only store never takes a lock.
    if (!m_readOnlyReason.isEmpty())
        throw StoreError(m_readOnlyReason.toStdString());
    const QStringList begin = m_dialect->beginWrite();
    try {
        for (const QString& statement : begin)
            run(statement, {});
        // The file may have been removed or replaced while the lock was awaited.
        m_dialect->checkStillThere();
        body();
        // Delivered to the listeners when, and only if, the write commits.
        if (!m_dialect->changeChannel().isEmpty())
            run(QStringLiteral("NOTIFY ") + m_dialect->changeChannel(), {});
        run(QStringLiteral("COMMIT"), {});
        // Lets finishWrites run the idle work once per series of writes.
        m_wroteSinceIdleWork = true;
    } catch (...) {
        QSqlQuery rollback(QSqlDatabase::database(m_connectionName, false));
        // The rollback's own failure is ignored, so the original exception is the one rethrown; it
        // also runs when a begin statement failed.
        rollback.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

bool StoreDatabase::watchChanges(QObject* context, const std::function<void()>& onChange)
{
    const QString channel = m_dialect->changeChannel();
    QSqlDriver* driver = QSqlDatabase::database(m_connectionName, false).driver();
    // False when the dialect has no channel or the driver cannot subscribe to it.
    if (channel.isEmpty() || !driver || !driver->subscribeToNotification(channel))
        return false;
    QObject::connect(driver, QOverload<const QString&, QSqlDriver::NotificationSource, const QVariant&>::of(
                                 &QSqlDriver::notification),
                     context, [onChange](const QString&, QSqlDriver::NotificationSource source, const QVariant&) {
                         // Own commits are skipped; only other connections' writes call onChange.
                         if (source != QSqlDriver::SelfSource)
                             onChange();
                     });
    return true;
}

bool StoreDatabase::pollChanges()
{
    // A driver that found its connection broken has closed it: a statement
    // would only warn on the terminal.
    if (!QSqlDatabase::database(m_connectionName, false).isOpen())
        throw failure(QSqlError());
    const QVariant mark = scalar(m_dialect->idleProbe());
    // The first call only records the value and returns false. Example: 3, then 4, reports a
    // change; 4 again reports none.
    const bool changed = m_changeMark.isValid() && mark != m_changeMark;
    m_changeMark = mark;
    return changed;
}

void StoreDatabase::finishWrites()
{
    if (!m_wroteSinceIdleWork || m_dialect->idleWork().isEmpty())
        return;
    // Cleared before running, so idle work that fails is not retried until the next write.
    m_wroteSinceIdleWork = false;
    run(m_dialect->idleWork(), {});
}

sqlite3* StoreDatabase::sqliteConnection() const
{
    const QVariant handle = QSqlDatabase::database(m_connectionName, false).driver()->handle();
    // Null unless the driver's handle is SQLite's, such as on a PostgreSQL store.
    return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(handle.data())
                                                                           : nullptr;
}

StoreError StoreDatabase::sqliteFailure()
{
    sqlite3* connection = sqliteConnection();
    // Builds the error from SQLite's last message and extended code; describe and explain keep
    // only its low byte.
    return failure(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(connection)), QSqlError::StatementError,
                             QString::number(sqlite3_extended_errcode(connection))));
}

QString StoreDatabase::describe(const QSqlError& error) const
{
    // Messages come from the dialect, which words them for its server and adds the store's path or
    // address.
    return m_dialect->describe(error);
}

} // namespace vemi
