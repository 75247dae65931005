/*
 * Tests the schematic editor against a generated picture in which each pixel encodes its own
 * coordinates, so the part of the picture any cut-out or thumbnail came from can be read back from
 * its top-left pixel. Each test starts from init, which stores that picture in a template and
 * gives its four checkpoints 20 × 20 areas along y = 300. It then opens the template in the editor
 * and focuses the schematic view. The tests send wheel, key, mouse and drop events to the view and
 * to the row list. They then check areas, cut-outs, the undo stack, the highlighted mark and the
 * zoom, which is read back from the view's transform.
 */
#include "tests/common/CheckListText.h"
#include "tests/common/MouseDrag.h"
#include "tests/common/TemplateBuilders.h"
#include "tests/common/TemplateEditorFixture.h"
#include "tests/common/TestMain.h"
#include "tests/common/TestPictures.h"

#include "checkpoints/CheckZoneListItem.h"
#include "checkpoints/SchematicGraphicsView.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/Position.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "model/TemplateHistory.h"

#include <QMimeData>
#include <QUndoStack>

using namespace vemi;
using namespace TemplateBuilders;
using namespace TestPictures;

namespace {

// Size of the generated picture; every scene coordinate in the tests is a pixel of it.
const QSize kPicture(1200, 900);

// Every pixel tells where it is: red and green the place in its 256-pixel block, blue the block.
QImage whereAmIPicture()
{
    QImage image(kPicture, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
    return image;
}

// Where the top-left pixel of a cut-out came from in the picture.
QPoint originOf(const QImage& image)
{
    const QRgb pixel = image.pixel(0, 0);
    // Inverts the encoding: (44, 88, 18) gives x = 44 + 1 * 256 = 300 and y = 88 + 2 * 256 = 600.
    return QPoint(qRed(pixel) + (qBlue(pixel) / 16) * 256, qGreen(pixel) + (qBlue(pixel) % 16) * 256);
}

QPoint originOf(const CheckPoint& checkPoint)
{
    const auto& bytes = checkPoint.schematicImage()->imageData();
    // The checkpoint's stored cut-out is PNG bytes, decoded here before its origin is read.
    return originOf(QImage::fromData(bytes.data(), int(bytes.size()), "PNG"));
}

QRect areaOf(const CheckPoint& checkPoint)
{
    return QRect(checkPoint.position()->x(), checkPoint.position()->y(), checkPoint.size()->width(),
                 checkPoint.size()->height());
}

} // namespace

// The schematic worked as in a labelling tool: zoom, areas, marks picked and moved, rows dragged.
class tst_SchematicEditing : public QObject, public TemplateEditorFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        // The fixture is set up before the template is built, because the template is handed to
        // its model.
        setUp();
        m_template = PropertyFixtures::named<QCJobTemplate>("Door Panel");
        const QByteArray png = encoded(whereAmIPicture());
        m_template->schematicImage()->setImageData(std::vector<unsigned char>(png.cbegin(), png.cend()));
        m_template->schematicImage()->setName("door.png");
        m_template->schematicImage()->setFormat("png");
        // Three rows holding four checkpoints: row 0 is P0, row 1 is the couple A with P1 and P2,
        // and row 2 is P3. Checkpoint indices therefore run 0 to 3 while rows run 0 to 2.
        m_template->setCheckListItems(checkList("P0, A[P1 P2], P3"));
        m_model->setJobTemplate(m_template);
        for (int i = 0; i < 4; ++i)
            giveArea(*pointAt(i), pngBytes(QSize(20, 20), Qt::gray), QRect(100 + 200 * i, 300, 20, 20));
        open(m_template);
        m_model->notifyMeasurementConfigLoaded();
        showEditor();
        m_view = child<SchematicGraphicsView>("schematicGraphicsView");
        // The key-driven tests and the Tab walk start from an active window with the view focused.
        QApplication::setActiveWindow(m_widget.get());
        m_view->setFocus();
    }
    void cleanup() { tearDown(); }

    // Each step is a wheel notch (±120, "s" for Shift too) or a key pressed with Ctrl.
    void zoomStepsAndLimits_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<double>("expected"); // 0: fitted
        QTest::newRow("a Ctrl + wheel notch in") << "120" << 1.2;
        // Twenty notches of ×1.2 would reach about 38, so the zoom stops at the 16.0 limit. Thirty
        // notches out would fall below 0.005, so the zoom stops at 0.05.
        QTest::newRow("no further in than 1600 %") << QString("120 ").repeated(20) << 16.0;
        QTest::newRow("no further out than 5 %") << QString("-120 ").repeated(30) << 0.05;
        QTest::newRow("Ctrl + Shift + wheel does not zoom") << "120s" << 1.0;
        QTest::newRow("Ctrl++ twice") << "+ +" << 1.44;
        QTest::newRow("Ctrl+- undoes Ctrl++") << "+ -" << 1.0;
        QTest::newRow("Ctrl+0 fits") << "0" << 0.0;
    }
    void zoomStepsAndLimits()
    {
        QFETCH(QString, steps);
        QFETCH(double, expected);
        // The fitted zoom is the smaller ratio: a 600 × 600 viewport gives min(0.5, 0.667) = 0.5.
        const double fitted = std::min(m_view->viewport()->width() / 1200.0, m_view->viewport()->height() / 900.0);
        QCOMPARE(zoom(), fitted); // a large picture opens fitted
        // Ctrl+1 sets 100 %, so every row's steps start from 1.0.
        QTest::keyClick(m_view, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(zoom(), 1.0);
        for (const QString& step : steps.split(' ', Qt::SkipEmptyParts)) {
            // A one-character step is a Ctrl key ("+", "-" or "0"). Anything longer is a wheel
            // delta, and "120s" becomes delta 120 with Shift held.
            if (step.size() == 1)
                QTest::keyClick(m_view, step[0].toLatin1(), Qt::ControlModifier);
            else
                wheel(QString(step).remove('s').toInt(), step.endsWith('s'));
        }
        // The expected value 0 stands for the fitted zoom, which depends on the viewport and so
        // cannot be written into the data.
        if (expected == 0)
            expected = fitted;
        // A tolerance is used because repeated products such as 1.2 * 1.2 need not equal 1.44
        // exactly.
        QVERIFY2(qAbs(zoom() - expected) < 1e-9, qPrintable(QString::number(zoom())));
        // The label shows the rounded percentage, for example 1.44 as "144 %".
        QCOMPARE(child<QLabel>("schematicZoomLabel")->text(), QStringLiteral("%1 %").arg(qRound(zoom() * 100)));
    }

    void wheelZoomKeepsThePointUnderTheMouse()
    {
        QTest::keyClick(m_view, Qt::Key_1, Qt::ControlModifier);
        const QPoint mouse(120, 90);
        const QPointF before = m_view->mapToScene(mouse);
        wheel(120, false, mouse);
        // Allows up to one screen pixel of rounding on each axis.
        QVERIFY((m_view->mapToScene(mouse) - before).manhattanLength() < 2);
    }

    void areaIsTheSamePartOfThePictureAtAnyZoom_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("50 %") << 0.5;
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("200 %") << 2.0;
    }
    void areaIsTheSamePartOfThePictureAtAnyZoom()
    {
        QFETCH(double, scale);
        m_view->setTransform(QTransform::fromScale(scale, scale));
        m_view->centerOn(210, 160);
        // 20 picture pixels from (200, 150), however many screen pixels that is.
        const QPoint from = m_view->mapFromScene(QPointF(200, 150));
        // The end pixel is inclusive, so at 200 % the start is moved 39 screen pixels, spanning 40
        // screen pixels, which is 20 picture pixels.
        drag(from, from + QPoint(qRound(20 * scale) - 1, qRound(20 * scale) - 1));
        // Row 2 holds checkpoint 3 (P3), which is why the area is checked on pointAt(3).
        selectRow(2);

        click("addImageButton");

        QCOMPARE(areaOf(*pointAt(3)), QRect(200, 150, 20, 20));
        QCOMPARE(originOf(*pointAt(3)), QPoint(200, 150));
        QCOMPARE(m_modified->count(), 1);
    }

    void markAndRowSelectEachOther()
    {
        m_view->centerOn(500, 310);
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, m_view->mapFromScene(QPointF(510, 310)));
        auto* list = child<QListWidget>("checkZoneListWidget");
        QCOMPARE(list->currentRow(), 1); // the couple holding checkpoint 2
        QCOMPARE(highlighted(), 2);

        selectRow(2);
        QCOMPARE(highlighted(), 3);
        QVERIFY(m_view->mapToScene(m_view->viewport()->rect()).boundingRect().contains(QRectF(700, 300, 20, 20)));

        QTest::mouseClick(list->itemWidget(list->item(0))->findChild<QLineEdit*>(), Qt::LeftButton);
        QCOMPARE(highlighted(), 0); // a click into a row's name chooses the row too
    }

    void areaMovesWithTheMouseAndTheKeysAsOneStepEachInsideThePicture()
    {
        QTest::keyClick(m_view, Qt::Key_1, Qt::ControlModifier);
        m_view->centerOn(110, 310);
        QUndoStack* history = m_model->history().stackOf(m_template);
        const int steps = history->count();
        // (105, 305) lies inside checkpoint 0's area at (100..120, 300..320).
        const QPoint grip = m_view->mapFromScene(QPointF(105, 305));
        // At 100 % a 30, 20 screen drag moves the area by 30, 20 picture pixels, and the drag adds
        // one undo step.
        drag(grip, grip + QPoint(30, 20));
        QCOMPARE(areaOf(*pointAt(0)), QRect(130, 320, 20, 20));
        QCOMPARE(originOf(*pointAt(0)), QPoint(130, 320));
        QCOMPARE(thumbnailOrigin(0), QPoint(130, 320));
        QCOMPARE(history->count(), steps + 1);

        for (int i = 0; i < 3; ++i)
            QTest::keyClick(m_view, Qt::Key_Right);
        // A plain arrow moves 1 pixel and Shift+arrow moves 10: 130 + 3 = 133 and 320 + 10 = 330.
        // All four presses together add a single undo step.
        QTest::keyClick(m_view, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(areaOf(*pointAt(0)), QRect(133, 330, 20, 20));
        QCOMPARE(originOf(*pointAt(0)), QPoint(133, 330));
        QCOMPARE(history->count(), steps + 2);

        history->undo();
        QCOMPARE(areaOf(*pointAt(0)), QRect(130, 320, 20, 20));
        history->undo();
        QCOMPARE(areaOf(*pointAt(0)), QRect(100, 300, 20, 20));
        selectRow(0);
        // 12 × 10 pixels to the left of x = 100 would end at −20, which is clamped to the picture
        // edge at 0.
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(m_view, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(areaOf(*pointAt(0)), QRect(0, 300, 20, 20)); // kept inside the picture
    }

    // Zoomed out the marks are drawn into a copy of the picture; what a mark leaves shows the picture again.
    void movedMarkLeavesThePictureBehind_data()
    {
        QTest::addColumn<char>("zoomKey");
        QTest::newRow("48 %, drawn into the picture") << '-';
        QTest::newRow("207 %, drawn over it") << '+';
    }
    void movedMarkLeavesThePictureBehind()
    {
        QFETCH(char, zoomKey);
        QTest::keyClick(m_view, Qt::Key_1, Qt::ControlModifier);
        // Four Ctrl+- give 1 / 1.2⁴ ≈ 0.48, and four Ctrl++ give 1.2⁴ ≈ 2.07.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(m_view, zoomKey, Qt::ControlModifier);
        m_view->centerOn(130, 310);
        QCOMPARE(tintAt(QPointF(110, 310)), true);
        selectRow(0);
        // Clicking the row in selectRow moves the focus to the list, so it is put back on the view
        // for the arrow keys.
        m_view->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(m_view, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(tintAt(QPointF(110, 310)), false);
        QCOMPARE(tintAt(QPointF(140, 310)), true);
    }

    // Each widget that Tab reaches draws itself otherwise while it has the focus.
    void everyTabStopShowsTheFocus()
    {
        QStringList unseen;
        m_view->setFocus(Qt::TabFocusReason);
        QWidget* first = QApplication::focusWidget();
        // The walk is capped at 60 stops in case Tab never comes back to the first widget.
        for (int stop = 0; stop < 60; ++stop) {
            QWidget* focused = QApplication::focusWidget();
            if (stop > 0 && focused == first)
                break;
            const QImage withFocus = focused->grab().toImage();
            // A grab taken with the focus elsewhere that matches the grab taken with focus means
            // the widget draws no visible focus.
            m_widget->setFocus();
            if (focused->grab().toImage() == withFocus)
                unseen << QStringLiteral("%1 %2").arg(focused->metaObject()->className(), focused->objectName());
            // The focus is restored so that Tab advances from this widget, not from the parent.
            focused->setFocus(Qt::TabFocusReason);
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(", ")));
    }

    void longPictureNameIsCutInTheMiddle()
    {
        const QString longName = QString("door-panel-left-front-").repeated(8) + "trim.png";
        m_template->schematicImage()->setName(longName.toStdString());
        open(m_template);
        auto* label = child<QLabel>("schematicNameLabel");
        // U+2026 is the ellipsis. A name that still ends in "trim.png" proves the cut was made in
        // the middle, not at the end.
        QVERIFY2(label->text().endsWith("trim.png") && label->text().contains(QChar(0x2026)), qPrintable(label->text()));
        QCOMPARE(label->toolTip(), longName);
    }

    // A drag whose release never came (a dialog took the mouse) leaves no trace in the next one.
    void dragAfterALostReleaseStartsAfresh()
    {
        QTest::keyClick(m_view, Qt::Key_1, Qt::ControlModifier);
        m_view->centerOn(400, 310);
        const QPoint first = m_view->mapFromScene(QPointF(305, 305));
        // The press lands inside checkpoint 1's area, and the move is sent with the left button
        // held but no release ever follows.
        QTest::mousePress(m_view->viewport(), Qt::LeftButton, {}, first);
        QMouseEvent move(QEvent::MouseMove, first + QPoint(10, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_view->viewport(), &move);
        const QPoint grip = m_view->mapFromScene(QPointF(505, 305));
        // A fresh drag on checkpoint 2 must move only that area, by exactly its own 20 pixels.
        drag(grip, grip + QPoint(0, 20));
        QCOMPARE(areaOf(*pointAt(2)), QRect(500, 320, 20, 20));
    }

    void rowsMoveByDragAndDrop_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("onto");
        QTest::addColumn<bool>("lowerHalf");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first row onto the last one's lower half") << 0 << 2 << true << "A[P1<CP1> P2<CP2>], P3, P0";
        QTest::newRow("a couple to the top, as one row") << 1 << 0 << false << "A[P1<CP1> P2<CP2>], P0, P3";
        QTest::newRow("onto itself: nothing") << 1 << 1 << true << "P0, A[P1<CP1> P2<CP2>], P3";
    }
    void rowsMoveByDragAndDrop()
    {
        QFETCH(int, from);
        QFETCH(int, onto);
        QFETCH(bool, lowerHalf);
        QFETCH(QString, expected);
        const QString before = checkListText(*m_template);
        auto* list = child<QListWidget>("checkZoneListWidget");
        selectRow(from);
        const QRect target = list->visualItemRect(list->item(onto));
        // Builds the same MIME data the list would build for dragging its current row.
        std::unique_ptr<QMimeData> rows(list->model()->mimeData({list->currentIndex()}));
        // Five pixels below the centre hits the row's lower half, while five pixels in from the
        // top-left hits its upper half.
        const QPoint at = lowerHalf ? target.center() + QPoint(0, 5) : target.topLeft() + QPoint(5, 5);
        // The enter and drop events are sent directly instead of running a real drag, and the list
        // must accept the enter before the drop is delivered.
        QDragEnterEvent enter(at, Qt::MoveAction, rows.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        QDropEvent drop(at, Qt::MoveAction, rows.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &drop);

        QCOMPARE(checkListText(*m_template), expected);
        // A move is a single undo step, so one undo must restore the previous order.
        m_model->history().stackOf(m_template)->undo();
        QCOMPARE(checkListText(*m_template), before);
    }

    void arrowKeysMoveTheOneChosenRow()
    {
        auto* list = child<QListWidget>("checkZoneListWidget");
        selectRow(0);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(highlighted(), 1);
        int framed = 0;
        for (const auto* item : list->findChildren<CheckZoneListItem*>())
            framed += item->isSelected() ? 1 : 0;
        QCOMPARE(framed, 1);
        // Delete removes row 1, the couple, taking P1 and P2 with it.
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(checkListText(*m_template), QStringLiteral("P0, P3"));
    }

private:
    // The index counts checkpoints across rows, so the couple's two members are indices 1 and 2.
    std::shared_ptr<CheckPoint> pointAt(int index) const { return m_model->checkPointAt(index); }
    // Scaling is uniform here, so the horizontal scale is the zoom.
    double zoom() const { return m_view->transform().m11(); }
    // Where the thumbnail shown in a row came from in the picture.
    QPoint thumbnailOrigin(int row) const
    {
        auto* list = child<QListWidget>("checkZoneListWidget");
        auto* thumbnail = list->itemWidget(list->item(row))->findChild<QGraphicsView*>("checkZoneGraphicsView");
        const auto items = thumbnail->scene()->items();
        // (-1, -1) means the thumbnail's scene is empty. Otherwise the first item is taken as the
        // pixmap of the cut-out.
        return items.isEmpty() ? QPoint(-1, -1)
                               : originOf(qgraphicsitem_cast<QGraphicsPixmapItem*>(items.first())->pixmap().toImage());
    }
    int highlighted() const
    {
        for (QGraphicsItem* item : m_view->scene()->items()) {
            if (const auto* marks = qgraphicsitem_cast<const CheckPointMarks*>(item))
                return marks->highlighted();
        }
        // −2 means the scene holds no marks item at all.
        return -2;
    }
    // Whether the view shows the picture tinted (under a mark) at scenePos.
    bool tintAt(QPointF scenePos)
    {
        const QColor shown = m_view->viewport()->grab().toImage().pixelColor(m_view->mapFromScene(scenePos));
        const QColor own = whereAmIPicture().pixelColor(scenePos.toPoint());
        // An untinted pixel such as (44, 88, 18) shown as (44, 88, 18) gives a difference of 0,
        // and only a total above 12 counts as a tint.
        return qAbs(shown.red() - own.red()) + qAbs(shown.green() - own.green()) + qAbs(shown.blue() - own.blue()) > 12;
    }
    void wheel(int delta, bool shift, QPoint at = QPoint(50, 50))
    {
        // Ctrl is always held, because a wheel without it is not one of the zoom steps tested
        // here.
        const Qt::KeyboardModifiers modifiers = Qt::ControlModifier | (shift ? Qt::ShiftModifier : Qt::NoModifier);
        QWheelEvent event(at, m_view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view->viewport(), &event);
    }
    void drag(QPoint from, QPoint to) { dragWithLeftButton(m_view->viewport(), from, to); }
    void selectRow(int row)
    {
        auto* list = child<QListWidget>("checkZoneListWidget");
        // The row is made current before it is clicked, three pixels inside its top-left corner,
        // so the list's own click handling also runs.
        list->setCurrentRow(row);
        const QPoint inRow = list->visualItemRect(list->item(row)).topLeft() + QPoint(3, 3);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, inRow);
    }

    std::shared_ptr<QCJobTemplate> m_template;
    SchematicGraphicsView* m_view = nullptr;
};

QC_TEST_MAIN(tst_SchematicEditing)
#include "tst_schematicediting.moc"
