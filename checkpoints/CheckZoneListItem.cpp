/*
 * Shows one checkpoint as a row widget: a one-based number label, a thumbnail in a graphics view
 * and a name line edit. The widget holds no template data beyond its index. Changes to the name
 * leave through signals: every keystroke goes out as sgListItemTextEdited, and the finished name
 * goes out with the stored index through commitName. A press on the name goes out as a request to
 * select the row given by setListItem. Selection lives only in a dynamic property on the frame,
 * which the style sheet reads.
 */
#include "checkpoints/CheckZoneListItem.h"
#include "ui_CheckZoneListItem.h"

#include <QEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QStyle>

namespace {
const char* const kSelectedProperty = "isSelected";
}

CheckZoneListItem::CheckZoneListItem(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::CheckZoneListItem)
{
    m_ui->setupUi(this);
    connect(m_ui->checkZoneNameLineEdit, &QLineEdit::textEdited, this, &CheckZoneListItem::sgListItemTextEdited);
    // Filtering the line edit lets a press on the name be seen before the line edit takes it.
    m_ui->checkZoneNameLineEdit->installEventFilter(this);
    // An empty pixmap here creates the scene and the pixmap item up front, so later calls only
    // swap the picture.
    setThumbnail(QPixmap());
    // Starts with the property explicitly false, so the style sheet's rule is evaluated from the
    // first show.
    setSelected(false);
}

CheckZoneListItem::~CheckZoneListItem()
{
    delete m_ui;
}

void CheckZoneListItem::setNumber(int number)
{
    m_number = number;
    showNumber();
}

int CheckZoneListItem::number() const
{
    return m_number;
}

void CheckZoneListItem::setName(const QString& name)
{
    m_ui->checkZoneNameLineEdit->setText(name);
}

QString CheckZoneListItem::name() const
{
    return m_ui->checkZoneNameLineEdit->text();
}

// One scene, made with the first thumbnail; an area moved with the keys
// replaces the picture many times in a row.
void CheckZoneListItem::setThumbnail(const QPixmap& pixmap)
{
    if (!m_thumbnail) {
        auto* scene = new QGraphicsScene(this);
        m_thumbnail = scene->addPixmap(pixmap);
        m_ui->checkZoneGraphicsView->setScene(scene);
    }
    m_thumbnail->setPixmap(pixmap);
    // Resetting the scene rect to the current pixmap stops a smaller picture from keeping the
    // larger extent of an earlier one.
    m_thumbnail->scene()->setSceneRect(m_thumbnail->boundingRect());
}

void CheckZoneListItem::setSelected(bool selected)
{
    QFrame* frame = m_ui->listboxItemFrame;
    frame->setProperty(kSelectedProperty, selected);
    // Style sheets do not re-evaluate property selectors on their own; unpolish and polish make
    // the changed property take effect.
    frame->style()->unpolish(frame);
    frame->style()->polish(frame);
}

bool CheckZoneListItem::isSelected() const
{
    return m_ui->listboxItemFrame->property(kSelectedProperty).toBool();
}

void CheckZoneListItem::focusName()
{
    m_ui->checkZoneNameLineEdit->setFocus(Qt::OtherFocusReason);
    m_ui->checkZoneNameLineEdit->setSelection(0, 99);
}

void CheckZoneListItem::setNameReadOnly(bool readOnly)
{
    m_ui->checkZoneNameLineEdit->setReadOnly(readOnly);
}

void CheckZoneListItem::setListItem(QListWidgetItem* item)
{
    m_listItem = item;
}

QListWidgetItem* CheckZoneListItem::listItem() const
{
    return m_listItem;
}

// A click into the name chooses the row too, as a click beside it does.
bool CheckZoneListItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->checkZoneNameLineEdit && event->type() == QEvent::MouseButtonPress && m_listItem)
        emit sgSetListItemSelected(m_listItem);
    // The base result is returned, so the press still reaches the line edit and places the cursor.
    return QWidget::eventFilter(watched, event);
}

void CheckZoneListItem::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        // The form's text is a placeholder; keep the number once it is known.
        if (m_number >= 0)
            showNumber();
    }
    QWidget::changeEvent(event);
}

void CheckZoneListItem::on_checkZoneNameLineEdit_textChanged(QString) {}

void CheckZoneListItem::on_checkZoneNameLineEdit_editingFinished()
{
    commitName();
}

void CheckZoneListItem::commitName()
{
    // Sends -1 as the index if setNumber was never called.
    emit sgSetListItemText(m_number, m_ui->checkZoneNameLineEdit->text());
}

void CheckZoneListItem::on_checkZoneNameLineEdit_selectionChanged() {}

void CheckZoneListItem::showNumber()
{
    // The index is zero-based and the label is one-based: index 0 shows "1".
    m_ui->checkPointNumber->setText(QString::number(m_number + 1));
}
