// Recovery copy benchmarks.
//
// 1. Writing one recovery copy of a job template with a 10 MB schematic and
//    200 checkpoints (encode and QSaveFile write, as the writer's worker
//    does), against the copy of the template that the GUI thread takes
//    (TemplateFreeze); printed as the ratio of the mean real times.
// 2. How long the GUI thread's event loop stalls while RecoveryWriter writes
//    such a copy, as a share of the copy's write: once for the writer alone,
//    once with the template's copy taken in the same turn of the loop.

#include "bench/BenchmarkArguments.h"
#include "bench/BenchmarkFolders.h"
#include "bench/IncompressibleBytes.h"
#include "bench/Median.h"
#include "bench/RecordingReporter.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/Position.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "recovery/RecoveryCopy.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/RecoveryWriter.h"
#include "recovery/TemplateFreeze.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds one job template with a large schematic and many checkpoint cut-outs, then times two
// things with it. Google Benchmark first runs the worker-side write (encode plus QSaveFile commit)
// against the GUI-side TemplateFreeze copy, and RecordingReporter prints the ratio of their mean
// real times. Afterwards a single RecoveryWriter is driven once per sample through a private
// QEventLoop, where a zero-interval QTimer records the longest gap between ticks while the copy is
// written. main returns 1 if the arguments or the temporary folder are not ready, or if any stall
// sample fails or times out.
constexpr std::size_t kSchematicBytes = 10'000'000;
constexpr std::size_t kCutOutBytes = 4'000;
constexpr int kCheckPoints = 200;
// Only printed beside the measured share; missing it does not change the exit code.
constexpr double kStallGoalPercent = 1.0;
constexpr int kStallWrites = 10;
// A write that neither emits sgWritten nor sgFailed within this time gives the sample an error,
// which ends the series and makes main return 1.
constexpr int kAnswerTimeoutMs = 60'000;
constexpr int kRepetitions = 4;
constexpr double kMinSecondsPerRepetition = 0.5;

const char* const kWriteBenchmark = "recovery_copy_write_10MB_200_checkpoints";
const char* const kSnapshotBenchmark = "template_freeze_10MB_200_checkpoints";

std::shared_ptr<vemi::SchematicImage> imageOf(std::vector<unsigned char> data)
{
    auto image = std::make_shared<vemi::SchematicImage>();
    image->setFormat("png");
    image->setImageData(std::move(data));
    return image;
}

std::shared_ptr<vemi::QCJobTemplate> benchmarkTemplate()
{
    std::vector<std::shared_ptr<vemi::CheckListItem>> items;
    for (int i = 0; i < kCheckPoints; ++i) {
        auto point = std::make_shared<vemi::CheckPoint>();
        point->setName("Checkpoint " + std::to_string(i + 1));
        point->setPosition(std::make_shared<vemi::Position>(i * 10, i * 5));
        point->setSize(std::make_shared<vemi::Size>(40, 40));
        // Each cut-out gets its index as seed, so all cut-outs differ from each other and from the
        // schematic, which uses its own fixed seed.
        point->setSchematicImage(imageOf(incompressibleBytes(kCutOutBytes, std::uint64_t(i))));
        items.push_back(point);
    }
    auto jobTemplate = std::make_shared<vemi::QCJobTemplate>();
    jobTemplate->setName("Benchmark template");
    jobTemplate->setSchematicImage(imageOf(incompressibleBytes(kSchematicBytes, 0x5eed5eedULL)));
    jobTemplate->setCheckListItems(items);
    return jobTemplate;
}

vemi::RecoveryCopy fieldsOf(const vemi::QCJobTemplate& jobTemplate)
{
    vemi::RecoveryCopy fields;
    fields.storeId = QStringLiteral("/data/store.sqlite");
    fields.templateId = jobTemplate.id();
    fields.name = QString::fromStdString(jobTemplate.name());
    // Set when the fields are built; copyWrite builds them once, so every iteration encodes the
    // same timestamp.
    fields.taken = QDateTime::currentDateTimeUtc();
    return fields;
}

// What the writer's worker does for one copy.
void copyWrite(benchmark::State& state, const vemi::QCJobTemplate* jobTemplate, QString path)
{
    const vemi::RecoveryCopy fields = fieldsOf(*jobTemplate);
    // Fields and snapshot are built before the timed loop, so each iteration times only the encode
    // and the file write.
    const vemi::ObjectSnapshot snapshot = vemi::ObjectCodec::snapshot(*jobTemplate);
    for (auto _ : state) {
        const QByteArray bytes = vemi::RecoveryCopy::encode(fields, snapshot);
        // Each iteration writes the same path again; if opening, a short write or commit fails,
        // the benchmark stops with the file's error text.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            state.SkipWithError(qPrintable(file.errorString()));
            break;
        }
    }
}

void takeSnapshot(benchmark::State& state, const vemi::QCJobTemplate* jobTemplate)
{
    for (auto _ : state) {
        auto copy = vemi::TemplateFreeze::of(*jobTemplate);
        benchmark::DoNotOptimize(copy);
    }
}

// Durations are nanoseconds on the sample's clock; a non-empty error marks the whole sample as
// unusable.
struct StallSample
{
    qint64 writeNs = 0;
    qint64 snapshotNs = 0;
    qint64 requestNs = 0;
    qint64 longestGapNs = 0;
    QString error;
};

// A zero-interval timer ticks whenever the event loop is free (a timer of
// 1 ms would hide any stall shorter than its own interval); the longest gap
// between ticks from the request to sgWritten is the worst stall a user
// would feel. With snapshotInTick the tick that calls write() also takes the
// template's snapshot, as the editor will; without, the snapshot is taken
// before the clock starts and only the writer's own part is measured.
StallSample measureWriteStall(vemi::RecoveryWriter& writer, const vemi::QCJobTemplate& jobTemplate,
                              bool snapshotInTick)
{
    // The first ticks let the loop settle; gaps before the request are not counted because
    // requestedAt is still -1 until then.
    constexpr int kTicksBeforeRequest = 20;
    StallSample sample;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 lastTick = -1;
    qint64 requestedAt = -1;
    int ticks = 0;
    // Filled only when the snapshot is taken before the clock starts; the request tick then moves
    // it into the fields instead of copying the template.
    std::shared_ptr<vemi::QCJobTemplate> early;
    if (!snapshotInTick)
        early = vemi::TemplateFreeze::of(jobTemplate);

    QObject::connect(&writer, &vemi::RecoveryWriter::sgWritten, &loop, [&]() {
        const qint64 now = clock.nsecsElapsed();
        sample.writeNs = now - requestedAt;
        // The gap from the last tick to the answer also counts, so a stall that ends only when
        // sgWritten arrives is not lost.
        sample.longestGapNs = std::max(sample.longestGapNs, now - lastTick);
        loop.quit();
    });
    QObject::connect(&writer, &vemi::RecoveryWriter::sgFailed, &loop, [&](QString, QString message) {
        sample.error = message;
        loop.quit();
    });
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&]() {
        const qint64 now = clock.nsecsElapsed();
        if (requestedAt >= 0)
            sample.longestGapNs = std::max(sample.longestGapNs, now - lastTick);
        lastTick = now;
        // ticks only grows, so the request is sent exactly once per sample, on the twentieth tick.
        if (++ticks == kTicksBeforeRequest) {
            requestedAt = now;
            vemi::RecoveryCopy fields = fieldsOf(jobTemplate);
            fields.jobTemplate = early ? std::move(early) : vemi::TemplateFreeze::of(jobTemplate);
            const qint64 snapshotTaken = clock.nsecsElapsed();
            writer.write(std::move(fields));
            // snapshotNs covers the fields and the template copy (near zero when the copy was
            // taken earlier); requestNs covers the write() call alone.
            sample.snapshotNs = snapshotTaken - now;
            sample.requestNs = clock.nsecsElapsed() - snapshotTaken;
        }
    });
    QTimer::singleShot(kAnswerTimeoutMs, &loop, [&]() {
        sample.error = QStringLiteral("no answer from the writer");
        loop.quit();
    });

    clock.start();
    ticker.start();
    loop.exec();
    // The writer is reused for every sample, so this call's handlers, which capture its locals,
    // are removed before they go out of scope.
    QObject::disconnect(&writer, nullptr, &loop, nullptr);
    return sample;
}

bool reportWriteStall(vemi::RecoveryWriter& writer, const vemi::QCJobTemplate& jobTemplate, bool snapshotInTick)
{
    std::vector<double> shares;
    std::vector<double> gapsMs;
    std::vector<double> writesMs;
    std::vector<double> snapshotsMs;
    std::vector<double> requestsMs;
    for (int i = 0; i < kStallWrites; ++i) {
        const StallSample sample = measureWriteStall(writer, jobTemplate, snapshotInTick);
        if (!sample.error.isEmpty()) {
            std::fprintf(stderr, "event-loop stall: %s\n", qPrintable(sample.error));
            // The first failing sample stops the series, and nothing is printed for this mode.
            return false;
        }
        // Share of the write time the loop was blocked; for example a 2 ms longest gap over a 400
        // ms write gives 0.5 %.
        shares.push_back(100.0 * double(sample.longestGapNs) / double(sample.writeNs));
        gapsMs.push_back(double(sample.longestGapNs) / 1e6);
        writesMs.push_back(double(sample.writeNs) / 1e6);
        snapshotsMs.push_back(double(sample.snapshotNs) / 1e6);
        requestsMs.push_back(double(sample.requestNs) / 1e6);
    }
    std::printf("longest GUI stall / copy write, %s: %.2f %% (goal <= %.0f %%)\n",
                snapshotInTick ? "template copied in the same tick" : "writer alone, template copied earlier",
                median(shares), kStallGoalPercent);
    std::printf("  median over %d writes: longest stall %.3f ms, copy write %.2f ms, snapshot %.3f ms,"
                " write() %.3f ms (stall range %s ms, write range %s ms)\n",
                kStallWrites, median(gapsMs), median(writesMs), median(snapshotsMs), median(requestsMs),
                rangeText(gapsMs, 3).c_str(), rangeText(writesMs, 2).c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    BenchmarkArguments arguments(argc, argv);
    if (!arguments.initialize())
        return 1;
    // Needed before the stall measurement, whose QEventLoop and QTimer require an application
    // object.
    QCoreApplication app(arguments.count(), arguments.values());

    QTemporaryDir folder;
    if (!folderIsReady(folder))
        return 1;
    const auto jobTemplate = benchmarkTemplate();

    // Both benchmarks get the same settings: milliseconds, real time, four repetitions of at least
    // half a second each.
    for (benchmark::internal::Benchmark* registered :
         {benchmark::RegisterBenchmark(kWriteBenchmark, copyWrite, jobTemplate.get(),
                                       folder.filePath(QStringLiteral("copy.qcrecovery"))),
          benchmark::RegisterBenchmark(kSnapshotBenchmark, takeSnapshot, jobTemplate.get())}) {
        // Real time rather than CPU time, so time the write spends waiting on the file system
        // counts too.
        registered->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(kRepetitions)
            ->MinTime(kMinSecondsPerRepetition);
    }

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    // Snapshot time is the numerator, so a value well below 1 means the GUI-side copy is much
    // cheaper than the worker's write.
    reporter.printRatio("template copy on the GUI thread / copy write", kSnapshotBenchmark, kWriteBenchmark);

    vemi::RecoveryWriter writer{vemi::RecoveryFolder(folder.filePath(QStringLiteral("recovery")))};
    // The writer-alone series runs first; if it fails, && skips the in-tick series.
    const bool stallMeasured =
        reportWriteStall(writer, *jobTemplate, false) && reportWriteStall(writer, *jobTemplate, true);
    // Called only after the stall measurement, which runs outside Google Benchmark but in the same
    // process.
    benchmark::Shutdown();
    return stallMeasured ? 0 : 1;
}
