/*
 * Runs at most one PostgreSQL server per test program, in a temporary folder. shared() builds it
 * on the first call through setUp(), which checks for the driver and the server programs, runs
 * initdb, starts the server and leaves a shell watchdog behind. Success or failure is kept in
 * file-scope state, so later calls return the same server or null without trying again. Every
 * server program goes through runAsServerUser, which switches to the user postgres under root.
 */
#include "tests/common/TestPostgresServer.h"

#include "host/store/PostgresDialect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

QString s_skipReason;
std::unique_ptr<TestPostgresServer> s_server;
// Set before the first attempt, so a failed start is not repeated and skipReason keeps its first
// cause.
bool s_tried = false;

// initdb and pg_ctl: on the PATH, or where Debian keeps them.
QString findBinDir()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("pg_ctl"));
    if (!onPath.isEmpty())
        return QFileInfo(onPath).absolutePath();
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Newest version first, by number: for the folders 9, 10 and 16, name order gives 10, 16, 9
    // and this sort gives 16, 10, 9.
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : found) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        if (QFileInfo::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return QString();
}

} // namespace

TestPostgresServer* TestPostgresServer::shared()
{
    if (!s_tried) {
        s_tried = true;
        std::unique_ptr<TestPostgresServer> server(new TestPostgresServer);
        if (server->setUp()) {
            s_server = std::move(server);
            // Runs at whichever comes first, the application's post routines or the exit handlers;
            // the second call finds the pointer null and does nothing.
            const auto stop = [] { s_server.reset(); };
            std::atexit(stop);
            qAddPostRoutine(stop);
        }
    }
    return s_server.get();
}

QString TestPostgresServer::skipReason()
{
    return s_skipReason;
}

bool TestPostgresServer::setUp()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        s_skipReason = QStringLiteral("the PostgreSQL driver for Qt is missing (package libqt5sql5-psql)");
        return false;
    }
    m_binDir = findBinDir();
    if (m_binDir.isEmpty()) {
        s_skipReason = QStringLiteral("the PostgreSQL server programs are missing (package postgresql)");
        return false;
    }
    // initdb and the server refuse to run as root, so the folder is handed to postgres and every
    // program then runs as that user.
    if (geteuid() == 0) {
        const passwd* user = getpwnam("postgres");
        if (!user || chown(QFile::encodeName(m_dir.path()).constData(), user->pw_uid, user->pw_gid) != 0) {
            s_skipReason = QStringLiteral("running as root, and there is no user \"postgres\" to run the server as");
            return false;
        }
        m_asPostgresUser = true;
    }
    QString output;
    // Trust authentication lets any local connection in without a password; postgres is the
    // superuser that createDatabase logs in as.
    if (!runAsServerUser(m_binDir + "/initdb",
                         {"-D", m_dir.filePath("data"), "--auth=trust", "-U", "postgres", "-E", "UTF8", "--no-sync"},
                         60000, &output)) {
        s_skipReason = QStringLiteral("initdb failed: ") + output;
        return false;
    }
    if (!start()) {
        s_skipReason = QStringLiteral("the test server did not start; see ") + m_dir.filePath(QStringLiteral("log"));
        // The folder is kept so the log named in the reason can still be read.
        m_dir.setAutoRemove(false);
        return false;
    }
    startWatchdog();
    return true;
}

TestPostgresServer::~TestPostgresServer()
{
    kill();
}

bool TestPostgresServer::runAsServerUser(const QString& program, const QStringList& arguments, int timeoutMs,
                                         QString* output)
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (m_asPostgresUser)
        process.start("runuser", QStringList{"-u", "postgres", "--", program} + arguments);
    else
        process.start(program, arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    // A program still running at the timeout is killed and counts as failed.
    if (!finished)
        process.kill();
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool TestPostgresServer::start()
{
    if (m_running)
        return true;
    // With no TCP address, the server listens only on a socket in the temporary folder; fsync off
    // spares the disk.
    const QString options = QStringLiteral("-c listen_addresses='' -c unix_socket_directories='%1' -c fsync=off")
                                .arg(m_dir.path());
    // -w waits until the server takes connections, up to pg_ctl's own 30 s; the 40 s limit leaves
    // pg_ctl room to report first.
    m_running = runAsServerUser(
        m_binDir + "/pg_ctl",
        {"-D", m_dir.filePath("data"), "-l", m_dir.filePath("log"), "-w", "-t", "30", "-o", options, "start"}, 40000);
    return m_running;
}

// Tried even when thought stopped: a server left running would outlive the tests.
bool TestPostgresServer::kill()
{
    const bool stopped =
        runAsServerUser(m_binDir + "/pg_ctl", {"-D", m_dir.filePath("data"), "-m", "immediate", "-w", "stop"}, 30000);
    m_running = false;
    return stopped;
}

// Stops the server once this program is gone, however it ended.
void TestPostgresServer::startWatchdog()
{
    // kill -0 sends no signal; it only tests once a second whether the test program still exists.
    // When the program is gone, the script stops the server as kill() does.
    const QString script =
        QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done; %2 pg_ctl -D '%3' -m immediate stop >/dev/null 2>&1")
            .arg(QCoreApplication::applicationPid())
            .arg(m_asPostgresUser ? QStringLiteral("runuser -u postgres --") : QString())
            .arg(m_dir.filePath(QStringLiteral("data")));
    // Detached so the shell outlives this program; PATH starts with the bin folder because the
    // script calls pg_ctl by bare name.
    QProcess::startDetached(QStringLiteral("sh"), {QStringLiteral("-c"),
                                                   QStringLiteral("PATH='%1':$PATH; %2").arg(m_binDir, script)});
}

QString TestPostgresServer::addressAs(const QString& user, const QString& database) const
{
    return QStringLiteral("postgresql://%1@localhost/%2?host=%3")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(user)), QString::fromLatin1(QUrl::toPercentEncoding(database)),
             QString::fromLatin1(QUrl::toPercentEncoding(m_dir.path())));
}

QString TestPostgresServer::createDatabase()
{
    const QString name = QStringLiteral("store_%1").arg(++m_databases);
    const QString connection = QStringLiteral("test-server-admin");
    {
        // Made inside a scope so this handle is gone before removeDatabase, which Qt requires for
        // a connection no longer in use.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        vemi::PostgresDialect::applyAddress(admin, addressAs(QStringLiteral("postgres"), QStringLiteral("postgres")));
        // A failed connection only gives a warning; the address is still returned, so the test
        // fails when it connects.
        if (admin.open())
            QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE ") + name);
        else
            qWarning("TestPostgresServer: %s", qPrintable(admin.lastError().text()));
        admin.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return addressAs(QStringLiteral("postgres"), name);
}
