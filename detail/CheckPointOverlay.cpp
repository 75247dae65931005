/*
 * Keeps the checkpoint marks in one layer item that is in the scene only while it holds marks, and
 * hides the scene's picture item while the marks draw the picture themselves. A refresh is begin,
 * then one add per checkpoint in ascending cpIndex, which indexOf's search relies on, then finish.
 * Because add overwrites marks by position, unchanged marks cost nothing, and finish drops the
 * ones left over. Each change to scene membership, visibility, picture or zoom ends in
 * showPictureItem.
 */
#include "detail/CheckPointOverlay.h"

#include "detail/CheckPointMarks.h"
#include "host/widgets/QGraphicsItemLayer.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>

namespace vemi {

// The overlay owns the layer, and the marks item is the layer's child.
CheckPointOverlay::CheckPointOverlay(QGraphicsScene* scene)
    : m_scene(scene)
    , m_layer(std::make_unique<QGraphicsItemLayer>())
    , m_marks(new CheckPointMarks(m_layer.get()))
{
}

CheckPointOverlay::~CheckPointOverlay()
{
    // Taken out of the scene before the layer is deleted, so the scene does not also delete it.
    if (m_inScene)
        m_scene->removeItem(m_layer.get());
}

void CheckPointOverlay::begin()
{
    m_used = 0;
}

void CheckPointOverlay::add(int cpIndex, int coupleOrdinal, const QRect& rect)
{
    // Overwrites the mark at the next position or appends one; set repaints only when the mark
    // differs.
    m_marks->set(m_used++, {cpIndex, coupleOrdinal, rect});
    // The first mark of a pass puts the layer into the scene.
    if (!m_inScene) {
        m_scene->addItem(m_layer.get());
        m_inScene = true;
        showPictureItem();
    }
}

void CheckPointOverlay::finish()
{
    m_marks->truncate(m_used);
    // With no marks left, the layer leaves the scene and the picture item may show again.
    if (m_marks->count() == 0 && m_inScene) {
        m_scene->removeItem(m_layer.get());
        m_inScene = false;
        showPictureItem();
    }
}

bool CheckPointOverlay::moveMark(int cpIndex, const QRect& rect)
{
    const int index = m_marks->indexOf(cpIndex);
    // False for a checkpoint without a mark or for an empty rect; the mark keeps its number and
    // colour.
    if (index < 0 || rect.isEmpty())
        return false;
    CheckPointMarks::Mark mark = m_marks->at(size_t(index));
    mark.area = rect;
    m_marks->set(size_t(index), mark);
    return true;
}

int CheckPointOverlay::checkPointAt(const QPointF& scenePos) const
{
    // Nothing is hit while the layer is out of the scene.
    const int index = m_inScene ? m_marks->markAt(scenePos) : -1;
    return index < 0 ? -1 : m_marks->at(size_t(index)).cpIndex;
}

QRect CheckPointOverlay::areaOf(int cpIndex) const
{
    const int index = m_marks->indexOf(cpIndex);
    return index < 0 ? QRect() : m_marks->at(size_t(index)).area;
}

void CheckPointOverlay::setHighlighted(int cpIndex)
{
    m_marks->setHighlighted(cpIndex);
}

void CheckPointOverlay::clear()
{
    // An empty begin–finish pass removes every mark and takes the layer out of the scene; the
    // picture is dropped after that.
    begin();
    finish();
    setPicture(nullptr);
}

void CheckPointOverlay::setVisible(bool visible)
{
    m_layer->setVisible(visible);
    showPictureItem();
}

void CheckPointOverlay::setPicture(QGraphicsPixmapItem* picture)
{
    m_picture = picture;
    m_marks->setPicture(picture ? picture->pixmap() : QPixmap());
    showPictureItem();
}

void CheckPointOverlay::setZoom(double zoom)
{
    // At 100 % or smaller, the marks draw the picture along with themselves.
    m_marks->setDrawnOnPicture(zoom <= 1.0);
    showPictureItem();
}

// The item is hidden only while the marks draw the picture in its place.
void CheckPointOverlay::showPictureItem()
{
    // Without a picture item there is nothing to show or hide.
    if (m_picture)
        m_picture->setVisible(!(m_inScene && m_layer->isVisible() && m_marks->drawsPicture()));
}

} // namespace vemi
