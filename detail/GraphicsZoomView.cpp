/*
 * Filters the view's viewport events to keep the scene point under the mouse, and turns vertical
 * wheel turns with the set modifiers into gentleZoom() about that point. Every change of scale is
 * announced by zoomed().
 */
#include "detail/GraphicsZoomView.h"

#include <QGraphicsView>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Small jitters of the mouse do not move the zoom target.
constexpr double TargetStep = 5.0;

} // namespace

GraphicsZoomView::GraphicsZoomView(QGraphicsView* view)
    : QObject(view)
    , m_view(view)
{
    // Mouse and wheel events go to the viewport; tracking sends moves with no button held.
    m_view->viewport()->installEventFilter(this);
    m_view->setMouseTracking(true);
}

void GraphicsZoomView::gentleZoom(double factor)
{
    const double current = zoom();
    // The bounds widen to the current scale: 0.02 after a fit times 1.2 gives 0.024, while 10
    // times 2 stops at 16, a factor of 1.6.
    const double target =
        std::clamp(current * factor, std::min(current, MinimumZoom), std::max(current, MaximumZoom));
    factor = target / current;
    m_view->scale(factor, factor);
    m_view->centerOn(m_targetScenePos);
    const QPointF viewportCentre(m_view->viewport()->width() * 0.5, m_view->viewport()->height() * 0.5);
    const QPointF delta = m_targetViewportPos - viewportCentre;
    // After centerOn the target sits mid-view; centring on the point offset by the mouse's
    // distance from the middle puts it back under the mouse. Viewport 800 by 600, mouse at (600,
    // 300): delta (200, 0), new centre at viewport point (200, 300).
    const QPointF centre = m_view->mapFromScene(m_targetScenePos) - delta;
    m_view->centerOn(m_view->mapToScene(centre.toPoint()));
    emit zoomed();
}

void GraphicsZoomView::setModifiers(Qt::KeyboardModifiers modifiers)
{
    m_modifiers = modifiers;
}

void GraphicsZoomView::setZoomFactorBase(double value)
{
    m_zoomFactorBase = value;
}

void GraphicsZoomView::setTargetToViewCentre()
{
    m_targetViewportPos = QPointF(m_view->viewport()->width() * 0.5, m_view->viewport()->height() * 0.5);
    m_targetScenePos = m_view->mapToScene(m_targetViewportPos.toPoint());
}

QPointF GraphicsZoomView::mapToScene(QPoint viewportPos) const
{
    return m_view->mapToScene(viewportPos);
}

void GraphicsZoomView::resetZoom()
{
    m_view->resetTransform();
    emit zoomed();
}

double GraphicsZoomView::zoom() const
{
    return m_view->transform().m11();
}

void GraphicsZoomView::fitInView(const QRectF& rect, bool onlyShrink)
{
    const QSize room = m_view->viewport()->size();
    if (rect.isEmpty() || room.isEmpty())
        return;
    // 800 by 600 of room for a 1600 by 900 rect gives 0.5; there is no lower limit here.
    double scale = std::min(room.width() / rect.width(), room.height() / rect.height());
    scale = std::min(scale, onlyShrink ? 1.0 : MaximumZoom);
    m_view->setTransform(QTransform::fromScale(scale, scale));
    m_view->centerOn(rect.center());
    emit zoomed();
}

bool GraphicsZoomView::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        const QPointF pos = static_cast<QMouseEvent*>(event)->localPos();
        if (std::abs(m_targetViewportPos.x() - pos.x()) > TargetStep
            || std::abs(m_targetViewportPos.y() - pos.y()) > TargetStep) {
            m_targetViewportPos = pos;
            m_targetScenePos = m_view->mapToScene(pos.toPoint());
        }
        return false;
    }
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        const bool vertical = std::abs(delta.y()) >= std::abs(delta.x());
        // The event's own modifiers: the keys held when the wheel turned.
        if (wheel->modifiers() == m_modifiers && vertical) {
            // The point under the mouse stays there, however little it moved.
            m_targetViewportPos = wheel->position();
            m_targetScenePos = m_view->mapToScene(wheel->position().toPoint());
            // angleDelta counts eighths of a degree, 120 per usual notch, negative to zoom out;
            // with the default base of 1 every factor is 1 and nothing changes.
            gentleZoom(std::pow(m_zoomFactorBase, delta.y()));
            return true;
        }
    }
    return false;
}
