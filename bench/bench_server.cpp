// Object store benchmarks on a PostgreSQL server that the program starts
// itself (a throw-away server in a temporary folder, Unix socket only).
//
// 1. Saving and fetching a job template that carries a 10 MB schematic,
//    against writing and reading the same bytes as one bytea with plain
//    QPSQL statements; printed as the ratio of the mean real times.
// 2. Reading the directory tree of 5,000 entries, PostgreSQL against SQLite.
// 3. Four writer programs saving at once against one writer program doing
//    the same share of saves: the ratio of the wall times.

#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/store/CommandSender.h"
#include "host/store/CreateFolder.h"
#include "host/store/ErrorInfo.h"
#include "host/store/FolderResponse.h"
#include "host/store/GetDirectoryTree.h"
#include "host/store/DirectoryTreeResponse.h"
#include "host/store/GetMarloObject.h"
#include "host/store/GetMarloObjectResponse.h"
#include "host/store/MarloModel.h"
#include "host/store/PostgresDialect.h"
#include "host/store/UpdateObject.h"
#include "tests/common/TestPostgresServer.h"

#include "bench/RecordingReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <algorithm>
#include <random>

namespace {

// Size of both 10 MB payloads; the raw benchmark also fails any read that returns a different
// length.
constexpr std::size_t kSchematicBytes = 10'000'000;
// Passed only to the store-against-raw ratio report, not to the directory tree ratio.
constexpr double kRatioGoal = 1.50;
// Limit for each store answer and for each writer program to finish.
constexpr int kAnswerTimeoutMs = 120'000;
// The tree check demands exactly this many entries, so fillTree must save all of them.
constexpr int kTreeEntries = 5000;
// Entries go to folder i % 50, giving 100 templates in each folder.
constexpr int kTreeFolders = 50;
// Four programs of 40 saves each make 160 saves; the single-writer run does all 160 alone.
constexpr int kWriters = 4;
constexpr int kSavesPerWriter = 40;
// Used for the benchmark repetitions and for the writer runs; with 4 samples the median index 4 /
// 2 picks the upper of the two middle values.
constexpr int kRepetitions = 4;

const char* const kStoreBenchmark = "postgres_store_save_fetch_10MB";
const char* const kRawBenchmark = "raw_qpsql_bytea_write_read_10MB";
const char* const kServerTree = "postgres_directory_tree_5000";
const char* const kFileTree = "sqlite_directory_tree_5000";

// Keeps the low byte of each 64-bit draw, so the same seed always gives the same bytes and
// different seeds give different payloads.
std::vector<unsigned char> incompressibleBytes(std::size_t size, std::uint64_t seed)
{
    std::mt19937_64 generator(seed);
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(generator());
    return bytes;
}

// With the default empty image, the directory tree entries carry a schematic with no data.
std::shared_ptr<vemi::QCJobTemplate> templateNamed(const std::string& name, std::vector<unsigned char> image = {})
{
    auto jobTemplate = std::make_shared<vemi::QCJobTemplate>();
    jobTemplate->setName(name);
    auto schematic = std::make_shared<vemi::SchematicImage>();
    schematic->setFormat("png");
    schematic->setImageData(std::move(image));
    jobTemplate->setSchematicImage(schematic);
    return jobTemplate;
}

// Blocks until the command answers or kAnswerTimeoutMs runs out.
vemi::CommandSender::Answer run(vemi::MarloModel& model, std::shared_ptr<vemi::Command> command)
{
    return vemi::CommandSender::sendAndWait(model, std::string(), std::move(command), kAnswerTimeoutMs);
}

// Reports a failed save on stderr and returns false, so callers can stop at once.
bool save(vemi::MarloModel& model, const std::shared_ptr<vemi::BaseObject>& object, const std::string* folder = nullptr)
{
    auto update = std::make_shared<vemi::UpdateObject>();
    update->setObject(object);
    if (folder)
        update->setFolderId(*folder);
    const auto answer = run(model, update);
    if (answer.error)
        std::fprintf(stderr, "%s\n", qPrintable(answer.error->message()));
    return !answer.error;
}

void storeSaveAndFetch(benchmark::State& state, vemi::MarloModel* model,
                       std::array<std::shared_ptr<vemi::QCJobTemplate>, 2> versions)
{
    std::size_t round = 0;
    for (auto _ : state) {
        // Two versions of one template, each saved from the revision the other wrote.
        const auto& next = versions[round++ % 2];
        // Both objects share one id (set in main), so the next save starts from the larger
        // revision either holds.
        next->setStoredRevision(std::max(versions[0]->storedRevision(), versions[1]->storedRevision()));
        if (!save(*model, next)) {
            state.SkipWithError("the save failed");
            break;
        }
        auto get = std::make_shared<vemi::GetMarloObject>();
        get->setType(vemi::QCJobTemplate::typeId());
        get->setId(next->id());
        // A missing response or a response without an object ends the run as a skipped benchmark.
        const auto response = std::dynamic_pointer_cast<vemi::GetMarloObjectResponse>(run(*model, get).response);
        if (!response || !response->object()) {
            state.SkipWithError("the fetch failed");
            break;
        }
        // Keeps the fetched object counted as used.
        benchmark::DoNotOptimize(response->object().get());
    }
}

// Upserts under the fixed id 'blob', so the table keeps one row that each round overwrites with
// the other payload, as the store benchmark does.
void rawByteaWriteAndRead(benchmark::State& state, const QString* connection,
                          std::array<QByteArray, 2> payloads)
{
    QSqlDatabase database = QSqlDatabase::database(*connection);
    QSqlQuery write(database);
    write.prepare(QStringLiteral("INSERT INTO blobs(id, data) VALUES('blob', ?)"
                                 " ON CONFLICT(id) DO UPDATE SET data = excluded.data"));
    QSqlQuery read(database);
    read.prepare(QStringLiteral("SELECT data FROM blobs WHERE id = 'blob'"));
    std::size_t round = 0;
    for (auto _ : state) {
        write.addBindValue(payloads[round++ % 2]);
        // Each round fails unless the write runs, the read yields a row and that row holds all
        // 10,000,000 bytes.
        if (!write.exec() || !read.exec() || !read.next() || read.value(0).toByteArray().size() != int(kSchematicBytes)) {
            state.SkipWithError("raw QPSQL write or read failed");
            break;
        }
        // Releases the result set so the next exec of the same prepared read starts clean.
        read.finish();
    }
}

// Runs against both stores, which fillTree filled with the same folders and entries, so only the
// back end differs.
void directoryTree(benchmark::State& state, vemi::MarloModel* model)
{
    for (auto _ : state) {
        const auto tree = std::dynamic_pointer_cast<vemi::DirectoryTreeResponse>(
            run(*model, std::make_shared<vemi::GetDirectoryTree>(vemi::QCJobTemplate::typeId())).response);
        if (!tree || tree->entries().size() != size_t(kTreeEntries)) {
            state.SkipWithError("the tree was not read whole");
            break;
        }
    }
}

// Creates 50 folders first and then saves 5000 empty-image templates; template 123, for example,
// goes to folder 23. Returns false at the first failure.
bool fillTree(vemi::MarloModel& model)
{
    std::vector<std::string> folders;
    for (int i = 0; i < kTreeFolders; ++i) {
        const auto answer = run(model, std::make_shared<vemi::CreateFolder>(vemi::QCJobTemplate::typeId(), std::string(),
                                                                            "Folder " + std::to_string(i)));
        const auto folder = std::dynamic_pointer_cast<vemi::FolderResponse>(answer.response);
        if (!folder)
            return false;
        folders.push_back(folder->folder().id);
    }
    for (int i = 0; i < kTreeEntries; ++i) {
        if (!save(model, templateNamed("Template " + std::to_string(i)), &folders[size_t(i % kTreeFolders)]))
            return false;
    }
    return true;
}

// One writer program: saves its share of new templates, then ends.
int runWriter(const QString& address, int saves)
{
    vemi::MarloModel model(address);
    // An empty string from open means success; any text makes the writer exit with 1.
    if (!model.open().isEmpty())
        return 1;
    // Every save in every writer carries the same 100,000 bytes from seed 7.
    const std::vector<unsigned char> image = incompressibleBytes(100'000, 7);
    for (int i = 0; i < saves; ++i) {
        if (!save(model, templateNamed("Writer template " + std::to_string(i), image)))
            return 1;
    }
    return 0;
}

// Wall time of writers programs, each saving savesEach templates at once.
double writersSeconds(const QString& address, int writers, int savesEach)
{
    std::vector<std::unique_ptr<QProcess>> programs;
    QElapsedTimer clock;
    clock.start();
    // All programs start before any is waited on, so they run at the same time. The clock also
    // covers process start-up.
    for (int i = 0; i < writers; ++i) {
        programs.push_back(std::make_unique<QProcess>());
        programs.back()->start(QCoreApplication::applicationFilePath(),
                               {QStringLiteral("--writer"), address, QString::number(savesEach)});
    }
    for (auto& program : programs) {
        // A timeout or a non-zero exit from any writer makes the whole run return -1.
        if (!program->waitForFinished(kAnswerTimeoutMs) || program->exitCode() != 0)
            return -1.0;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

void reportWriters(TestPostgresServer& server)
{
    // Gets a fresh database, apart from the benchmark stores, and opens it once here before any
    // writer program opens it.
    const QString address = server.createDatabase();
    vemi::MarloModel schema(address);
    schema.open();
    std::vector<double> one;
    std::vector<double> four;
    // The one-writer and four-writer runs alternate, so load that changes over time falls on both
    // sides.
    for (int i = 0; i < kRepetitions; ++i) {
        one.push_back(writersSeconds(address, 1, kSavesPerWriter * kWriters));
        four.push_back(writersSeconds(address, kWriters, kSavesPerWriter));
    }
    std::sort(one.begin(), one.end());
    std::sort(four.begin(), four.end());
    // After sorting, a failed run's -1 comes first, so checking the smallest value catches any
    // failure.
    if (one.front() <= 0 || four.front() <= 0) {
        std::printf("four writers / one writer: not measured (a writer failed)\n");
        return;
    }
    // The ratio divides the four-writer median by the one-writer median; index 2 of 4 sorted
    // samples is used for each.
    std::printf("four writer programs / one writer program, %d saves in all: time ratio %.2f"
                " (below 1.00 saving at once gains, above it the writers hold each other up;"
                " median %.2f s against %.2f s)\n",
                kSavesPerWriter * kWriters, four[four.size() / 2] / one[one.size() / 2], four[four.size() / 2],
                one[one.size() / 2]);
}

} // namespace

int main(int argc, char** argv)
{
    // The benchmark relaunches itself in this mode with exactly three arguments: the flag, the
    // database address and the save count.
    if (argc == 4 && std::string(argv[1]) == "--writer") {
        QCoreApplication app(argc, argv);
        return runWriter(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    // Runs before Qt sees argv, so the benchmark library's own flags are taken out first.
    benchmark::Initialize(&argc, argv);
    QCoreApplication app(argc, argv);
    TestPostgresServer* server = TestPostgresServer::shared();
    // Without a usable server the program prints why and exits 0, so a missing PostgreSQL counts
    // as skipped, not failed.
    if (!server) {
        std::printf("PostgreSQL benchmarks not run: %s\n", qPrintable(TestPostgresServer::skipReason()));
        return 0;
    }

    vemi::MarloModel serverStore(server->createDatabase());
    QTemporaryDir folder;
    // The SQLite file lives in a temporary folder that is removed when main returns.
    vemi::MarloModel fileStore(folder.filePath(QStringLiteral("store.sqlite")));
    const QString rawConnection = QStringLiteral("raw");
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), rawConnection);
        // The raw table gets a database of its own, apart from serverStore's.
        vemi::PostgresDialect::applyAddress(raw, server->createDatabase());
        if (!raw.open() || !serverStore.open().isEmpty() || !fileStore.open().isEmpty()
            || !QSqlQuery(raw).exec(QStringLiteral("CREATE TABLE blobs(id TEXT PRIMARY KEY, data BYTEA)"))) {
            std::fprintf(stderr, "cannot set up the stores\n");
            return 1;
        }
    }
    const std::vector<unsigned char> first = incompressibleBytes(kSchematicBytes, 1);
    const std::vector<unsigned char> second = incompressibleBytes(kSchematicBytes, 2);
    auto one = templateNamed("Benchmark template", first);
    auto other = templateNamed("Benchmark template", second);
    // Giving the second template the first one's id makes them two versions of one stored object.
    other->setId(one->id());
    // The raw side gets the same two byte sequences, so both benchmarks move identical data.
    const std::array<QByteArray, 2> payloads = {
        QByteArray(reinterpret_cast<const char*>(first.data()), int(first.size())),
        QByteArray(reinterpret_cast<const char*>(second.data()), int(second.size()))};
    if (!fillTree(serverStore) || !fillTree(fileStore)) {
        std::fprintf(stderr, "cannot fill the directory trees\n");
        return 1;
    }

    // All four use milliseconds, wall-clock time, 4 repetitions and at least 0.5 s per repetition.
    for (benchmark::internal::Benchmark* registered :
         {benchmark::RegisterBenchmark(kStoreBenchmark, storeSaveAndFetch, &serverStore,
                                       std::array<std::shared_ptr<vemi::QCJobTemplate>, 2>{one, other}),
          benchmark::RegisterBenchmark(kRawBenchmark, rawByteaWriteAndRead, &rawConnection, payloads),
          benchmark::RegisterBenchmark(kServerTree, directoryTree, &serverStore),
          benchmark::RegisterBenchmark(kFileTree, directoryTree, &fileStore)})
        registered->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions)->MinTime(0.5);

    RecordingReporter reporter;
    // The reporter keeps each result under its registered name; the ratio reports below look
    // results up by those names.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    reporter.printRatio("PostgreSQL store save+fetch / raw QPSQL bytea", kStoreBenchmark, kRawBenchmark, kRatioGoal);
    reporter.printRatio("directory tree of 5,000 entries, PostgreSQL / SQLite", kServerTree, kFileTree);
    // Runs after all benchmarks, so writer programs never overlap the timed loops.
    reportWriters(*server);
    QSqlDatabase::removeDatabase(rawConnection);
    benchmark::Shutdown();
    return 0;
}
