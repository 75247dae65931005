/*
 * Runs a folder tree of stored objects of one type. It wires a DirEntryTreeModel to a QTreeView,
 * enables the editing actions to match the selection and whether the store may be written, and
 * hands folder work to FolderCommands and save conflicts to SaveConflicts. initialize() must run
 * before anything else does work: until then the model is null and most methods return at once.
 * Selecting entries loads their objects asynchronously, then emits sgSelectionChanged, and a
 * generation counter drops answers for selections already replaced. Changes stored elsewhere
 * trigger a delayed reload that keeps the selection. The client is asked to commit pending edits
 * before the browser acts on its object.
 */
#include "host/widgets/DirEntryBrowserWidget.h"

#include "host/domain/DirEntry.h"
#include "host/widgets/DirEntryBrowserInterface.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "host/widgets/FolderCommands.h"
#include "host/widgets/SaveConflicts.h"
#include "host/widgets/TreeSelection.h"
#include "host/widgets/UnsavedWork.h"
#include "host/widgets/ObjectTypeNames.h"
#include "host/widgets/TreePickerDialog.h"
#include "host/widgets/UserAsker.h"
#include "host/domain/NamedObject.h"
#include "host/store/MarloModel.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace vemi {

using Node = BaseObjectTreeModel::Node;
using DirEntryNode = DirEntryTreeModel::DirEntryNode;

// m_selection is built from m_tree, so m_tree must stay declared before m_selection in the class,
// because members are initialized in declaration order.
DirEntryBrowserWidget::DirEntryBrowserWidget(QWidget* parent)
    : QWidget(parent), m_title(new QLabel(this)), m_tree(new QTreeView(this)),
      m_folderCommands(new FolderCommands(this)), m_selection(m_tree)
{
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // A press, a move and a release must not sweep a range into the selection.
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &DirEntryBrowserWidget::showContextMenu);
    connect(m_folderCommands, &FolderCommands::sgErrorOccurred, this, &DirEntryBrowserWidget::showError);
    connect(m_folderCommands, &FolderCommands::sgMoved, this, &DirEntryBrowserWidget::restoreSelection);
    keepNamesReadable();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_title);
    layout->addWidget(m_tree);
    createActions();
}

void DirEntryBrowserWidget::keepNamesReadable()
{
    // Room for about twenty characters of a name beside its icon, so that a
    // narrow window or splitter cannot squeeze the tree until no name reads.
    const int nameRoom = m_tree->fontMetrics().averageCharWidth() * 20;
    // With an average character width of 7 pixels, nameRoom is 140. Indentation, icon, scroll bar,
    // both frame sides and 8 spare pixels are added on top.
    const int decoration = m_tree->indentation() + style()->pixelMetric(QStyle::PM_SmallIconSize)
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * m_tree->frameWidth() + 8;
    m_tree->setMinimumWidth(nameRoom + decoration);
}

DirEntryBrowserWidget::~DirEntryBrowserWidget()
{
    // The client is cleared only while it still points at this browser, since another browser may
    // have taken it since.
    if (m_callbacks && m_callbacks->folderBrowser() == this)
        m_callbacks->setFolderBrowser(nullptr);
}

void DirEntryBrowserWidget::clientDestroyed(DirEntryBrowserInterface* client)
{
    // Called when the client dies first, so later calls no longer reach it.
    if (m_callbacks == client)
        m_callbacks = nullptr;
}

void DirEntryBrowserWidget::createActions()
{
    const auto make = [this](const QString& text, QKeySequence shortcut, void (DirEntryBrowserWidget::*slot)()) {
        // Each action is a child of the widget and is deleted with it.
        auto* action = new QAction(text, this);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_actionNew = make(tr("New"), QKeySequence::New, &DirEntryBrowserWidget::createNewObject);
    m_actionOpen = make(tr("Open…"), QKeySequence::Open, &DirEntryBrowserWidget::openObject);
    m_actionSave = make(tr("Save"), QKeySequence::Save, &DirEntryBrowserWidget::saveCurrentObject);
    m_actionNewFolder = make(tr("New Folder…"), {}, &DirEntryBrowserWidget::createFolder);
    m_actionRename = make(tr("Rename…"), QKeySequence(Qt::Key_F2), &DirEntryBrowserWidget::renameCurrent);
    m_actionMove = make(tr("Move To…"), {}, &DirEntryBrowserWidget::moveSelection);
    m_actionDelete = make(tr("Delete"), QKeySequence::Delete, &DirEntryBrowserWidget::deleteSelection);
    // Text fields take Del for themselves (ShortcutOverride), so the keys can
    // work from anywhere inside the scope without eating the user's typing.
    for (QAction* action : {m_actionRename, m_actionDelete})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    setShortcutScope(this);
    updateActions();
}

void DirEntryBrowserWidget::setShortcutScope(QWidget* scope)
{
    // m_shortcutScope is a QPointer, so an old scope already deleted reads as null and is skipped.
    // scope itself must not be null.
    for (QAction* action : {m_actionRename, m_actionDelete}) {
        if (m_shortcutScope)
            m_shortcutScope->removeAction(action);
        scope->addAction(action);
    }
    m_shortcutScope = scope;
}

bool DirEntryBrowserWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the event. Only moves with a button held are stopped, so a click still
    // selects and a move without buttons still reaches the view.
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseMove
        && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton)
        return true;
    return QWidget::eventFilter(watched, event);
}

void DirEntryBrowserWidget::initialize(DirEntryTreeModel* model, DirEntryBrowserInterface* callbacks,
                                       const std::string& typeId, const QString& title, const QString& newText,
                                       const std::string& settingsName, QItemSelectionModel* selectionModel,
                                       bool singleSelection)
{
    m_model = model;
    m_folderCommands->setModel(model);
    m_selection.setModel(model);
    m_callbacks = callbacks;
    if (m_callbacks)
        m_callbacks->setFolderBrowser(this);
    m_plural = title;
    // Read once here: later changes of the store's writability are not picked up.
    m_writable = model->store().isWritable(model->dispatcherId());
    m_title->setText(m_writable ? title : tr("%1 (read-only)").arg(title));
    m_title->setToolTip(m_writable ? QString() : tr("The store cannot be changed: it was opened read-only "
                                                     "or its file may not be written."));
    m_actionNew->setText(newText);
    m_selectionMemory.setKey(settingsName, typeId);

    m_model->setObjectType(typeId);
    // setModel gives the view a new selection model. The optional replacement and the connect
    // below must come after it, or the signal would come from a model no longer used.
    m_tree->setModel(m_model);
    if (selectionModel)
        m_tree->setSelectionModel(selectionModel);
    m_tree->setSelectionMode(singleSelection ? QAbstractItemView::SingleSelection
                                             : QAbstractItemView::ExtendedSelection);
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DirEntryBrowserWidget::onTreeSelectionChanged);
    connect(m_model, &DirEntryTreeModel::sgErrorOccurred, this, &DirEntryBrowserWidget::showError);
    // m_callbacks is checked on each signal, because clientDestroyed() may have cleared it since.
    connect(m_model, &DirEntryTreeModel::sgObjectStored, this, [this](const std::shared_ptr<NamedObject>& object) {
        if (m_callbacks)
            m_callbacks->namedObjectSaved(object);
    });
    connect(m_model, &DirEntryTreeModel::sgStoreChanged, this, &DirEntryBrowserWidget::refreshSoon);
    m_conflicts = new SaveConflicts(m_model, m_folderCommands, this);
    connect(m_conflicts, &SaveConflicts::sgError, this, &DirEntryBrowserWidget::showError);
    connect(m_conflicts, &SaveConflicts::sgReloaded, this, &DirEntryBrowserWidget::onTreeSelectionChanged);
    connect(m_conflicts, &SaveConflicts::sgSaved, this, [this] {
        rememberSelection();
        updateActions();
    });
    // Queued: the question is not asked inside the save's answer.
    connect(m_model, &DirEntryTreeModel::sgSaveConflict, m_conflicts, &SaveConflicts::resolveSaveConflict,
            Qt::QueuedConnection);
    connect(m_model, &DirEntryTreeModel::sgDeletedElsewhere, m_conflicts, &SaveConflicts::resolveDeletedElsewhere,
            Qt::QueuedConnection);
    // Every reload rebuilds the nodes; the view keeps its open folders and selection.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_selection.keep(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (!m_selection.restoreKept())
            onTreeSelectionChanged();
    });

    const std::string remembered = m_selectionMemory.remembered();
    // The QPointer guards an answer arriving after the widget died. A failed load leaves the tree
    // unexpanded and sends no sgFirstLoadDone.
    m_model->load([this, self = QPointer<DirEntryBrowserWidget>(this), remembered](bool ok) {
        if (!self || !ok)
            return;
        m_tree->expandToDepth(0);
        restoreSelection({remembered});
        m_tree->setFocus();
        emit sgFirstLoadDone();
    });
}

void DirEntryBrowserWidget::createCustomMenus(QMenu* menu, const QString& singular, const QString& plural,
                                              bool withFolderActions)
{
    // Replaces the title set in initialize(). It names error boxes and the Open dialog.
    m_plural = plural;
    m_actionOpen->setText(tr("Open %1…").arg(singular));
    m_actionSave->setText(tr("Save %1").arg(singular));
    menu->addAction(m_actionNew);
    menu->addAction(m_actionOpen);
    menu->addAction(m_actionSave);
    if (!withFolderActions)
        return;
    menu->addSeparator();
    menu->addAction(m_actionNewFolder);
    menu->addAction(m_actionRename);
    menu->addAction(m_actionMove);
    menu->addAction(m_actionDelete);
}

void DirEntryBrowserWidget::showContextMenu(const QPoint& position)
{
    QMenu menu(this);
    // The context menu has no Open, unlike the menu built by createCustomMenus().
    for (QAction* action : {m_actionNew, m_actionSave, m_actionNewFolder, m_actionRename, m_actionMove,
                            m_actionDelete})
        menu.addAction(action);
    menu.exec(m_tree->viewport()->mapToGlobal(position));
}

void DirEntryBrowserWidget::selectNode(Node* node)
{
    const QModelIndex index = m_model->indexFromNode(node);
    m_tree->expand(index.parent());
    // ClearAndSelect makes node the only selected and the current item. The resulting
    // selectionChanged drives onTreeSelectionChanged().
    m_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_tree->scrollTo(index);
}

void DirEntryBrowserWidget::showNode(Node* node)
{
    selectNode(node);
    // Called directly because selecting a node that is already selected sends no selectionChanged,
    // and its object may have been replaced.
    onTreeSelectionChanged();
}

void DirEntryBrowserWidget::onTreeSelectionChanged()
{
    // The client still shows the object of the previous selection.
    commitPendingEdits();
    const quint64 generation = ++m_selectionGeneration;
    // The count starts at 1 for the finishOne(true) after the loop, so the selection is emitted
    // only once every load has answered and the loop is done, even when a load answers at once.
    // For example, two unloaded entries raise it to 3, and the third countdown emits. A failed
    // load also counts down, and emitSelection() leaves its entry out.
    auto pending = std::make_shared<int>(1);
    const auto finishOne = [this, self = QPointer<DirEntryBrowserWidget>(this), pending, generation](bool) {
        if (--*pending == 0 && self)
            emitSelection(generation);
    };
    for (Node* node : selectedNodes()) {
        auto* entry = dynamic_cast<DirEntryNode*>(node);
        // Only stored entries whose object is not yet in memory are loaded. New unsaved entries
        // already hold theirs.
        if (entry && entry->isSaved() && !entry->object()) {
            ++*pending;
            m_model->loadObject(entry, finishOne);
        }
    }
    finishOne(true);
    updateActions();
}

void DirEntryBrowserWidget::emitSelection(quint64 generation)
{
    // A newer selection replaced this one while its objects were loading.
    if (generation != m_selectionGeneration)
        return;
    // The remembered selection is updated only once its objects are in, so a selection replaced
    // while loading is never written.
    rememberSelection();
    updateActions();
    // An entry whose object could not be loaded (the error was shown) is left out.
    QVector<Node*> nodes;
    for (Node* node : selectedNodes()) {
        if (node->isFolder() || node->object())
            nodes.append(node);
    }
    // A reload of the tree (another program saved) selects the same again:
    // the client keeps its view of the open object, and what is typed there.
    if (!m_selection.handOn(nodes))
        return;
    emit sgSelectionChanged(nodes);
}

void DirEntryBrowserWidget::rememberSelection()
{
    m_selectionMemory.remember(currentNode());
}

void DirEntryBrowserWidget::restoreSelection(const std::vector<std::string>& keys)
{
    // A reset clears the selection without a signal: say that it is empty.
    if (!m_selection.restore(keys))
        onTreeSelectionChanged();
}

void DirEntryBrowserWidget::updateActions()
{
    const bool ready = m_model != nullptr;
    Node* node = currentNode();
    const QVector<Node*> nodes = selectedNodes();
    const bool editable = ready && m_writable;
    m_actionNew->setEnabled(editable && m_callbacks);
    m_actionOpen->setEnabled(ready);
    // Save needs a writable store and a current object entry that is both modified and loaded.
    // Open stays enabled on a read-only store.
    m_actionSave->setEnabled(m_writable && node && !node->isFolder() && node->isModified() && node->object());
    m_actionNewFolder->setEnabled(editable);
    m_actionRename->setEnabled(editable && node != nullptr);
    m_actionMove->setEnabled(editable && !nodes.isEmpty());
    m_actionDelete->setEnabled(editable && !nodes.isEmpty());
}

void DirEntryBrowserWidget::showError(const QString& message)
{
    // Opened without blocking and deleted on close, so several errors give several boxes and the
    // caller goes on at once.
    auto* box = new QMessageBox(QMessageBox::Warning, m_plural, message, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void DirEntryBrowserWidget::commitPendingEdits()
{
    if (m_callbacks)
        m_callbacks->commitPendingEdits();
}

void DirEntryBrowserWidget::namedObjectWasModified(std::shared_ptr<NamedObject> object)
{
    markModified(object, true);
}

void DirEntryBrowserWidget::namedObjectWasReverted(std::shared_ptr<NamedObject> object)
{
    markModified(object, false);
}

void DirEntryBrowserWidget::markModified(const std::shared_ptr<NamedObject>& object, bool modified)
{
    if (!m_model || !object)
        return;
    // Every node is checked, so each entry holding this very object is updated.
    for (Node* node : m_model->descendants(m_model->root())) {
        auto* entry = dynamic_cast<DirEntryNode*>(node);
        // An object never stored stays to be saved, whatever was undone.
        if (node->object() == object && (modified || (entry && entry->isSaved()))) {
            node->setModified(modified);
            m_model->nodeChanged(node);
        }
    }
    updateActions();
}

std::vector<std::string> DirEntryBrowserWidget::namesInTargetFolder() const
{
    if (!m_model)
        return {};
    // A serial is kept rather than a pointer, since every reload rebuilds the nodes. A serial of 0
    // means the top level.
    const Node* folder = m_newObjectFolder ? m_model->findBySerial(m_newObjectFolder) : nullptr;
    return m_model->namesIn(folder);
}

void DirEntryBrowserWidget::createNewObject()
{
    if (!m_model || !m_callbacks || !m_writable)
        return;
    Node* folder = m_model->folderFor(currentNode());
    // Set before newNamedObject(), because the client may call defaultNamedObjectName(), which
    // reads namesInTargetFolder() for this folder.
    m_newObjectFolder = folder ? folder->serial() : 0;
    // The client still shows the previous object, and its typed edits must land there before the
    // new one replaces it.
    commitPendingEdits();
    std::shared_ptr<NamedObject> object = m_callbacks->newNamedObject();
    if (!object)
        return;
    selectNode(m_model->addUnsavedObject(folder, object));
    // F2 and typing go to the new entry, wherever the user started New from.
    m_tree->setFocus();
}

void DirEntryBrowserWidget::openObject()
{
    if (!m_model)
        return;
    const auto nodes = m_model->descendants(m_model->root());
    // Refuses when the tree holds only folders, or nothing, instead of opening an empty picker.
    if (std::none_of(nodes.begin(), nodes.end(), [](const Node* node) { return !node->isFolder(); })) {
        showError(tr("There is nothing to open yet."));
        return;
    }
    QString title = m_actionOpen->text();
    // Strips the mnemonic marker and the trailing ellipsis from the action text. For example,
    // "Open Configuration…" becomes "Open Configuration".
    title.remove(QLatin1Char('&')).remove(QChar(0x2026));
    const std::optional<quint64> chosen = TreePickerDialog::choose(
        *m_model, TreePickerDialog::Choice::Entry, title, m_plural + QLatin1Char(':'), this, currentNode());
    // No choice (cancel) or a serial no longer in the tree selects nothing.
    if (Node* node = chosen ? m_model->findBySerial(*chosen) : nullptr)
        selectNode(node);
}

void DirEntryBrowserWidget::saveCurrentObject()
{
    // Commits first, so a typed name is part of the save.
    commitPendingEdits();
    auto* node = dynamic_cast<DirEntryNode*>(currentNode());
    if (!node || !node->object() || !node->isModified())
        return;
    // Disabled while the save runs, so a second press cannot start another. updateActions() in the
    // answer enables it again if the entry is still modified.
    m_actionSave->setEnabled(false);
    m_model->saveObject(node, [this, self = QPointer<DirEntryBrowserWidget>(this)](bool) {
        if (!self)
            return;
        rememberSelection();
        updateActions();
    });
}

bool DirEntryBrowserWidget::mayClose()
{
    if (!m_model)
        return true;
    // Committing first makes typed but unconfirmed text count as unsaved work.
    commitPendingEdits();
    const bool mayClose = UnsavedWork(*m_model).mayClose(this, m_writable);
    // Saving or discarding in the question changes the modified marks, so the actions are updated.
    updateActions();
    return mayClose;
}

void DirEntryBrowserWidget::refresh()
{
    if (!m_model)
        return;
    // Gathered before the load, because the load rebuilds the nodes it is read from.
    const std::vector<quint64> changedHere = m_conflicts->storedAndChangedHere();
    // Objects saved elsewhere were dropped from the tree: the selected ones
    // are read again and handed to the client.
    m_model->load([this, self = QPointer<DirEntryBrowserWidget>(this), changedHere](bool ok) {
        if (!self || !ok)
            return;
        m_conflicts->askAboutDeletedWork(changedHere);
        const auto nodes = selectedNodes();
        const bool dropped = std::any_of(nodes.begin(), nodes.end(), [](Node* node) {
            auto* entry = dynamic_cast<DirEntryNode*>(node);
            return entry && entry->isSaved() && !entry->object();
        });
        // A selected stored entry that lost its object in the reload is selected again, which
        // loads it and hands it to the client.
        if (dropped)
            onTreeSelectionChanged();
    });
}

// A burst of changes elsewhere (a folder of objects saved at once) makes one refresh.
void DirEntryBrowserWidget::refreshSoon()
{
    // For example, ten changes within 200 ms schedule only one refresh.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(kRefreshDelayMs, this, [this] {
        // Cleared before the check, so the refreshSoon() call below can schedule again. While a
        // modal dialog is open, it retries every 200 ms.
        m_refreshPending = false;
        // A dialog open on the shown object (a checkpoint's properties, a
        // property's value) writes into it when accepted: the object must
        // not be replaced by the stored version under it.
        if (QApplication::activeModalWidget())
            refreshSoon();
        else
            refresh();
    });
}

void DirEntryBrowserWidget::createFolder()
{
    // FolderCommands is given the current node as it is, which may be null when nothing is
    // selected.
    if (m_writable)
        m_folderCommands->createFolder(currentNode());
}

void DirEntryBrowserWidget::renameCurrent()
{
    if (m_writable)
        m_folderCommands->rename(currentNode());
}

void DirEntryBrowserWidget::moveSelection()
{
    // Unlike the neighbouring commands, this one does no writability check of its own and relies
    // on updateActions() having disabled its action.
    m_folderCommands->move(selectedNodes());
}

void DirEntryBrowserWidget::deleteSelection()
{
    if (m_writable)
        m_folderCommands->remove(selectedNodes());
}

} // namespace vemi
