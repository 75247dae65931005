/*
 * Runs the entry picker. Combo boxes choose the store (dispatcher id) and the object type; each
 * choice gets a fresh DirEntryTreeModel shown in the tree. On OK, the selected saved entries
 * become GlobalDirEntry objects tagged with the store id. Every change of store, type, list or
 * remembered path goes through scheduleLoad, which merges calls made before the event loop runs
 * into one queued loadTree. When the model's load answers, the status line is set, the remembered
 * folder opened and the filter applied again. OK is enabled only while a saved entry is selected,
 * unless an empty choice is allowed.
 */
#include "host/widgets/ObjectBrowserDialog.h"

#include "host/store/StoreDialect.h"

#include "host/domain/DirEntry.h"
#include "host/domain/GlobalDirEntry.h"
#include "host/domain/Header.h"
#include "host/domain/Standard.h"
#include "host/store/MarloModel.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "host/widgets/ObjectTypeNames.h"
#include "host/widgets/PickerDetails.h"
#include "host/widgets/SelectedPath.h"
#include "host/widgets/TreeFilter.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace vemi {

namespace {

// Upper bounds only: fitToScreen also caps the size at two thirds of the available screen.
constexpr int PreferredWidth = 480;
constexpr int PreferredHeight = 520;

// "" and the default store's own id name the same store.
std::string normalised(const std::string& dispatcherId)
{
    // Used on both sides of every id comparison below, so the two spellings dedupe and match.
    return dispatcherId.empty() ? MarloModel::defaultDispatcherId() : dispatcherId;
}

// Copies the entry's id, name, description, object id and type, and folder id field by field, then
// adds the store id.
std::shared_ptr<GlobalDirEntry> globalEntry(const DirEntry& entry, const std::string& dispatcherId)
{
    auto global = std::make_shared<GlobalDirEntry>();
    global->setId(entry.id());
    global->header()->setName(entry.header()->name());
    global->header()->setDescription(entry.header()->description());
    global->setEntryObjectId(entry.entryObjectId());
    global->setEntryObjectType(entry.entryObjectType());
    global->setFolderId(entry.folderId());
    global->setDispatcherId(dispatcherId);
    return global;
}

} // namespace

// m_filter is built from m_folderTree and m_filterField, which are declared, and so constructed,
// before it.
ObjectBrowserDialog::ObjectBrowserDialog(MarloModel& store, QWidget* parent)
    : QDialog(parent), m_store(store), m_dispatcherCombo(new QComboBox(this)), m_typeCombo(new QComboBox(this)),
      m_typeLabel(new QLabel(tr("&Type:"), this)), m_folderTree(new QTreeView(this)), m_filterField(new QLineEdit(this)),
      m_details(new PickerDetails(this)), m_filter(new TreeFilter(m_folderTree, m_filterField, this)),
      m_statusLabel(new QLabel(this)),
      m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    buildLayout();
    // The combo is filled with signals blocked, so no load is scheduled here; initialize and the
    // setters schedule it.
    fillDispatcherCombo();
    updateOkButton();
    fitToScreen();
}

ObjectBrowserDialog::~ObjectBrowserDialog() = default;

QString ObjectBrowserDialog::defaultStoreText()
{
    return QString::fromStdString(MarloModel::defaultDispatcherId());
}

void ObjectBrowserDialog::buildLayout()
{
    m_dispatcherCombo->setObjectName(QStringLiteral("dispatcherCombo"));
    m_typeCombo->setObjectName(QStringLiteral("typeCombo"));
    m_folderTree->setObjectName(QStringLiteral("folderTree"));
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));

    // Long store ids and names are shortened in the middle, where similar
    // names differ least; tool tips give them whole.
    for (QComboBox* combo : {m_dispatcherCombo, m_typeCombo}) {
        // Sized by a 16-character minimum rather than by the longest item, so a long store id
        // cannot widen the dialog.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(16);
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    m_folderTree->setHeaderHidden(true);
    m_folderTree->setUniformRowHeights(true);
    m_folderTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_folderTree->setTextElideMode(Qt::ElideMiddle);
    // With no horizontal scroll bar, long names are cut in the middle instead of scrolled.
    m_folderTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_filterField->setObjectName(QStringLiteral("filterField"));
    m_filterField->setPlaceholderText(tr("Type to filter by name"));
    m_filterField->setClearButtonEnabled(true);
    // Typing goes to the tree first: its own search finds a row by its start.
    m_folderTree->setFocus();
    m_statusLabel->setWordWrap(true);
    // Plain text, so store names and messages are never read as markup.
    m_statusLabel->setTextFormat(Qt::PlainText);

    auto* storeLabel = new QLabel(tr("&Store:"), this);
    storeLabel->setBuddy(m_dispatcherCombo);
    m_typeLabel->setBuddy(m_typeCombo);
    auto* choices = new QGridLayout;
    choices->addWidget(storeLabel, 0, 0);
    choices->addWidget(m_dispatcherCombo, 0, 1);
    choices->addWidget(m_typeLabel, 1, 0);
    choices->addWidget(m_typeCombo, 1, 1);
    choices->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(m_filterField);
    layout->addWidget(m_folderTree, 1);
    layout->addWidget(m_details);
    layout->addWidget(m_statusLabel);
    layout->addWidget(m_buttonBox);
    // The type row stays hidden until fillTypeCombo finds more than one type.
    m_typeLabel->hide();
    m_typeCombo->hide();

    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &ObjectBrowserDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only user changes reach this, because the fill methods block the combos' signals.
    connect(m_dispatcherCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ObjectBrowserDialog::scheduleLoad);
    connect(m_typeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ObjectBrowserDialog::scheduleLoad);
    connect(m_folderTree, &QAbstractItemView::activated, this, &ObjectBrowserDialog::activateIndex);
}

void ObjectBrowserDialog::initialize(bool multiSelection, bool allowEmptySelection,
                                     const std::vector<std::string>& typeIds, const QString& title, bool storeFixed)
{
    m_multiSelection = multiSelection;
    m_allowEmptySelection = allowEmptySelection;
    m_storeFixed = storeFixed;
    m_typeIds = typeIds;
    setWindowTitle(title);
    m_folderTree->setSelectionMode(multiSelection ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
    // A fixed store is still picked by fillDispatcherCombo; the user just cannot change it.
    m_dispatcherCombo->setEnabled(!storeFixed);
    fillTypeCombo();
    updateOkButton();
    scheduleLoad();
}

void ObjectBrowserDialog::setDispatcherList(const std::vector<std::string>& dispatcherIds)
{
    m_dispatcherIds = dispatcherIds;
    fillDispatcherCombo();
    scheduleLoad();
}

void ObjectBrowserDialog::setLastSelectedPath(std::shared_ptr<SelectedPath> path)
{
    m_lastSelectedPath = std::move(path);
    fillDispatcherCombo();
    scheduleLoad();
}

void ObjectBrowserDialog::fillDispatcherCombo()
{
    // Clearing and refilling would otherwise fire currentIndexChanged and schedule loads; callers
    // schedule their own.
    const QSignalBlocker blocker(m_dispatcherCombo);
    m_dispatcherCombo->clear();
    // A combo box's default model is a QStandardItemModel, whose items can be disabled one by one.
    auto* items = qobject_cast<QStandardItemModel*>(m_dispatcherCombo->model());
    // An empty list offers the default store alone, written as "".
    std::vector<std::string> ids = m_dispatcherIds.empty() ? std::vector<std::string>{std::string()} : m_dispatcherIds;
    std::vector<std::string> listed;
    for (const std::string& id : ids) {
        // Duplicates are judged after normalising: the list {"", default id} keeps only the first
        // row, whose data stays "" as given.
        if (std::find(listed.begin(), listed.end(), normalised(id)) != listed.end())
            continue;
        listed.push_back(normalised(id));
        // An address that holds a password is not set up, and shown without it.
        const QString name = StoreDialect::displayName(QString::fromStdString(normalised(id)));
        // A store counts as set up when the store model returns a dispatcher for it; other rows
        // stay listed but disabled.
        const bool available = m_store.commandDispatcher(id) != nullptr;
        m_dispatcherCombo->addItem(available ? name : tr("%1 (not set up)").arg(name), QString::fromStdString(id));
        QStandardItem* item = items->item(m_dispatcherCombo->count() - 1);
        item->setToolTip(available ? name : tr("No store is set up under the name \"%1\".").arg(name));
        item->setEnabled(available);
    }
    // The remembered store if it can be chosen, else the first that can.
    int row = m_lastSelectedPath ? comboRowOf(m_lastSelectedPath->dispatcherId()) : -1;
    for (int candidate = 0; candidate < m_dispatcherCombo->count() && row < 0; ++candidate) {
        if (items->item(candidate)->isEnabled())
            row = candidate;
    }
    m_dispatcherCombo->setCurrentIndex(row);
}

int ObjectBrowserDialog::comboRowOf(const std::string& dispatcherId) const
{
    const auto* items = qobject_cast<QStandardItemModel*>(m_dispatcherCombo->model());
    for (int row = 0; row < m_dispatcherCombo->count(); ++row) {
        const std::string id = m_dispatcherCombo->itemData(row).toString().toStdString();
        // Matches only enabled rows, so a remembered store that cannot be chosen is treated as not
        // found.
        if (normalised(id) == normalised(dispatcherId) && items->item(row)->isEnabled())
            return row;
    }
    return -1;
}

void ObjectBrowserDialog::fillTypeCombo()
{
    const QSignalBlocker blocker(m_typeCombo);
    m_typeCombo->clear();
    for (const std::string& typeId : m_typeIds)
        m_typeCombo->addItem(ObjectTypeNames::plural(typeId), QString::fromStdString(typeId));
    // With one type or none, the type row stays hidden and the first type, if any, is used.
    const bool several = m_typeIds.size() > 1;
    m_typeLabel->setVisible(several);
    m_typeCombo->setVisible(several);
}

std::string ObjectBrowserDialog::currentDispatcherId() const
{
    // With no current row this yields an empty string, since the data is then an invalid QVariant.
    return m_dispatcherCombo->currentData().toString().toStdString();
}

std::string ObjectBrowserDialog::currentTypeId() const
{
    return m_typeCombo->currentData().toString().toStdString();
}

void ObjectBrowserDialog::scheduleLoad()
{
    // The setters come one after the other before exec(); the tree is read once.
    if (m_loadScheduled)
        return;
    // The flag is cleared before loadTree, so a change made during the load schedules another.
    // Example: initialize, setDispatcherList and setLastSelectedPath before exec give one load.
    m_loadScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        m_loadScheduled = false;
        loadTree();
    }, Qt::QueuedConnection);
}

void ObjectBrowserDialog::loadTree()
{
    // The combo box cuts a long store id; its tool tip shows it whole.
    m_dispatcherCombo->setToolTip(m_dispatcherCombo->currentText());
    // Each load builds a new model, parented to the dialog.
    auto* model = new DirEntryTreeModel(m_store, this);
    model->setDispatcherId(currentDispatcherId());
    model->setObjectType(currentTypeId());
    model->setShowsSwatches(currentTypeId() == Standard::typeId());
    connect(model, &DirEntryTreeModel::sgErrorOccurred, this, &ObjectBrowserDialog::showError);

    // setModel gives the view a new selection model but leaves the old one to the caller, hence
    // the delete.
    QItemSelectionModel* oldSelection = m_folderTree->selectionModel();
    m_folderTree->setModel(model);
    delete oldSelection;
    // Answers still on their way to the old tree die with it.
    delete m_model;
    m_model = model;
    // Connected to the new selection model, since the old one went with its connections.
    connect(m_folderTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ObjectBrowserDialog::updateOkButton);
    connect(m_folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, model](const QModelIndex& current) { m_details->showEntry(model, current); });
    updateOkButton();

    // The empty model is still installed, so no tree from an earlier store remains.
    if (m_dispatcherCombo->currentIndex() < 0) {
        showError(tr("None of the stores in the list is set up."));
        return;
    }
    // With no types offered, nothing is read and the tree stays empty.
    if (m_typeIds.empty())
        return;
    m_statusLabel->setText(tr("Reading the folders…"));
    // On failure the status line is left as it is; errors the model reports reach it through
    // showError.
    model->load([this, model](bool ok) {
        if (!ok)
            return;
        // An empty tree alone would look like a store still being read.
        if (model->rowCount() == 0)
            m_statusLabel->setText(tr("The store \"%1\" holds no %2.")
                                       .arg(m_dispatcherCombo->currentText(), ObjectTypeNames::plural(model->objectType()).toLower()));
        else
            m_statusLabel->clear();
        // Runs only once the rows exist, because the remembered folder's index can only be found
        // then; the filter is applied to the new rows.
        openRemembered(model);
        m_filter->apply();
    });
}

void ObjectBrowserDialog::openRemembered(DirEntryTreeModel* model)
{
    // Only a remembered path in the store now shown is opened, with the ids compared after
    // normalising.
    if (!m_lastSelectedPath || normalised(m_lastSelectedPath->dispatcherId()) != normalised(model->dispatcherId()))
        return;
    // A folder deleted or renamed since leaves the top level open.
    const QModelIndex folder = folderIndexOf(model, m_lastSelectedPath->path());
    if (!folder.isValid())
        return;
    // Expands the folder and each ancestor up to the top, so the folder is visible.
    for (QModelIndex index = folder; index.isValid(); index = index.parent())
        m_folderTree->expand(index);
    // NoUpdate makes the folder current without selecting it.
    m_folderTree->selectionModel()->setCurrentIndex(folder, QItemSelectionModel::NoUpdate);
    m_folderTree->scrollTo(folder);
}

// Walks the path from the root, taking at each level the first child folder with that display
// name. Example: {"A", "B"} finds folder A under the root, then B inside A. A missing name, or an
// empty path, gives an invalid index.
QModelIndex ObjectBrowserDialog::folderIndexOf(DirEntryTreeModel* model, const std::vector<std::string>& path) const
{
    const DirEntryTreeModel::Node* current = model->root();
    for (const std::string& name : path) {
        const auto& children = current->children();
        const QString wanted = QString::fromStdString(name);
        const auto found = std::find_if(children.begin(), children.end(), [&wanted](const auto& child) {
            return child->isFolder() && child->displayName() == wanted;
        });
        if (found == children.end())
            return {};
        current = found->get();
    }
    return current == model->root() ? QModelIndex() : model->indexFromNode(current);
}

std::vector<QModelIndex> ObjectBrowserDialog::selectedEntryIndexes() const
{
    std::vector<QModelIndex> entries;
    if (!m_model || !m_folderTree->selectionModel())
        return entries;
    // Only saved DirEntryNodes count; folders and unsaved entries are skipped.
    for (const QModelIndex& index : m_folderTree->selectionModel()->selectedRows()) {
        const auto* node = dynamic_cast<const DirEntryTreeModel::DirEntryNode*>(m_model->nodeFromIndex(index));
        if (node && node->isSaved())
            entries.push_back(index);
    }
    return entries;
}

void ObjectBrowserDialog::showError(const QString& message)
{
    m_statusLabel->setText(tr("Cannot show the store \"%1\": %2").arg(m_dispatcherCombo->currentText(), message));
}

void ObjectBrowserDialog::updateOkButton()
{
    // Enabled when an empty choice is allowed; otherwise at least one saved entry must be
    // selected.
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(m_allowEmptySelection || !selectedEntryIndexes().empty());
}

void ObjectBrowserDialog::activateIndex(const QModelIndex& index)
{
    // Double-clicking a folder opens it (the tree's own behaviour); an entry is chosen.
    if (m_model && index.isValid() && !m_model->nodeFromIndex(index)->isFolder())
        accept();
}

void ObjectBrowserDialog::accept()
{
    const std::vector<QModelIndex> entries = selectedEntryIndexes();
    // The check is repeated here, because activation reaches accept without the button.
    if (entries.empty() && !m_allowEmptySelection)
        return;
    const std::string dispatcherId = currentDispatcherId();
    m_selectedEntries.clear();
    for (const QModelIndex& index : entries) {
        // selectedEntryIndexes returns only DirEntryNodes, which makes this cast sound.
        const auto* node = static_cast<const DirEntryTreeModel::DirEntryNode*>(m_model->nodeFromIndex(index));
        m_selectedEntries.push_back(globalEntry(*node->dirEntry(), dispatcherId));
    }
    const DirEntryTreeModel::Node* current = m_model ? m_model->nodeFromIndex(m_folderTree->currentIndex()) : nullptr;
    // Replaces the remembered path with the current store and the path of the current node,
    // whether or not entries were chosen.
    m_lastSelectedPath = std::make_shared<SelectedPath>(dispatcherId, m_model ? m_model->pathOf(current) : std::vector<std::string>{});
    QDialog::accept();
}

void ObjectBrowserDialog::fitToScreen()
{
    // Falls back to the primary screen, then to 800 by 600. Example: 1200 by 700 available gives
    // min(480, 800) = 480 by min(520, 466) = 466.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    setMaximumSize(available.size());
    resize(std::min(PreferredWidth, available.width() * 2 / 3), std::min(PreferredHeight, available.height() * 2 / 3));
}

} // namespace vemi
