#include "detail/MarkedPicture.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace vemi {

MarkedPicture::MarkedPicture(MarkPainter paintMarks)
    : m_paintMarks(std::move(paintMarks))
{
}

void MarkedPicture::setPicture(const QPixmap& picture)
{
    m_picture = qint64(picture.width()) * picture.height() <= MaximumPixels ? picture : QPixmap();
    m_marked = QPixmap();
    m_stale = QRegion();
    std::fill(std::begin(m_stripUsed), std::end(m_stripUsed), false);
    const QRect inner = m_picture.rect();
    const QRect outer = bounds();
    m_stripRects[0] = QRect(outer.left(), outer.top(), outer.width(), EdgeWidth);
    m_stripRects[1] = QRect(outer.left(), inner.bottom() + 1, outer.width(), EdgeWidth);
    m_stripRects[2] = QRect(outer.left(), inner.top(), EdgeWidth, inner.height());
    m_stripRects[3] = QRect(inner.right() + 1, inner.top(), EdgeWidth, inner.height());
}

QRect MarkedPicture::bounds() const
{
    return m_picture.rect().adjusted(-EdgeWidth, -EdgeWidth, EdgeWidth, EdgeWidth);
}

void MarkedPicture::markStale(const QRect& rect)
{
    if (!m_marked.isNull())
        m_stale += rect & bounds();
}

void MarkedPicture::draw(QPainter* painter)
{
    if (m_picture.isNull())
        return;
    refresh();
    painter->drawPixmap(0, 0, m_marked);
    for (int i = 0; i < 4; ++i) {
        if (m_stripUsed[i])
            painter->drawPixmap(m_stripRects[i].topLeft(), m_strips[i]);
    }
}

// Rectangle by rectangle: a painter clipped to a rectangle draws only there,
// while a clip to a region of several costs a walk over the whole picture.
void MarkedPicture::refresh()
{
    if (m_marked.isNull()) {
        m_marked = m_picture.copy();
        for (int i = 0; i < 4; ++i) {
            m_strips[i] = QPixmap(m_stripRects[i].size());
            m_strips[i].fill(Qt::transparent);
        }
        m_stale = bounds();
    }
    for (const QRect& stale : staleRects()) {
        redraw(&m_marked, QPoint(), stale & m_picture.rect());
        for (int i = 0; i < 4; ++i) {
            if (redraw(&m_strips[i], m_stripRects[i].topLeft(), stale & m_stripRects[i]))
                m_stripUsed[i] = !isBlank(m_strips[i]);
        }
    }
    m_stale = QRegion();
}

// A mark moved a little leaves a region of a few overlapping rectangles:
// drawn as one, each mark in it is drawn once.
QVector<QRect> MarkedPicture::staleRects() const
{
    const QRect whole = m_stale.boundingRect();
    qint64 area = 0;
    for (const QRect& rect : m_stale)
        area += qint64(rect.width()) * rect.height();
    if (qint64(whole.width()) * whole.height() <= 2 * area)
        return {whole};
    return QVector<QRect>(m_stale.begin(), m_stale.end());
}

// Draws rect of the picture (transparent outside it) and the marks over it,
// into target, whose top left is at origin.
bool MarkedPicture::redraw(QPixmap* target, QPoint origin, const QRect& rect)
{
    if (rect.isEmpty())
        return false;
    QPainter painter(target);
    painter.translate(-origin);
    painter.setClipRect(rect);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect, Qt::transparent);
    const QRect ofPicture = rect & m_picture.rect();
    if (!ofPicture.isEmpty())
        painter.drawPixmap(ofPicture, m_picture, ofPicture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    m_paintMarks(&painter, rect);
    return true;
}

bool MarkedPicture::isBlank(const QPixmap& strip)
{
    const QImage image = strip.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; }))
            return false;
    }
    return true;
}

} // namespace vemi
