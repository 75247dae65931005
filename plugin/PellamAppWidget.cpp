/*
 * Wraps the tab's content for the host. The constructor only keeps the settings and the store;
 * createContent builds the PellamWidget later, forwards its status, busy and title signals, and
 * asks it to offer recovery. Until createContent runs the browser pointer is null, so the menu,
 * tool bar, close and refresh methods check it first and then do nothing or allow closing. The
 * File and Edit menus reuse actions the browser owns, so they trigger the same undo, redo, check,
 * print and export objects as the rest of the tab.
 */
#include "plugin/PellamAppWidget.h"
#include "plugin/WorkInstructionActions.h"

#include "host/client/CorvoTopBar.h"
#include "plugin/PellamWidget.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

namespace vemi {

PellamAppWidget::PellamAppWidget(std::shared_ptr<PellamSettings> settings,
                                 std::shared_ptr<GeneralSettings> generalSettings, MarloModel& store,
                                 QWidget* parent)
    : AppWidget(parent)
    , m_settings(std::move(settings))
    , m_generalSettings(std::move(generalSettings))
    , m_store(store)
{
}

void PellamAppWidget::createContent()
{
    // The widget is created under this widget's parent; setLayout below reparents it into this
    // widget.
    m_browser = new PellamWidget(m_settings, m_generalSettings, m_store, parentWidget());
    connect(m_browser, &PellamWidget::sgStatusMessage, this, &AppWidget::sgStatusMessage);
    connect(m_browser, &PellamWidget::sgBusy, this, &AppWidget::sgBusy);
    connect(m_browser, &PellamWidget::sgDocumentTitleChanged, this, &PellamAppWidget::setDocumentTitle);
    // This runs before the browser's tree may have loaded, so it only records the request; the
    // offer starts once the first load is done.
    m_browser->offerRecovery();
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_browser);
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);
}

void PellamAppWidget::addMenus(CorvoTopBar* topBar)
{
    if (!m_browser)
        return;
    auto* menu = new QMenu(tr("&File"));
    // The browser's entries come first, then print and export, then Refresh.
    m_browser->createCustomMenus(menu);
    menu->addSeparator();
    menu->addAction(m_browser->workInstruction()->printAction());
    menu->addAction(m_browser->workInstruction()->exportPdfAction());
    menu->addSeparator();
    QAction* refreshAction = menu->addAction(tr("&Refresh"));
    refreshAction->setShortcut(QKeySequence(QKeySequence::Refresh));
    connect(refreshAction, &QAction::triggered, this, &AppWidget::refresh);
    topBar->addMenu(menu);
    auto* edit = new QMenu(tr("&Edit"));
    edit->addAction(m_browser->undoAction());
    edit->addAction(m_browser->redoAction());
    edit->addSeparator();
    edit->addAction(m_browser->checkAction());
    topBar->addMenu(edit);
}

void PellamAppWidget::addToolBarActions(QWidget* bar)
{
    if (m_browser)
        m_browser->addBrowserActions(bar);
}

bool PellamAppWidget::mayClose()
{
    // With no content built yet there is nothing unsaved, so closing is allowed.
    return !m_browser || m_browser->mayClose();
}

void PellamAppWidget::refresh()
{
    if (m_browser)
        m_browser->refresh();
}

} // namespace vemi
