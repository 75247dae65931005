/*
 * Elides the stored full text to the label's width on each setText and, through an event filter on
 * the label, on each resize.
 */
#include "host/widgets/LabelElider.h"

#include <QEvent>
#include <QLabel>

namespace vemi {

LabelElider::LabelElider(QLabel* label, Qt::TextElideMode mode)
    : QObject(label)
    , m_label(label)
    , m_mode(mode)
{
    label->installEventFilter(this);
}

void LabelElider::setText(const QString& text)
{
    m_text = text;
    m_label->setToolTip(text);
    fit();
}

bool LabelElider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}

void LabelElider::fit()
{
    // Margin counts on both sides: a 200-pixel contents width with margin 4 leaves 192 pixels.
    const int room = m_label->contentsRect().width() - 2 * m_label->margin();
    m_label->setText(m_label->fontMetrics().elidedText(m_text, m_mode, room));
}

} // namespace vemi
