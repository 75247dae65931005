#pragma once

#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QVector>

#include <functional>

class QPainter;

namespace vemi {

// A picture with marks drawn into a copy of it, so that the two cost one
// picture draw at any scale. The parts of marks that stand out over the
// picture's edges are drawn into four thin strips around it (transparent
// elsewhere), which are cheap to draw. Only where the marks change is drawn
// again, and only when the picture is next drawn.
class MarkedPicture
{
public:
    // Draws the marks that reach into region (in picture pixels); the
    // painter is clipped to region.
    using MarkPainter = std::function<void(QPainter* painter, const QRect& region)>;

    // How far around the picture the strips reach.
    static constexpr int EdgeWidth = 16;
    // A larger picture is not taken (isNull() stays true): its copy would
    // take as much memory again as the picture, up to hundreds of megabytes.
    static constexpr qint64 MaximumPixels = 25'000'000;

    explicit MarkedPicture(MarkPainter paintMarks);

    void setPicture(const QPixmap& picture);
    bool isNull() const { return m_picture.isNull(); }
    // The picture and its strips.
    QRect bounds() const;
    // The marks changed within rect.
    void markStale(const QRect& rect);
    void draw(QPainter* painter);

private:
    void refresh();
    QVector<QRect> staleRects() const;
    // Whether there was anything to draw.
    bool redraw(QPixmap* target, QPoint origin, const QRect& rect);
    static bool isBlank(const QPixmap& strip);

    MarkPainter m_paintMarks;
    QPixmap m_picture;
    QPixmap m_marked; // null until first drawn
    QPixmap m_strips[4]; // above, below, left, right of the picture
    QRect m_stripRects[4];
    bool m_stripUsed[4] = {}; // whether a strip shows anything, worth drawing
    QRegion m_stale;
};

} // namespace vemi
