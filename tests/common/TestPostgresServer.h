#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A throw-away PostgreSQL server in a temporary folder, on a Unix socket only, run as "postgres" under
// root; stopped when the test program ends, or by a watchdog should the program die.
class TestPostgresServer
{
public:
    // The program's one server, started on the first call; null when it cannot run (see skipReason()).
    static TestPostgresServer* shared();
    static QString skipReason();

    ~TestPostgresServer();

    // A new empty database; its postgresql:// address.
    QString createDatabase();
    // The address of a database with another user name, to be refused.
    QString addressAs(const QString& user, const QString& database) const;
    // Stops the server at once, as a crash would; start() brings it back (a no-op while it runs).
    bool kill();
    bool start();

private:
    TestPostgresServer() = default;
    bool setUp();
    bool runAsServerUser(const QString& program, const QStringList& arguments, int timeoutMs,
                         QString* output = nullptr);
    void startWatchdog();

    QTemporaryDir m_dir;
    QString m_binDir;
    bool m_asPostgresUser = false;
    bool m_running = false;
    int m_databases = 0;
};
