/*
 * Writes rows through one prepared INSERT. The constructor prepares it with SQLite when the store
 * gives a raw connection, else as a Qt SQL query. insert then binds one row's values in
 * placeholder order and runs it, choosing the path by which of the two was prepared.
 */
#include "host/store/BulkRows.h"

#include "host/store/StoreDatabase.h"

#include <QVariant>

#include <sqlite3.h>

namespace vemi {

BulkRows::BulkRows(StoreDatabase& database, const char* sql)
    : m_database(database)
    , m_connection(database.sqliteConnection())
{
    // No SQLite connection means a server store: m_statement stays null, which insert takes as the
    // sign to use Qt SQL.
    if (!m_connection) {
        m_query = database.prepare(QString::fromUtf8(sql));
        return;
    }
    if (sqlite3_prepare_v2(m_connection, sql, -1, &m_statement, nullptr) != SQLITE_OK)
        throw database.sqliteFailure();
}

BulkRows::~BulkRows()
{
    sqlite3_finalize(m_statement);
}

// The values' bytes are the caller's and live until the row is written: SQLite need not copy them.
void BulkRows::insert(std::initializer_list<Value> values)
{
    if (!m_statement)
        return insertWithQtSql(values);
    // Placeholders are numbered from 1, so the first value binds to column 1.
    int column = 0;
    for (const Value& value : values) {
        ++column;
        const int bound = value.kind == Value::Text
            ? sqlite3_bind_text(m_statement, column, value.data, value.size, SQLITE_STATIC)
            : value.kind == Value::Blob ? sqlite3_bind_blob(m_statement, column, value.data, value.size, SQLITE_STATIC)
                                        : sqlite3_bind_null(m_statement, column);
        if (bound != SQLITE_OK)
            throw m_database.sqliteFailure();
    }
    const int stepped = sqlite3_step(m_statement);
    // Reset before the check, so the statement can take the next row even after a failed one.
    sqlite3_reset(m_statement);
    if (stepped != SQLITE_DONE)
        throw m_database.sqliteFailure();
}

void BulkRows::insertWithQtSql(std::initializer_list<Value> values)
{
    QVariantList bindings;
    for (const Value& value : values) {
        if (value.kind == Value::Text)
            bindings << QString::fromUtf8(value.data, value.size);
        else if (value.kind == Value::Blob)
            bindings << QByteArray(value.data, value.size);
        else
            bindings << QVariant(QVariant::String);
    }
    m_database.execute(m_query, bindings);
}

} // namespace vemi
