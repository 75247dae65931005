#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class GraphicsZoomView;
class QAbstractButton;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QImage;
class QLabel;
class QPixmap;
class QWidget;
class SchematicGraphicsView;

namespace vemi {

class CheckPointOverlay;
class LabelElider;
class SchematicImage;

// The schematic pane of the template editor: the picture in its view, the
// marks of the checkpoints over it, the band an area is dragged with, the
// zoom, and the notices for a stored picture that cannot be shown. The
// editor's slots forward to it and put what it gives into the template. The
// widgets belong to the editor's form; GUI thread only.
class SchematicPane : public QObject
{
    Q_OBJECT

public:
    struct Widgets
    {
        SchematicGraphicsView* view;
        QLabel* nameLabel;
        QLabel* zoomLabel;
        QWidget* cropButton;
        QWidget* clearButton;
        QAbstractButton* fitButton;
        QAbstractButton* resetZoomButton;
        QAbstractButton* zoomInButton;
        QAbstractButton* zoomOutButton;
    };

    // One step of the zoom buttons, the keys and a notch of the wheel.
    static constexpr double ZoomStep = 1.2;

    // dialogParent: where the pane's messages and file dialog open; the zoom
    // keys work while the focus is inside it.
    SchematicPane(Widgets widgets, QWidget* dialogParent);
    ~SchematicPane() override;

    // Asks for existing files in a dialog that opens in startFolder and offers
    // nameFilters; returns the chosen files, none when it was cancelled. Tests
    // replace it: a platform's native dialog cannot be driven.
    using FileChooser =
        std::function<QStringList(QWidget* parent, const QString& startFolder, const QStringList& nameFilters)>;
    void setFileChooser(FileChooser chooser);
    // No picture is changed and no area taken.
    void setReadOnly(bool readOnly);

    // Shows the stored picture, unless it is too short, too large or damaged
    // (a notice says so then); schematic may be null.
    void showStored(const SchematicImage* schematic);
    // Empties the pane.
    void clear();
    // Asks for a picture file and shows it. True, with the file's name, path
    // and bytes, when a new picture is shown; a message says why otherwise.
    bool choosePicture(QString* fileName, QString* path, std::vector<unsigned char>* bytes);
    // Puts what the view shows in place of the picture (the stored one stays).
    void cropToView();
    // The whole picture in the view.
    void fitToWindow();
    // One picture pixel on one screen pixel.
    void resetZoom();
    void zoomIn();
    void zoomOut();

    // The part of the picture that the band shows, and its place, both in
    // picture pixels whatever the zoom; the band hides until bandTaken().
    // False, taking nothing, without a band over a shown picture.
    bool takeArea(QPixmap* area, QRect* rect);
    // The band shows again, empty, for the next area.
    void bandTaken();

    // The marks: a redraw (begin, add each, finish), or one mark moved.
    void beginMarks();
    void addMark(int cpIndex, int coupletId, const QRect& rect);
    void finishMarks();
    // False when the mark cannot be moved alone (see CheckPointOverlay::moveMark).
    bool moveMark(int cpIndex, const QRect& rect);
    // The chosen checkpoint's area is outlined, and the view scrolls to it;
    // the arrow keys move it. -1 for none.
    void highlight(int cpIndex);
    // The part of the picture under rect, with rect first moved to lie inside
    // the picture; false, changing nothing, without a picture or when read-only.
    bool cutArea(QRect* rect, QPixmap* area) const;
    // The picture shown, in picture pixels (shares the shown pixels, no
    // copy); null when none is shown.
    QImage shownPicture() const;

signals:
    // The user pressed on the mark of checkpoint cpIndex.
    void sgMarkClicked(int cpIndex);
    // The user moved the area of checkpoint cpIndex to rect (picture
    // pixels), with the mouse or, byKeys, with the arrow keys.
    void sgAreaMoved(int cpIndex, QRect rect, bool byKeys);

protected:
    // A new picture larger than the view is fitted to it until the user zooms.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createZoomKeys();
    void connectMarkMoves();
    void dragMark(int cpIndex, QPointF offset, bool dropped);
    QRect keptInside(QRect rect) const;
    void fitNewPicture();
    void zoomChanged();
    QRect pictureUnder(const QRect& band) const;
    void showImage(QImage image);
    void setControlsEnabled(bool on);
    void showMessage(const QString& text);
    void showName(const QString& name);
    QString chooseFile();

    Widgets m_widgets;
    QWidget* m_dialogParent;
    std::unique_ptr<QGraphicsScene> m_scene;
    // Declared after the scene: its layer leaves the scene before the scene dies.
    std::unique_ptr<CheckPointOverlay> m_overlay;
    GraphicsZoomView* m_zoom; // child of the view
    QGraphicsPixmapItem* m_pictureItem = nullptr; // the shown picture, owned by the scene
    // Areas are taken only from a shown picture: without one they would be blank.
    bool m_pictureShown = false;
    // Over the notice of a stored picture that is not shown, areas would
    // point at a picture that is not there; they are left out.
    bool m_noticeShown = false;
    bool m_readOnly = false;
    // The picture was shown and the user has not zoomed since: it follows
    // the view's size.
    bool m_fitPending = false;
    bool m_fitting = false;
    int m_highlighted = -1;
    QRect m_dragFrom; // the dragged mark's area when it was picked up
    FileChooser m_chooseFiles;
    LabelElider* m_nameElider; // child of the name label
};

} // namespace vemi
