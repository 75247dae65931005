/*
 * Default behaviour for a client tab: every hook does nothing, instruments and settings are
 * unsupported or empty, closing is always allowed, and the accessible tab name is the widget's
 * own.
 */
#include "host/client/AppWidget.h"

namespace vemi {

AppWidget::AppWidget(QWidget* parent)
    : QWidget(parent)
{
}

void AppWidget::setDocumentTitle(const QString& title)
{
    // Equal titles return early, so sgDocumentTitleChanged fires only on a real change.
    if (title == m_documentTitle)
        return;
    m_documentTitle = title;
    emit sgDocumentTitleChanged(title);
}

void AppWidget::createContent()
{
}

void AppWidget::addMenus(CorvoTopBar*)
{
}

void AppWidget::addToolBarActions(QWidget*)
{
}

void AppWidget::receivedFocus(bool)
{
}

bool AppWidget::supportsInstruments()
{
    return false;
}

QString AppWidget::tabAccessibleName()
{
    return accessibleName();
}

std::set<std::shared_ptr<BaseSetting>> AppWidget::appSettings()
{
    return {};
}

void AppWidget::applySettings(const std::set<std::shared_ptr<BaseSetting>>&)
{
}

bool AppWidget::mayClose()
{
    return true;
}

void AppWidget::refresh()
{
}

} // namespace vemi
