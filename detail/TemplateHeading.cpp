#include "detail/TemplateHeading.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>

#include <algorithm>

namespace vemi {

TemplateHeading::TemplateHeading(QGroupBox* box)
    : QObject(box)
    , m_box(box)
{
    box->installEventFilter(this);
}

void TemplateHeading::show(const QString& name)
{
    m_name = name;
    m_named = true;
    m_box->setToolTip(name);
    fit();
}

bool TemplateHeading::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show
            || event->type() == QEvent::LayoutRequest))
        fit();
    return QObject::eventFilter(watched, event);
}

void TemplateHeading::fit()
{
    // The box's minimum is its title's width; that of its contents is kept instead.
    m_box->setMinimumWidth(m_box->QWidget::minimumSizeHint().width());
    if (!m_named)
        return;
    const QString heading =
        QCoreApplication::translate("vemi::QCJobTemplateDetailWidget", "Checkpoints for: ") + m_name;
    // A box not shown yet has no width of its own; it is cut when it shows.
    if (!m_box->isVisible()) {
        m_box->setTitle(heading);
        return;
    }
    const QFontMetrics metrics(m_box->font());
    // Room for the frame and the space that the style leaves beside the title.
    const int room = std::max(0, m_box->width() - 4 * metrics.averageCharWidth());
    m_box->setTitle(metrics.elidedText(heading, Qt::ElideRight, room));
}

} // namespace vemi
