#pragma once

#include <QByteArray>
#include <QSqlQuery>
#include <QString>

#include <initializer_list>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace vemi {

class StoreDatabase;

// One INSERT run for many rows in a write transaction: through SQLite's own
// interface where the store is an SQLite file, since Qt SQL's own work per
// row (texts turned into UTF-16 and back, a value list per row) is as large
// as SQLite's for an import of thousands; through Qt SQL on a server. Texts
// are UTF-8. Throws StoreError, as StoreDatabase does.
class BulkRows
{
public:
    struct Value
    {
        enum Kind { Text, Blob, Null } kind;
        const char* data;
        int size;
    };
    static Value text(const std::string& text) { return {Value::Text, text.data(), int(text.size())}; }
    static Value blob(const QByteArray& bytes) { return {Value::Blob, bytes.constData(), bytes.size()}; }
    static Value null() { return {Value::Null, nullptr, 0}; }

    BulkRows(StoreDatabase& database, const char* sql);
    BulkRows(const BulkRows&) = delete;
    BulkRows& operator=(const BulkRows&) = delete;
    ~BulkRows();

    void insert(std::initializer_list<Value> values);

private:
    void insertWithQtSql(std::initializer_list<Value> values);

    StoreDatabase& m_database;
    sqlite3* m_connection = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    QSqlQuery m_query; // where the store is not an SQLite file
};

} // namespace vemi
