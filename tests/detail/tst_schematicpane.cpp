#include "tests/common/ModalAnswer.h"
#include "tests/common/PipeWithDeadline.h"
#include "tests/common/TempStore.h"
#include "tests/common/TestMain.h"

#include "checkpoints/CheckZoneEditor.h"
#include "checkpoints/SchematicGraphicsView.h"
#include "detail/GraphicsZoomView.h"
#include "detail/CheckPointMarks.h"
#include "detail/QCJobTemplateDetailWidget.h"
#include "host/client/GeneralSettings.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/Position.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "model/QCJobTemplateModel.h"
#include "common/PellamSettingsKeys.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QGraphicsPixmapItem>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <QtEndian>

Q_DECLARE_METATYPE(std::shared_ptr<vemi::QCJobTemplate>)

using namespace vemi;

namespace {

const QString kStoredName = QStringLiteral("Stored panel.png");

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Every pixel differs from its neighbours, so a cut-out shows where it came from.
QImage distinctPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, ((x / 256) << 4) | (y / 256)));
    }
    return image;
}

// Decoders ignore what follows the end of a picture: this pads a real
// picture to an exact length.
QByteArray padded(QByteArray bytes, int length)
{
    bytes.append(QByteArray(length - bytes.size(), '\0'));
    return bytes;
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small real PNG whose header declares another size (with a valid checksum).
QByteArray pngDeclaring(int width, int height)
{
    QByteArray png = encoded(filled(QSize(2, 2), Qt::gray), "PNG");
    // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4).
    qToBigEndian(quint32(width), png.data() + 16);
    qToBigEndian(quint32(height), png.data() + 20);
    qToBigEndian(crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

// A small real JPEG whose frame header declares another size.
QByteArray jpegDeclaring(int width, int height)
{
    QByteArray jpeg = encoded(filled(QSize(8, 8), Qt::gray), "JPEG");
    const int frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    // Marker (2), length (2), precision (1), height (2), width (2).
    qToBigEndian(quint16(height), jpeg.data() + frame + 5);
    qToBigEndian(quint16(width), jpeg.data() + frame + 7);
    return jpeg;
}

// A 1 × 1 GIF frame on a logical screen of another size. Qt's GIF decoder
// reports the frame's size but paints on a canvas the size of the screen.
QByteArray gifFrameOnScreen(int width, int height)
{
    QByteArray gif("GIF89a");
    gif += char(width & 0xFF);
    gif += char(width >> 8);
    gif += char(height & 0xFF);
    gif += char(height >> 8);
    // No colour table; one image descriptor for a 1 × 1 frame, its LZW data, the trailer.
    gif += QByteArray("\x00\x00\x00" "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00" "\x02\x02\x44\x01\x00" "\x3B", 19);
    return gif;
}

QByteArray bytesOf(const SchematicImage& image)
{
    const auto& data = image.imageData();
    return QByteArray(reinterpret_cast<const char*>(data.data()), int(data.size()));
}

std::shared_ptr<SchematicImage> schematic(const QByteArray& bytes, const std::string& format, const QString& name)
{
    auto image = std::make_shared<SchematicImage>();
    image->setName(name.toStdString());
    image->setFormat(format);
    image->setImageData(std::vector<unsigned char>(bytes.cbegin(), bytes.cend()));
    return image;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

void moveMouse(QWidget* viewport, QPoint pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

// Padded above the size below which a stored schematic counts as none.
// columns: an empty value for each column after the size.
void addOversizedRows(int columns = 0)
{
    const auto add = [columns](const char* name, const QByteArray& bytes, const char* size) {
        QTestData& row = QTest::newRow(name) << bytes << QString::fromUtf8(size);
        for (int i = 0; i < columns; ++i)
            row << QString();
    };
    add("PNG declaring 60000 x 60000", padded(pngDeclaring(60000, 60000), 200), "60000 × 60000");
    add("JPEG declaring 30000 x 30000", padded(jpegDeclaring(30000, 30000), 400), "30000 × 30000");
    add("one side over 20000", padded(pngDeclaring(20001, 8), 200), "20001 × 8");
    add("over 100 megapixels", padded(pngDeclaring(10001, 10000), 200), "10001 × 10000");
    add("GIF frame on a 25000 x 25000 screen", padded(gifFrameOnScreen(25000, 25000), 200), "25000 × 25000");
}

// Large enough to be shown when stored.
QByteArray storedPicture()
{
    return encoded(distinctPicture(QSize(40, 30)), "PNG");
}

} // namespace

class tst_SchematicPane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void storedSchematicIsShownAboveAHundredBytes_data();
    void storedSchematicIsShownAboveAHundredBytes();
    void storedPictureNotShownSaysWhy_data();
    void storedPictureNotShownSaysWhy();
    void chosenFileIsShownAndStored_data();
    void chosenFileIsShownAndStored();
    void refusedFileKeepsTheStoredSchematic_data();
    void refusedFileKeepsTheStoredSchematic();
    void unreadableChoiceKeepsTheStoredSchematic_data();
    void unreadableChoiceKeepsTheStoredSchematic();
    void fileDialogStartsBesideTheLastChosenFile();
    void clearAsksFirst_data();
    void clearAsksFirst();
    void failedSaveIsShown();
    void overlayColoursAndNumber_data();
    void overlayColoursAndNumber();
    void overlayIsReplacedNotPiledUp();
    void cropReplacesThePictureAndKeepsAreasDrawable();
    void areaIsCutFromTheBand_data();
    void areaIsCutFromTheBand();
    void noAreaIsTakenWithoutAShownPicture_data();
    void noAreaIsTakenWithoutAShownPicture();
    void emptyBandTakesNothing();
    void bandGoesWithThePictureItWasDrawnOn();
    void wheelZoomsOnlyWithControl_data();
    void wheelZoomsOnlyWithControl();

private:
    void open(std::shared_ptr<SchematicImage> image);
    void openDistinctPicture();
    void chooseFile(const QString& path);
    // Where no dialog is expected, one that shows is closed after a while
    // (and noted) so that the test fails instead of hanging.
    void closeUnexpectedModal();
    void drag(QPoint from, QPoint to);
    QList<QGraphicsItem*> itemsOfType(int type) const;
    // The marks drawn over the picture; 0 when none are.
    int markCount() const;
    const CheckPointMarks* marks() const;
    void expectStoredSchematicUnchanged(const QByteArray& bytes);

    std::unique_ptr<TempStore> m_store;
    std::shared_ptr<QCJobTemplateModel> m_model;
    std::shared_ptr<QCJobTemplate> m_template;
    std::unique_ptr<QCJobTemplateDetailWidget> m_widget;
    std::unique_ptr<QSignalSpy> m_modified;
    SchematicGraphicsView* m_view = nullptr;
    CheckZoneEditor* m_editor = nullptr;
    bool m_unexpectedModal = false;
};

void tst_SchematicPane::initTestCase()
{
    qRegisterMetaType<std::shared_ptr<QCJobTemplate>>("std::shared_ptr<vemi::QCJobTemplate>");
}

void tst_SchematicPane::init()
{
    QSettings().clear();
    m_store = std::make_unique<TempStore>();
    m_model = std::make_shared<QCJobTemplateModel>(m_store->model());
    auto settings = std::make_shared<GeneralSettings>(std::vector<std::string>{""}, "D65", "10");
    m_widget = std::make_unique<QCJobTemplateDetailWidget>(m_store->model(), nullptr, m_model, settings);
    m_widget->resize(1300, 800);
    m_modified = std::make_unique<QSignalSpy>(m_widget.get(), &QCJobTemplateDetailWidget::sgJobTemplateWasModified);
    m_view = m_widget->findChild<SchematicGraphicsView*>("schematicGraphicsView");
    m_editor = m_widget->findChild<CheckZoneEditor*>("checkZoneEditor");
    QVERIFY(m_view && m_editor);
    m_template = std::make_shared<QCJobTemplate>();
    m_template->setName("Door panel");
}

void tst_SchematicPane::cleanup()
{
    m_modified.reset();
    m_widget.reset();
    m_model.reset();
    m_template.reset();
    m_store.reset();
}

void tst_SchematicPane::open(std::shared_ptr<SchematicImage> image)
{
    m_template->setSchematicImage(std::move(image));
    m_model->setJobTemplate(m_template);
    m_widget->reloadFromModel();
}

void tst_SchematicPane::openDistinctPicture()
{
    open(schematic(encoded(distinctPicture(QSize(1200, 900)), "PNG"), "png", kStoredName));
    m_widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
}

void tst_SchematicPane::chooseFile(const QString& path)
{
    m_widget->setFileChooser([path](QWidget*, const QString&, const QStringList&) { return QStringList{path}; });
}

void tst_SchematicPane::closeUnexpectedModal()
{
    m_unexpectedModal = false;
    QTimer::singleShot(5000, m_widget.get(), [this] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            m_unexpectedModal = true;
            modal->close();
        }
    });
}

void tst_SchematicPane::drag(QPoint from, QPoint to)
{
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    moveMouse(m_view->viewport(), to);
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
}

QList<QGraphicsItem*> tst_SchematicPane::itemsOfType(int type) const
{
    QList<QGraphicsItem*> result;
    for (QGraphicsItem* item : m_view->scene()->items()) {
        if (item->type() == type)
            result << item;
    }
    return result;
}

const CheckPointMarks* tst_SchematicPane::marks() const
{
    const auto items = itemsOfType(CheckPointMarks::Type);
    return items.isEmpty() ? nullptr : qgraphicsitem_cast<const CheckPointMarks*>(items.first());
}

int tst_SchematicPane::markCount() const
{
    return marks() ? int(marks()->count()) : 0;
}

void tst_SchematicPane::expectStoredSchematicUnchanged(const QByteArray& bytes)
{
    const auto stored = m_template->schematicImage();
    QCOMPARE(bytesOf(*stored), bytes);
    QCOMPARE(QString::fromStdString(stored->name()), kStoredName);
    QCOMPARE(itemsOfType(QGraphicsPixmapItem::Type).size(), 1);
    QCOMPARE(m_modified->count(), 0);
}

void tst_SchematicPane::storedSchematicIsShownAboveAHundredBytes_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("shown");
    QTest::newRow("100 bytes count as no picture") << 100 << QByteArray("png") << false;
    QTest::newRow("101 bytes are decoded") << 101 << QByteArray("png") << true;
    // A path without a dot gave the whole path as format; the content decides.
    QTest::newRow("unknown stored format") << 101 << QByteArray("panel") << true;
}

void tst_SchematicPane::storedSchematicIsShownAboveAHundredBytes()
{
    QFETCH(int, length);
    QFETCH(QByteArray, format);
    QFETCH(bool, shown);
    const QByteArray png = encoded(filled(QSize(3, 2), Qt::blue), "PNG");
    QVERIFY2(png.size() < 100, "the picture must fit below the threshold");

    open(schematic(padded(png, length), format.toStdString(), kStoredName));
    emit m_editor->sgAddCheckpointToSchematic(0, 0, QRect(1, 1, 2, 1));

    // Areas are drawn with a picture and without one alike.
    QCOMPARE(markCount(), 1);
    const auto pixmaps = itemsOfType(QGraphicsPixmapItem::Type);
    QCOMPARE(pixmaps.size(), shown ? 1 : 0);
    if (shown)
        QCOMPARE(static_cast<QGraphicsPixmapItem*>(pixmaps.first())->pixmap().size(), QSize(3, 2));
    QCOMPARE(m_widget->findChild<QAbstractButton*>("clearSchematicButton")->isEnabled(), shown);
    QCOMPARE(m_widget->findChild<QLabel*>("schematicNameLabel")->text(), kStoredName);
}

void tst_SchematicPane::storedPictureNotShownSaysWhy_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");
    addOversizedRows();
    QTest::newRow("damaged picture") << padded(encoded(filled(QSize(4, 4), Qt::red), "PNG").left(40), 200)
                                     << "cannot be read as a picture";
}

// Opening such a template must not stop on a dialog: the pane says why it is empty.
void tst_SchematicPane::storedPictureNotShownSaysWhy()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);

    open(schematic(bytes, said.startsWith("30000") ? "jpg" : "png", kStoredName));
    emit m_editor->sgAddCheckpointToSchematic(0, 0, QRect(10, 10, 20, 20));

    QVERIFY(itemsOfType(QGraphicsPixmapItem::Type).isEmpty());
    // Nor are areas drawn on the empty pane.
    QCOMPARE(markCount(), 0);
    const auto notices = itemsOfType(QGraphicsSimpleTextItem::Type);
    QCOMPARE(notices.size(), 1);
    const QString text = static_cast<QGraphicsSimpleTextItem*>(notices.first())->text();
    QVERIFY2(text.contains(said) && text.contains(kStoredName), qPrintable(text));
    // The user can still clear the broken picture.
    QVERIFY(m_widget->findChild<QAbstractButton*>("clearSchematicButton")->isEnabled());
}

void tst_SchematicPane::chosenFileIsShownAndStored_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("pictureSize");
    const QByteArray small = encoded(filled(QSize(40, 30), Qt::red), "PNG");
    QTest::newRow("exactly 10,000,000 bytes") << "limit.png" << padded(small, 10'000'000) << QSize(40, 30);
    QTest::newRow("20000 pixels wide") << "wide.png" << encoded(filled(QSize(20000, 2), Qt::red), "PNG")
                                       << QSize(20000, 2);
    QTest::newRow("content decides, not the name") << "really a png.jpg" << small << QSize(40, 30);
    QTest::newRow("JPEG") << "panel.JPG" << encoded(filled(QSize(16, 8), Qt::red), "JPEG") << QSize(16, 8);
}

void tst_SchematicPane::chosenFileIsShownAndStored()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, pictureSize);
    open(schematic(storedPicture(), "png", kStoredName));
    const QString path = m_store->folder() + '/' + fileName;
    writeFile(path, bytes);
    chooseFile(path);

    closeUnexpectedModal();
    m_widget->findChild<QAbstractButton*>("browseSchematicButton")->click();

    QVERIFY(!m_unexpectedModal);

    const auto stored = m_template->schematicImage();
    QCOMPARE(bytesOf(*stored), bytes);
    QCOMPARE(QString::fromStdString(stored->name()), fileName);
    const auto pixmaps = itemsOfType(QGraphicsPixmapItem::Type);
    QCOMPARE(pixmaps.size(), 1);
    QCOMPARE(static_cast<QGraphicsPixmapItem*>(pixmaps.first())->pixmap().size(), pictureSize);
    QCOMPARE(m_widget->findChild<QLabel*>("schematicNameLabel")->text(), fileName);
    QCOMPARE(m_modified->count(), 1);
    QCOMPARE(QSettings().value(PellamKeys::SchematicImagePath).toString(), path);

    // Opened again, the template shows the same picture, whatever the file was called.
    m_widget->reloadFromModel();
    const auto reopened = itemsOfType(QGraphicsPixmapItem::Type);
    QCOMPARE(reopened.size(), 1);
    QCOMPARE(static_cast<QGraphicsPixmapItem*>(reopened.first())->pixmap().size(), pictureSize);
}

void tst_SchematicPane::refusedFileKeepsTheStoredSchematic_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("why"); // the line under "Cannot load PATH."
    addOversizedRows(1);
    QTest::newRow("10,000,001 bytes") << padded(encoded(filled(QSize(4, 4), Qt::red), "PNG"), 10'000'001)
                                      << QString() << QString();
    QTest::newRow("not a picture") << QByteArray("just some text, not a picture").repeated(10) << QString()
                                   << "It is not a picture.";
    QTest::newRow("empty file") << QByteArray() << QString() << "The file is empty.";
    QTest::newRow("damaged picture") << QByteArray("\x89PNG\r\n\x1a\n").append(QByteArray(200, 'x')) << QString()
                                     << "The picture is damaged.";
}

void tst_SchematicPane::refusedFileKeepsTheStoredSchematic()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, size);
    QFETCH(QString, why);
    const QByteArray storedBytes = storedPicture();
    open(schematic(storedBytes, "png", kStoredName));
    const QString path = m_store->folder() + QStringLiteral("/chosen.png");
    writeFile(path, bytes);
    chooseFile(path);

    QString text;
    ModalAnswer::clickInNextMessageBox(QMessageBox::Ok, &text);
    m_widget->findChild<QAbstractButton*>("browseSchematicButton")->click();

    if (bytes.size() > 10'000'000)
        QCOMPARE(text, QStringLiteral(" Cannot load chosen.png. Please limit image size to no more than 10 MB."));
    else if (!size.isEmpty())
        QVERIFY2(text.startsWith("Cannot load chosen.png.") && text.contains(size), qPrintable(text));
    else
        QCOMPARE(text, QStringLiteral("Cannot load %1.\n%2").arg(path, why));
    expectStoredSchematicUnchanged(storedBytes);
}

void tst_SchematicPane::unreadableChoiceKeepsTheStoredSchematic_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why"); // the line under "Cannot load PATH."
    QTest::newRow("named pipe") << "pipe" << "It is not a regular file.";
    QTest::newRow("endless device") << "/dev/zero" << "It is not a regular file.";
    QTest::newRow("folder") << "folder" << "It is a folder, not a file.";
    QTest::newRow("file removed after choosing") << "missing" << "The file does not exist.";
}

// The picture shown and the one stored stay; the user hears which file failed.
void tst_SchematicPane::unreadableChoiceKeepsTheStoredSchematic()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    const QByteArray storedBytes = storedPicture();
    open(schematic(storedBytes, "png", kStoredName));
    QString path = m_store->folder() + QStringLiteral("/schematic.png");
    std::unique_ptr<PipeWithDeadline> pipe;
    if (kind == "pipe") {
        pipe = std::make_unique<PipeWithDeadline>(path);
        QVERIFY(pipe->isValid());
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind.startsWith('/')) {
        path = kind;
    }
    chooseFile(path);

    QString text;
    ModalAnswer::clickInNextMessageBox(QMessageBox::Ok, &text);
    m_widget->findChild<QAbstractButton*>("browseSchematicButton")->click();

    if (pipe)
        QVERIFY2(!pipe->readerWasStuck(), "the editor waited for a writer on the pipe");
    QCOMPARE(text, QStringLiteral("Cannot load %1.\n%2").arg(path, why));
    QCOMPARE(m_view->toolTip(), QStringLiteral("Select an image for Job Schematic."));
    expectStoredSchematicUnchanged(storedBytes);
}

void tst_SchematicPane::fileDialogStartsBesideTheLastChosenFile()
{
    open(nullptr);
    const QString path = m_store->folder() + QStringLiteral("/panel.png");
    writeFile(path, encoded(filled(QSize(6, 6), Qt::red), "PNG"));
    QStringList directories;
    QStringList filters;
    QStringList answer;
    QWidget* dialogParent = nullptr;
    m_widget->setFileChooser([&](QWidget* parent, const QString& startFolder, const QStringList& nameFilters) {
        dialogParent = parent;
        directories << startFolder;
        filters = nameFilters;
        return answer;
    });
    auto* browse = m_widget->findChild<QAbstractButton*>("browseSchematicButton");

    browse->click(); // cancelled
    answer = QStringList{path, m_store->folder() + QStringLiteral("/other.png")};
    browse->click();
    browse->click();

    const QString desktop = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation).value(0);
    QCOMPARE(directories, (QStringList{desktop, desktop, QDir(m_store->folder()).absolutePath()}));
    QCOMPARE(filters, (QStringList{"Image files (*.jpg *.jpeg *.png *.gif)", "All files (*.*)"}));
    QCOMPARE(dialogParent, static_cast<QWidget*>(m_widget.get()));
    QCOMPARE(QSettings().value(PellamKeys::SchematicImagePath).toString(), path);
}

void tst_SchematicPane::clearAsksFirst_data()
{
    QTest::addColumn<int>("answer"); // 0: the user presses Return
    QTest::newRow("yes clears") << int(QMessageBox::Yes);
    QTest::newRow("no keeps") << int(QMessageBox::No);
    // Clearing stores the template at once: one Return must not do it.
    QTest::newRow("return keeps") << 0;
}

void tst_SchematicPane::clearAsksFirst()
{
    QFETCH(int, answer);
    const QByteArray storedBytes = storedPicture();
    open(schematic(storedBytes, "png", kStoredName));
    const bool cleared = answer == QMessageBox::Yes;

    QString text;
    if (answer)
        ModalAnswer::clickInNextMessageBox(QMessageBox::StandardButton(answer), &text);
    else
        ModalAnswer::actOnNextModal([&text](QWidget* modal) {
            text = static_cast<QMessageBox*>(modal)->text();
            QTest::keyClick(modal, Qt::Key_Return);
        });
    m_widget->findChild<QAbstractButton*>("clearSchematicButton")->click();

    QCOMPARE(text, QStringLiteral("Are you sure you want to clear the schematic image?"));
    QCOMPARE(bytesOf(*m_template->schematicImage()), cleared ? QByteArray() : storedBytes);
    QCOMPARE(QString::fromStdString(m_template->schematicImage()->name()), kStoredName);
    QCOMPARE(itemsOfType(QGraphicsPixmapItem::Type).size(), cleared ? 0 : 1);
    QCOMPARE(m_widget->findChild<QLabel*>("schematicNameLabel")->text(), cleared ? QString() : kStoredName);
    QCOMPARE(m_modified->count(), cleared ? 1 : 0);
}

void tst_SchematicPane::failedSaveIsShown()
{
    open(nullptr);
    QString text;
    ModalAnswer::clickInNextMessageBox(QMessageBox::Ok, &text);
    emit m_model->sgTemplateSaveFailed(QStringLiteral("database is read-only: /tmp/store.sqlite"));
    QVERIFY2(text.contains("database is read-only: /tmp/store.sqlite"), qPrintable(text));
}

void tst_SchematicPane::overlayColoursAndNumber_data()
{
    QTest::addColumn<int>("ordinal");
    QTest::addColumn<QColor>("circle");
    QTest::addColumn<QColor>("number");
    QTest::newRow("single checkpoint") << 0 << QColor(Qt::red) << QColor(Qt::white);
    QTest::newRow("couple 1") << 1 << QColor(Qt::green) << QColor(Qt::black);
    QTest::newRow("couple 2") << 2 << QColor(Qt::blue) << QColor(Qt::white);
    QTest::newRow("couple 6") << 6 << QColor(Qt::darkRed) << QColor(Qt::white);
    QTest::newRow("couple 11") << 11 << QColor(Qt::darkYellow) << QColor(Qt::white);
    QTest::newRow("couple 12 starts again") << 12 << QColor(Qt::red) << QColor(Qt::white);
    QTest::newRow("couple 13 like couple 1") << 13 << QColor(Qt::green) << QColor(Qt::black);
}

void tst_SchematicPane::overlayColoursAndNumber()
{
    QFETCH(int, ordinal);
    QFETCH(QColor, circle);
    QFETCH(QColor, number);
    open(schematic(encoded(filled(QSize(300, 200), Qt::gray), "PNG"), "png", kStoredName));
    const QRect area(120, 85, 40, 30);

    emit m_editor->sgAddCheckpointToSchematic(6, ordinal, area);

    QCOMPARE(markCount(), 1);
    QCOMPARE(marks()->at(0).cpIndex, 6);
    // Drawn over the picture: the disc's middle has the circle's colour, the
    // middle of the area the picture's grey under a translucent blue, and the
    // number's strokes its colour (its box holds no circle colour beyond the disc).
    m_view->scene()->setSceneRect(0, 0, 300, 200);
    QImage drawn(300, 200, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    m_view->scene()->render(&painter, QRectF(0, 0, 300, 200), QRectF(0, 0, 300, 200));
    painter.end();
    QCOMPARE(drawn.pixelColor(113, 90), circle);
    const QColor inside = drawn.pixelColor(150, 110);
    QVERIFY2(inside.blue() > inside.red(), qPrintable(inside.name()));
    bool numberDrawn = false;
    for (int x = 118; x < 126 && !numberDrawn; ++x) {
        for (int y = 79; y < 92 && !numberDrawn; ++y)
            numberDrawn = drawn.pixelColor(x, y) == number;
    }
    QVERIFY(numberDrawn);
    QCOMPARE(m_view->scene()->items(QPointF(121, 86)).first(), static_cast<const QGraphicsItem*>(marks()));
}

// Each publication of the check list first empties the overlay; showing
// another picture empties it too.
void tst_SchematicPane::overlayIsReplacedNotPiledUp()
{
    open(schematic(encoded(filled(QSize(300, 200), Qt::gray), "PNG"), "png", kStoredName));
    for (int round = 0; round < 2; ++round) {
        emit m_editor->sgRefreshCheckPointLayer();
        emit m_editor->sgAddCheckpointToSchematic(0, 0, QRect(10, 10, 20, 20));
        emit m_editor->sgAddCheckpointToSchematic(1, 1, QRect(60, 10, 20, 20));
        // A checkpoint without an area has no place on the picture.
        emit m_editor->sgAddCheckpointToSchematic(2, 1, QRect(0, 0, 0, 0));
    }
    QCOMPARE(markCount(), 2);
    // A redraw drops the marks it does not reach and gives the others their
    // new number and place.
    emit m_editor->sgRefreshCheckPointLayer();
    emit m_editor->sgAddCheckpointToSchematic(4, 0, QRect(10, 10, 20, 20));
    emit m_editor->sgCheckPointLayerPublished();
    QCOMPARE(markCount(), 1);
    QCOMPARE(marks()->at(0).cpIndex, 4);
    emit m_editor->sgRefreshCheckPointLayer();
    emit m_editor->sgAddCheckpointToSchematic(4, 0, QRect(30, 40, 20, 20));
    emit m_editor->sgCheckPointLayerPublished();
    QCOMPARE(marks()->at(0).area, QRect(30, 40, 20, 20));
    QCOMPARE(marks()->markAt(QPointF(35, 45)), 0);
    QCOMPARE(marks()->markAt(QPointF(15, 15)), -1);

    m_widget->reloadFromModel();

    QCOMPARE(markCount(), 0);
    QCOMPARE(itemsOfType(QGraphicsPixmapItem::Type).size(), 1);
    emit m_editor->sgAddCheckpointToSchematic(0, 0, QRect(10, 10, 20, 20));
    QCOMPARE(markCount(), 1);
}

// Crop puts what the view shows in place of the picture; areas are drawn on it
// as on any picture.
void tst_SchematicPane::cropReplacesThePictureAndKeepsAreasDrawable()
{
    open(schematic(encoded(filled(QSize(300, 200), Qt::gray), "PNG"), "png", kStoredName));

    m_widget->findChild<QAbstractButton*>("cropSchematicButton")->click();

    const auto pixmaps = itemsOfType(QGraphicsPixmapItem::Type);
    QCOMPARE(pixmaps.size(), 1);
    QVERIFY(static_cast<QGraphicsPixmapItem*>(pixmaps.first())->pixmap().size() != QSize(300, 200));
    QCOMPARE(m_modified->count(), 1);
    emit m_editor->sgAddCheckpointToSchematic(0, 0, QRect(10, 10, 20, 20));
    QCOMPARE(markCount(), 1);
}

void tst_SchematicPane::areaIsCutFromTheBand_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QSize>("size");
    QTest::newRow("drag longer than the band") << QPoint(10, 10) << QPoint(200, 150) << QSize(55, 55);
    QTest::newRow("small drag") << QPoint(30, 40) << QPoint(70, 65) << QSize(41, 26);
    QTest::newRow("drag up and left") << QPoint(140, 100) << QPoint(60, 70) << QSize(55, 31);
}

void tst_SchematicPane::areaIsCutFromTheBand()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QSize, size);
    openDistinctPicture();
    m_model->addCheckPoint("Handle");
    m_model->addCheckPoint("Trim");
    m_modified->clear();
    QSignalSpy savable(m_model.get(), &QCJobTemplateModel::sgSetTemplateSavable);
    drag(from, to);
    const QRect band(m_view->bandTopLeft(), m_view->bandSize());
    QCOMPARE(band.size(), size);
    // What the user sees inside the band, without the band itself.
    auto* rubberBand = m_view->findChild<QRubberBand*>();
    rubberBand->hide();
    const QImage seen = m_view->grab().toImage().copy(band).convertToFormat(QImage::Format_RGB32);
    rubberBand->show();
    const QPointF scenePos = m_view->mapToScene(band.topLeft());

    emit m_editor->sgGrabRubberBandedArea(1);

    const auto checkPoint = m_model->checkPointAt(1);
    QImage stored;
    QVERIFY(stored.loadFromData(bytesOf(*checkPoint->schematicImage()), "PNG"));
    QCOMPARE(checkPoint->schematicImage()->format(), std::string("PNG"));
    QCOMPARE(stored.convertToFormat(QImage::Format_RGB32), seen);
    QCOMPARE(QSize(checkPoint->size()->width(), checkPoint->size()->height()), size);
    QCOMPARE(QPoint(checkPoint->position()->x(), checkPoint->position()->y()),
             QPoint(int(scenePos.x()), int(scenePos.y())));
    QVERIFY(bytesOf(*m_model->checkPointAt(0)->schematicImage()).isEmpty());
    QCOMPARE(savable.count(), 1);
    QCOMPARE(m_modified->count(), 1);
    // Ready for the next area.
    QVERIFY(rubberBand->isVisible());
    QVERIFY(m_view->bandSize().isEmpty());
}

void tst_SchematicPane::noAreaIsTakenWithoutAShownPicture_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("after Clear schematic") << "cleared";
    QTest::newRow("stored picture that cannot be shown") << "unreadable";
    QTest::newRow("picture of a read-only template") << "read-only";
}

// Regression: a blank cut-out replaced the checkpoint's stored area, and the
// band came back on an empty pane.
void tst_SchematicPane::noAreaIsTakenWithoutAShownPicture()
{
    QFETCH(QString, situation);
    if (situation == "unreadable") {
        open(schematic(padded(storedPicture().left(40), 200), "png", kStoredName));
        m_widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
    } else {
        m_widget->setReadOnly(situation == "read-only");
        openDistinctPicture();
        QCOMPARE(itemsOfType(QGraphicsPixmapItem::Type).size(), 1);
    }
    if (situation == "cleared") {
        ModalAnswer::clickInNextMessageBox(QMessageBox::Yes);
        m_widget->findChild<QAbstractButton*>("clearSchematicButton")->click();
    }
    const auto checkPoint = m_model->addCheckPoint("Handle");
    m_model->setCheckPointImage(0, QPixmap::fromImage(filled(QSize(20, 10), Qt::red)), QRect(5, 6, 20, 10));
    const QByteArray area = bytesOf(*checkPoint->schematicImage());
    auto* rubberBand = m_view->findChild<QRubberBand*>();
    QVERIFY(!rubberBand->isVisible());
    drag(QPoint(40, 40), QPoint(80, 70));

    emit m_editor->sgGrabRubberBandedArea(0);

    QCOMPARE(bytesOf(*checkPoint->schematicImage()), area);
    QCOMPARE(QRect(checkPoint->position()->x(), checkPoint->position()->y(), checkPoint->size()->width(),
                   checkPoint->size()->height()),
             QRect(5, 6, 20, 10));
    QVERIFY(!rubberBand->isVisible());
}

// A press without a drag leaves an empty band. (After an area is taken the
// band is empty too, see above.)
void tst_SchematicPane::emptyBandTakesNothing()
{
    openDistinctPicture();
    m_model->addCheckPoint("Handle");
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    QSignalSpy savable(m_model.get(), &QCJobTemplateModel::sgSetTemplateSavable);

    emit m_editor->sgGrabRubberBandedArea(0);

    QVERIFY(bytesOf(*m_model->checkPointAt(0)->schematicImage()).isEmpty());
    QCOMPARE(m_model->checkPointAt(0)->size()->width(), 0);
    QCOMPARE(savable.count(), 0);
}

// A band left on the previous picture would take an area of the new one
// that the user never chose.
void tst_SchematicPane::bandGoesWithThePictureItWasDrawnOn()
{
    openDistinctPicture();
    drag(QPoint(40, 40), QPoint(80, 70));
    QVERIFY(!m_view->bandSize().isEmpty());

    open(schematic(storedPicture(), "png", kStoredName));

    QVERIFY(m_view->bandSize().isEmpty());
}

void tst_SchematicPane::wheelZoomsOnlyWithControl_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("zooms");
    QTest::newRow("control zooms") << int(Qt::ControlModifier) << true;
    QTest::newRow("control and shift scroll") << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    QTest::newRow("no modifier scrolls") << int(Qt::NoModifier) << false;
}

void tst_SchematicPane::wheelZoomsOnlyWithControl()
{
    QFETCH(int, modifiers);
    QFETCH(bool, zooms);
    openDistinctPicture();
    auto* zoom = m_view->findChild<GraphicsZoomView*>();
    QVERIFY(zoom);
    QSignalSpy zoomed(zoom, &GraphicsZoomView::zoomed);
    QScrollBar* scroll = m_view->verticalScrollBar();
    QVERIFY2(scroll->maximum() > 0, "the picture must be taller than the view");
    const int before = scroll->value();
    const QPoint pos(200, 200);
    const QPoint delta(0, before == scroll->maximum() ? 120 : -120);
    QWheelEvent wheel(pos, m_view->viewport()->mapToGlobal(pos), QPoint(), delta, Qt::NoButton,
                      Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);

    QApplication::sendEvent(m_view->viewport(), &wheel);

    QCOMPARE(zoomed.count(), zooms ? 1 : 0);
    // The pane's zoom factor base is 1: a zoom step keeps the scale.
    QCOMPARE(m_view->transform(), QTransform());
    if (!zooms)
        QVERIFY(scroll->value() != before);
}

QC_TEST_MAIN(tst_SchematicPane)
#include "tst_schematicpane.moc"
