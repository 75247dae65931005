#pragma once

#include <QColor>
#include <QRect>

#include <memory>
#include <vector>

class QGraphicsEllipseItem;
class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsSimpleTextItem;

namespace vemi {

class QGraphicsItemLayer;

// The checkpoints drawn over the schematic: for each, a translucent rectangle
// over its area, a disc in its couple's colour at the area's corner, and its
// number. A redraw (begin, add for each checkpoint, finish) gives the marks
// it already has their new place, colour and number, so that only what
// changed is drawn again: an edit of a long check list costs what it changes,
// not the whole overlay. The layer is in the scene exactly when it has marks.
class CheckPointOverlay
{
public:
    // scene: not owned; it must outlive the overlay or be told by clear().
    explicit CheckPointOverlay(QGraphicsScene* scene);
    // Takes the layer out of the scene, which does not own it.
    ~CheckPointOverlay();

    static Qt::GlobalColor circleColour(int coupleOrdinal);
    static QColor numberColour(Qt::GlobalColor circle);

    // A redraw begins: the next add() is the first checkpoint again.
    void begin();
    // The next checkpoint: number cpIndex + 1 over rect, coloured for coupleOrdinal.
    void add(int cpIndex, int coupleOrdinal, const QRect& rect);
    // The redraw is complete: marks it did not reach go.
    void finish();
    // Every mark goes and the layer leaves the scene (before the scene is cleared).
    void clear();
    void setVisible(bool visible);
    bool isInScene() const { return m_inScene; }

private:
    struct Mark
    {
        QGraphicsRectItem* area;
        QGraphicsEllipseItem* disc;
        QGraphicsSimpleTextItem* label;
        // What the mark shows now; a redraw that shows the same leaves it alone.
        int cpIndex = -1;
        int coupleOrdinal = -1;
        QRect rect;
    };
    Mark makeMark();

    QGraphicsScene* m_scene;
    std::unique_ptr<QGraphicsItemLayer> m_layer;
    bool m_inScene = false;
    std::vector<Mark> m_marks; // children of the layer, in the order drawn
    size_t m_used = 0;         // marks given a checkpoint since begin()
};

} // namespace vemi
