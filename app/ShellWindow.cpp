/*
 * Builds the host's main window. Each client plug-in gets a tab with its AppWidget, a top bar in a
 * stacked widget and a tool bar that starts hidden, all added in step so that one index finds them
 * in m_tabs, m_topBars, m_appWidgets and m_toolBars. Switching tabs swaps which top bar and tool
 * bar are shown. The menu row puts the current top bar beside the shell's Tools menu, whose import
 * asks for a CGATS file, then a library folder, then hands both to StandardsImportRunner, whose
 * finished signal reports back. Closing asks every client whether it may close.
 */
#include "app/ShellWindow.h"

#include "app/standardsimport/StandardsImport.h"
#include "app/standardsimport/StandardsImportRunner.h"
#include "host/client/AppWidget.h"
#include "host/client/ClientInterface.h"
#include "host/client/CorvoTopBar.h"
#include "host/domain/ColorStandardsLibrary.h"
#include "host/store/MarloModel.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "host/widgets/ImageRepository.h"
#include "host/widgets/SelectedPath.h"
#include "host/widgets/TreePickerDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

namespace vemi {

namespace {

// Where the last imported file was, so that the next import starts there.
const char* const kImportFolderKey = "shell/lastImportFolder";
// The folder of the library tree the last import was filed in, as SelectedPath writes a path.
const char* const kLibraryFolderKey = "shell/lastImportLibraryFolder";
// How long a note stays in the status bar.
constexpr int kStatusMessageMs = 10000;

} // namespace

// The default choosers open a file dialog and the store's folder picker; setImportFileChooser and
// setImportFolderChooser replace them.
ShellWindow::ShellWindow(MarloModel& store, const std::vector<PluginCatalog::Client>& clients, QWidget* parent)
    : QMainWindow(parent), m_tabs(new QTabWidget(this)), m_topBars(new QStackedWidget(this)),
      m_importRunner(new StandardsImportRunner(store, this)), m_busy(new QProgressBar(this)),
      m_chooseImportFile([](QWidget* parent, const QString& folder, const QString& filter) {
          return QFileDialog::getOpenFileName(parent, tr("Import Standards"), folder, filter);
      }),
      m_chooseImportFolder([this](QWidget*, const QStringList& remembered, const FolderAnswer& answer) {
          chooseLibraryFolder(remembered, answer);
      }),
      m_store(store)
{
    setWindowTitle(tr("QC Host"));
    // Quitting closes the window, which asks about unsaved work first.
    m_quitAction = new QAction(tr("&Quit"), this);
    m_quitAction->setObjectName(QStringLiteral("quitAction"));
    m_quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(m_quitAction, &QAction::triggered, this, &QWidget::close);
    addAction(m_quitAction);
    m_tabs->setDocumentMode(true);
    setCentralWidget(m_tabs);
    setMenuWidget(menuRow());
    // Moves to and fro while a tab's long action runs; how long it takes is not known beforehand.
    m_busy->setObjectName(QStringLiteral("busyIndicator"));
    m_busy->setRange(0, 0);
    m_busy->setMaximumWidth(120);
    statusBar()->addPermanentWidget(m_busy);
    m_busy->hide();
    // m_importAction was made by menuRow above, so it exists here; a store that cannot be written
    // offers no import.
    m_importAction->setEnabled(store.isWritable());
    connect(m_importRunner, &StandardsImportRunner::finished, this, &ShellWindow::onImportFinished);
    // Clients are added before currentChanged is connected, so adding the first tab does not reach
    // onCurrentTabChanged.
    for (const PluginCatalog::Client& client : clients)
        addClient(store, client.client);
    connect(m_tabs, &QTabWidget::currentChanged, this, &ShellWindow::onCurrentTabChanged);
    // The top bars are not the window's own menu bar, which F10 would open.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, &ShellWindow::openFirstMenu);
    // The explicit call shows the first tab's bars and sets m_currentTab from -1; with no clients
    // it only sets the plain title.
    onCurrentTabChanged(m_tabs->currentIndex());
}

// The client's top bar, then the shell's own menus.
QWidget* ShellWindow::menuRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topBars);
    auto* shellMenus = new QMenuBar(row);
    shellMenus->setObjectName(QStringLiteral("shellMenuBar"));
    QMenu* tools = shellMenus->addMenu(tr("&Tools"));
    m_importAction = tools->addAction(tr("&Import Standards…"), this, &ShellWindow::importStandards);
    m_importAction->setObjectName(QStringLiteral("importStandardsAction"));
    m_importAction->setStatusTip(tr("Import a colour standards library from a CGATS file"));
    // Stretch 1 gives the spare width of the row to the shell's menu bar.
    layout->addWidget(shellMenus, 1);
    return row;
}

void ShellWindow::importStandards()
{
    QSettings settings;
    // Starts in the folder of the last chosen file; on the first run the setting is empty, so the
    // chooser gets an empty folder.
    const QString path = m_chooseImportFile(this, settings.value(kImportFolderKey).toString(),
                                            tr("CGATS files (*.txt *.cgats *.it8);;All files (*)"));
    if (path.isEmpty())
        return;
    // The file's folder is remembered as soon as a file is chosen, even if the folder choice is
    // cancelled afterwards.
    settings.setValue(kImportFolderKey, QFileInfo(path).absolutePath());
    QStringList remembered;
    // The last library folder is kept as one string in SelectedPath's format and split back into
    // names from the top level down.
    for (const std::string& name : SelectedPath::pathFromString(settings.value(kLibraryFolderKey).toString().toStdString()))
        remembered << QString::fromStdString(name);
    // No second import while the folder is asked for.
    m_importAction->setEnabled(false);
    // The answer may come after this returns, when the window may be gone; the QPointer then reads
    // null and the answer is dropped.
    QPointer<ShellWindow> self(this);
    m_chooseImportFolder(this, remembered, [self, path](const std::optional<QStringList>& folder) {
        if (!self)
            return;
        // A cancel or a refused start re-enables the action at once; after a started import the
        // action stays disabled until onImportFinished.
        if (!folder || !self->m_importRunner->start(path, *folder)) {
            self->m_importAction->setEnabled(true);
            return;
        }
        std::vector<std::string> names;
        for (const QString& name : *folder)
            names.push_back(name.toStdString());
        // Only a folder that an import actually started with is remembered.
        QSettings().setValue(kLibraryFolderKey, QString::fromStdString(SelectedPath::pathToString(names)));
    });
}

// The library tree of the store as it is now, the remembered folder (or the
// nearest of its parents that still exists) chosen to begin with.
void ShellWindow::chooseLibraryFolder(const QStringList& remembered, const FolderAnswer& answer)
{
    // A new tree is made on each call and limited to ColorStandardsLibrary objects; it is deleted
    // once the answer is known.
    auto* tree = new DirEntryTreeModel(m_store, this);
    tree->setObjectType(ColorStandardsLibrary::typeId());
    QPointer<ShellWindow> self(this);
    // The bool passed to the callback is not used; the picker shows whatever the tree holds.
    tree->load([self, tree, remembered, answer](bool) {
        // Not inside the store's answer: the picker runs an event loop.
        QMetaObject::invokeMethod(tree, [self, tree, remembered, answer]() {
            // deleteLater keeps the tree alive through the picker dialog and the pathOf call
            // below.
            tree->deleteLater();
            if (!self)
                return answer(std::nullopt);
            // Walks the remembered names down from the root, e.g. [Paints, Red] finds the folder
            // Paints, then its child folder Red. At the first name with no matching folder the
            // walk stops, and start keeps the deepest folder found, where null means the root.
            // When two folders share a name, the last one listed is taken.
            const BaseObjectTreeModel::Node* start = nullptr;
            for (const QString& name : remembered) {
                const BaseObjectTreeModel::Node* next = nullptr;
                for (const auto& child : (start ? start : tree->root())->children()) {
                    if (child->isFolder() && child->displayName() == name)
                        next = child.get();
                }
                if (!next)
                    break;
                start = next;
            }
            const std::optional<quint64> chosen =
                TreePickerDialog::choose(*tree, TreePickerDialog::Choice::Folder, tr("Import Standards"),
                                         tr("File the library in:"), self, start);
            // The dialog's own loop can outlive the window, so self is checked again after it
            // returns.
            if (!chosen || !self)
                return answer(std::nullopt);
            QStringList path;
            // The chosen serial is turned back into folder names from the top down, the form the
            // answer takes.
            for (const std::string& name : tree->pathOf(tree->findBySerial(*chosen)))
                path << QString::fromStdString(name);
            answer(path);
        }, Qt::QueuedConnection);
    });
}

void ShellWindow::onImportFinished(bool imported, const QString& message)
{
    // Import is offered again whatever the outcome; the message goes to both the status bar and a
    // dialog.
    m_importAction->setEnabled(true);
    statusBar()->showMessage(message, kStatusMessageMs);
    if (imported)
        QMessageBox::information(this, tr("Import Standards"), message);
    else
        QMessageBox::warning(this, tr("Import Standards"), message);
}

void ShellWindow::addClient(MarloModel& store, ClientInterface* client)
{
    // The widget gets m_tabs as parent and is filled before its signals are connected and its
    // menus and tool bar actions are asked for.
    AppWidget* widget = client->createAppWidget(store, m_tabs);
    widget->createContent();
    connect(widget, &AppWidget::sgStatusMessage, this,
            [this](const QString& message) { statusBar()->showMessage(message, kStatusMessageMs); });
    connect(widget, &AppWidget::sgDocumentTitleChanged, this, &ShellWindow::showTitle);
    // sgBusy from any tab shows or hides the single shared busy bar.
    connect(widget, &AppWidget::sgBusy, m_busy, &QWidget::setVisible);
    auto* topBar = new CorvoTopBar(m_topBars);
    widget->addMenus(topBar);
    // The shared Quit action goes at the end of this client's first menu.
    addQuitTo(topBar);
    auto* toolBar = new QToolBar(client->clientTitle(), this);
    toolBar->setObjectName(client->clientTitle());
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(24, 24));
    widget->addToolBarActions(toolBar);
    addToolBar(toolBar);
    // Each tool bar starts hidden; onCurrentTabChanged shows only the current tab's.
    toolBar->hide();

    // An empty or unknown style sheet name gives an empty sheet.
    widget->setStyleSheet(styleSheet(client->styleSheetName()));
    m_topBars->addWidget(topBar);
    m_tabs->addTab(widget, ImageRepository::instance().appIcon(client->clientTitle().toStdString()),
                   client->clientTitle());
    m_appWidgets.push_back(widget);
    m_toolBars.push_back(toolBar);
}

QString ShellWindow::styleSheet(const QString& name)
{
    // Style sheets come from the :/StyleSheets/ resource folder; a name that cannot be opened
    // gives an empty string.
    QFile file(QStringLiteral(":/StyleSheets/") + name);
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

AppWidget* ShellWindow::appWidget(int tab) const
{
    // Out-of-range tabs, including the -1 used before any tab is current, give null.
    return tab >= 0 && tab < int(m_appWidgets.size()) ? m_appWidgets[size_t(tab)] : nullptr;
}

CorvoTopBar* ShellWindow::topBar(int tab) const
{
    // QStackedWidget::widget gives null for an index it lacks, so an out-of-range tab gives null
    // here too.
    return qobject_cast<CorvoTopBar*>(m_topBars->widget(tab));
}

QToolBar* ShellWindow::toolBar(int tab) const
{
    return tab >= 0 && tab < int(m_toolBars.size()) ? m_toolBars[size_t(tab)] : nullptr;
}

void ShellWindow::onCurrentTabChanged(int tab)
{
    // The old tab loses focus and its tool bar is hidden first; with m_currentTab at -1 nothing is
    // hidden. A tool bar exists for each app widget because both are added together.
    if (AppWidget* previous = appWidget(m_currentTab)) {
        previous->receivedFocus(false);
        toolBar(m_currentTab)->hide();
    }
    m_currentTab = tab;
    // An index with no app widget, such as -1 from an empty tab widget, leaves the stacked top bar
    // as it was.
    if (AppWidget* current = appWidget(tab)) {
        m_topBars->setCurrentIndex(tab);
        toolBar(tab)->show();
        current->receivedFocus(true);
    }
    showTitle();
}

void ShellWindow::addQuitTo(CorvoTopBar* topBar)
{
    // Only the first top-level action's menu gets Quit; a top bar without a menu gets none.
    const QList<QAction*> menus = topBar->actions();
    if (QMenu* first = menus.isEmpty() ? nullptr : menus.first()->menu()) {
        first->addSeparator();
        first->addAction(m_quitAction);
    }
}

// "Door Panel Trim * — QC Job Template Editor": what the current tab shows, and the tab.
void ShellWindow::showTitle()
{
    // With no current tab the title is the plain one; a document without a title shows the tab
    // name alone.
    const AppWidget* current = appWidget(m_currentTab);
    if (!current)
        return setWindowTitle(tr("QC Host"));
    const QString tab = m_tabs->tabText(m_currentTab);
    const QString document = current->documentTitle();
    setWindowTitle(document.isEmpty() ? tab : tr("%1 — %2").arg(document, tab));
}

void ShellWindow::openFirstMenu()
{
    CorvoTopBar* bar = topBar(m_currentTab);
    // With no current tab or a top bar without actions, F10 does nothing.
    if (bar && !bar->actions().isEmpty())
        bar->setActiveAction(bar->actions().first());
}

void ShellWindow::closeEvent(QCloseEvent* event)
{
    // Clients are asked in tab order; the first that refuses keeps the window open, and the
    // clients after it are not asked.
    for (AppWidget* widget : m_appWidgets) {
        if (!widget->mayClose()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace vemi
