/*
 * Builds the widget of one check-list row from its form: a frame holding one or two checkpoint
 * items, and a letter label shown only for a couple. The first item goes in the top cell of the
 * item frame and the second in the cell below it. setCoupled shows or hides the letter and a panel
 * frame around the items. The letter is also kept in a member, so it survives a retranslation of
 * the form.
 */
#include "checkpoints/CheckPointCouplet.h"
#include "ui_CheckPointCouplet.h"

#include "checkpoints/CheckZoneListItem.h"

#include <QEvent>

CheckPointCouplet::CheckPointCouplet(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::CheckPointCouplet)
{
    m_ui->setupUi(this);
    // A new row starts as a single checkpoint, with no letter and no frame, which matches
    // m_coupled being false.
    m_ui->coupleLetterLabel->hide();
    m_ui->coupleLetterLabel->clear();
    m_ui->coupletFrame->setFrameShape(QFrame::NoFrame);
}

CheckPointCouplet::~CheckPointCouplet()
{
    delete m_ui;
}

void CheckPointCouplet::setFirstItem(CheckZoneListItem* item)
{
    m_firstItem = item;
    m_ui->checkPointItemFrame->addWidget(item, 0, 0);
}

void CheckPointCouplet::setSecondItem(CheckZoneListItem* item)
{
    m_secondItem = item;
    m_ui->checkPointItemFrame->addWidget(item, 1, 0);
}

CheckZoneListItem* CheckPointCouplet::item(int i) const
{
    return i == 1 ? m_firstItem : m_secondItem;
}

int CheckPointCouplet::number() const
{
    // Gives -1 while no first item has been set.
    return m_firstItem ? m_firstItem->number() : -1;
}

bool CheckPointCouplet::isCoupled() const
{
    return m_coupled;
}

QString CheckPointCouplet::letter() const
{
    return m_letter;
}

void CheckPointCouplet::setCoupled(bool on, const QString& letter)
{
    m_coupled = on;
    m_letter = letter;
    m_ui->coupleLetterLabel->setVisible(on);
    m_ui->coupleLetterLabel->setText(letter);
    m_ui->coupletFrame->setFrameShape(on ? QFrame::Panel : QFrame::NoFrame);
    // Uncoupling only takes the second item out of the layout. m_secondItem still points at it, so
    // item(2) goes on returning it.
    if (!on && m_secondItem)
        m_ui->checkPointItemFrame->removeWidget(m_secondItem);
}

int CheckPointCouplet::checkListIndex() const
{
    return m_checkListIndex;
}

void CheckPointCouplet::setCheckListIndex(int index)
{
    m_checkListIndex = index;
}

void CheckPointCouplet::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        // The form's letter is a placeholder; the couple's own letter stays.
        m_ui->coupleLetterLabel->setText(m_letter);
    }
    QWidget::changeEvent(event);
}
