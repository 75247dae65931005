#include "tests/common/ModalAnswer.h"
#include "tests/common/PipeWithDeadline.h"
#include "tests/common/TemplateEditorFixture.h"
#include "tests/common/TestMain.h"
#include "tests/common/TestPictures.h"
#include "tests/common/UnexpectedModals.h"

#include "checkpoints/CheckZoneEditor.h"
#include "checkpoints/SchematicGraphicsView.h"
#include "common/PellamSettingsKeys.h"
#include "detail/CheckPointMarks.h"
#include "detail/GraphicsZoomView.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/Position.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QPainter>
#include <QRubberBand>
#include <QScrollBar>
#include <QtEndian>

using namespace vemi;
using namespace TestPictures;

namespace {

const QString kStoredName = QStringLiteral("Stored panel.png");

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
    QByteArray png = encoded(filled(QSize(2, 2), Qt::gray));
    // Signature (8), IHDR length (4), "IHDR" (4), width (4), height (4).
    qToBigEndian(quint32(width), png.data() + 16);
    qToBigEndian(quint32(height), png.data() + 20);
    qToBigEndian(crc32(png.mid(12, 17)), png.data() + 29);
    return png;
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

std::shared_ptr<SchematicImage> schematic(const QByteArray& bytes, const QString& format = QStringLiteral("png"))
{
    auto image = std::make_shared<SchematicImage>();
    image->setName(kStoredName.toStdString());
    image->setFormat(format.toStdString());
    image->setImageData(std::vector<unsigned char>(bytes.cbegin(), bytes.cend()));
    return image;
}

// Large enough to be shown when stored.
QByteArray storedPicture()
{
    return encoded(distinctPicture(QSize(40, 30)));
}

// Pictures too large to show, padded above the size below which a stored
// schematic counts as none, and the size each declares; then an empty text
// for each further column.
void addOversizedRows(int columns)
{
    const auto add = [columns](const char* name, const QByteArray& bytes, const char* size) {
        QTestData& row = QTest::newRow(name) << bytes << QString::fromUtf8(size);
        for (int i = 0; i < columns; ++i)
            row << QString();
    };
    add("PNG declaring 60000 x 60000", padded(pngDeclaring(60000, 60000), 200), "60000 × 60000");
    add("one side over 20000", padded(pngDeclaring(20001, 8), 200), "20001 × 8");
    add("over 100 megapixels", padded(pngDeclaring(10001, 10000), 200), "10001 × 10000");
    add("GIF frame on a 25000 x 25000 screen", padded(gifFrameOnScreen(25000, 25000), 200), "25000 × 25000");
}

} // namespace

class tst_SchematicPane : public QObject, TemplateEditorFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { tearDown(); }

    void storedSchematic_data();
    void storedSchematic();
    void chosenFileIsShownAndStored_data();
    void chosenFileIsShownAndStored();
    void refusedChoiceKeepsTheStoredSchematic_data();
    void refusedChoiceKeepsTheStoredSchematic();
    void clearAsksFirst_data();
    void clearAsksFirst();
    void failedSaveIsShown();
    void overlayColoursAndNumber_data();
    void overlayColoursAndNumber();
    void overlayIsReplacedNotPiledUp();
    void areaIsCutFromTheBand_data();
    void areaIsCutFromTheBand();
    void noAreaIsTakenWithoutAShownPicture_data();
    void noAreaIsTakenWithoutAShownPicture();
    void wheelZoomsOnlyWithControl_data();
    void wheelZoomsOnlyWithControl();

private:
    void open(std::shared_ptr<SchematicImage> image)
    {
        m_template->setSchematicImage(std::move(image));
        TemplateEditorFixture::open(m_template);
    }
    void openDistinctPicture()
    {
        open(schematic(encoded(distinctPicture(QSize(1200, 900)))));
        showEditor();
    }
    void chooseFile(const QString& path)
    {
        m_widget->setFileChooser([path](QWidget*, const QString&, const QStringList&) { return QStringList{path}; });
    }
    void drag(QPoint from, QPoint to);
    QList<QGraphicsItem*> itemsOfType(int type) const;
    QSize shownPicture() const; // invalid when none is shown
    // The marks drawn over the picture; 0 when none are.
    int markCount() const { return marks() ? int(marks()->count()) : 0; }
    const CheckPointMarks* marks() const;

    std::shared_ptr<QCJobTemplate> m_template;
    SchematicGraphicsView* m_view = nullptr;
    CheckZoneEditor* m_editor = nullptr;
};

void tst_SchematicPane::init()
{
    setUp();
    m_view = child<SchematicGraphicsView>("schematicGraphicsView");
    m_editor = child<CheckZoneEditor>("checkZoneEditor");
    QVERIFY(m_view && m_editor);
    m_template = std::make_shared<QCJobTemplate>();
    m_template->setName("Door panel");
}

void tst_SchematicPane::drag(QPoint from, QPoint to)
{
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, m_view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(m_view->viewport(), &move);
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

QSize tst_SchematicPane::shownPicture() const
{
    const auto pictures = itemsOfType(QGraphicsPixmapItem::Type);
    if (pictures.size() > 1)
        return QSize(-2, -2);
    return pictures.isEmpty() ? QSize() : static_cast<QGraphicsPixmapItem*>(pictures.first())->pixmap().size();
}

const CheckPointMarks* tst_SchematicPane::marks() const
{
    const auto items = itemsOfType(CheckPointMarks::Type);
    return items.isEmpty() ? nullptr : qgraphicsitem_cast<const CheckPointMarks*>(items.first());
}

void tst_SchematicPane::storedSchematic_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shows"); // "picture", nothing, or what the notice in its place says
    QTest::addColumn<QString>("format");
    const QByteArray png = encoded(filled(QSize(3, 2), Qt::blue));
    addOversizedRows(1);
    QTest::newRow("damaged picture") << padded(encoded(filled(QSize(4, 4), Qt::red)).left(40), 200)
                                     << "cannot be read as a picture" << QString();
    QTest::newRow("100 bytes count as no picture") << padded(png, 100) << QString() << QString();
    QTest::newRow("101 bytes are decoded") << padded(png, 101) << "picture" << QString();
    // A path without a dot gave the whole path as format; the content decides.
    QTest::newRow("unknown stored format") << padded(png, 101) << "picture" << "panel";
}

// Opening such a template must not stop on a dialog: the pane says why it is empty.
void tst_SchematicPane::storedSchematic()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shows);
    QFETCH(QString, format);
    const bool notice = !shows.isEmpty() && shows != QLatin1String("picture");

    open(schematic(bytes, format.isEmpty() ? QStringLiteral("png") : format));
    emit m_editor->sgAddCheckpointToSchematic(0, 0, QRect(1, 1, 2, 1));

    QCOMPARE(shownPicture(), shows == QLatin1String("picture") ? QSize(3, 2) : QSize());
    // Areas are drawn, but not over a notice: they would point nowhere.
    QCOMPARE(markCount(), notice ? 0 : 1);
    const auto notices = itemsOfType(QGraphicsSimpleTextItem::Type);
    QCOMPARE(notices.size(), notice ? 1 : 0);
    if (notice) {
        const QString text = static_cast<QGraphicsSimpleTextItem*>(notices.first())->text();
        QVERIFY2(text.contains(shows) && text.contains(kStoredName), qPrintable(text));
    }
    // A stored picture, even one not shown, can be cleared.
    QCOMPARE(child<QAbstractButton>("clearSchematicButton")->isEnabled(), !shows.isEmpty());
    QCOMPARE(child<QLabel>("schematicNameLabel")->text(), kStoredName);
}

void tst_SchematicPane::chosenFileIsShownAndStored_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("pictureSize");
    const QByteArray small = encoded(filled(QSize(40, 30), Qt::red));
    QTest::newRow("exactly 10,000,000 bytes") << "limit.png" << padded(small, 10'000'000) << QSize(40, 30);
    QTest::newRow("20000 pixels wide") << "wide.png" << encoded(filled(QSize(20000, 2), Qt::red)) << QSize(20000, 2);
    QTest::newRow("content decides, not the name") << "really a png.jpg" << small << QSize(40, 30);
    QTest::newRow("JPEG") << "panel.JPG" << encoded(filled(QSize(16, 8), Qt::red), "JPEG") << QSize(16, 8);
}

// The file dialog opens on the desktop, later beside the file chosen last;
// a cancelled dialog changes nothing.
void tst_SchematicPane::chosenFileIsShownAndStored()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, pictureSize);
    open(schematic(storedPicture()));
    const QString path = m_store->folder() + '/' + fileName;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    QStringList folders;
    QStringList filters;
    QWidget* dialogParent = nullptr;
    m_widget->setFileChooser([&](QWidget* parent, const QString& startFolder, const QStringList& nameFilters) {
        dialogParent = parent;
        folders << startFolder;
        filters = nameFilters;
        const QString other = m_store->folder() + QStringLiteral("/other.png");
        return folders.size() == 1 ? QStringList{path, other} : QStringList();
    });
    const UnexpectedModals modals;

    click("browseSchematicButton");
    click("browseSchematicButton");

    QCOMPARE(modals.titles(), QStringList());
    QCOMPARE(bytesOf(*m_template->schematicImage()), bytes);
    QCOMPARE(QString::fromStdString(m_template->schematicImage()->name()), fileName);
    QCOMPARE(shownPicture(), pictureSize);
    QCOMPARE(child<QLabel>("schematicNameLabel")->text(), fileName);
    QCOMPARE(m_modified->count(), 1);
    QCOMPARE(QSettings().value(PellamKeys::SchematicImagePath).toString(), path);
    const QString desktop = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation).value(0);
    QCOMPARE(folders, (QStringList{desktop, QFileInfo(path).absolutePath()}));
    QCOMPARE(filters, (QStringList{"Image files (*.jpg *.jpeg *.png *.gif)", "All files (*.*)"}));
    QCOMPARE(dialogParent, static_cast<QWidget*>(m_widget.get()));
    // Opened again, the template shows the same picture, whatever the file was called.
    m_widget->reloadFromModel();
    QCOMPARE(shownPicture(), pictureSize);
}

void tst_SchematicPane::refusedChoiceKeepsTheStoredSchematic_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said"); // %1: the file's path
    QTest::addColumn<QString>("kind"); // of file; empty: a file of those bytes
    addOversizedRows(1);
    QTest::newRow("10,000,001 bytes") << padded(encoded(filled(QSize(4, 4), Qt::red)), 10'000'001)
                                      << " Cannot load chosen.png. Please limit image size to no more than 10 MB."
                                      << QString();
    QTest::newRow("not a picture") << QByteArray("just some text, not a picture").repeated(10)
                                   << "Cannot load %1.\nIt is not a picture." << QString();
    QTest::newRow("empty file") << QByteArray() << "Cannot load %1.\nThe file is empty." << QString();
    QTest::newRow("damaged picture") << QByteArray("\x89PNG\r\n\x1a\n").append(QByteArray(200, 'x'))
                                     << "Cannot load %1.\nThe picture is damaged." << QString();
    QTest::newRow("named pipe") << QByteArray() << "Cannot load %1.\nIt is not a regular file." << "pipe";
    QTest::newRow("folder") << QByteArray() << "Cannot load %1.\nIt is a folder, not a file." << "folder";
    QTest::newRow("file removed after choosing") << QByteArray() << "Cannot load %1.\nThe file does not exist."
                                                 << "missing";
}

// The picture shown and the one stored stay; the user hears which file failed and why.
void tst_SchematicPane::refusedChoiceKeepsTheStoredSchematic()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    QFETCH(QString, kind);
    const QByteArray storedBytes = storedPicture();
    open(schematic(storedBytes));
    const QString path = m_store->folder() + QStringLiteral("/chosen.png");
    std::unique_ptr<PipeWithDeadline> pipe;
    if (kind == "pipe") {
        pipe = std::make_unique<PipeWithDeadline>(path);
        QVERIFY(pipe->isValid());
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    chooseFile(path);

    QString text;
    ModalAnswer::clickInNextMessageBox(QMessageBox::Ok, &text);
    click("browseSchematicButton");

    if (pipe)
        QVERIFY2(!pipe->readerWasStuck(), "the editor waited for a writer on the pipe");
    QVERIFY2(text.contains(said.replace(QLatin1String("%1"), path)) && text.contains("Cannot load")
                 && text.contains("chosen.png"),
             qPrintable(text));
    QCOMPARE(bytesOf(*m_template->schematicImage()), storedBytes);
    QCOMPARE(QString::fromStdString(m_template->schematicImage()->name()), kStoredName);
    QCOMPARE(shownPicture(), QSize(40, 30));
    QCOMPARE(m_modified->count(), 0);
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
    open(schematic(storedBytes));
    const bool cleared = answer == QMessageBox::Yes;

    QString text;
    if (answer) {
        ModalAnswer::clickInNextMessageBox(QMessageBox::StandardButton(answer), &text);
    } else {
        ModalAnswer::actOnNextModal([&text](QWidget* modal) {
            text = static_cast<QMessageBox*>(modal)->text();
            QTest::keyClick(modal, Qt::Key_Return);
        });
    }
    click("clearSchematicButton");

    QCOMPARE(text, QStringLiteral("Are you sure you want to clear the schematic image?"));
    QCOMPARE(bytesOf(*m_template->schematicImage()), cleared ? QByteArray() : storedBytes);
    QCOMPARE(QString::fromStdString(m_template->schematicImage()->name()), kStoredName);
    QCOMPARE(shownPicture(), cleared ? QSize() : QSize(40, 30));
    QCOMPARE(child<QLabel>("schematicNameLabel")->text(), cleared ? QString() : kStoredName);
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
    QTest::newRow("couple 12 starts again") << 12 << QColor(Qt::red) << QColor(Qt::white);
    QTest::newRow("couple 13 like couple 1") << 13 << QColor(Qt::green) << QColor(Qt::black);
}

// Drawn over the picture: the disc's middle has the circle's colour, the
// middle of the area the picture's grey under a translucent blue, and the
// number's strokes its colour (its box holds no circle colour beyond the disc).
void tst_SchematicPane::overlayColoursAndNumber()
{
    QFETCH(int, ordinal);
    QFETCH(QColor, circle);
    QFETCH(QColor, number);
    open(schematic(encoded(filled(QSize(300, 200), Qt::gray))));

    emit m_editor->sgAddCheckpointToSchematic(6, ordinal, QRect(120, 85, 40, 30));

    QCOMPARE(markCount(), 1);
    QCOMPARE(marks()->at(0).cpIndex, 6);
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
// another picture, or a cropped one, empties it too.
void tst_SchematicPane::overlayIsReplacedNotPiledUp()
{
    open(schematic(encoded(filled(QSize(300, 200), Qt::gray))));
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
    QCOMPARE(shownPicture(), QSize(300, 200));
    emit m_editor->sgAddCheckpointToSchematic(0, 0, QRect(10, 10, 20, 20));
    QCOMPARE(markCount(), 1);

    // Crop puts what the view shows in place of the picture; areas are drawn
    // on it, and taken from it, as on any picture.
    click("cropSchematicButton");
    QVERIFY(shownPicture().isValid() && shownPicture() != QSize(300, 200));
    QVERIFY(!m_view->findChild<QRubberBand*>()->isHidden());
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
    QTest::addColumn<bool>("bandShown");
    QTest::newRow("after Clear schematic") << "cleared" << false;
    QTest::newRow("stored picture that cannot be shown") << "unreadable" << false;
    QTest::newRow("picture of a read-only template") << "read-only" << false;
    QTest::newRow("a press without a drag leaves an empty band") << "empty band" << true;
    // It would take an area of the new picture that the user never chose.
    QTest::newRow("a band drawn on the previous picture") << "another picture" << true;
}

// Regression: a blank cut-out replaced the checkpoint's stored area, and the
// band came back on an empty pane.
void tst_SchematicPane::noAreaIsTakenWithoutAShownPicture()
{
    QFETCH(QString, situation);
    QFETCH(bool, bandShown);
    if (situation == "unreadable") {
        open(schematic(padded(storedPicture().left(40), 200)));
        showEditor();
    } else {
        m_widget->setReadOnly(situation == "read-only");
        openDistinctPicture();
    }
    if (situation == "cleared") {
        ModalAnswer::clickInNextMessageBox(QMessageBox::Yes);
        click("clearSchematicButton");
    }
    const auto checkPoint = m_model->addCheckPoint("Handle");
    m_model->setCheckPointImage(0, QPixmap::fromImage(filled(QSize(20, 10), Qt::red)), QRect(5, 6, 20, 10));
    const QByteArray area = bytesOf(*checkPoint->schematicImage());
    if (situation == "empty band")
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    else
        drag(QPoint(40, 40), QPoint(80, 70));
    if (situation == "another picture")
        open(schematic(storedPicture()));
    QCOMPARE(m_view->findChild<QRubberBand*>()->isVisible(), bandShown);
    QSignalSpy savable(m_model.get(), &QCJobTemplateModel::sgSetTemplateSavable);

    emit m_editor->sgGrabRubberBandedArea(0);

    QCOMPARE(bytesOf(*checkPoint->schematicImage()), area);
    QCOMPARE(QRect(checkPoint->position()->x(), checkPoint->position()->y(), checkPoint->size()->width(),
                   checkPoint->size()->height()),
             QRect(5, 6, 20, 10));
    QCOMPARE(savable.count(), 0);
    QCOMPARE(m_view->findChild<QRubberBand*>()->isVisible(), bandShown);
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
