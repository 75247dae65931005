/*
 * Builds and runs the tab's content: a folder tree of stored job templates beside a stacked
 * editor, plus undo and redo, recovery autosave, a problems pane, and PDF and exchange actions.
 * Selecting one template entry loads it into the shared editing model and shows the editor; any
 * other selection shows the placeholder and detaches the history. Saves are followed through the
 * tree model's signals. sgSaving records the history's change count and checks the template.
 * namedObjectSaved then compares that count to decide whether the stored copy is the current
 * state, and the autosave keeps or drops the recovery copy to match. The constructor's order
 * matters: the model comes before the editor, and the editor before the history and recovery setup
 * that read it.
 */
#include "plugin/PellamWidget.h"
#include "plugin/WorkInstructionActions.h"

#include "host/widgets/DirEntryBrowserWidget.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "common/PellamSettingsKeys.h"
#include "host/domain/QCJobTemplate.h"
#include "detail/QCJobTemplateDetailWidget.h"
#include "detail/TemplateProblemsPane.h"
#include "model/QCJobTemplateModel.h"
#include "host/domain/SchematicImage.h"
#include "host/store/MarloModel.h"
#include "model/TemplateCheck.h"
#include "model/TemplateHistory.h"
#include "plugin/HistoryKeys.h"
#include "plugin/TemplateExchange.h"
#include "recovery/RecoveryAutosave.h"
#include "recovery/RecoveryOffer.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QUndoGroup>
#include <QUndoStack>
#include <QVBoxLayout>

namespace vemi {

namespace {

// How long closing waits for recovery copies still being written.
constexpr int kQuitWaitMs = 10000;

} // namespace

// m_browser starts under the given parent and is moved into the splitter later. m_pages is a child
// of this widget from the start.
PellamWidget::PellamWidget(std::shared_ptr<PellamSettings>, std::shared_ptr<GeneralSettings> generalSettings,
                           MarloModel& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_pages(new QStackedWidget(this))
    , m_browser(new DirEntryBrowserWidget(parent))
{
    auto* treeModel = new DirEntryTreeModel(m_store, this);
    // Either this first load or offerRecovery may happen first. Each one sets its own flag and
    // starts the offer only if the other has already happened. m_offerWanted stays false until
    // after construction, so this lambda never reaches m_recoveryOffer before createRecovery has
    // made it.
    connect(m_browser, &DirEntryBrowserWidget::sgFirstLoadDone, this, [this]() {
        m_treeLoaded = true;
        if (m_offerWanted)
            m_recoveryOffer->start();
    });
    m_browser->initialize(treeModel, this, QCJobTemplate::typeId(), tr("Job Templates"), tr("New Job Template"),
                          "Pellam", nullptr, false);
    m_model = std::make_shared<QCJobTemplateModel>(m_store);
    m_detail = new QCJobTemplateDetailWidget(m_store, this, m_model, generalSettings);
    // What cannot be saved is not edited: the user would learn it only on closing.
    m_detail->setReadOnly(!m_browser->isWritable());

    // An edit in the editor marks its tree entry modified. The browser is captured by value, so
    // the lambda does not go through this.
    connect(m_detail, &QCJobTemplateDetailWidget::sgJobTemplateWasModified, m_browser,
            [browser = m_browser](std::shared_ptr<QCJobTemplate> jobTemplate) {
                browser->namedObjectWasModified(jobTemplate);
            });
    connect(m_browser, &DirEntryBrowserWidget::sgSelectionChanged, this, &PellamWidget::onSelectionChanged);
    connect(m_detail, &QCJobTemplateDetailWidget::sgStatusMessage, this, &PellamWidget::sgStatusMessage);
    createHistoryActions();
    createRecovery();
    // Both providers return a template only while the editor page (index 1) is showing, and null
    // otherwise. Print and export always commit in-place typing first; the exchange does so only
    // when asked.
    m_workInstruction = new WorkInstructionActions([this]() -> std::shared_ptr<QCJobTemplate> {
        if (m_pages->currentIndex() != 1)
            return nullptr;
        commitPendingEdits();
        return m_model->jobTemplate();
    }, this);
    connect(m_workInstruction, &WorkInstructionActions::sgStatusMessage, this, &PellamWidget::sgStatusMessage);
    m_exchange = new TemplateExchange(m_store, m_browser, [this](bool commitEdits) -> std::shared_ptr<QCJobTemplate> {
        if (m_pages->currentIndex() != 1)
            return nullptr;
        if (commitEdits)
            commitPendingEdits();
        return m_model->jobTemplate();
    }, this);
    connect(m_exchange, &TemplateExchange::sgStatusMessage, this, &PellamWidget::sgStatusMessage);
    // A rename in the browser renames the open template too: its title follows.
    connect(treeModel, &QAbstractItemModel::dataChanged, m_detail, &QCJobTemplateDetailWidget::refreshTemplateName);
    // The window's title names the template shown as the tree does: its mark follows edits and saves.
    const auto retitle = [this] { emit sgDocumentTitleChanged(m_browser->selectedEntryText()); };
    // A rename, a model reset or a change of selection can each change the selected entry's text,
    // so each one re-emits the title.
    connect(treeModel, &QAbstractItemModel::dataChanged, this, retitle);
    connect(treeModel, &QAbstractItemModel::modelReset, this, retitle);
    connect(m_browser, &DirEntryBrowserWidget::sgSelectionChanged, this, retitle);
    // The status bar follows a save, which a large picture makes take a while, and says what failed.
    connect(treeModel, &DirEntryTreeModel::sgSaving, this, [this](const std::shared_ptr<NamedObject>& object) {
        emit sgStatusMessage(tr("Saving \"%1\"…").arg(QString::fromStdString(object->name())));
        emit sgBusy(true);
        checkBeforeSave(object);
        // The change count at send time lets namedObjectSaved detect edits, undos or redos made
        // while the save ran. For example, a count of 7 when sent and 9 when stored means the
        // stored copy is out of date.
        if (const auto jobTemplate = std::dynamic_pointer_cast<QCJobTemplate>(object))
            m_savesSentAt[jobTemplate.get()] = m_model->history().changeCount(jobTemplate);
    });
    connect(treeModel, &DirEntryTreeModel::sgStoredWhileChanged, this, [this](const std::shared_ptr<NamedObject>& object) {
        if (const auto jobTemplate = std::dynamic_pointer_cast<QCJobTemplate>(object))
            storedWhileChanged(jobTemplate);
    });
    connect(treeModel, &DirEntryTreeModel::sgErrorOccurred, this, [this](const QString& message) {
        // Only the text before the first newline reaches the status bar; any further lines are
        // dropped.
        emit sgStatusMessage(tr("Error: %1").arg(message.section(QLatin1Char('\n'), 0, 0)));
    });
    const auto idle = [this] { emit sgBusy(false); };
    // Each of these five endings of a save clears the busy state that sgSaving set.
    connect(treeModel, &DirEntryTreeModel::sgObjectStored, this, idle);
    connect(treeModel, &DirEntryTreeModel::sgStoredWhileChanged, this, idle);
    connect(treeModel, &DirEntryTreeModel::sgErrorOccurred, this, idle);
    connect(treeModel, &DirEntryTreeModel::sgSaveConflict, this, idle);
    connect(treeModel, &DirEntryTreeModel::sgDeletedElsewhere, this, idle);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(m_browser);
    auto* placeholder = new QLabel(tr("Please create a new job template or open an existing one."));
    placeholder->setAlignment(Qt::AlignCenter);
    // Index 0 is the placeholder and index 1 is the editor. The providers above,
    // onSelectionChanged and checkTemplate all rely on these positions.
    m_pages->addWidget(placeholder);
    m_pages->addWidget(m_detail);
    m_pages->setCurrentIndex(0);
    m_splitter->addWidget(m_pages);
    // The pane becomes the splitter's third widget, so the splitter must exist first. The stretch
    // factors below address only indexes 0 and 1.
    createProblemsPane();
    // Keeps the default share of the width (100 : 600) as the window grows.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 6);
    // The browser keeps its minimum width: a collapsed browser hides every template.
    m_splitter->setCollapsible(0, false);

    // A missing or unreadable saved state makes restoreState return false, and the default 100 :
    // 600 split is used instead.
    if (!m_splitter->restoreState(QSettings().value(PellamKeys::MainSplitterState, QVariant()).toByteArray()))
        m_splitter->setSizes({100, 600});

    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);
    setLayout(layout);
}

PellamWidget::~PellamWidget()
{
    // The copies already asked for reach the disk before the tab goes.
    delete m_recoveryOffer;
    m_autosave->waitForIdle(kQuitWaitMs);
    delete m_autosave;
    m_autosave = nullptr;
    // The state is written before the splitter is deleted below, while it can still be read.
    QSettings().setValue(PellamKeys::MainSplitterState, m_splitter->saveState());
    // The browser (inside the splitter) goes before the tree model it shows,
    // which is a child of this widget and would otherwise die first.
    delete m_splitter;
    m_splitter = nullptr;
    // The editing model is released last, after the editor that was given it has gone with the
    // splitter.
    m_model.reset();
}

void PellamWidget::createHistoryActions()
{
    QUndoGroup* group = m_model->history().group();
    m_undoAction = new QAction(tr("&Undo"), this);
    m_undoAction->setShortcuts(QKeySequence::Undo);
    m_redoAction = new QAction(tr("&Redo"), this);
    // Redo is bound explicitly to both common key combinations rather than to a single platform
    // binding.
    m_redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    const auto follow = [](QAction* action, const QString& verb, bool can, const QString& step) {
        action->setEnabled(can);
        // With the step text "Rename", Undo reads "&Undo Rename"; an empty step leaves only the
        // verb.
        action->setText(step.isEmpty() ? verb : verb + QLatin1Char(' ') + step);
    };
    const auto refresh = [this, group, follow] {
        follow(m_undoAction, tr("&Undo"), group->canUndo(), group->undoText());
        follow(m_redoAction, tr("&Redo"), group->canRedo(), group->redoText());
    };
    // Each of these signals refreshes both actions together, since an undo also changes what can
    // be redone.
    for (const auto& changed : {&QUndoGroup::canUndoChanged, &QUndoGroup::canRedoChanged})
        connect(group, changed, this, refresh);
    for (const auto& changed : {&QUndoGroup::undoTextChanged, &QUndoGroup::redoTextChanged})
        connect(group, changed, this, refresh);
    connect(group, &QUndoGroup::indexChanged, this, refresh);
    refresh();
    // A name typed in place and not confirmed yet is a step of its own
    // first, so that Undo takes back that typing and nothing else.
    connect(m_undoAction, &QAction::triggered, this, [this, group] {
        commitPendingEdits();
        group->undo();
    });
    connect(m_redoAction, &QAction::triggered, this, [this, group] {
        commitPendingEdits();
        group->redo();
    });
    addAction(m_undoAction);
    addAction(m_redoAction);
    // The object is parented to this widget and watches the editor, so it needs m_detail. That is
    // why the history actions are made after the editor.
    new HistoryKeys(m_detail, m_undoAction, m_redoAction, this);
    connect(&m_model->history(), &TemplateHistory::sgCleanChanged, this, &PellamWidget::onHistoryCleanChanged);
}

void PellamWidget::onHistoryCleanChanged(const std::shared_ptr<QCJobTemplate>& jobTemplate, bool clean)
{
    if (clean)
        m_browser->namedObjectWasReverted(jobTemplate);
    else
        m_browser->namedObjectWasModified(jobTemplate);
    // The autosave is created after these history connections, so a signal that arrives earlier
    // finds it null and stops here.
    if (!m_autosave)
        return;
    // A template never stored stays unsaved at its clean state, and keeps its copy.
    if (unsavedNodeOf(jobTemplate))
        m_autosave->templateEdited(jobTemplate);
    else
        m_autosave->discard(jobTemplate);
}

void PellamWidget::createRecovery()
{
    // The autosave gets the store's path and learns where each template sits in the tree through
    // placeOf.
    m_autosave = new RecoveryAutosave(
        m_store.defaultStorePath(),
        [this](const std::shared_ptr<QCJobTemplate>& jobTemplate) { return placeOf(jobTemplate); }, RecoveryFolder(),
        this);
    connect(m_autosave, &RecoveryAutosave::sgFailed, this, &PellamWidget::sgStatusMessage);
    connect(m_detail, &QCJobTemplateDetailWidget::sgJobTemplateWasModified, m_autosave,
            &RecoveryAutosave::templateEdited);
    // Undo and redo between unsaved states change the template as an edit does.
    connect(m_model->history().group(), &QUndoGroup::indexChanged, m_autosave,
            [this]() { m_autosave->templateEdited(m_model->jobTemplate()); });
    // Discarding an entry in the tree drops its copy. An object that is not a template casts to
    // null and is passed on as null.
    connect(m_browser->treeModel(), &DirEntryTreeModel::sgObjectDiscarded, m_autosave,
            [this](const std::shared_ptr<NamedObject>& object) {
                m_autosave->discard(std::dynamic_pointer_cast<QCJobTemplate>(object));
            });
    // The autosave, not this widget, is captured and used as the context, so this connection ends
    // when the autosave is deleted.
    connect(qApp, &QCoreApplication::aboutToQuit, m_autosave, [autosave = m_autosave]() {
        autosave->waitForIdle(kQuitWaitMs);
    });

    m_recoveryOffer = new RecoveryOffer(*m_browser->treeModel(), *m_autosave, this);
    connect(m_recoveryOffer, &RecoveryOffer::sgRecovered, this, &PellamWidget::onRecovered);
    connect(m_recoveryOffer, &RecoveryOffer::sgFilesNotice, this, &PellamWidget::sgStatusMessage);
}

// Walks every descendant of the root, so its cost grows with the size of the tree. A null template
// matches no entry.
DirEntryTreeModel::DirEntryNode* PellamWidget::unsavedNodeOf(const std::shared_ptr<QCJobTemplate>& jobTemplate) const
{
    const DirEntryTreeModel* tree = m_browser->treeModel();
    for (BaseObjectTreeModel::Node* node : tree->descendants(tree->root())) {
        auto* entry = dynamic_cast<DirEntryTreeModel::DirEntryNode*>(node);
        if (entry && jobTemplate && entry->object() == jobTemplate && entry->isModified())
            return entry;
    }
    return nullptr;
}

std::optional<RecoveryAutosave::Place> PellamWidget::placeOf(const std::shared_ptr<QCJobTemplate>& jobTemplate) const
{
    const DirEntryTreeModel::DirEntryNode* node = unsavedNodeOf(jobTemplate);
    if (!node)
        return std::nullopt;
    // A node whose parent is not a folder node is filed with an empty folder id.
    const auto* folder = dynamic_cast<const DirEntryTreeModel::FolderNode*>(node->parent());
    QStringList path;
    for (const std::string& name : m_browser->treeModel()->pathOf(node))
        path << QString::fromStdString(name);
    // The path joins the tree's names with slashes. For example, the names Parts and Gear give
    // "Parts/Gear".
    return RecoveryAutosave::Place{folder ? folder->folder().id : std::string(), path.join(QLatin1Char('/'))};
}

void PellamWidget::offerRecovery()
{
    m_offerWanted = true;
    if (m_treeLoaded)
        m_recoveryOffer->start();
}

void PellamWidget::onRecovered(const QVector<quint64>& serials)
{
    DirEntryTreeModel* tree = m_browser->treeModel();
    for (quint64 serial : serials) {
        BaseObjectTreeModel::Node* node = tree->findBySerial(serial);
        // Serials that are no longer in the tree, or that do not hold a template, are skipped.
        if (const auto jobTemplate = std::dynamic_pointer_cast<QCJobTemplate>(node ? node->object() : nullptr))
            m_model->history().stackOf(jobTemplate)->resetClean();
    }
    // Only the first recovered template is shown in the browser.
    if (BaseObjectTreeModel::Node* first = tree->findBySerial(serials.first()))
        m_browser->showNode(first);
}

void PellamWidget::namedObjectSaved(const std::shared_ptr<NamedObject>& object)
{
    if (const auto jobTemplate = std::dynamic_pointer_cast<QCJobTemplate>(object)) {
        // Undo and redo change the template without the tree hearing of it.
        const auto sent = m_savesSentAt.find(jobTemplate.get());
        // If the count differs from the one recorded when the save was sent, the stored copy is
        // older than the template, and the save is handled as stored-while-changed instead.
        if (sent != m_savesSentAt.end() && sent->second != m_model->history().changeCount(jobTemplate))
            return storedWhileChanged(jobTemplate);
        // A save with no record, as when sgSaving was not seen, is taken as storing the current
        // state.
        m_savesSentAt.erase(jobTemplate.get());
        m_model->history().markSaved(jobTemplate);
        m_autosave->discard(jobTemplate);
        const QString saved = tr("Saved \"%1\"").arg(QString::fromStdString(jobTemplate->name()));
        // The count applies only when the last template checked before a save is this one. A
        // template that is gone, or a different one, gives 0.
        const int problems = m_savedChecked.lock() == jobTemplate ? m_savedProblems : 0;
        emit sgStatusMessage(problems == 0 ? saved
                                 : problems == 1
                                 ? tr("%1 with 1 problem (Edit > Check Template lists it)").arg(saved)
                                 : tr("%1 with %2 problems (Edit > Check Template lists them)").arg(saved).arg(problems));
    }
}

// The store holds the template as it was when Save was pressed; what was
// done, undone or redone since is not stored, so no state of its history is
// the saved one, and it keeps its mark and its recovery copy.
void PellamWidget::storedWhileChanged(const std::shared_ptr<QCJobTemplate>& jobTemplate)
{
    // Erasing the record first keeps a later namedObjectSaved from comparing against this stale
    // count.
    m_savesSentAt.erase(jobTemplate.get());
    // With no clean state left, undoing back to the older state no longer looks saved.
    m_model->history().stackOf(jobTemplate)->resetClean();
    m_browser->namedObjectWasModified(jobTemplate);
    m_autosave->templateEdited(jobTemplate);
    emit sgStatusMessage(tr("Saved \"%1\" as it was when saving began; the changes made since are not saved yet")
                             .arg(QString::fromStdString(jobTemplate->name())));
}

std::shared_ptr<NamedObject> PellamWidget::newNamedObject()
{
    auto jobTemplate = std::make_shared<QCJobTemplate>();
    jobTemplate->setName(defaultNamedObjectName(tr("Job Template")));
    // A fresh template starts with an empty schematic image rather than none.
    jobTemplate->setSchematicImage(std::make_shared<SchematicImage>());
    // The new template becomes the model's template, and the editor reloads so it shows the
    // template at once.
    m_model->setJobTemplate(jobTemplate);
    m_detail->reloadFromModel();
    // Unsaved from the start, edited or not: it gets a copy too.
    m_autosave->templateEdited(jobTemplate);
    return jobTemplate;
}

std::string PellamWidget::namedObjectTypeId()
{
    return QCJobTemplate::typeId();
}

void PellamWidget::commitPendingEdits()
{
    // The browser is set up before the editor exists.
    if (m_detail)
        m_detail->commitPendingEdits();
}

void PellamWidget::createCustomMenus(QMenu* menu)
{
    m_browser->createCustomMenus(menu, tr("Job Template"), tr("Job Templates"), true);
    menu->addSeparator();
    menu->addAction(m_exchange->exportAction());
    menu->addAction(m_exchange->importAction());
}

void PellamWidget::addBrowserActions(QWidget* bar)
{
    m_browser->actionNew()->setIcon(QIcon(QStringLiteral(":Images/NewTemplate.png")));
    m_browser->actionOpen()->setIcon(QIcon(QStringLiteral(":Images/OpenTemplate.png")));
    m_browser->actionSave()->setIcon(QIcon(QStringLiteral(":Images/SaveTemplate.png")));
    bar->addAction(m_browser->actionNew());
    bar->addAction(m_browser->actionOpen());
    bar->addAction(m_browser->actionSave());
}

bool PellamWidget::mayClose()
{
    // When the browser refuses to close, the copies stay, so the unsaved work can still be
    // recovered.
    if (!m_browser->mayClose())
        return false;
    m_autosave->discardAll();
    return true;
}

void PellamWidget::refresh()
{
    m_browser->refresh();
}

void PellamWidget::onSelectionChanged(QVector<BaseObjectTreeModel::Node*> selectedNodes)
{
    // No selection and a multiple selection are both treated as nothing shown.
    BaseObjectTreeModel::Node* node = selectedNodes.size() == 1 ? selectedNodes.first() : nullptr;
    // Folders and other non-entry nodes show the placeholder.
    if (!dynamic_cast<DirEntryTreeModel::DirEntryNode*>(node)) {
        m_pages->setCurrentIndex(0);
        m_problems->clearProblems();
        // Nothing shown, nothing to undo.
        m_model->history().show(nullptr);
        return;
    }
    m_pages->setCurrentIndex(1);
    if (auto jobTemplate = std::dynamic_pointer_cast<QCJobTemplate>(node->object())) {
        m_model->setJobTemplate(jobTemplate);
        m_detail->reloadFromModel();
        m_model->notifyMeasurementConfigLoaded();
        // The pane, while open, lists the problems of the template shown.
        if (m_problems->isVisible())
            checkTemplate();
    }
}

void PellamWidget::createProblemsPane()
{
    // The pane is parented to the splitter and added third, so setStretchFactor and sizes address
    // it as index 2.
    m_problems = new TemplateProblemsPane(m_splitter);
    m_splitter->addWidget(m_problems);
    m_splitter->setStretchFactor(2, 2);
    // It stays hidden until the first check, so it takes no width before then.
    m_problems->hide();
    connect(m_problems, &TemplateProblemsPane::sgProblemChosen, m_detail, &QCJobTemplateDetailWidget::showProblem);
    connect(m_problems, &TemplateProblemsPane::sgCheckAgain, this, &PellamWidget::checkTemplate);
    m_checkAction = new QAction(tr("Check Template"), this);
    m_checkAction->setObjectName(QStringLiteral("checkTemplateAction"));
    connect(m_checkAction, &QAction::triggered, this, &PellamWidget::checkTemplate);
}

void PellamWidget::checkTemplate()
{
    // A check needs the editor page with a template loaded.
    if (m_pages->currentWidget() != m_detail || !m_model->jobTemplate()) {
        emit sgStatusMessage(tr("Open a job template to check it."));
        return;
    }
    m_detail->commitPendingEdits();
    auto problems = m_detail->checkTemplate();
    const int count = int(problems.size());
    m_problems->setProblems(std::move(problems));
    if (!m_problems->isVisible()) {
        m_problems->show();
        // The pane takes a quarter of the editor's width.
        QList<int> sizes = m_splitter->sizes();
        // For example, an editor 800 wide gives a pane of 200 and leaves the editor 600; the
        // browser's width is unchanged.
        sizes[2] = sizes[1] / 4;
        sizes[1] -= sizes[2];
        m_splitter->setSizes(sizes);
    }
    emit sgStatusMessage(count == 0 ? tr("No problems found.")
                             : count == 1 ? tr("1 problem found.")
                                          : tr("%1 problems found.").arg(count));
}

void PellamWidget::checkBeforeSave(const std::shared_ptr<NamedObject>& object)
{
    const auto jobTemplate = std::dynamic_pointer_cast<QCJobTemplate>(object);
    if (!jobTemplate)
        return;
    // The picture is compared only where the editor shows it decoded.
    const bool shown = jobTemplate == m_model->jobTemplate() && m_pages->currentWidget() == m_detail;
    auto problems = shown ? m_detail->checkTemplate() : TemplateCheck::run(*jobTemplate, QImage());
    // The template is held weakly, so a deleted one is not kept alive; namedObjectSaved uses the
    // count only while this still points to the saved template.
    m_savedChecked = jobTemplate;
    m_savedProblems = int(problems.size());
    // The pane is updated only when it is open and the saved template is the one on screen;
    // otherwise it keeps its current list.
    if (shown && m_problems->isVisible())
        m_problems->setProblems(std::move(problems));
}

} // namespace vemi
