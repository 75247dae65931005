#include "checkpoints/SchematicGraphicsView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>

namespace {

constexpr int MaximumBandSide = 55;
constexpr int LongArrowStep = 10;

} // namespace

SchematicGraphicsView::SchematicGraphicsView(QWidget* parent)
    : QGraphicsView(parent)
    // On the viewport, where the mouse's points are: the band stands exactly
    // where it was dragged, and scrolls with the picture.
    , m_band(new QRubberBand(QRubberBand::Rectangle, viewport()))
{
    m_band->setMaximumSize(MaximumBandSide, MaximumBandSide);
    QPalette palette = m_band->palette();
    palette.setBrush(QPalette::WindowText, QBrush(Qt::green));
    palette.setBrush(QPalette::Base, QBrush(Qt::red));
    m_band->setPalette(palette);
    setInteractive(true);
    setRenderHint(QPainter::Antialiasing);
    // The arrow keys move the selected area while the picture has the focus,
    // so the frame shows when it has. Both frames are as wide: the picture
    // does not move when the focus comes.
    setStyleSheet(QStringLiteral("SchematicGraphicsView { border: 2px solid palette(mid); }"
                                 "SchematicGraphicsView:focus { border: 2px solid palette(highlight); }"));
}

void SchematicGraphicsView::setBandVisible(bool on)
{
    m_bandVisible = on;
    m_band->setVisible(on);
}

void SchematicGraphicsView::resetBand()
{
    m_origin = QPoint();
    m_endPoint = QPoint();
    // Empty, not the single pixel at the origin: after a reset nothing is
    // selected until the next drag.
    m_band->setGeometry(QRect(m_origin, QSize(0, 0)));
}

QRect SchematicGraphicsView::selectionRect() const
{
    return QRect(QPoint(qMin(m_origin.x(), m_endPoint.x()), qMin(m_origin.y(), m_endPoint.y())),
                 QPoint(qMax(m_origin.x(), m_endPoint.x()), qMax(m_origin.y(), m_endPoint.y())));
}

QPoint SchematicGraphicsView::bandTopLeft() const
{
    return m_band->geometry().topLeft();
}

QSize SchematicGraphicsView::bandSize() const
{
    return m_band->geometry().size();
}

void SchematicGraphicsView::setMarkFinder(MarkFinder finder)
{
    m_findMark = std::move(finder);
}

void SchematicGraphicsView::setArrowKeysMoveArea(bool on)
{
    m_arrowKeysMoveArea = on;
}

void SchematicGraphicsView::keyPressEvent(QKeyEvent* event)
{
    const int distance = event->modifiers() == Qt::ShiftModifier ? LongArrowStep : 1;
    QPoint step;
    switch (event->key()) {
    case Qt::Key_Left: step = QPoint(-distance, 0); break;
    case Qt::Key_Right: step = QPoint(distance, 0); break;
    case Qt::Key_Up: step = QPoint(0, -distance); break;
    case Qt::Key_Down: step = QPoint(0, distance); break;
    default: break;
    }
    const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    if (!m_arrowKeysMoveArea || step.isNull() || !plain)
        return QGraphicsView::keyPressEvent(event);
    emit sgArrowKeyMove(step);
    event->accept();
}

void SchematicGraphicsView::mousePressEvent(QMouseEvent* event)
{
    const int mark = m_findMark && event->button() == Qt::LeftButton ? m_findMark(mapToScene(event->pos())) : -1;
    if (mark >= 0) {
        m_draggedMark = mark;
        m_markOrigin = event->pos();
        emit sgMarkPressed(mark);
        return;
    }
    m_origin = event->pos();
    m_endPoint = QPoint();
    // Not normalised: away from (0, 0) this is an empty band at the press.
    m_band->setGeometry(QRect(m_origin, m_endPoint));
    if (m_bandVisible)
        m_band->show();
    m_dragging = true;
}

void SchematicGraphicsView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_draggedMark >= 0) {
        emit sgMarkDragged(m_draggedMark, mapToScene(event->pos()) - mapToScene(m_markOrigin));
        return;
    }
    if (!m_dragging)
        return;
    m_endPoint = event->pos();
    m_band->setGeometry(QRect(m_origin, m_endPoint).normalized());
}

void SchematicGraphicsView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    if (m_draggedMark < 0)
        return;
    const int mark = m_draggedMark;
    m_draggedMark = -1;
    emit sgMarkDropped(mark, mapToScene(event->pos()) - mapToScene(m_markOrigin));
}
