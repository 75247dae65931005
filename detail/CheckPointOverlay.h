#pragma once

#include <QPointF>
#include <QRect>

#include <memory>

class QGraphicsPixmapItem;
class QGraphicsScene;

namespace vemi {

class CheckPointMarks;
class QGraphicsItemLayer;

// The checkpoints drawn over the schematic (see CheckPointMarks), on a layer
// that is in the scene exactly when it has marks. A redraw (begin, add for
// each checkpoint, finish) compares each mark with the one drawn before in
// its place, so that only what changed is painted again.
class CheckPointOverlay
{
public:
    // scene: not owned; it must outlive the overlay or be told by clear().
    explicit CheckPointOverlay(QGraphicsScene* scene);
    // Takes the layer out of the scene, which does not own it.
    ~CheckPointOverlay();

    // A redraw begins: the next add() is the first checkpoint again.
    void begin();
    // The next checkpoint: number cpIndex + 1 over rect, coloured for coupleOrdinal.
    void add(int cpIndex, int coupleOrdinal, const QRect& rect);
    // The redraw is complete: marks it did not reach go.
    void finish();
    // The mark of checkpoint cpIndex moves over rect, without a redraw of the
    // others; false, changing nothing, when it has none or rect is empty.
    bool moveMark(int cpIndex, const QRect& rect);
    // The checkpoint whose mark holds scenePos (the one on top); -1 for none.
    int checkPointAt(const QPointF& scenePos) const;
    // The area of checkpoint cpIndex's mark; empty when it has none.
    QRect areaOf(int cpIndex) const;
    // See CheckPointMarks::setHighlighted.
    void setHighlighted(int cpIndex);
    // Every mark goes and the layer leaves the scene (before the scene is cleared).
    void clear();
    void setVisible(bool visible);
    // The picture item under the marks (nullptr for none). While the view
    // shows the picture at 100 % or less, the marks draw it, marked, and the
    // item is hidden (see CheckPointMarks).
    void setPicture(QGraphicsPixmapItem* picture);
    // The view's scale: 1 shows one picture pixel on one screen pixel.
    void setZoom(double zoom);
    bool isInScene() const { return m_inScene; }
    // What is drawn; owned by the layer.
    const CheckPointMarks& marks() const { return *m_marks; }

private:
    void showPictureItem();

    QGraphicsScene* m_scene;
    QGraphicsPixmapItem* m_picture = nullptr;
    std::unique_ptr<QGraphicsItemLayer> m_layer;
    CheckPointMarks* m_marks; // child of the layer
    bool m_inScene = false;
    size_t m_used = 0; // marks given a checkpoint since begin()
};

} // namespace vemi
