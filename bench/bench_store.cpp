// Object store benchmarks against plain SQLite.
//
// 1. Saving and fetching a job template that carries a 10 MB schematic,
//    against writing and reading the same bytes as one blob with the sqlite3
//    C API; printed as the ratio of the mean real times.
// 2. How long the caller's event loop stalls while such a save runs, as a
//    share of the whole save.

#include "host/store/CommandDispatcher.h"
#include "host/store/CommandSender.h"
#include "host/store/ErrorInfo.h"
#include "host/store/GetMarloObject.h"
#include "host/store/GetMarloObjectResponse.h"
#include "host/store/MarloModel.h"
#include "host/domain/QCJobTemplate.h"
#include "host/store/QtCommand.h"
#include "host/domain/SchematicImage.h"
#include "host/store/UpdateObject.h"
#include "bench/IncompressibleBytes.h"
#include "bench/Median.h"
#include "bench/RecordingReporter.h"

#include "bench/BenchmarkArguments.h"
#include "bench/BenchmarkFolders.h"
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSchematicBytes = 10'000'000;
constexpr double kRatioGoal = 1.50;
constexpr double kStallGoalPercent = 5.0;
constexpr int kStallSaves = 10;
constexpr int kAnswerTimeoutMs = 60'000;
// Repetitions of the two save+fetch benchmarks, interleaved at random so that
// a load spike from another process does not fall on one side only.
constexpr int kRepetitions = 6;
constexpr double kMinSecondsPerRepetition = 0.5;

const char* const kStoreBenchmark = "store_save_fetch_10MB";
const char* const kRawBenchmark = "raw_sqlite_blob_write_read_10MB";

std::shared_ptr<vemi::SchematicImage> schematicOf(std::vector<unsigned char> imageData)
{
    auto image = std::make_shared<vemi::SchematicImage>();
    image->setName("part");
    image->setOriginalFilename("part.png");
    image->setFormat("png");
    image->setImageData(std::move(imageData));
    return image;
}

std::shared_ptr<vemi::QCJobTemplate> templateWithSchematic(std::shared_ptr<vemi::SchematicImage> image)
{
    auto jobTemplate = std::make_shared<vemi::QCJobTemplate>();
    jobTemplate->setName("Benchmark template");
    jobTemplate->setSchematicImage(std::move(image));
    return jobTemplate;
}

// Waits for the answer like start-up code does. The helper's own cost (a
// dispatcher look-up, a timer, a local event loop) is what any such caller
// pays, so it belongs in the measured time.
vemi::CommandSender::Answer runCommand(vemi::MarloModel& model, std::shared_ptr<vemi::Command> command)
{
    return vemi::CommandSender::sendAndWait(model, std::string(), std::move(command), kAnswerTimeoutMs);
}

QString messageOf(const vemi::CommandSender::Answer& answer)
{
    return answer.error ? answer.error->message() : QString();
}

std::shared_ptr<vemi::UpdateObject> saveCommand(std::shared_ptr<vemi::BaseObject> object)
{
    auto update = std::make_shared<vemi::UpdateObject>();
    update->setObject(std::move(object));
    return update;
}

// The baseline: one table of blobs, written and read through the sqlite3 C
// API with the pragmas the store uses, and nothing in between.
class RawBlobStore
{
public:
    RawBlobStore() = default;
    RawBlobStore(const RawBlobStore&) = delete;
    RawBlobStore& operator=(const RawBlobStore&) = delete;
    ~RawBlobStore()
    {
        sqlite3_finalize(m_begin);
        sqlite3_finalize(m_insert);
        sqlite3_finalize(m_commit);
        sqlite3_finalize(m_select);
        sqlite3_close(m_db);
    }

    // Returns the error text, empty on success.
    std::string open(const std::string& path)
    {
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK)
            return failure("open");
        const char* setup = "PRAGMA journal_mode=WAL;"
                            "PRAGMA synchronous=NORMAL;"
                            "CREATE TABLE IF NOT EXISTS blobs(id TEXT PRIMARY KEY, data BLOB)";
        if (sqlite3_exec(m_db, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
            return failure("set up");
        if (!prepare("BEGIN IMMEDIATE", &m_begin) || !prepare("COMMIT", &m_commit)
            || !prepare("INSERT INTO blobs(id, data) VALUES(?, ?)"
                                 " ON CONFLICT(id) DO UPDATE SET data = excluded.data", &m_insert)
            || !prepare("SELECT data FROM blobs WHERE id = ?", &m_select))
            return failure("prepare");
        return {};
    }

    std::string write(const std::string& id, const std::vector<unsigned char>& data)
    {
        if (!step(m_begin))
            return failure("begin");
        sqlite3_bind_text(m_insert, 1, id.c_str(), int(id.size()), SQLITE_STATIC);
        sqlite3_bind_blob(m_insert, 2, data.data(), int(data.size()), SQLITE_STATIC);
        const bool inserted = step(m_insert);
        sqlite3_clear_bindings(m_insert);
        if (!inserted) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return failure("insert");
        }
        if (!step(m_commit))
            return failure("commit");
        return {};
    }

    std::string read(const std::string& id, std::vector<unsigned char>& data)
    {
        sqlite3_bind_text(m_select, 1, id.c_str(), int(id.size()), SQLITE_STATIC);
        const int result = sqlite3_step(m_select);
        if (result == SQLITE_ROW) {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(m_select, 0));
            data.assign(bytes, bytes + sqlite3_column_bytes(m_select, 0));
        }
        sqlite3_reset(m_select);
        sqlite3_clear_bindings(m_select);
        return result == SQLITE_ROW ? std::string() : failure("select");
    }

private:
    bool prepare(const char* sql, sqlite3_stmt** statement)
    {
        return sqlite3_prepare_v2(m_db, sql, -1, statement, nullptr) == SQLITE_OK;
    }

    static bool step(sqlite3_stmt* statement)
    {
        const int result = sqlite3_step(statement);
        sqlite3_reset(statement);
        return result == SQLITE_DONE;
    }

    std::string failure(const char* operation) const
    {
        return std::string("raw SQLite: cannot ") + operation + ": "
            + (m_db ? sqlite3_errmsg(m_db) : "out of memory");
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_select = nullptr;
};

// Both sides write the same kind of statement and alternate between two
// payloads: SQLite skips pages whose bytes an update leaves unchanged, so
// writing the same bytes again would measure almost nothing.
void storeSaveAndFetch(benchmark::State& state, vemi::MarloModel* model,
                       std::shared_ptr<vemi::QCJobTemplate> jobTemplate,
                       std::array<std::shared_ptr<vemi::SchematicImage>, 2> images)
{
    std::size_t round = 0;
    for (auto _ : state) {
        jobTemplate->setSchematicImage(images[round++ % 2]);
        const auto saved = runCommand(*model, saveCommand(jobTemplate));
        if (!saved.response) {
            state.SkipWithError(qPrintable(messageOf(saved)));
            break;
        }
        auto get = std::make_shared<vemi::GetMarloObject>();
        get->setType(vemi::QCJobTemplate::typeId());
        get->setId(jobTemplate->id());
        const auto fetched = runCommand(*model, get);
        const auto response = std::dynamic_pointer_cast<vemi::GetMarloObjectResponse>(fetched.response);
        const auto copy = response ? std::dynamic_pointer_cast<vemi::QCJobTemplate>(response->object()) : nullptr;
        if (!copy || !copy->schematicImage() || copy->schematicImage()->imageData().size() != kSchematicBytes) {
            state.SkipWithError(fetched.error ? qPrintable(messageOf(fetched))
                                              : "the fetched template lost its schematic");
            break;
        }
        benchmark::DoNotOptimize(copy->schematicImage()->imageData().data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 2 * std::int64_t(kSchematicBytes));
}

void rawBlobWriteAndRead(benchmark::State& state, RawBlobStore* raw,
                         std::array<const std::vector<unsigned char>*, 2> payloads)
{
    const std::string id = "blob";
    std::size_t round = 0;
    for (auto _ : state) {
        std::string error = raw->write(id, *payloads[round++ % 2]);
        std::vector<unsigned char> copy;
        if (error.empty())
            error = raw->read(id, copy);
        if (!error.empty() || copy.size() != kSchematicBytes) {
            state.SkipWithError(error.empty() ? "the blob read back has the wrong size" : error.c_str());
            break;
        }
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 2 * std::int64_t(kSchematicBytes));
}

struct StallSample
{
    qint64 saveNs = 0;
    qint64 dispatchNs = 0;
    qint64 longestGapNs = 0;
    QString error;
};

// A zero-interval timer ticks whenever the event loop is free; the longest
// gap between ticks from the dispatch to the answer is the worst stall a user
// would feel. The gap that holds dispatch() itself counts too: dispatch()
// runs on the caller's thread and takes the command's snapshot there.
// CommandSender is not used here: the dispatch must happen inside a tick of
// this loop and be timed on its own, which the helper's own loop would hide.
StallSample measureSaveStall(vemi::CommandDispatcher& dispatcher, const std::shared_ptr<vemi::BaseObject>& object)
{
    constexpr int kTicksBeforeDispatch = 20;
    StallSample sample;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 lastTick = -1;
    qint64 dispatchedAt = -1;
    int ticks = 0;

    auto wrapper = std::make_shared<vemi::QtCommand>(saveCommand(object));
    QObject::connect(wrapper.get(), &vemi::QtCommand::responseReceived, &loop, [&]() {
        const qint64 now = clock.nsecsElapsed();
        sample.saveNs = now - dispatchedAt;
        sample.longestGapNs = std::max(sample.longestGapNs, now - lastTick);
        loop.quit();
    });
    QObject::connect(wrapper.get(), &vemi::QtCommand::errorReceived, &loop,
                     [&](std::shared_ptr<vemi::ErrorInfo> error) {
                         sample.error = error->message();
                         loop.quit();
                     });

    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&]() {
        const qint64 now = clock.nsecsElapsed();
        if (dispatchedAt >= 0)
            sample.longestGapNs = std::max(sample.longestGapNs, now - lastTick);
        lastTick = now;
        if (++ticks == kTicksBeforeDispatch) {
            dispatchedAt = now;
            dispatcher.dispatch(wrapper);
            sample.dispatchNs = clock.nsecsElapsed() - now;
        }
    });
    QTimer::singleShot(kAnswerTimeoutMs, &loop, [&]() {
        sample.error = QStringLiteral("no answer from the store");
        loop.quit();
    });

    clock.start();
    ticker.start();
    loop.exec();
    return sample;
}

// Alternates the schematic between saves, so that every save writes all its pages.
bool reportSaveStall(vemi::CommandDispatcher& dispatcher, const std::shared_ptr<vemi::QCJobTemplate>& jobTemplate,
                     const std::array<std::shared_ptr<vemi::SchematicImage>, 2>& images)
{
    std::vector<double> shares;
    std::vector<double> gapsMs;
    std::vector<double> savesMs;
    std::vector<double> dispatchesMs;
    for (int i = 0; i < kStallSaves; ++i) {
        jobTemplate->setSchematicImage(images[size_t(i) % 2]);
        const StallSample sample = measureSaveStall(dispatcher, jobTemplate);
        if (!sample.error.isEmpty()) {
            std::fprintf(stderr, "event-loop stall: %s\n", qPrintable(sample.error));
            return false;
        }
        shares.push_back(100.0 * double(sample.longestGapNs) / double(sample.saveNs));
        gapsMs.push_back(double(sample.longestGapNs) / 1e6);
        savesMs.push_back(double(sample.saveNs) / 1e6);
        dispatchesMs.push_back(double(sample.dispatchNs) / 1e6);
    }
    std::printf("longest event-loop stall during a 10 MB save: %.1f %% of the save (goal <= %.0f %%)\n",
                median(shares), kStallGoalPercent);
    std::printf("  median over %d saves: longest stall %.2f ms, save %.2f ms, of which dispatch() %.2f ms"
                " (stall range %s ms, save range %s ms)\n",
                kStallSaves, median(gapsMs), median(savesMs), median(dispatchesMs), rangeText(gapsMs, 2).c_str(),
                rangeText(savesMs, 2).c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    BenchmarkArguments arguments(argc, argv);
    if (!arguments.initialize())
        return 1;
    QCoreApplication app(arguments.count(), arguments.values());

    QTemporaryDir folder;
    if (!folderIsReady(folder))
        return 1;
    vemi::MarloModel model(folder.filePath(QStringLiteral("store.sqlite")));
    const QString openError = model.open();
    if (!openError.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(openError));
        return 1;
    }
    const std::shared_ptr<vemi::CommandDispatcher> dispatcher = model.commandDispatcher("");

    RawBlobStore raw;
    const std::string rawError = raw.open(folder.filePath(QStringLiteral("raw.sqlite")).toStdString());
    if (!rawError.empty()) {
        std::fprintf(stderr, "%s\n", rawError.c_str());
        return 1;
    }

    const std::vector<unsigned char> first = incompressibleBytes(kSchematicBytes, 0x5eed5eedULL);
    const std::vector<unsigned char> second = incompressibleBytes(kSchematicBytes, 0xfeedf00dULL);
    const std::array<std::shared_ptr<vemi::SchematicImage>, 2> images = {schematicOf(first), schematicOf(second)};
    const auto jobTemplate = templateWithSchematic(images[0]);

    for (benchmark::internal::Benchmark* registered :
         {benchmark::RegisterBenchmark(kStoreBenchmark, storeSaveAndFetch, &model, jobTemplate, images),
          benchmark::RegisterBenchmark(kRawBenchmark, rawBlobWriteAndRead, &raw,
                                       std::array<const std::vector<unsigned char>*, 2>{&first, &second})}) {
        registered->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(kRepetitions)
            ->MinTime(kMinSecondsPerRepetition);
    }

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);

    reporter.printRatio("store save+fetch / raw SQLite blob", kStoreBenchmark, kRawBenchmark, kRatioGoal);

    const bool stallMeasured = reportSaveStall(*dispatcher, jobTemplate, images);
    benchmark::Shutdown();
    return stallMeasured ? 0 : 1;
}
