#include "detail/SchematicPane.h"

#include "checkpoints/SchematicGraphicsView.h"
#include "detail/CheckPointOverlay.h"
#include "detail/GraphicsZoomView.h"
#include "detail/SchematicImageDecoder.h"
#include "host/domain/SchematicImage.h"
#include "host/widgets/LabelElider.h"
#include "model/QCJobTemplateModel.h"
#include "common/ButtonKeys.h"
#include "common/PellamSettingsKeys.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace vemi {

namespace {

// A stored schematic of this many bytes or fewer counts as no picture.
constexpr std::size_t StoredSchematicMinimumBytes = 100;

// The pane's texts belong to the editor that shows them.
QString tr(const char* text)
{
    return QCoreApplication::translate("vemi::QCJobTemplateDetailWidget", text);
}

// A view of the bytes without copying them; valid while they are.
QByteArray rawBytes(const std::vector<unsigned char>& bytes)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
}

// Why a file chosen as the schematic gives no picture: the line under "Cannot load PATH.".
QString whyNoPicture(const QFileInfo& file, bool read, const std::vector<unsigned char>& bytes)
{
    if (!file.exists())
        return tr("The file does not exist.");
    if (file.isDir())
        return tr("It is a folder, not a file.");
    if (!file.isFile())
        return tr("It is not a regular file.");
    if (file.size() == 0 || (read && bytes.empty()))
        return tr("The file is empty.");
    if (!read)
        return tr("The file cannot be read.");
    QBuffer buffer;
    buffer.setData(rawBytes(bytes));
    buffer.open(QIODevice::ReadOnly);
    // A decoder that knows the content, yet could not read a picture from it.
    if (!QImageReader::imageFormat(&buffer).isEmpty())
        return tr("The picture is damaged.");
    return tr("It is not a picture.");
}

QStringList chooseExistingFiles(QWidget* parent, const QString& startFolder, const QStringList& nameFilters)
{
    QFileDialog dialog(parent, QString(), QString(), QString());
    dialog.setDirectory(startFolder);
    dialog.setNameFilters(nameFilters);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

} // namespace

SchematicPane::SchematicPane(Widgets widgets, QWidget* dialogParent)
    : QObject(dialogParent)
    , m_widgets(widgets)
    , m_dialogParent(dialogParent)
    , m_scene(std::make_unique<QGraphicsScene>())
    , m_overlay(std::make_unique<CheckPointOverlay>(m_scene.get()))
    , m_zoom(new GraphicsZoomView(widgets.view))
    , m_chooseFiles(chooseExistingFiles)
    , m_nameElider(new LabelElider(widgets.nameLabel))
{
    m_widgets.view->setScene(m_scene.get());
    m_zoom->setModifiers(Qt::ControlModifier);
    // A notch of the wheel turns it by 120.
    m_zoom->setZoomFactorBase(std::pow(ZoomStep, 1.0 / 120));
    connect(m_zoom, &GraphicsZoomView::zoomed, this, &SchematicPane::zoomChanged);
    m_widgets.view->viewport()->installEventFilter(this);
    m_widgets.view->setToolTip(tr("Select an image for Job Schematic."));
    createZoomKeys();
    connectMarkMoves();
}

void SchematicPane::connectMarkMoves()
{
    SchematicGraphicsView* view = m_widgets.view;
    view->setMarkFinder([this](const QPointF& scenePos) { return m_overlay->checkPointAt(scenePos); });
    // A press starts a drag afresh, even if the last one never saw its release.
    connect(view, &SchematicGraphicsView::sgMarkPressed, this, [this](int cpIndex) {
        m_dragFrom = QRect();
        emit sgMarkClicked(cpIndex);
    });
    connect(view, &SchematicGraphicsView::sgMarkDragged, this,
            [this](int cpIndex, QPointF offset) { dragMark(cpIndex, offset, false); });
    connect(view, &SchematicGraphicsView::sgMarkDropped, this,
            [this](int cpIndex, QPointF offset) { dragMark(cpIndex, offset, true); });
    connect(view, &SchematicGraphicsView::sgArrowKeyMove, this, [this](QPoint step) {
        const QRect area = m_overlay->areaOf(m_highlighted);
        if (!area.isEmpty())
            emit sgAreaMoved(m_highlighted, area.translated(step), true);
    });
}

// The mark follows the mouse; the template hears of the move when it is let
// go. The stored area is where the mark was picked up from until then.
void SchematicPane::dragMark(int cpIndex, QPointF offset, bool dropped)
{
    if (!m_dragFrom.isValid())
        m_dragFrom = m_overlay->areaOf(cpIndex);
    const QRect from = m_dragFrom;
    if (dropped)
        m_dragFrom = QRect();
    if (m_readOnly || !m_pictureShown || from.isEmpty())
        return;
    const QRect moved = keptInside(from.translated(offset.toPoint()));
    m_overlay->moveMark(cpIndex, moved);
    if (dropped && moved != from)
        emit sgAreaMoved(cpIndex, moved, false);
}

// rect moved to lie inside the picture, and cut to it where it is larger.
QRect SchematicPane::keptInside(QRect rect) const
{
    const QRect picture = m_pictureItem->pixmap().rect();
    rect.moveLeft(std::clamp(rect.left(), 0, std::max(0, picture.width() - rect.width())));
    rect.moveTop(std::clamp(rect.top(), 0, std::max(0, picture.height() - rect.height())));
    return rect & picture;
}

void SchematicPane::highlight(int cpIndex)
{
    m_highlighted = cpIndex;
    m_overlay->setHighlighted(cpIndex);
    const QRect area = m_overlay->areaOf(cpIndex);
    m_widgets.view->setArrowKeysMoveArea(!area.isEmpty() && m_pictureShown && !m_readOnly);
    if (!area.isEmpty())
        m_widgets.view->ensureVisible(area, 30, 30);
}

QImage SchematicPane::shownPicture() const
{
    return m_pictureShown && m_pictureItem ? m_pictureItem->pixmap().toImage() : QImage();
}

bool SchematicPane::cutArea(QRect* rect, QPixmap* area) const
{
    if (!m_pictureShown || m_readOnly)
        return false;
    const QRect inside = keptInside(*rect);
    if (inside.isEmpty())
        return false;
    *rect = inside;
    *area = m_pictureItem->pixmap().copy(inside);
    return true;
}

void SchematicPane::createZoomKeys()
{
    ButtonKeys::add(m_dialogParent, {{QKeySequence::ZoomIn, m_widgets.zoomInButton},
                                     {QKeySequence(Qt::CTRL | Qt::Key_Equal), m_widgets.zoomInButton},
                                     {QKeySequence::ZoomOut, m_widgets.zoomOutButton},
                                     {QKeySequence(Qt::CTRL | Qt::Key_0), m_widgets.fitButton},
                                     {QKeySequence(Qt::CTRL | Qt::Key_1), m_widgets.resetZoomButton}});
}

bool SchematicPane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_fitPending)
        fitNewPicture();
    return QObject::eventFilter(watched, event);
}

void SchematicPane::fitNewPicture()
{
    m_fitting = true;
    m_zoom->fitInView(m_scene->sceneRect(), true);
    m_fitting = false;
}

void SchematicPane::zoomChanged()
{
    if (!m_fitting)
        m_fitPending = false;
    m_overlay->setZoom(m_zoom->zoom());
    m_widgets.zoomLabel->setText(m_pictureShown ? QStringLiteral("%1 %").arg(qRound(m_zoom->zoom() * 100))
                                                : QString());
}

SchematicPane::~SchematicPane()
{
    // The view dies with the form, after the scene; it must not draw a deleted scene.
    m_widgets.view->setScene(nullptr);
    m_overlay.reset();
}

void SchematicPane::setFileChooser(FileChooser chooser)
{
    m_chooseFiles = chooser ? std::move(chooser) : FileChooser(chooseExistingFiles);
}

void SchematicPane::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

void SchematicPane::clear()
{
    m_overlay->clear();
    setControlsEnabled(false);
    m_scene->clear();
    m_scene->setSceneRect(0, 0, 1, 1);
    m_zoom->resetZoom();
    m_pictureItem = nullptr;
    m_pictureShown = false;
    m_noticeShown = false;
    showName(QString());
}

void SchematicPane::showName(const QString& name)
{
    m_nameElider->setText(name);
}

void SchematicPane::showImage(QImage image)
{
    if (!image.isNull()) {
        m_scene->setSceneRect(0, 0, image.width(), image.height());
        m_pictureItem = m_scene->addPixmap(QPixmap::fromImage(std::move(image)));
        m_overlay->setPicture(m_pictureItem);
        m_pictureShown = true;
        m_fitPending = true;
        fitNewPicture();
    }
    setControlsEnabled(true);
}

// The band shows only where an area can be taken: on a shown picture of a
// template that may be changed.
void SchematicPane::setControlsEnabled(bool on)
{
    for (QWidget* button : {m_widgets.resetZoomButton, m_widgets.fitButton, m_widgets.zoomInButton,
                            m_widgets.zoomOutButton})
        button->setEnabled(on);
    for (QWidget* button : {m_widgets.cropButton, m_widgets.clearButton})
        button->setEnabled(on && !m_readOnly);
    m_widgets.view->setBandVisible(on && m_pictureShown && !m_readOnly);
    m_widgets.view->resetBand();
}

void SchematicPane::showStored(const SchematicImage* schematic)
{
    clear();
    if (!schematic)
        return;
    const QString name = QString::fromStdString(schematic->name());
    const auto& data = schematic->imageData();
    if (data.size() > StoredSchematicMinimumBytes) {
        QImage image;
        QSize declared;
        const auto result = SchematicImageDecoder::decode(rawBytes(data), QByteArray::fromStdString(schematic->format()),
                                                          &image, &declared);
        // Shown in the pane rather than in a box: opening a template must not stop.
        if (result == SchematicImageDecoder::Result::TooLarge)
            showMessage(tr("The schematic picture %1 is not shown:\nit measures %2 × %3 pixels, more than "
                           "a schematic may have.")
                            .arg(name)
                            .arg(declared.width())
                            .arg(declared.height()));
        else if (result == SchematicImageDecoder::Result::NotAnImage)
            showMessage(tr("The schematic picture %1 is not shown:\nit cannot be read as a picture, "
                           "it may be damaged.")
                            .arg(name));
        // Controls stay usable whatever was decoded, so a broken picture can be cleared.
        showImage(std::move(image));
    }
    showName(name);
}

void SchematicPane::showMessage(const QString& text)
{
    auto* notice = m_scene->addSimpleText(text);
    m_scene->setSceneRect(notice->boundingRect());
    m_noticeShown = true;
}

QString SchematicPane::chooseFile()
{
    QSettings settings;
    QString start = settings.value(PellamKeys::SchematicImagePath).toString();
    if (start.isEmpty())
        start = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation).value(0);
    // The key holds the file chosen last; the dialog opens in its folder.
    const QFileInfo remembered(start);
    const QStringList files =
        m_chooseFiles(m_dialogParent, remembered.isFile() ? remembered.absolutePath() : start,
                      {tr("Image files (*.jpg *.jpeg *.png *.gif)"), tr("All files (*.*)")});
    if (files.isEmpty() || files.first().isEmpty())
        return QString();
    // Writing the settings file takes a lock and a disk write: only for a change.
    if (files.first() != start)
        settings.setValue(PellamKeys::SchematicImagePath, files.first());
    return files.first();
}

bool SchematicPane::choosePicture(QString* fileName, QString* path, std::vector<unsigned char>* bytes)
{
    *path = chooseFile();
    if (path->isEmpty())
        return false;
    const QFileInfo file(*path);
    *fileName = file.fileName();
    const auto inform = [this](const QString& text) {
        QMessageBox::information(m_dialogParent, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok);
    };
    if (file.size() > QCJobTemplateModel::MaximumSchematicFileBytes) {
        inform(tr(" Cannot load %1. Please limit image size to no more than 10 MB.")
                   .arg(QDir::toNativeSeparators(*fileName)));
        return false;
    }
    QImage image;
    QSize declared;
    const bool read = QCJobTemplateModel::readSchematicFile(*path, bytes);
    // The content alone decides the decoder, whatever the file is called.
    const auto result = read ? SchematicImageDecoder::decode(rawBytes(*bytes), QByteArray(), &image, &declared)
                             : SchematicImageDecoder::Result::NotAnImage;
    if (result == SchematicImageDecoder::Result::TooLarge) {
        inform(tr("Cannot load %1. The picture measures %2 × %3 pixels; a schematic may have at most %4 pixels "
                  "on a side and %5 million pixels in all.")
                   .arg(QDir::toNativeSeparators(*fileName))
                   .arg(declared.width())
                   .arg(declared.height())
                   .arg(SchematicImageDecoder::MaximumSide)
                   .arg(SchematicImageDecoder::MaximumPixels / 1'000'000));
        return false;
    }
    if (result != SchematicImageDecoder::Result::Decoded) {
        inform(tr("Cannot load %1.").arg(*path) + QLatin1Char('\n') + whyNoPicture(file, read, *bytes));
        m_widgets.view->setToolTip(tr("Select an image for Job Schematic."));
        return false;
    }
    clear();
    showImage(std::move(image));
    showName(*fileName);
    return true;
}

// Replaces the scene by what the view shows now, without the overlay and the band.
void SchematicPane::cropToView()
{
    m_overlay->setVisible(false);
    m_widgets.view->setBandVisible(false);
    const QImage shown = m_widgets.view->grab().toImage();
    const int width = shown.width();
    const int height = shown.height();
    const QImage part = shown.copy(0, 0, width - 10, height - 10);
    clear();
    m_scene->setSceneRect(0, 0, width, height);
    m_overlay->setVisible(true);
    m_pictureItem = m_scene->addPixmap(QPixmap::fromImage(part));
    m_overlay->setPicture(m_pictureItem);
    m_pictureShown = true;
    setControlsEnabled(true);
}

void SchematicPane::fitToWindow()
{
    m_zoom->fitInView(m_scene->sceneRect(), false);
}

void SchematicPane::resetZoom()
{
    m_zoom->resetZoom();
}

void SchematicPane::zoomIn()
{
    m_zoom->setTargetToViewCentre();
    m_zoom->gentleZoom(ZoomStep);
}

// The inverse of a step in: in and out again is where it was.
void SchematicPane::zoomOut()
{
    m_zoom->setTargetToViewCentre();
    m_zoom->gentleZoom(1 / ZoomStep);
}

bool SchematicPane::takeArea(QPixmap* area, QRect* rect)
{
    SchematicGraphicsView* view = m_widgets.view;
    const QRect band(view->bandTopLeft(), view->bandSize());
    // A press without a drag leaves an empty band, and without a shown
    // picture the cut-out would be blank: there is no area to take.
    if (band.isEmpty() || !m_pictureShown || m_readOnly)
        return false;
    QRect inPicture = pictureUnder(band);
    if (inPicture.isEmpty() || !cutArea(&inPicture, area))
        return false;
    view->setBandVisible(false);
    *rect = inPicture;
    return true;
}

// The picture pixels that band (in viewport coordinates) shows, at any zoom
// and scroll position; the picture lies at the scene's origin.
QRect SchematicPane::pictureUnder(const QRect& band) const
{
    const QRectF inScene = m_widgets.view->viewportTransform().inverted().mapRect(QRectF(band));
    const QRect rounded(QPoint(qRound(inScene.left()), qRound(inScene.top())),
                        QPoint(qRound(inScene.right()) - 1, qRound(inScene.bottom()) - 1));
    return rounded & m_pictureItem->pixmap().rect();
}

void SchematicPane::bandTaken()
{
    m_widgets.view->setBandVisible(true);
    m_widgets.view->resetBand();
}

void SchematicPane::beginMarks()
{
    m_overlay->begin();
}

void SchematicPane::addMark(int cpIndex, int coupletId, const QRect& rect)
{
    // A checkpoint whose area was never taken has size 0 × 0; a circle in the
    // picture's corner would point the operator at the wrong place.
    if (rect.isEmpty() || m_noticeShown)
        return;
    m_overlay->add(cpIndex, coupletId, rect);
}

void SchematicPane::finishMarks()
{
    m_overlay->finish();
}

bool SchematicPane::moveMark(int cpIndex, const QRect& rect)
{
    return !m_noticeShown && m_overlay->moveMark(cpIndex, rect);
}

} // namespace vemi
