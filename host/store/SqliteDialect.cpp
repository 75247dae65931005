#include "host/store/SqliteDialect.h"

#include "host/store/StoreDatabase.h"
#include "host/store/StoreError.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QUrl>

#include <sys/stat.h>

namespace vemi {

namespace {

// 64 MB of 4 KB pages.
constexpr int kJournalPagesBeforeMerge = 16384;


// SQLite's primary result codes that this file tells apart.
enum SqliteCode {
    kBusy = 5,
    kLocked = 6,
    kReadOnly = 8,
    kIoError = 10,
    kCorrupt = 11,
    kFull = 13,
    kCantOpen = 14,
    kNotADatabase = 26,
};

int primaryCode(int code)
{
    return code & 0xFF;
}

// Failures of SQLite to make or grow its side files (-wal, -shm) beside the
// store: a read-only open can do without them.
bool isSideFileFailure(int code)
{
    switch (primaryCode(code)) {
    case kReadOnly:
    case kIoError:
    case kFull:
    case kCantOpen:
        return true;
    default:
        return false;
    }
}

// No disk has exactly nothing left when it is "full" for a program: the
// file system keeps a little back, so a few blocks count as full.
constexpr qint64 kFullDiskBytes = 64 * 1024;

int pragma(StoreDatabase& database, const char* name)
{
    return database.scalar(QStringLiteral("PRAGMA %1").arg(QLatin1String(name)), {}).toInt();
}

// How many findings of the page check a message names.
constexpr int kDamageFindings = 3;

} // namespace

void SqliteDialect::connect(const QString& connectionName, const StoreOptions& options)
{
    m_damage.clear();
    if (options.readOnly) {
        connectReadOnly(connectionName, options);
        m_damage = checkPages(connectionName);
    } else if (!openedReadOnlyBecauseDamaged(connectionName, options)) {
        connectAs(connectionName, Access::ReadWrite, options);
    }
    rememberIdentity();
}

// A file that is there is checked on a connection that cannot write, so that
// nothing reaches a damaged one: not the switch to WAL, not a merge of its
// -wal file when the connection closes. Where it cannot be read that way the
// open for writing says what is wrong, in its own words.
bool SqliteDialect::openedReadOnlyBecauseDamaged(const QString& connectionName, const StoreOptions& options)
{
    if (QFileInfo(m_path).size() == 0)
        return false;
    try {
        connectReadOnly(connectionName, options);
    } catch (const StoreError&) {
        return false;
    }
    m_damage = checkPages(connectionName);
    return !m_damage.isEmpty();
}

// SQLite's quick check reads every page of the file once and checks the
// structure of each tree, without comparing indexes to their tables: 0.1 s
// for a store of 100 MB whose pages the system holds in memory, else about
// what reading the file from disk costs. It runs on the store's worker.
QString SqliteDialect::checkPages(const QString& connectionName) const
{
    QSqlQuery check(QSqlDatabase::database(connectionName, false));
    check.setForwardOnly(true);
    QStringList findings;
    if (!check.exec(QStringLiteral("PRAGMA quick_check(%1)").arg(kDamageFindings))) {
        findings << check.lastError().databaseText();
    } else {
        // One finding a row, or several in one row, a line each, below a
        // heading that names the database ("*** in database main ***").
        while (check.next()) {
            for (const QString& line : check.value(0).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (!line.startsWith(QLatin1String("***")) && findings.size() < kDamageFindings)
                    findings << line.simplified();
            }
        }
        if (findings == QStringList{QStringLiteral("ok")})
            return {};
        // The check itself can stop at a page it cannot read.
        if (check.lastError().type() != QSqlError::NoError)
            findings << check.lastError().databaseText();
    }
    return QStringLiteral("the file is damaged (%1): %2").arg(findings.join(QStringLiteral("; ")), m_path);
}

void SqliteDialect::rememberIdentity()
{
    struct stat file;
    m_identityKnown = ::stat(QFile::encodeName(m_path).constData(), &file) == 0;
    m_device = m_identityKnown ? quint64(file.st_dev) : 0;
    m_inode = m_identityKnown ? quint64(file.st_ino) : 0;
}

// SQLite keeps writing to the file it opened, also once nobody can reach it:
// removed with its folder, or replaced by another file of the same name.
void SqliteDialect::checkStillThere() const
{
    if (!m_identityKnown)
        return;
    struct stat file;
    if (::stat(QFile::encodeName(m_path).constData(), &file) != 0)
        throw StoreError("the store file was removed or moved since this program opened it; nothing is written"
                         " to a file that nobody would find again: " + m_path.toStdString());
    if (quint64(file.st_dev) != m_device || quint64(file.st_ino) != m_inode)
        throw StoreError("the store file was replaced by another file since this program opened it; nothing is"
                         " written to either: " + m_path.toStdString());
}

void SqliteDialect::connectAs(const QString& connectionName, Access access, const StoreOptions& options)
{
    QSqlDatabase database = QSqlDatabase::database(connectionName, false);
    if (!database.isValid())
        database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (!database.isValid())
        throw StoreError("the SQLite driver for Qt is not installed (package libqt5sql5-sqlite)");
    database.close();
    const bool mayCreate = access == Access::ReadWrite && options.createMissing;
    if (access == Access::ReadWrite && !mayCreate && !QFileInfo::exists(m_path))
        throw StoreError("the store file is missing; it was there before, so it is not made anew empty: "
                         + m_path.toStdString(), kCantOpen);
    QString connectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(options.busyTimeoutMs);
    if (mayCreate) {
        database.setDatabaseName(m_path);
    } else {
        // SQLite makes a missing file only where the mode allows it.
        connectOptions += QStringLiteral(";QSQLITE_OPEN_URI");
        if (access != Access::ReadWrite)
            connectOptions += QStringLiteral(";QSQLITE_OPEN_READONLY");
        QUrl uri = QUrl::fromLocalFile(QFileInfo(m_path).absoluteFilePath());
        uri.setQuery(access == Access::Immutable ? QStringLiteral("immutable=1")
                     : access == Access::ReadOnly ? QStringLiteral("mode=ro")
                                                  : QStringLiteral("mode=rw"));
        database.setDatabaseName(uri.toString(QUrl::FullyEncoded));
    }
    database.setConnectOptions(connectOptions);
    const auto fail = [this](const QSqlError& error) {
        return StoreError(describe(error).toStdString(), error.nativeErrorCode().toInt());
    };
    if (!database.open())
        throw fail(database.lastError());
    // SQLite opens lazily: the first read shows whether the file can be used.
    QSqlQuery probe(database);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        throw fail(probe.lastError());
}

// SQLite reads a WAL store through two side files, which even a reader
// creates; where they cannot be made (a read-only folder or mount, a full
// disk) the file is opened as immutable instead: read without locks or side
// files. That is safe only while nobody writes it: when no -wal file shows a
// writer or changes not yet merged into the file, and either nobody may write
// the folder or SQLite could not make its side files there either.
void SqliteDialect::connectReadOnly(const QString& connectionName, const StoreOptions& options)
{
    const std::string file = m_path.toStdString();
    const QFileInfo info(m_path);
    if (!info.exists())
        throw StoreError("there is no store file: " + file);
    const QFileInfo folder(info.absolutePath());
    const bool anyoneMayWrite =
        folder.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther);
    if (!anyoneMayWrite && !QFileInfo::exists(m_path + QStringLiteral("-wal"))) {
        connectAs(connectionName, Access::Immutable, options);
        return;
    }
    try {
        connectAs(connectionName, Access::ReadOnly, options);
    } catch (const StoreError& error) {
        if (!isSideFileFailure(error.sqliteCode()))
            throw;
        if (QFileInfo(m_path + QStringLiteral("-wal")).size() > 0)
            throw StoreError(std::string(error.what())
                             + " (the store holds changes not yet merged into the file, which cannot be read"
                               " without writing beside it: open it once with write access)");
        connectAs(connectionName, Access::Immutable, options);
    }
}

void SqliteDialect::configure(StoreDatabase& database, const StoreOptions& options)
{
    database.run(QStringLiteral("PRAGMA foreign_keys = ON"), {});
    // A write of thousands of objects (an import) touches pages of every index
    // all over the file; with SQLite's default cache of 2 MB it spills them to
    // the journal in the middle of the transaction and reads them back.
    database.run(QStringLiteral("PRAGMA cache_size = -32768"), {});
    if (options.readOnly)
        return;
    database.run(QStringLiteral("PRAGMA journal_mode = WAL"), {});
    database.run(QStringLiteral("PRAGMA synchronous = NORMAL"), {});
    // SQLite merges the journal into the file (and waits for the disk twice)
    // in the commit that grows it past 1,000 pages: a large write (an import)
    // would wait for that too. The worker merges it when idle instead
    // (idleWork); the commit only where the journal has grown large.
    database.run(QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(kJournalPagesBeforeMerge), {});
}

StoreDialect::Mark SqliteDialect::readMark(StoreDatabase& database)
{
    Mark mark;
    mark.applicationId = pragma(database, "application_id");
    mark.schemaVersion = pragma(database, "user_version");
    mark.empty = database.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt() == 0;
    return mark;
}

void SqliteDialect::writeMark(StoreDatabase& database, int applicationId, int schemaVersion)
{
    database.run(QStringLiteral("PRAGMA application_id = %1").arg(applicationId), {});
    database.run(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion), {});
}

bool SqliteDialect::diskFull() const
{
    const QStorageInfo storage(QFileInfo(m_path).absolutePath());
    return storage.isValid() && storage.bytesAvailable() < kFullDiskBytes;
}

QString SqliteDialect::describe(const QSqlError& error) const
{
    const int code = error.nativeErrorCode().toInt();
    const int primary = primaryCode(code);
    const bool full = (primary == kIoError || primary == kFull || primary == kCantOpen) && diskFull();
    const QString cause = explain(code, full);
    const QString detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const QString message = cause.isEmpty() ? detail : cause + QStringLiteral(" (") + detail + QLatin1Char(')');
    return message + QStringLiteral(": ") + m_path;
}

QString SqliteDialect::explain(int sqliteCode, bool diskFull)
{
    switch (primaryCode(sqliteCode)) {
    case kBusy:
    case kLocked:
        return QStringLiteral("the store is locked by another program");
    case kReadOnly:
        return QStringLiteral("database is read-only");
    case kIoError:
        return diskFull ? QStringLiteral("the disk is full")
                        : QStringLiteral("the disk cannot be read or written (it may be full, or the folder may"
                                         " not be writable)");
    case kCorrupt:
        return QStringLiteral("the file is damaged");
    case kFull:
        return QStringLiteral("the disk is full");
    case kCantOpen:
        return diskFull ? QStringLiteral("the disk is full")
                        : QStringLiteral("the file cannot be opened (it may be missing, or its folder may not be"
                                         " writable)");
    case kNotADatabase:
        return QStringLiteral("the file is not a store");
    default:
        return {};
    }
}

} // namespace vemi
