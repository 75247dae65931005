#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class GraphicsZoomView;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QImage;
class QLabel;
class QPixmap;
class QWidget;
class SchematicGraphicsView;

namespace vemi {

class CheckPointOverlay;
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
        QWidget* cropButton;
        QWidget* clearButton;
        QWidget* fitButton;
        QWidget* resetZoomButton;
        QWidget* zoomInButton;
        QWidget* zoomOutButton;
    };

    // dialogParent: where the pane's messages and file dialog open.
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
    void fitToWindow();
    void resetZoom();
    void zoomIn();
    void zoomOut();

    // The part of the picture inside the band, and its place: position in
    // scene coordinates, size in view pixels; the band hides until
    // bandTaken(). False, taking nothing, without a band or a shown picture.
    bool takeArea(QPixmap* area, QRect* rect);
    // The band shows again, empty, for the next area.
    void bandTaken();

    // The marks: a redraw (begin, add each, finish), or one mark moved.
    void beginMarks();
    void addMark(int cpIndex, int coupletId, const QRect& rect);
    void finishMarks();
    // False when the mark cannot be moved alone (see CheckPointOverlay::moveMark).
    bool moveMark(int cpIndex, const QRect& rect);

private:
    void showImage(QImage image);
    void setControlsEnabled(bool on);
    void showMessage(const QString& text);
    void showName(const QString& name);
    QString chooseFile();
    QPixmap pictureInBand(const QRect& band) const;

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
    FileChooser m_chooseFiles;
};

} // namespace vemi
