/*
 * Checks that SchematicGraphicsView follows a mouse drag with a band rectangle. A press, moves
 * with the button held and a release set the rectangle that bandTopLeft and bandSize report, and
 * resetBand clears it again. moveMouse sends raw move events, so the held buttons are exactly the
 * ones given and not whatever QTest last pressed.
 */
#include "tests/common/TestMain.h"

#include "checkpoints/SchematicGraphicsView.h"

#include <QGraphicsScene>
#include <QMouseEvent>
#include <QRubberBand>

using Points = QVector<QPoint>;

namespace {

// A move with the buttons held, whatever QTest remembers of earlier presses.
void moveMouse(QWidget* viewport, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}

} // namespace

class tst_SchematicGraphicsView : public QObject
{
    Q_OBJECT

private slots:
    void dragGivesSelectionAndBand_data();
    void dragGivesSelectionAndBand();
};

// The band includes both end points. For example, from (20,150) to (60,120) the top-left is
// (20,120), the width 60-20+1 = 41 and the height 150-120+1 = 31. The tall drag would be 271 high
// but is capped at 55, and a press without a move gives 0 x 0.
void tst_SchematicGraphicsView::dragGivesSelectionAndBand_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<Points>("moves");
    QTest::addColumn<QRect>("band");
    const int left = Qt::LeftButton;
    QTest::newRow("up and right") << true << left << QPoint(20, 150) << Points{{60, 120}} << QRect(20, 120, 41, 31);
    QTest::newRow("tall and narrow, cut to 55 high, the last move counts")
        << true << left << QPoint(10, 10) << Points{{100, 100}, {20, 280}} << QRect(10, 10, 11, 55);
    QTest::newRow("press without a move") << true << left << QPoint(100, 80) << Points{} << QRect(100, 80, 0, 0);
    // A hidden band still follows the mouse, so that showing it shows the latest drag.
    QTest::newRow("hidden band, right button") << false << int(Qt::RightButton) << QPoint(30, 40) << Points{{60, 70}}
                                                << QRect(30, 40, 31, 31);
}

void tst_SchematicGraphicsView::dragGivesSelectionAndBand()
{
    QFETCH(bool, visible);
    QFETCH(int, button);
    QFETCH(QPoint, from);
    QFETCH(Points, moves);
    QFETCH(QRect, band);
    QGraphicsScene scene(0, 0, 800, 600);
    SchematicGraphicsView view;
    view.setScene(&scene);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setBandVisible(visible);
    QWidget* viewport = view.viewport();
    const auto pressed = Qt::MouseButton(button);

    // Moves without a pressed button change nothing, before the drag or after it.
    moveMouse(viewport, QPoint(90, 90), Qt::NoButton);
    QTest::mousePress(viewport, pressed, Qt::NoModifier, from);
    for (const QPoint& to : moves)
        moveMouse(viewport, to, pressed);
    // The release happens where the last move ended, or at the press point if there was no move.
    QTest::mouseRelease(viewport, pressed, Qt::NoModifier, moves.isEmpty() ? from : moves.last());
    moveMouse(viewport, QPoint(150, 120), Qt::NoButton);
    moveMouse(viewport, QPoint(5, 5), Qt::LeftButton);

    QCOMPARE(QRect(view.bandTopLeft(), view.bandSize()), band);
    QCOMPARE(view.findChild<QRubberBand*>()->isVisible(), visible);

    // After an area was taken nothing is selected until the next drag.
    view.resetBand();
    QCOMPARE(QRect(view.bandTopLeft(), view.bandSize()), QRect());
}

QC_TEST_MAIN(tst_SchematicGraphicsView)
#include "tst_schematicgraphicsview.moc"
