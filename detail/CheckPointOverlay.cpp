#include "detail/CheckPointOverlay.h"

#include "host/widgets/QGraphicsItemLayer.h"

#include <QBrush>
#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>

namespace vemi {

namespace {

QPen overlayPen(const QColor& colour)
{
    return QPen(QBrush(colour), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

CheckPointOverlay::CheckPointOverlay(QGraphicsScene* scene)
    : m_scene(scene)
    , m_layer(std::make_unique<QGraphicsItemLayer>())
{
}

CheckPointOverlay::~CheckPointOverlay()
{
    if (m_inScene)
        m_scene->removeItem(m_layer.get());
}

// Twelve colours in turn, starting with Qt::red for single checkpoints.
Qt::GlobalColor CheckPointOverlay::circleColour(int coupleOrdinal)
{
    return Qt::GlobalColor(Qt::red + ((coupleOrdinal % 12) + 12) % 12);
}

// The number stays readable: black on light circles, white on dark ones.
QColor CheckPointOverlay::numberColour(Qt::GlobalColor circle)
{
    switch (circle) {
    case Qt::white:
    case Qt::lightGray:
    case Qt::green:
    case Qt::cyan:
    case Qt::magenta:
    case Qt::yellow:
        return QColor(Qt::black);
    default:
        return QColor(Qt::white);
    }
}

void CheckPointOverlay::begin()
{
    m_used = 0;
}

CheckPointOverlay::Mark CheckPointOverlay::makeMark()
{
    QGraphicsItem* layer = m_layer.get();
    Mark mark{new QGraphicsRectItem(layer), new QGraphicsEllipseItem(layer), new QGraphicsSimpleTextItem(layer), -1, -1,
              QRect()};
    mark.area->setBrush(QColor(30, 100, 150, 100));
    mark.area->setPen(overlayPen(QColor(50, 50, 50, 200)));
    return mark;
}

// Qt's setters do nothing for an unchanged value either, so a mark that
// changes its number only is drawn again only for that.
void CheckPointOverlay::add(int cpIndex, int coupleOrdinal, const QRect& rect)
{
    if (m_used == m_marks.size())
        m_marks.push_back(makeMark());
    Mark& mark = m_marks[m_used++];
    if (mark.cpIndex == cpIndex && mark.coupleOrdinal == coupleOrdinal && mark.rect == rect)
        return;
    mark.cpIndex = cpIndex;
    mark.coupleOrdinal = coupleOrdinal;
    mark.rect = rect;
    const Qt::GlobalColor circle = circleColour(coupleOrdinal);
    const QColor number = numberColour(circle);
    mark.area->setRect(rect);
    mark.disc->setRect(rect.x() - 9, rect.y() - 9, 20, 20);
    mark.disc->setBrush(QColor(circle));
    mark.disc->setPen(overlayPen(number));
    mark.label->setText(QString::number(cpIndex + 1));
    mark.label->setPos(rect.x() - 2, rect.y() - 6);
    mark.label->setBrush(number);
    mark.label->setPen(QPen(number));
    // Marks made under a layer that is already in the scene join it at once.
    if (!m_inScene) {
        m_scene->addItem(m_layer.get());
        m_inScene = true;
    }
}

void CheckPointOverlay::finish()
{
    for (size_t i = m_used; i < m_marks.size(); ++i) {
        delete m_marks[i].area;
        delete m_marks[i].disc;
        delete m_marks[i].label;
    }
    m_marks.resize(m_used);
    if (m_marks.empty() && m_inScene) {
        m_scene->removeItem(m_layer.get());
        m_inScene = false;
    }
}

void CheckPointOverlay::clear()
{
    begin();
    finish();
}

void CheckPointOverlay::setVisible(bool visible)
{
    m_layer->setVisible(visible);
}

} // namespace vemi
