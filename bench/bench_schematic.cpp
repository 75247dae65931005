// Schematic pane benchmarks against plain image decoding.
//
// 1. Choosing a 10 MB PNG or JPEG schematic until it is shown and stored in
//    the template, against one QImageReader decode of the same file.
// 2. Opening a template with 200 checkpoints (a couple among them) and a
//    10 MB schematic, as the browser does (reloadFromModel, then the model's
//    notifyMeasurementConfigLoaded), against decoding the schematic and the
//    200 cut-outs.
// 3. One Ctrl + wheel zoom step, redrawn, on that template against the same
//    step on the bare picture.
// 4. Moving a checkpoint's area one pixel with the arrow keys (the area cut
//    again, stored and redrawn) against one 55 x 55 cut-out stored as a PNG
//    plus one redraw of the view.
// 5. Checking that template (Check Template, run before every save) against
//    opening it.
// 6. Writing that template's work instruction as a PDF file (the schematic
//    with its marks, then 200 rows over several pages) against decoding the
//    schematic and drawing it once on a PDF page.
// Each result is printed as the ratio of the mean real times (and of the CPU
// times). Choosing starts once the user confirmed the file: the file dialog
// itself is not measured.

#include "checkpoints/CheckZoneEditor.h"
#include "checkpoints/SchematicGraphicsView.h"
#include "detail/QCJobTemplateDetailWidget.h"
#include "detail/WorkInstruction.h"
#include "host/client/GeneralSettings.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/store/MarloModel.h"
#include "model/QCJobTemplateModel.h"

#include "bench/RecordingReporter.h"

#include "bench/BenchmarkArguments.h"
#include "bench/BenchmarkFolders.h"
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QWindow>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr qint64 kTargetBytes = 9'800'000;
constexpr int kCheckPoints = 200;
constexpr int kEventRounds = 4;
constexpr int kRounds = 3;
constexpr double kChooseGoal = 1.2;
constexpr double kOpenGoal = 1.5;
constexpr double kZoomGoal = 1.3;
constexpr double kKeyMoveGoal = 1.5;
constexpr double kCheckGoal = 0.1;
constexpr double kPdfGoal = 2.0;

// A picture that compresses about as badly as a photograph: noise over soft
// gradients, so that a 10 MB file holds a few megapixels.
QImage noisyPicture(QSize size, std::uint32_t seed)
{
    std::mt19937 generator(seed);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const std::uint32_t noise = generator();
            line[x] = qRgb((x / 8 + (noise & 0x3F)) & 0xFF, (y / 8 + ((noise >> 8) & 0x3F)) & 0xFF,
                           ((x + y) / 16 + ((noise >> 16) & 0x3F)) & 0xFF);
        }
    }
    return image;
}

QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// Grows the picture until its file is just under 10 MB.
QByteArray tenMegabytes(const char* format)
{
    QSize size(1600, 1200);
    QByteArray bytes;
    for (int attempt = 0; attempt < 6; ++attempt) {
        bytes = encoded(noisyPicture(size, 7), format, 95);
        const double scale = std::sqrt(double(kTargetBytes) / double(bytes.size()));
        if (bytes.size() <= 10'000'000 && scale < 1.02)
            break;
        size = QSize(int(size.width() * scale * 0.99), int(size.height() * scale * 0.99));
    }
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Keeps the mean real time of each benchmark, so that ratios can be printed.

// The editor as the browser holds it: a real store, a model, the widget.
struct Editor
{
    explicit Editor(const QString& storePath)
        : store(storePath)
    {
        store.open();
        model = std::make_shared<QCJobTemplateModel>(store);
        widget = std::make_unique<vemi::QCJobTemplateDetailWidget>(
            store, nullptr, model, std::make_shared<vemi::GeneralSettings>(std::vector<std::string>{""}, "D65", "10"));
        widget->resize(1300, 800);
        widget->show();
        // Until its window is exposed, a widget paints nothing.
        for (int round = 0; round < 100 && !widget->windowHandle()->isExposed(); ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    void open(std::shared_ptr<vemi::QCJobTemplate> jobTemplate)
    {
        model->setJobTemplate(std::move(jobTemplate));
        widget->reloadFromModel();
        model->notifyMeasurementConfigLoaded();
    }

    vemi::MarloModel store;
    std::shared_ptr<QCJobTemplateModel> model;
    std::unique_ptr<vemi::QCJobTemplateDetailWidget> widget;
};

void chooseFile(benchmark::State& state, Editor* editor, QString path)
{
    // From the moment the user confirmed the file: the dialog itself is not measured.
    editor->widget->setFileChooser([path](QWidget*, const QString&, const QStringList&) { return QStringList{path}; });
    auto* browse = editor->widget->findChild<QAbstractButton*>("browseSchematicButton");
    const auto stored = editor->model->jobTemplate()->schematicImage();
    for (auto _ : state) {
        browse->click();
        if (!stored || stored->imageData().empty()) {
            state.SkipWithError("the chosen file was not stored");
            break;
        }
        stored->setImageData({});
    }
}

void decodeFile(benchmark::State& state, QString path)
{
    for (auto _ : state) {
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull()) {
            state.SkipWithError(qPrintable(reader.errorString()));
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

std::shared_ptr<vemi::QCJobTemplate> templateWithCheckPoints(QCJobTemplateModel& model, const QByteArray& png)
{
    auto jobTemplate = std::make_shared<vemi::QCJobTemplate>();
    jobTemplate->setName("Dashboard");
    auto schematic = std::make_shared<vemi::SchematicImage>();
    schematic->setName("dashboard.png");
    schematic->setFormat("png");
    schematic->setImageData(std::vector<unsigned char>(png.cbegin(), png.cend()));
    jobTemplate->setSchematicImage(schematic);
    jobTemplate->setMeasurementConfiguration(std::make_shared<vemi::MeasurementConfiguration>());
    model.setJobTemplate(jobTemplate);
    for (int i = 0; i < kCheckPoints; ++i)
        model.addCheckPoint(QStringLiteral("Zone %1").arg(i + 1));
    model.coupleCheckPoints(10, 11, "A");
    for (int i = 0; i < kCheckPoints; ++i) {
        const QImage area = noisyPicture(QSize(55, 55), std::uint32_t(i));
        model.setCheckPointImage(i, QPixmap::fromImage(area), QRect((i % 20) * 60, (i / 20) * 60, 55, 55));
    }
    return jobTemplate;
}

void openTemplate(benchmark::State& state, Editor* editor, std::shared_ptr<vemi::QCJobTemplate> jobTemplate)
{
    editor->model->setJobTemplate(jobTemplate);
    for (auto _ : state) {
        editor->widget->reloadFromModel();
        editor->model->notifyMeasurementConfigLoaded();
        // The work the opening posted (layouts, deferred deletes) is part of
        // what the user waits for, and an application's event loop runs it
        // before the next action.
        for (int round = 0; round < kEventRounds; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
}

QImage decode(const std::vector<unsigned char>& bytes, const char* format)
{
    QImage image;
    image.loadFromData(bytes.data(), int(bytes.size()), format);
    return image;
}

void decodeTemplatePictures(benchmark::State& state, std::shared_ptr<vemi::QCJobTemplate> jobTemplate)
{
    for (auto _ : state) {
        const QImage schematic = decode(jobTemplate->schematicImage()->imageData(), "png");
        benchmark::DoNotOptimize(schematic.constBits());
        for (const auto& checkPoint : jobTemplate->checkPoints()) {
            const QImage area = decode(checkPoint->schematicImage()->imageData(), "PNG");
            benchmark::DoNotOptimize(area.constBits());
        }
    }
}

SchematicGraphicsView* viewOf(Editor* editor)
{
    return editor->widget->findChild<SchematicGraphicsView*>("schematicGraphicsView");
}

// In and out in turns, so that every step has the same picture to draw.
void zoomStep(benchmark::State& state, Editor* editor, std::shared_ptr<vemi::QCJobTemplate> jobTemplate)
{
    editor->open(jobTemplate);
    QWidget* viewport = viewOf(editor)->viewport();
    const QPoint at(viewport->width() / 2, viewport->height() / 2);
    int notch = 120;
    for (auto _ : state) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        viewport->repaint();
        notch = -notch;
    }
}

// Right and left in turns: the area stays where it can move.
void moveAreaByKey(benchmark::State& state, Editor* editor, std::shared_ptr<vemi::QCJobTemplate> jobTemplate)
{
    editor->open(jobTemplate);
    editor->widget->findChild<CheckZoneEditor*>()->selectCheckPoint(kCheckPoints / 2);
    SchematicGraphicsView* view = viewOf(editor);
    int key = Qt::Key_Right;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        view->viewport()->repaint();
        key = key == Qt::Key_Right ? Qt::Key_Left : Qt::Key_Right;
    }
}

void cutAreaAndRedraw(benchmark::State& state, Editor* editor, std::shared_ptr<vemi::QCJobTemplate> jobTemplate)
{
    editor->open(jobTemplate);
    SchematicGraphicsView* view = viewOf(editor);
    QPixmap picture;
    for (QGraphicsItem* item : view->scene()->items()) {
        if (auto* pixmap = qgraphicsitem_cast<QGraphicsPixmapItem*>(item))
            picture = pixmap->pixmap();
    }
    for (auto _ : state) {
        const QPixmap area = picture.copy(600, 300, 55, 55);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        area.save(&buffer, "PNG", -1);
        view->viewport()->repaint();
        benchmark::DoNotOptimize(png.data());
    }
}

// Areas are compared with the picture the editor already decoded.
void checkTemplate(benchmark::State& state, Editor* editor, std::shared_ptr<vemi::QCJobTemplate> jobTemplate)
{
    editor->open(jobTemplate);
    for (auto _ : state) {
        const auto problems = editor->widget->checkTemplate();
        if (problems.empty()) {
            state.SkipWithError("the check found nothing: the template's areas were not compared");
            break;
        }
        benchmark::DoNotOptimize(problems.data());
    }
}

void exportPdf(benchmark::State& state, std::shared_ptr<vemi::QCJobTemplate> jobTemplate, QString path)
{
    for (auto _ : state) {
        QString error;
        if (!vemi::WorkInstruction(*jobTemplate).writePdf(path, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
}

void decodeAndDrawOnPdf(benchmark::State& state, std::shared_ptr<vemi::QCJobTemplate> jobTemplate, QString path)
{
    for (auto _ : state) {
        const QImage schematic = decode(jobTemplate->schematicImage()->imageData(), "png");
        QPdfWriter writer(path);
        writer.setResolution(300);
        QPainter painter(&writer);
        const QSizeF page(writer.width(), writer.height());
        painter.drawImage(QRectF(QPointF(), QSizeF(schematic.size()).scaled(page, Qt::KeepAspectRatio)), schematic);
    }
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

    const QByteArray png = tenMegabytes("PNG");
    const QByteArray jpeg = tenMegabytes("JPEG");
    const QString pngPath = folder.filePath("schematic.png");
    const QString jpegPath = folder.filePath("schematic.jpg");
    if (!writeFile(pngPath, png) || !writeFile(jpegPath, jpeg)) {
        std::fprintf(stderr, "cannot write the schematic files in %s\n", qPrintable(folder.path()));
        return 1;
    }
    std::printf("schematic files: PNG %d bytes (%dx%d), JPEG %d bytes (%dx%d)\n", png.size(),
                QImageReader(pngPath).size().width(), QImageReader(pngPath).size().height(), jpeg.size(),
                QImageReader(jpegPath).size().width(), QImageReader(jpegPath).size().height());

    Editor chooser(folder.filePath("choose.sqlite"));
    auto empty = std::make_shared<vemi::QCJobTemplate>();
    empty->setName("Empty");
    empty->setSchematicImage(std::make_shared<vemi::SchematicImage>());
    chooser.open(empty);
    Editor opener(folder.filePath("open.sqlite"));
    const auto big = templateWithCheckPoints(*opener.model, png);
    Editor bare(folder.filePath("bare.sqlite"));
    auto picture = std::make_shared<vemi::QCJobTemplate>();
    picture->setName("Bare");
    picture->setSchematicImage(big->schematicImage());
    picture->setMeasurementConfiguration(big->measurementConfiguration());

    // Each pair runs in turns, a few times: a change of the machine's load
    // then weighs on both sides of a ratio alike.
    for (int round = 0; round < kRounds; ++round) {
        benchmark::RegisterBenchmark("choose_png_until_shown", chooseFile, &chooser, pngPath)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("decode_png_once", decodeFile, pngPath)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("choose_jpeg_until_shown", chooseFile, &chooser, jpegPath)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("decode_jpeg_once", decodeFile, jpegPath)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("open_template_200_checkpoints", openTemplate, &opener, big)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("decode_schematic_and_200_cutouts", decodeTemplatePictures, big)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("zoom_step_200_checkpoints", zoomStep, &opener, big)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("zoom_step_bare_picture", zoomStep, &bare, picture)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("move_area_by_key", moveAreaByKey, &opener, big)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("cut_area_and_redraw", cutAreaAndRedraw, &opener, big)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("check_template_200_checkpoints", checkTemplate, &opener, big)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("export_pdf_200_checkpoints", exportPdf, big, folder.filePath("a.pdf"))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("decode_schematic_and_draw_on_pdf", decodeAndDrawOnPdf, big,
                                     folder.filePath("b.pdf"))
            ->Unit(benchmark::kMillisecond);
    }

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    reporter.printRatio("choosing a 10 MB PNG until shown and stored / one decode", "choose_png_until_shown",
               "decode_png_once", kChooseGoal);
    reporter.printRatio("choosing a 10 MB JPEG until shown and stored / one decode", "choose_jpeg_until_shown",
               "decode_jpeg_once", kChooseGoal);
    reporter.printRatio("opening a template with 200 checkpoints / decoding its pictures",
               "open_template_200_checkpoints", "decode_schematic_and_200_cutouts", kOpenGoal);
    reporter.printRatio("a Ctrl + wheel zoom step with 200 checkpoints drawn / on the bare picture",
                        "zoom_step_200_checkpoints", "zoom_step_bare_picture", kZoomGoal);
    reporter.printRatio("moving an area with an arrow key / one 55 x 55 cut-out and a redraw", "move_area_by_key",
                        "cut_area_and_redraw", kKeyMoveGoal);
    reporter.printRatio("checking a template with 200 checkpoints / opening it", "check_template_200_checkpoints",
                        "open_template_200_checkpoints", kCheckGoal);
    reporter.printRatio("the work instruction of a template with 200 checkpoints as a PDF / decoding the schematic"
                        " and drawing it on a PDF page",
                        "export_pdf_200_checkpoints", "decode_schematic_and_draw_on_pdf", kPdfGoal);
    return 0;
}
