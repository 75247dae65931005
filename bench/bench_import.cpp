// Importing a CGATS file of 5,000 colour standards into a store, against the
// floor of that work: Little CMS parsing the same file, plus SQLite writing
// as many rows of the same sizes as the store writes (objects, their
// directory entries and folders) with one prepared statement into one table
// with a primary key, in one transaction, the bytes already encoded, under
// the store's journal settings. The store's further indexes and reference
// checks are left out of the floor, so that it stays a floor. Also the
// import's own part (read, check, convert and encode, no store) against the
// parse alone. Printed as ratios of the mean real times, each beside its goal.
#include "app/standardsimport/StandardsImport.h"
#include "bench/RecordingReporter.h"
#include "host/store/AddObjectSet.h"
#include "host/store/CommandSender.h"
#include "host/store/ErrorInfo.h"
#include "host/store/MarloModel.h"

#include "bench/BenchmarkArguments.h"
#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr int kSamples = 5000;
constexpr double kImportGoal = 1.5;   // × the floor
constexpr double kReadBuildGoal = 3.0; // × the parse
constexpr int kRepetitions = 6;
constexpr double kMinSecondsPerRepetition = 0.5;
constexpr int kAnswerTimeoutMs = 60'000;

const char* const kImportBenchmark = "import_5000_standards_into_store";
const char* const kParseBenchmark = "lcms_parse_same_file";
const char* const kFloorBenchmark = "floor_lcms_parse_and_sqlite_rows";
const char* const kReadBuildBenchmark = "read_check_convert_5000_without_store";

// Lab values as a spectrophotometer exports them: names, ids, two decimals.
QByteArray generatedFile()
{
    std::mt19937 generator(20240601);
    std::uniform_real_distribution<double> lightness(5.0, 95.0);
    std::uniform_real_distribution<double> chroma(-80.0, 80.0);
    QByteArray text = "CGATS.17\nORIGINATOR \"benchmark\"\nILLUMINANT \"D65\"\nOBSERVER \"10\"\n"
                      "NUMBER_OF_FIELDS 5\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME LAB_L LAB_A LAB_B\n"
                      "END_DATA_FORMAT\nNUMBER_OF_SETS " + QByteArray::number(kSamples) + "\nBEGIN_DATA\n";
    char row[128];
    for (int i = 1; i <= kSamples; ++i) {
        std::snprintf(row, sizeof row, "%d \"Colour %d\" %.2f %.2f %.2f\n", i, i, lightness(generator),
                      chroma(generator), chroma(generator));
        text += row;
    }
    return text + "END_DATA\n";
}

bool parse(const QByteArray& file)
{
    cmsHANDLE handle = cmsIT8LoadFromFile(nullptr, file.constData());
    if (!handle || cmsIT8GetPropertyDbl(handle, "NUMBER_OF_SETS") != kSamples)
        return false;
    benchmark::DoNotOptimize(cmsIT8GetDataRowCol(handle, kSamples - 1, 4));
    cmsIT8Free(handle);
    return true;
}

void lcmsParse(benchmark::State& state, QString path)
{
    const QByteArray file = QFile::encodeName(path);
    for (auto _ : state) {
        if (!parse(file)) {
            state.SkipWithError("Little CMS could not read the file");
            break;
        }
    }
}

// A row as the store wrote it: an object's (id, type, name, data), a
// directory entry's (id, object, folder, nothing) or a folder's (id, type,
// name, parent).
struct Row
{
    QByteArray id;
    QByteArray first;
    QByteArray second;
    QByteArray data;
};

// The rows an import wrote into the store at storePath, of every table.
std::vector<Row> storedRows(const QString& storePath)
{
    std::vector<Row> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(storePath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return rows;
    for (const char* sql : {"SELECT id, type, name, data FROM objects",
                            "SELECT id, object_id, folder_id, x'' FROM dir_entries",
                            "SELECT id, object_type, name, parent_id FROM folders"}) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) != SQLITE_OK)
            break;
        const auto column = [&](int i) {
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(select, i)), sqlite3_column_bytes(select, i));
        };
        while (sqlite3_step(select) == SQLITE_ROW)
            rows.push_back({column(0), column(1), column(2), column(3)});
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return rows;
}

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Writes rows into a new database file with the store's journal and cache settings, in one transaction.
bool writeRows(const QString& path, const std::vector<Row>& rows)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    bool written = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
                   && exec(db, "PRAGMA journal_mode = WAL") && exec(db, "PRAGMA synchronous = NORMAL")
                   && exec(db, "PRAGMA cache_size = -32768") && exec(db, "PRAGMA wal_autocheckpoint = 16384")
                   && exec(db, "CREATE TABLE rows(id TEXT PRIMARY KEY, first TEXT, second TEXT, data BLOB)")
                   && exec(db, "BEGIN IMMEDIATE")
                   && sqlite3_prepare_v2(db, "INSERT INTO rows(id, first, second, data) VALUES(?, ?, ?, ?)", -1,
                                         &insert, nullptr) == SQLITE_OK;
    for (size_t i = 0; written && i < rows.size(); ++i) {
        const Row& row = rows[i];
        written = sqlite3_bind_text(insert, 1, row.id.constData(), row.id.size(), SQLITE_STATIC) == SQLITE_OK
                  && sqlite3_bind_text(insert, 2, row.first.constData(), row.first.size(), SQLITE_STATIC) == SQLITE_OK
                  && sqlite3_bind_text(insert, 3, row.second.constData(), row.second.size(), SQLITE_STATIC) == SQLITE_OK
                  && sqlite3_bind_blob(insert, 4, row.data.constData(), row.data.size(), SQLITE_STATIC) == SQLITE_OK
                  && sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    written = written && exec(db, "COMMIT");
    return sqlite3_close(db) == SQLITE_OK && written;
}

// The floor: what any import of the file into an SQLite store must at least do.
void floorOfImport(benchmark::State& state, QString path, QString storeFolder, const std::vector<Row>* rows)
{
    const QByteArray file = QFile::encodeName(path);
    const QString database = storeFolder + QStringLiteral("/floor.sqlite");
    for (auto _ : state) {
        if (!parse(file) || !writeRows(database, *rows)) {
            state.SkipWithError("the floor's parse or write failed");
            break;
        }
        state.PauseTiming();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(database + QLatin1String(suffix));
        state.ResumeTiming();
    }
}

// The import up to the store command: what runs before the store's worker
// takes over, to tell the import's own cost from the store's.
void readAndBuild(benchmark::State& state, QString path)
{
    for (auto _ : state) {
        QString error;
        const auto file = vemi::StandardsImport::readFile(path, &error);
        const auto set = file ? file->build(file->condition(), QStringList{QStringLiteral("Imported")}, &error) : nullptr;
        if (!set) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(set->objectCount());
    }
}

// Each round imports into a new store, so that no round writes into a file
// the rounds before it have grown, and removes it untimed, as the floor does:
// with the stores left behind, each repetition took longer than the one
// before (50 ms in the first of six, 66 ms in the last).
void importIntoStore(benchmark::State& state, QString path, QString storeFolder)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString storePath = storeFolder + QStringLiteral("/store%1.sqlite").arg(round++);
        auto store = std::make_unique<vemi::MarloModel>(storePath);
        const QString opened = store->open();
        state.ResumeTiming();
        if (!opened.isEmpty()) {
            state.SkipWithError(qPrintable(opened));
            break;
        }
        QString error;
        const auto file = vemi::StandardsImport::readFile(path, &error);
        const auto set = file ? file->build(file->condition(), QStringList{QStringLiteral("Imported")}, &error) : nullptr;
        const auto answer = set ? vemi::CommandSender::sendAndWait(*store, std::string(), set, kAnswerTimeoutMs)
                                : vemi::CommandSender::Answer{};
        if (!set || answer.error) {
            state.SkipWithError(qPrintable(answer.error ? answer.error->message() : error));
            break;
        }
        state.PauseTiming();
        store.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(storePath + QLatin1String(suffix));
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    BenchmarkArguments arguments(argc, argv);
    if (!arguments.initialize())
        return 1;
    QCoreApplication app(arguments.count(), arguments.values());

    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("standards.txt")));
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(generatedFile()) < 0) {
        std::fprintf(stderr, "cannot write the generated file in %s\n", qPrintable(folder.path()));
        return 1;
    }
    file.close();

    // The rows of one import, for the floor to write the same.
    std::vector<Row> rows;
    {
        vemi::MarloModel store(folder.filePath(QStringLiteral("rows.sqlite")));
        QString error = store.open();
        const auto import = error.isEmpty() ? vemi::StandardsImport::readFile(file.fileName(), &error) : nullptr;
        const auto set = import ? import->build(import->condition(), QStringList{QStringLiteral("Imported")}, &error)
                                : nullptr;
        const auto answer = set ? vemi::CommandSender::sendAndWait(store, std::string(), set, kAnswerTimeoutMs)
                                : vemi::CommandSender::Answer{};
        if (!set || answer.error) {
            std::fprintf(stderr, "cannot import the generated file: %s\n",
                         qPrintable(answer.error ? answer.error->message() : error));
            return 1;
        }
    }
    rows = storedRows(folder.filePath(QStringLiteral("rows.sqlite")));
    // Each object with its directory entry, and the three folders.
    if (rows.size() != size_t(2 * (kSamples + 1) + 3)) {
        std::fprintf(stderr, "the import stored %zu rows, not %d\n", rows.size(), 2 * (kSamples + 1) + 3);
        return 1;
    }

    for (benchmark::internal::Benchmark* registered :
         {benchmark::RegisterBenchmark(kImportBenchmark, importIntoStore, file.fileName(), folder.path()),
          benchmark::RegisterBenchmark(kFloorBenchmark, floorOfImport, file.fileName(), folder.path(), &rows),
          benchmark::RegisterBenchmark(kReadBuildBenchmark, readAndBuild, file.fileName()),
          benchmark::RegisterBenchmark(kParseBenchmark, lcmsParse, file.fileName())}) {
        registered->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(kRepetitions)
            ->MinTime(kMinSecondsPerRepetition);
    }

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("import of 5000 standards / floor (Little CMS parse + plain SQLite rows)", kImportBenchmark,
                        kFloorBenchmark, kImportGoal);
    reporter.printRatio("read, check, convert and encode (no store) / Little CMS parse alone", kReadBuildBenchmark,
                        kParseBenchmark, kReadBuildGoal);
    benchmark::Shutdown();
    return 0;
}
