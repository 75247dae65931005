#pragma once

#include <QObject>
#include <QPointF>

class QGraphicsView;

// Zooms a graphics view with the mouse wheel while the exact modifier state
// set here is held, keeping the scene point under the mouse in place, between
// MinimumZoom and MaximumZoom. Lives as a child of the view it zooms.
class GraphicsZoomView : public QObject
{
    Q_OBJECT

public:
    static constexpr double MinimumZoom = 0.05;
    static constexpr double MaximumZoom = 16.0;

    explicit GraphicsZoomView(QGraphicsView* view);

    // Scales by factor, as far as the limits allow; a zoom that is already
    // beyond a limit (a fitted huge picture) does not jump back inside it.
    void gentleZoom(double factor);
    // The view's scale: 1 shows one picture pixel on one screen pixel.
    double zoom() const;
    // Shows the whole of rect, at most at MaximumZoom; with onlyShrink, a
    // rect that fits already is shown at 1.
    void fitInView(const QRectF& rect, bool onlyShrink);
    void setModifiers(Qt::KeyboardModifiers modifiers);
    void setZoomFactorBase(double value);
    // Zoom buttons and keys have no mouse position: they zoom about the
    // middle of what the view shows.
    void setTargetToViewCentre();
    QPointF mapToScene(QPoint viewportPos) const;
    // Back to 1, and zoomed() is sent.
    void resetZoom();

signals:
    void zoomed();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QGraphicsView* m_view;
    Qt::KeyboardModifiers m_modifiers = Qt::ControlModifier;
    double m_zoomFactorBase = 1.0;
    QPointF m_targetScenePos;
    QPointF m_targetViewportPos;
};
