#pragma once

#include <QGraphicsView>
#include <QPoint>

#include <functional>

class QRubberBand;

// The view that shows the schematic. A drag with any mouse button draws a
// rubber band of at most 55 x 55 pixels; the schematic pane reads the band
// when the user takes it as a checkpoint's area. A press with the left button
// on a checkpoint's mark picks that checkpoint instead, and a drag from there
// moves its area. Mouse events are not passed on, so the scene's items never
// see them. Points are viewport coordinates.
class SchematicGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit SchematicGraphicsView(QWidget* parent = nullptr);

    void setBandVisible(bool on);
    void resetBand();
    // Corners of the drag, both included; not limited to the band's size.
    QRect selectionRect() const;
    QPoint bandTopLeft() const;
    QSize bandSize() const;

    // The checkpoint whose mark holds a scene point; -1 for none.
    using MarkFinder = std::function<int(const QPointF& scenePos)>;
    void setMarkFinder(MarkFinder finder);
    // The arrow keys move the chosen area (Shift: ten times as far) instead
    // of scrolling.
    void setArrowKeysMoveArea(bool on);

signals:
    void sgMarkPressed(int cpIndex);
    // While a mark is dragged, and when it is let go: how far it was moved,
    // in scene coordinates.
    void sgMarkDragged(int cpIndex, QPointF offset);
    void sgMarkDropped(int cpIndex, QPointF offset);
    void sgArrowKeyMove(QPoint step);

protected:
    void keyPressEvent(QKeyEvent* event) override;

public slots:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRubberBand* m_band;
    bool m_dragging = false;
    QPoint m_origin;
    QPoint m_endPoint;
    bool m_bandVisible = false;
    MarkFinder m_findMark;
    int m_draggedMark = -1;
    QPoint m_markOrigin;
    bool m_arrowKeysMoveArea = false;
};
