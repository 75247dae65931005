// Check list editor benchmark: each check-list operation on a template with
// 2,000 checkpoints against the same operation on one with 200, in the same
// run, once on a row near the top of the list and once on a row in the middle.
// Every eighth pair of checkpoints is a couple and every checkpoint has a
// cut-out and an area, as in a template that is in use. The editor sits in
// the template editor. An operation that costs the same whatever the length
// gives a ratio near 1; one that remakes the rows of the whole list gives one
// near 10. The operations are measured without a shown schematic; taking an
// area needs one, and with it the overlay of numbered areas that each
// operation draws again: those pairs (taking an area, and a move for
// comparison) are measured with the schematic shown.

#include "checkpoints/CheckZoneEditor.h"
#include "detail/QCJobTemplateDetailWidget.h"
#include "host/client/GeneralSettings.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/CheckPointCouple.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/Position.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "host/store/MarloModel.h"
#include "model/QCJobTemplateModel.h"
#include "model/TemplateHistory.h"

#include "bench/BenchmarkArguments.h"
#include "bench/BenchmarkFolders.h"
#include "bench/RecordingReporter.h"
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoGroup>
#include <QtTest/QTest>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kRatioGoal = 2.0;
constexpr int kSmall = 200;
constexpr int kLarge = 2000;
constexpr int kIterations = 12;
constexpr int kRepetitions = 3;
constexpr int kEventRounds = 4;
// Row numbers of the places measured; a row of the kind needed is looked
// for from there on.
constexpr int kTopRow = 3;

enum class Operation { Add, Delete, MoveDown, Couple, Decouple, Swap, Rename, TakeArea, Open, UndoDelete, RedoDelete };
// Undo and redo of a delete against the delete itself.
constexpr double kUndoRatioGoal = 1.5;
// The side of a square picture of noise, which PNG cannot pack: about 10 MB.
constexpr int kLargePictureSide = 1830;

struct OperationName
{
    Operation operation;
    const char* name;
};

const OperationName kOperations[] = {
    {Operation::Add, "add"},       {Operation::Delete, "delete"},     {Operation::MoveDown, "move"},
    {Operation::Couple, "couple"}, {Operation::Decouple, "decouple"}, {Operation::Swap, "swap"},
    {Operation::Rename, "rename"},
};

std::vector<unsigned char> png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

std::vector<unsigned char> cutOut(int seed)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 200, 220));
    return png(image);
}

std::shared_ptr<vemi::CheckPoint> checkPoint(int number)
{
    auto point = std::make_shared<vemi::CheckPoint>();
    point->setName("Checkpoint " + std::to_string(number + 1));
    point->schematicImage()->setImageData(cutOut(number));
    point->setPosition(std::make_shared<vemi::Position>(number % 50 * 20, number / 50 * 20 % 1000));
    point->setSize(std::make_shared<vemi::Size>(40, 40));
    return point;
}

QImage noise(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = 0xff000000u | (state >> 8);
        }
    }
    return image;
}

std::vector<std::shared_ptr<vemi::CheckListItem>> checkListOf(int checkPoints)
{
    std::vector<std::shared_ptr<vemi::CheckListItem>> items;
    int couples = 0;
    for (int number = 0; number < checkPoints;) {
        if (number % 16 == 0 && number + 1 < checkPoints) {
            auto couple = std::make_shared<vemi::CheckPointCouple>();
            couple->setName(std::string(1, char('A' + couples++ % 26)));
            couple->setCheckPoints({checkPoint(number), checkPoint(number + 1)});
            items.push_back(couple);
            number += 2;
        } else {
            items.push_back(checkPoint(number++));
        }
    }
    return items;
}

bool isCouple(const std::shared_ptr<vemi::CheckListItem>& item)
{
    return std::dynamic_pointer_cast<vemi::CheckPointCouple>(item) != nullptr;
}

// The template editor with a template open, as the browser shows it.
class Editor
{
public:
    // Without a shown schematic the editor draws no overlay.
    // pictureSide: the side of a noise picture instead of the plain grey one.
    Editor(const QString& storePath, int checkPoints, bool withSchematic, int pictureSide = 0)
        : m_store(storePath)
        , m_items(checkListOf(checkPoints))
    {
        m_store.open();
        m_model = std::make_shared<QCJobTemplateModel>(m_store);
        m_widget = std::make_unique<vemi::QCJobTemplateDetailWidget>(
            m_store, nullptr, m_model,
            std::make_shared<vemi::GeneralSettings>(std::vector<std::string>{""}, "D65", "10"));
        m_widget->resize(1300, 800);
        m_widget->show();
        m_list = m_widget->findChild<QListWidget*>(QStringLiteral("checkZoneListWidget"));
        m_view = m_widget->findChild<QAbstractScrollArea*>(QStringLiteral("schematicGraphicsView"));

        m_template = std::make_shared<vemi::QCJobTemplate>();
        m_template->setName("Dashboard");
        auto schematic = std::make_shared<vemi::SchematicImage>();
        QImage picture(1000, 1000, QImage::Format_RGB32);
        picture.fill(Qt::lightGray);
        schematic->setFormat("png");
        if (pictureSide > 0)
            picture = noise(pictureSide);
        if (withSchematic)
            schematic->setImageData(png(picture));
        m_template->setSchematicImage(schematic);
        m_template->setMeasurementConfiguration(std::make_shared<vemi::MeasurementConfiguration>());
        m_model->setJobTemplate(m_template);
        m_widget->reloadFromModel();
    }

    // The check list as it was made, reopened and scrolled to row, which is
    // then clicked (with the one below it for a couple).
    void reset(int row, Operation operation)
    {
        m_template->setCheckListItems(m_items);
        m_model->notifyMeasurementConfigLoaded();
        settle();
        click(row);
        if (operation == Operation::Couple)
            click(row + 1, Qt::ControlModifier);
        if (operation == Operation::TakeArea)
            dragBand();
        if (operation == Operation::Open)
            show(std::make_shared<vemi::QCJobTemplate>());
        if (operation == Operation::UndoDelete || operation == Operation::RedoDelete) {
            press("deleteCheckZoneButton");
            settle();
        }
        if (operation == Operation::RedoDelete) {
            m_model->history().group()->undo();
            settle();
        }
        settle();
    }

    void run(Operation operation, int iteration)
    {
        switch (operation) {
        case Operation::Add:
            // The properties dialog that adding opens is answered at once.
            QTimer::singleShot(0, [] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    dialog->reject();
            });
            press("addCheckZoneButton");
            break;
        case Operation::Delete:
            press("deleteCheckZoneButton");
            break;
        case Operation::MoveDown:
            press("moveCheckZoneDownButton");
            break;
        case Operation::Couple:
            press("coupleCheckPointsButton");
            break;
        case Operation::Decouple:
            press("deCoupleCheckPointsButton");
            break;
        case Operation::Swap:
            press("swapCoupledCheckPoints");
            break;
        case Operation::Rename:
            rename(QStringLiteral("Renamed %1").arg(iteration));
            break;
        case Operation::TakeArea:
            press("addImageButton");
            break;
        case Operation::Open:
            show(m_template);
            break;
        case Operation::UndoDelete:
            m_model->history().group()->undo();
            break;
        case Operation::RedoDelete:
            m_model->history().group()->redo();
            break;
        }
        settle();
    }

    // The first row at or after from that suits the operation.
    int rowFor(Operation operation, int from) const
    {
        const int count = int(m_items.size());
        for (int row = from; row + 1 < count; ++row) {
            const bool couple = isCouple(m_items[size_t(row)]);
            if ((operation == Operation::Decouple || operation == Operation::Swap) ? couple
                : operation == Operation::Couple ? !couple && !isCouple(m_items[size_t(row + 1)])
                                                 : !couple)
                return row;
        }
        return from;
    }

    int rowCount() const { return int(m_items.size()); }

private:
    // What the event loop runs before the user's next action (layouts,
    // deferred deletes) is part of the operation.
    static void settle()
    {
        for (int round = 0; round < kEventRounds; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // As the browser opens a template.
    void show(std::shared_ptr<vemi::QCJobTemplate> jobTemplate)
    {
        m_model->setJobTemplate(std::move(jobTemplate));
        m_widget->reloadFromModel();
        m_model->notifyMeasurementConfigLoaded();
    }

    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QListWidgetItem* item = m_list->item(row);
        m_list->scrollToItem(item);
        const QPoint at = m_list->visualItemRect(item).topLeft() + QPoint(8, 20);
        QCursor::setPos(m_list->viewport()->mapToGlobal(at));
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, modifiers, at);
    }

    void dragBand()
    {
        QWidget* viewport = m_view->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 100));
        QMouseEvent move(QEvent::MouseMove, QPoint(140, 140), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(140, 140));
    }

    void press(const char* button)
    {
        m_widget->findChild<QPushButton*>(QLatin1String(button))->click();
    }

    void rename(const QString& name)
    {
        QListWidgetItem* row = m_list->selectedItems().value(0);
        auto* edit = row ? m_list->itemWidget(row)->findChild<QLineEdit*>(QStringLiteral("checkZoneNameLineEdit"))
                         : nullptr;
        if (!edit)
            return;
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    vemi::MarloModel m_store;
    std::vector<std::shared_ptr<vemi::CheckListItem>> m_items;
    std::shared_ptr<QCJobTemplateModel> m_model;
    std::shared_ptr<vemi::QCJobTemplate> m_template;
    std::unique_ptr<vemi::QCJobTemplateDetailWidget> m_widget;
    QListWidget* m_list = nullptr;
    QAbstractScrollArea* m_view = nullptr;
};

void measure(benchmark::State& state, Editor* editor, Operation operation, int fromRow)
{
    const int row = editor->rowFor(operation, fromRow);
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor->reset(row, operation);
        state.ResumeTiming();
        editor->run(operation, ++iteration);
    }
}

std::string benchmarkName(const char* operation, const char* place, int checkPoints)
{
    return std::string("checklist_") + operation + "_" + place + "_" + std::to_string(checkPoints);
}

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Moves one row down and up again many times: the memory held afterwards
// must not grow with the number of operations.
void printMemoryAfterRepeats(Editor& editor)
{
    const int row = editor.rowFor(Operation::MoveDown, editor.rowCount() / 2);
    editor.reset(row, Operation::MoveDown);
    const auto repeat = [&editor](int times) {
        for (int i = 0; i < times; ++i)
            editor.run(Operation::MoveDown, i);
    };
    repeat(10);
    const long before = residentKilobytes();
    repeat(100);
    const long after = residentKilobytes();
    // Each step of the undo history keeps the order of the list before and
    // after (two lists of pointers); the history keeps 200 steps at most.
    std::printf("resident memory over 100 further moves in the middle of %d rows: %+.1f MB (goal: no more than "
                "the history's steps hold, about 0.06 MB a step)\n",
                editor.rowCount(), (after - before) / 1024.0);
}

// Each step of a template's history shares the template's pictures: 400
// steps that take areas on a 10 MB schematic and move rows must not hold copies.
void printHistoryMemory(Editor& editor)
{
    editor.reset(editor.rowFor(Operation::TakeArea, editor.rowCount() / 2), Operation::TakeArea);
    const long before = residentKilobytes();
    for (int i = 0; i < 200; ++i) {
        editor.run(Operation::TakeArea, i);
        editor.run(Operation::MoveDown, i);
    }
    const long after = residentKilobytes();
    std::printf("resident memory over 400 steps of history on a 10 MB schematic: %+.1f MB (goal: at most about "
                "two pictures, 20 MB)\n",
                (after - before) / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    BenchmarkArguments arguments(argc, argv);
    if (!arguments.initialize())
        return 1;
    QTemporaryDir folder;
    runOffscreenWithSettingsIn(folder);
    QApplication app(arguments.count(), arguments.values());

    Editor small(folder.filePath(QStringLiteral("small.sqlite")), kSmall, false);
    Editor large(folder.filePath(QStringLiteral("large.sqlite")), kLarge, false);
    Editor smallDrawn(folder.filePath(QStringLiteral("small-drawn.sqlite")), kSmall, true);
    Editor largeDrawn(folder.filePath(QStringLiteral("large-drawn.sqlite")), kLarge, true);
    struct Place
    {
        const char* name;
        int smallRow;
        int largeRow;
    };
    const Place places[] = {{"top", kTopRow, kTopRow}, {"middle", small.rowCount() / 2, large.rowCount() / 2}};

    for (const int checkPoints : {kSmall, kLarge}) {
        benchmark::RegisterBenchmark(benchmarkName("open", "top", checkPoints).c_str(), measure,
                                     checkPoints == kSmall ? &small : &large, Operation::Open, kTopRow)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(kIterations)
            ->Repetitions(kRepetitions);
    }
    for (const OperationName& operation : kOperations) {
        for (const Place& place : places) {
            for (const auto& [editor, checkPoints, row] :
                 {std::make_tuple(&small, kSmall, place.smallRow), std::make_tuple(&large, kLarge, place.largeRow)}) {
                benchmark::RegisterBenchmark(benchmarkName(operation.name, place.name, checkPoints).c_str(), measure,
                                             editor, operation.operation, row)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->Iterations(kIterations)
                    ->Repetitions(kRepetitions);
            }
        }
    }
    for (const Operation operation : {Operation::TakeArea, Operation::MoveDown}) {
        for (const auto& [editor, checkPoints] :
             {std::make_pair(&smallDrawn, kSmall), std::make_pair(&largeDrawn, kLarge)}) {
            benchmark::RegisterBenchmark(
                benchmarkName(operation == Operation::TakeArea ? "take_area" : "move", "middle_drawn", checkPoints)
                    .c_str(),
                measure, editor, operation, editor->rowCount() / 2)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(kIterations)
                ->Repetitions(kRepetitions);
        }
    }
    Editor pictured(folder.filePath(QStringLiteral("pictured.sqlite")), kSmall, true, kLargePictureSide);
    for (const auto& [operation, name] : {std::make_pair(Operation::Delete, "delete"),
                                          std::make_pair(Operation::UndoDelete, "undo_delete"),
                                          std::make_pair(Operation::RedoDelete, "redo_delete")}) {
        benchmark::RegisterBenchmark(benchmarkName(name, "middle_pictured", kSmall).c_str(), measure, &pictured,
                                     operation, kSmall / 2)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(kIterations)
            ->Repetitions(kRepetitions);
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);

    for (const OperationName& operation : kOperations) {
        for (const Place& place : places) {
            const std::string what = std::string("check list ") + operation.name + " (row " + place.name
                + "), 2000 / 200 checkpoints";
            reporter.printRatio(what.c_str(), benchmarkName(operation.name, place.name, kLarge),
                                benchmarkName(operation.name, place.name, kSmall), kRatioGoal);
        }
    }
    // Opening after an empty template makes a list row for each check-list
    // entry, but widgets only for the rows in view.
    reporter.printRatio("check list opened after an empty template, 2000 / 200 checkpoints",
                        benchmarkName("open", "top", kLarge), benchmarkName("open", "top", kSmall), kRatioGoal);
    for (const char* operation : {"take_area", "move"}) {
        const std::string what = std::string("check list ") + operation
            + " (row middle) with the schematic and its overlay drawn, 2000 / 200 checkpoints";
        reporter.printRatio(what.c_str(), benchmarkName(operation, "middle_drawn", kLarge),
                            benchmarkName(operation, "middle_drawn", kSmall), kRatioGoal);
    }
    printMemoryAfterRepeats(large);
    for (const char* step : {"undo_delete", "redo_delete"}) {
        const std::string what = std::string("check list ") + step
            + " (row middle) against the delete, 200 checkpoints on a 10 MB schematic";
        reporter.printRatio(what.c_str(), benchmarkName(step, "middle_pictured", kSmall),
                            benchmarkName("delete", "middle_pictured", kSmall), kUndoRatioGoal);
    }
    printHistoryMemory(pictured);
    benchmark::Shutdown();
    return 0;
}
