#pragma once

#include "host/store/StoreError.h"
#include "host/store/StoreOptions.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class QSqlError;

struct sqlite3;

namespace vemi {

class StoreDialect;

// One connection to a store: an SQLite file or a database on a PostgreSQL
// server, told apart by its location (see StoreDialect). Created, used and
// destroyed on one thread (a dispatcher's worker). Every failure is thrown as
// a StoreError whose message names the operation, the store and the cause.
class StoreDatabase
{
public:
    // Marks the store as ours ("QCJT") so that a foreign database is refused.
    static constexpr int kApplicationId = 0x51434A54;

    StoreDatabase(QString location, StoreOptions options);
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;
    ~StoreDatabase();

    // The file path or server address (without a password) that messages
    // name the store by.
    QString path() const { return m_path; }
    bool isOpen() const { return m_open; }
    // Why the store was opened read-only whatever was asked (its file is
    // damaged), naming the store; empty when it was not.
    QString readOnlyReason() const { return m_readOnlyReason; }
    static int schemaVersion();

    // Opens the store, refuses one that is not a store, creates or migrates
    // the schema. Nothing is written to a store that fails the checks; a
    // damaged file is opened read-only (see readOnlyReason()).
    void open();

    // Runs one statement with positional bindings, positioned before its first
    // row; throws StoreError with the cause and the store (the dispatcher adds
    // what the command was doing).
    QSqlQuery run(const QString& sql, const QVariantList& bindings = {});
    // For one statement run many times, as in a batch write: prepare once,
    // then execute with each row's bindings. Both throw StoreError.
    QSqlQuery prepare(const QString& sql);
    void execute(QSqlQuery& query, const QVariantList& bindings);
    // The first column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const QVariantList& bindings = {});
    // Runs body in a transaction that no other writer runs beside; rolls back
    // and rethrows on failure. Refused for a store that was opened read-only
    // because it is damaged, and for a file that is no longer the one opened.
    void writeTransaction(const std::function<void()>& body);

    QString describe(const QSqlError& error) const;
    // Calls onChange (on this thread) whenever another connection announces
    // a write; false where the store announces none.
    bool watchChanges(QObject* context, const std::function<void()>& onChange);
    // Whether another connection wrote to the store since the last call,
    // where the store announces nothing itself (an SQLite file); on a server
    // it only runs a statement, so that a broken connection shows. Cheap, for
    // calling while idle; throws StoreError.
    bool pollChanges();
    // Finishes what writes since the last call left for later (the dialect's
    // idleWork); for calling while idle. Throws StoreError.
    void finishWrites();
    // SQLite's own connection under Qt SQL's, for BulkRows; nullptr where the
    // store is not an SQLite file.
    sqlite3* sqliteConnection() const;
    // The error to throw for a failed call on sqliteConnection().
    StoreError sqliteFailure();
    // A statement failed because the connection broke (a server that went
    // away): the connection is of no further use.
    bool isConnectionLost() const { return m_connectionLost; }

private:
    // The error to throw for a failed statement; notes a broken connection.
    StoreError failure(const QSqlError& error);
    // Whether the schema must be created or upgraded.
    bool checkOwnership();
    void migrate();

    QString m_location;
    QString m_path;
    QString m_readOnlyReason;
    StoreOptions m_options;
    QString m_connectionName;
    std::unique_ptr<StoreDialect> m_dialect;
    bool m_open = false;
    bool m_connectionLost = false;
    QVariant m_changeMark; // the last answer of the dialect's idle probe
    bool m_wroteSinceIdleWork = false;
};

} // namespace vemi
