#pragma once

#include "detail/MarkedPicture.h"

#include <QGraphicsItem>
#include <QRect>

#include <vector>

namespace vemi {

// Draws the marks of the checkpoints over the schematic, all in one item: for
// each, a translucent rectangle over its area, a disc in its couple's colour
// at the area's corner, and its number. One item rather than three per
// checkpoint, so that an edit near the top of a long check list, which
// renumbers and moves every later mark, changes a list of numbers instead of
// thousands of scene items, and repaints only the marks in view.
//
// Zoomed out, where every mark is in view, the item draws the picture itself
// with the marks drawn into it (MarkedPicture): a zoom step then costs one
// picture draw instead of hundreds of outlines.
class CheckPointMarks : public QGraphicsItem
{
public:
    struct Mark
    {
        int cpIndex = -1;
        int coupleOrdinal = -1;
        QRect area;

        bool operator==(const Mark& other) const
        {
            return cpIndex == other.cpIndex && coupleOrdinal == other.coupleOrdinal && area == other.area;
        }
    };

    enum { Type = UserType + 1 };

    explicit CheckPointMarks(QGraphicsItem* parent = nullptr);
    int type() const override { return Type; }

    static Qt::GlobalColor circleColour(int coupleOrdinal);
    static QColor numberColour(Qt::GlobalColor circle);
    // Where the mark draws: its area, its disc and its number.
    static QRectF extent(const Mark& mark);
    // The disc over a mark's corner.
    static QRectF disc(const Mark& mark);

    size_t count() const { return m_marks.size(); }
    const Mark& at(size_t index) const { return m_marks[index]; }
    // The mark at index (index == count() appends one); what it covered and
    // covers now is drawn again, and nothing when it did not change.
    void set(size_t index, const Mark& mark);
    // Only the first count marks stay.
    void truncate(size_t count);
    // The mark of the checkpoint cpIndex; -1 for none. Marks are drawn in
    // checkpoint order.
    int indexOf(int cpIndex) const;
    // The last mark drawn whose area or disc holds point; -1 for none.
    int markAt(const QPointF& point) const;
    // The area of checkpoint cpIndex is outlined strongly; -1 for none.
    void setHighlighted(int cpIndex);
    int highlighted() const { return m_highlighted; }

    // The picture under the marks, for drawing it with them.
    void setPicture(const QPixmap& picture);
    // Whether the item draws the picture with the marks on it (see above).
    void setDrawnOnPicture(bool onPicture);
    bool drawsPicture() const { return m_onPicture && !m_markedPicture.isNull(); }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void drawMark(QPainter* painter, const Mark& mark) const;
    void includeInBounds(const QRectF& rect);
    void changed(const QRectF& rect);
    void paintOnPicture(QPainter* painter, const QRectF& exposed);
    void paintMarks(QPainter* painter, const QRectF& region) const;

    std::vector<Mark> m_marks; // in the order drawn, later ones on top
    std::vector<QRectF> m_extents; // extent() of each mark, worked out once
    QRectF m_bounds;
    int m_highlighted = -1;
    MarkedPicture m_markedPicture;
    bool m_onPicture = true; // a new view shows the picture at 100 %
};

} // namespace vemi
