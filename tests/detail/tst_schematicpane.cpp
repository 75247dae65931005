#include "tests/common/ModalAnswer.h"
#include "tests/common/MouseDrag.h"
#include "tests/common/PipeWithDeadline.h"
#include "tests/common/TemplateEditorFixture.h"
#include "tests/common/TestMain.h"
#include "tests/common/TestPictures.h"
#include "tests/common/WrittenFile.h"

#include "checkpoints/CheckZoneEditor.h"
#include "checkpoints/SchematicGraphicsView.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/SchematicImage.h"


using namespace vemi;
using namespace TestPictures;

namespace {

const QString kStoredName = QStringLiteral("Stored panel.png");

// Pads a picture to an exact length: decoders ignore what follows its end.
QByteArray padded(QByteArray bytes, int length)
{
    bytes.append(QByteArray(length - bytes.size(), '\0'));
    return bytes;
}

// A 1 × 1 GIF frame on a logical screen of another size.
QByteArray gifFrameOnScreen(int width, int height)
{
    QByteArray gif("GIF89a");
    for (const int side : {width, height})
        gif.append(char(side & 0xFF)).append(char(side >> 8));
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

// Pictures too large to show (padded past the 100 bytes that count as none), with their sizes.
void addOversizedRows()
{
    QTest::newRow("PNG over 20000 pixels wide") << padded(encoded(filled(QSize(20001, 2), Qt::red)), 200)
                                                << "20001 × 2" << QString();
    // Qt's GIF decoder reports the frame's size but paints on a canvas the size of the screen.
    QTest::newRow("GIF frame on a screen over 100 megapixels") << padded(gifFrameOnScreen(10001, 10000), 200)
                                                               << "10001 × 10000" << QString();
}

} // namespace

class tst_SchematicPane : public QObject, TemplateEditorFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        setUp();
        m_view = child<SchematicGraphicsView>("schematicGraphicsView");
        m_editor = child<CheckZoneEditor>("checkZoneEditor");
        m_template = std::make_shared<QCJobTemplate>();
        m_template->setName("Door panel");
    }
    void cleanup() { tearDown(); }

    void storedSchematic_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shows"); // "picture", nothing, or what the notice in its place says
        QTest::addColumn<QString>("format");
        const QByteArray png = encoded(filled(QSize(3, 2), Qt::blue));
        addOversizedRows();
        QTest::newRow("damaged picture") << padded(encoded(filled(QSize(4, 4), Qt::red)).left(40), 200)
                                         << "cannot be read as a picture" << QString();
        QTest::newRow("100 bytes count as no picture") << padded(png, 100) << QString() << QString();
        // A path without a dot gave the whole path as format; the content decides.
        QTest::newRow("101 bytes of an unknown stored format are decoded") << padded(png, 101) << "picture" << "panel";
    }

    // Opening such a template must not stop on a dialog: the pane says why it is empty.
    void storedSchematic()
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
        QString text; // of the notices
        for (QGraphicsItem* item : itemsOfType(QGraphicsSimpleTextItem::Type))
            text += static_cast<QGraphicsSimpleTextItem*>(item)->text();
        QVERIFY2(notice ? text.contains(shows) && text.contains(kStoredName) : text.isEmpty(), qPrintable(text));
        // A stored picture, even one not shown, can be cleared.
        QCOMPARE(child<QAbstractButton>("clearSchematicButton")->isEnabled(), !shows.isEmpty());
    }

    void chosenFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said"); // %1: the file's path; empty: the picture is taken
        QTest::addColumn<QString>("kind"); // of file; empty: a file of those bytes
        const QByteArray small = encoded(filled(QSize(40, 30), Qt::red));
        QTest::newRow("exactly 10,000,000 bytes") << padded(small, 10'000'000) << QString() << QString();
        QTest::newRow("20000 pixels wide") << encoded(filled(QSize(20000, 2), Qt::red)) << QString() << QString();
        addOversizedRows();
        QTest::newRow("10,000,001 bytes") << padded(small, 10'000'001)
                                          << " Cannot load chosen.jpg. Please limit image size to no more than 10 MB."
                                          << QString();
        QTest::newRow("damaged picture") << QByteArray("\x89PNG\r\n\x1a\n").append(QByteArray(200, 'x'))
                                         << "Cannot load %1.\nThe picture is damaged." << QString();
        QTest::newRow("named pipe") << QByteArray() << "Cannot load %1.\nIt is not a regular file." << "pipe";
    }

    // A refused file leaves the stored picture, and the user hears which file failed and why.
    void chosenFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        QFETCH(QString, kind);
        const bool refused = !said.isEmpty();
        const QByteArray storedBytes = encoded(filled(QSize(40, 30), Qt::blue));
        open(schematic(storedBytes));
        const QString path = m_store->folder() + QStringLiteral("/chosen.jpg");
        std::unique_ptr<PipeWithDeadline> pipe;
        if (kind == "pipe") {
            pipe = std::make_unique<PipeWithDeadline>(path);
            QVERIFY(pipe->isValid());
        } else {
            QVERIFY(writeFile(path, bytes));
        }
        QStringList folders;
        m_widget->setFileChooser([&](QWidget*, const QString& startFolder, const QStringList&) {
            folders << startFolder;
            return folders.size() == 1 ? QStringList{path, m_store->folder() + QStringLiteral("/other.png")}
                                       : QStringList();
        });

        QString text; // an unexpected box is answered too, and fails the row
        ModalAnswer::clickInNextMessageBox(QMessageBox::Ok, &text);
        click("browseSchematicButton");
        click("browseSchematicButton");

        if (pipe)
            QVERIFY2(!pipe->readerWasStuck(), "the editor waited for a writer on the pipe");
        QVERIFY2(refused ? text.contains(said.replace(QLatin1String("%1"), path)) : text.isEmpty(), qPrintable(text));
        QCOMPARE(bytesOf(*m_template->schematicImage()), refused ? storedBytes : bytes);
        const QSize shown = refused ? QSize(40, 30) : QImage::fromData(bytes).size();
        QCOMPARE(shownPicture(), shown);
        QCOMPARE(m_modified->count(), refused ? 0 : 1);
        if (refused)
            return;
        const QString desktop = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation).value(0);
        QCOMPARE(folders, (QStringList{desktop, QFileInfo(path).absolutePath()}));
    }

    // Clearing stores the template at once: one Return must not do it.
    void clearAsksFirst()
    {
        const QByteArray storedBytes = encoded(filled(QSize(40, 30), Qt::blue));
        open(schematic(storedBytes));

        ModalAnswer::actOnNextModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
        click("clearSchematicButton");

        QCOMPARE(bytesOf(*m_template->schematicImage()), storedBytes);
        QCOMPARE(m_modified->count(), 0);
    }

    void failedSaveIsShown()
    {
        open(nullptr);
        QString text;
        ModalAnswer::clickInNextMessageBox(QMessageBox::Ok, &text);
        emit m_model->sgTemplateSaveFailed(QStringLiteral("database is read-only: /tmp/store.sqlite"));
        QVERIFY2(text.contains("database is read-only: /tmp/store.sqlite"), qPrintable(text));
    }

    void overlayIsReplacedNotPiledUp()
    {
        open(schematic(encoded(filled(QSize(300, 200), Qt::gray))));
        emit m_editor->sgAddCheckpointToSchematic(0, 0, QRect(10, 10, 20, 20));
        emit m_editor->sgAddCheckpointToSchematic(1, 1, QRect(60, 10, 20, 20));
        // A redraw drops the marks it does not reach and gives the others their new number and place.
        for (const QRect& place : {QRect(10, 10, 20, 20), QRect(30, 40, 20, 20)}) {
            emit m_editor->sgRefreshCheckPointLayer();
            emit m_editor->sgAddCheckpointToSchematic(4, 0, place);
            // A checkpoint without an area has no place on the picture.
            emit m_editor->sgAddCheckpointToSchematic(5, 1, QRect(0, 0, 0, 0));
            emit m_editor->sgCheckPointLayerPublished();
        }
        QCOMPARE(markCount(), 1);
        QCOMPARE(marks()->at(0).cpIndex, 4);
        QCOMPARE(marks()->markAt(QPointF(35, 45)), 0);
        QCOMPARE(marks()->markAt(QPointF(15, 15)), -1);

        // Crop puts what the view shows in place of the picture; areas are drawn on it as on any.
        click("cropSchematicButton");
        QVERIFY(shownPicture().isValid() && shownPicture() != QSize(300, 200));
        QVERIFY(!m_view->findChild<QRubberBand*>()->isHidden());
        QCOMPARE(m_modified->count(), 1);
        emit m_editor->sgAddCheckpointToSchematic(0, 0, QRect(10, 10, 20, 20));
        QCOMPARE(markCount(), 1);
    }

    void noAreaIsTakenWithoutAShownPicture_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("bandShown");
        QTest::newRow("after Clear schematic") << "cleared" << false;
        QTest::newRow("picture of a read-only template") << "read-only" << false;
        QTest::newRow("a press without a drag leaves an empty band") << "empty band" << true;
        // It would take an area of the new picture that the user never chose.
        QTest::newRow("a band drawn on the previous picture") << "another picture" << true;
    }

    // Regression: a blank cut-out replaced the checkpoint's stored area.
    void noAreaIsTakenWithoutAShownPicture()
    {
        QFETCH(QString, situation);
        QFETCH(bool, bandShown);
        m_widget->setReadOnly(situation == "read-only");
        open(schematic(encoded(filled(QSize(1200, 900), Qt::gray))));
        showEditor();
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
            dragWithLeftButton(m_view->viewport(), QPoint(40, 40), QPoint(80, 70));
        if (situation == "another picture")
            open(schematic(encoded(filled(QSize(40, 30), Qt::blue))));
        QSignalSpy savable(m_model.get(), &QCJobTemplateModel::sgSetTemplateSavable);

        emit m_editor->sgGrabRubberBandedArea(0);

        QCOMPARE(bytesOf(*checkPoint->schematicImage()), area);
        QCOMPARE(savable.count(), 0);
        QCOMPARE(m_view->findChild<QRubberBand*>()->isVisible(), bandShown);
    }

private:
    void open(std::shared_ptr<SchematicImage> image)
    {
        m_template->setSchematicImage(std::move(image));
        TemplateEditorFixture::open(m_template);
    }

    QList<QGraphicsItem*> itemsOfType(int type) const
    {
        QList<QGraphicsItem*> result;
        for (QGraphicsItem* item : m_view->scene()->items()) {
            if (item->type() == type)
                result << item;
        }
        return result;
    }

    QSize shownPicture() const
    {
        const auto pictures = itemsOfType(QGraphicsPixmapItem::Type); // more than one: piled up
        return pictures.size() != 1 ? QSize() : static_cast<QGraphicsPixmapItem*>(pictures.first())->pixmap().size();
    }
    int markCount() const { return marks() ? int(marks()->count()) : 0; }

    const CheckPointMarks* marks() const
    {
        const auto items = itemsOfType(CheckPointMarks::Type);
        return items.isEmpty() ? nullptr : qgraphicsitem_cast<const CheckPointMarks*>(items.first());
    }

    std::shared_ptr<QCJobTemplate> m_template;
    SchematicGraphicsView* m_view = nullptr;
    CheckZoneEditor* m_editor = nullptr;
};

QC_TEST_MAIN(tst_SchematicPane)
#include "tst_schematicpane.moc"
