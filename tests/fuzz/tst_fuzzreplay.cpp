#include "tests/common/TestMain.h"

#include "fuzz/FuzzEntryPoints.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <map>

namespace {

using EntryPoint = std::function<bool(const uint8_t*, size_t)>;

const std::map<QString, EntryPoint>& entryPoints()
{
    static const std::map<QString, EntryPoint> all = {{QStringLiteral("storedobject"), fuzz::storedObject},
                                                      {QStringLiteral("schematicpicture"), fuzz::schematicPicture},
                                                      {QStringLiteral("cgatsimport"), fuzz::cgatsImport},
                                                      {QStringLiteral("storefile"), fuzz::storeFile},
                                                      {QStringLiteral("templatefile"), fuzz::templateFile}};
    return all;
}

QFileInfoList filesIn(const QString& folder)
{
    return QDir(QStringLiteral(QCEDITOR_FUZZ_DIR "/") + folder).entryInfoList(QDir::Files, QDir::Name);
}

enum Expectation { Refused, Accepted, Either };

// An honest input needs a few megabytes, a count or length taken on trust hundreds.
constexpr rlim_t kMemoryBudget = rlim_t(256) << 20;

rlim_t addressSpaceInUse()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return rlim_t(statm.readAll().split(' ').first().toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
}

} // namespace

Q_DECLARE_METATYPE(Expectation)

// Every seed and every input that once broke a fuzz target goes through its entry point: none may crash,
// and the seeds show that what the product wrote is accepted again.
class FuzzReplayTest : public QObject
{
    Q_OBJECT

private slots:
    // A reader that allocates far beyond its data (a length taken on trust) fails here, as under the fuzzer.
    void initTestCase()
    {
        const rlim_t inUse = addressSpaceInUse();
        QVERIFY(inUse > 0);
        rlimit limit{};
        QCOMPARE(getrlimit(RLIMIT_AS, &limit), 0);
        limit.rlim_cur = std::min(limit.rlim_max, inUse + kMemoryBudget);
        QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);
    }

    void replay_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Expectation>("expected");
        for (const auto& [target, entry] : entryPoints()) {
            for (const QFileInfo& seed : filesIn(QStringLiteral("corpus/") + target)) {
                const Expectation expected = seed.fileName().startsWith(QLatin1String("refused-")) ? Refused : Accepted;
                QTest::newRow(qPrintable(target + QLatin1Char('/') + seed.fileName()))
                    << target << seed.filePath() << expected;
            }
        }
        for (const QFileInfo& input : filesIn(QStringLiteral("regressions"))) {
            const QString target = input.fileName().section(QLatin1Char('-'), 0, 0);
            QTest::newRow(qPrintable(QStringLiteral("regressions/") + input.fileName())) << target << input.filePath()
                                                                                        << Either;
        }
    }

    void replay()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        QFETCH(Expectation, expected);
        // A regression file that names no target would never be replayed.
        QVERIFY2(entryPoints().count(target), qPrintable(QStringLiteral("no fuzz target \"%1\" for %2").arg(target, path)));
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray bytes = file.readAll();
        const bool accepted = entryPoints().at(target)(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                       size_t(bytes.size()));
        if (expected != Either)
            QCOMPARE(accepted, expected == Accepted);
    }

};

QC_TEST_GUILESS_MAIN(FuzzReplayTest)
#include "tst_fuzzreplay.moc"
