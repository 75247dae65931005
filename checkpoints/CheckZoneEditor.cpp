/*
 * Edits the check list of a QC job template: a list widget whose rows, made by CheckListRows, show
 * single checkpoints or couples, and buttons to add, delete, move, couple, decouple, swap and open
 * a checkpoint's properties. init must run before any edit, since it makes the rows; until then
 * m_rows is null. Each change takes one path: typed names are committed, the template model is
 * changed, then rebuild remakes the rows and sends the checkpoint areas to the schematic again.
 * The choice is m_currentRow plus m_selectedPart, the member within a couple, and together they
 * give the checkpoint index sent in sgCheckPointSelected.
 */
#include "checkpoints/CheckZoneEditor.h"
#include "ui_CheckZoneEditor.h"

#include "checkpoints/CheckListRows.h"
#include "checkpoints/CheckPointCouplet.h"
#include "checkpoints/CheckZoneListItem.h"
#include "checkpoints/CheckZonePropertiesDialog.h"
#include "common/ButtonKeys.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/QCJobTemplate.h"
#include "model/QCJobTemplateModel.h"

#include <QCursor>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QScrollBar>

namespace {

// A click below this height in a couple row picks the second member.
constexpr int kSecondMemberTop = 80;

} // namespace

CheckZoneEditor::CheckZoneEditor(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::CheckZoneEditor)
{
    m_ui->setupUi(this);
    QListWidget* list = m_ui->checkZoneListWidget;
    // Scrolling brings other rows into view, so they get widgets and rows far away lose theirs;
    // the current row keeps its widget. The null check covers scrolls before init.
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_rows)
            m_rows->showVisibleRows(m_currentRow);
    });
    // The filter catches resizes, which change how many rows are in view, and drops, which dropRow
    // handles in place of the list.
    list->viewport()->installEventFilter(this);
    // Rows are dragged within the list; the drop moves the template's items
    // (see dropRow), never the list's rows themselves.
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::MoveAction);
    connect(list, &QListWidget::currentItemChanged, this, &CheckZoneEditor::followCurrentRow);
    createKeys();
}

// Del in the list does what the delete button does, and Ctrl+Up and Ctrl+Down
// what the move buttons do, when they may; a row's name field keeps Del for its text.
void CheckZoneEditor::createKeys()
{
    vemi::ButtonKeys::add(m_ui->checkZoneListWidget,
                          {{QKeySequence::Delete, m_ui->deleteCheckZoneButton},
                           {QKeySequence(Qt::CTRL | Qt::Key_Up), m_ui->moveCheckZoneUpButton},
                           {QKeySequence(Qt::CTRL | Qt::Key_Down), m_ui->moveCheckZoneDownButton}});
}

void CheckZoneEditor::followCurrentRow(QListWidgetItem* row)
{
    // Only keyboard moves are followed here: while a mouse button is held, the press and click
    // handlers choose the row together with the member under the cursor. A move to no row or to
    // the row already chosen is ignored.
    if (!row || row == m_currentRow || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    m_currentRow = row;
    // A row chosen by keyboard always starts on its first member.
    m_selectedPart = 0;
    showSelectedPart();
    updateButtons(true);
}

bool CheckZoneEditor::dropRow(QDropEvent* event)
{
    QListWidget* list = m_ui->checkZoneListWidget;
    // Only the list's own rows are taken, as its model packs them.
    if (!event->mimeData()->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist")))
        return false;
    // The dragged row is taken to be the list's current row.
    const int from = list->currentRow();
    const int to = m_rows->rowForDrop(from, event->pos());
    // The list does not move the row itself: it is made again from the template.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // A read-only editor or a drop back on the same place changes nothing, but the event is still
    // accepted, so the list does not move the row either.
    if (from < 0 || to == from || m_readOnly)
        return true;
    commitPendingEdits();
    m_model->moveCheckListItem(from, to);
    rebuild();
    list->clearSelection();
    // rebuild leaves no row chosen, so the moved row is made current again at its new place.
    list->setCurrentRow(to);
    followCurrentRow(list->item(to));
    emit sgSetTemplateSavable();
    return true;
}

CheckZoneEditor::~CheckZoneEditor()
{
    delete m_ui;
}

// Keeps the store for the properties dialog, makes the rows and connects the model's configuration
// load, which rebuilds the list.
void CheckZoneEditor::init(vemi::MarloModel& store, std::shared_ptr<QCJobTemplateModel> model)
{
    m_store = &store;
    m_model = std::move(model);
    m_rows = new CheckListRows(m_ui->checkZoneListWidget, m_model, this);
    // setReadOnly may have run before init, so the editor's flag is handed on here.
    m_rows->setReadOnly(m_readOnly);
    connect(m_rows, &CheckListRows::sgRename, this, &CheckZoneEditor::renameCheckPoint);
    connect(m_rows, &CheckListRows::sgRowChosen, this, &CheckZoneEditor::selectRow);
    // A name being typed is unsaved work: the template is marked at once, so
    // that saving is offered, and the name follows when editing finishes.
    connect(m_rows, &CheckListRows::sgNameEdited, this, &CheckZoneEditor::sgSetTemplateSavable);
    connect(m_model.get(), &QCJobTemplateModel::sgMeasurementConfigLoaded, this,
            &CheckZoneEditor::onMeasurementConfigLoaded);
}

void CheckZoneEditor::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (m_rows)
        m_rows->setReadOnly(readOnly);
    // Rows take the read-only state only when they are made, so a loaded template is rebuilt;
    // without a template there is nothing to rebuild, and rebuild needs one.
    if (m_model && m_model->jobTemplate())
        onMeasurementConfigLoaded();
}

void CheckZoneEditor::onMeasurementConfigLoaded()
{
    // Adding needs write access and a loaded measurement configuration.
    m_ui->addCheckZoneButton->setEnabled(!m_readOnly && m_model->measurementConfiguration() != nullptr);
    m_ui->checkZoneListWidget->clearSelection();
    rebuild();
    // A newly loaded template opens at the top, while showRestored keeps the rows in view where
    // they were.
    m_ui->checkZoneListWidget->scrollToTop();
}

void CheckZoneEditor::showRestored()
{
    m_ui->addCheckZoneButton->setEnabled(!m_readOnly && m_model->measurementConfiguration() != nullptr);
    rebuild();
}

// The index argument is unused; the picture goes to the chosen member's item, and nothing happens
// when none is chosen.
void CheckZoneEditor::setCurrentThumbnail(int, QPixmap pixmap)
{
    if (CheckZoneListItem* item = selectedPartItem())
        item->setThumbnail(pixmap);
}

void CheckZoneEditor::publishCheckPoints()
{
    if (!m_model || !m_model->jobTemplate())
        return;
    // Every checkpoint is sent, with or without an area picture, whereas rebuild sends only those
    // that have one.
    CheckListRows::forEachCheckPoint(*m_model->jobTemplate(),
                                     [this](const vemi::CheckPoint& checkPoint, int cpIndex, int coupleOrdinal) {
                                         emit sgAddCheckpointToSchematic(cpIndex, coupleOrdinal,
                                                                         CheckListRows::areaOf(checkPoint));
                                     });
    emit sgCheckPointLayerPublished();
}

// Pushes each typed but unconfirmed name into the model. Every edit calls this before changing the
// model, since rebuild deletes the row widgets and a name held only in them would be lost.
void CheckZoneEditor::commitPendingEdits()
{
    // Only rows with widgets can hold a typed name.
    for (QListWidgetItem* row : m_rows->rowsWithWidgets()) {
        const CheckPointCouplet* couplet = m_rows->coupletOf(row);
        for (int part = 1; couplet && part <= 2; ++part) {
            if (CheckZoneListItem* item = couplet->item(part))
                item->commitName();
        }
    }
}

void CheckZoneEditor::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

bool CheckZoneEditor::eventFilter(QObject* watched, QEvent* event)
{
    // A taller list shows more rows.
    if (watched == m_ui->checkZoneListWidget->viewport() && event->type() == QEvent::Resize)
        m_rows->showVisibleRows(m_currentRow);
    if (watched == m_ui->checkZoneListWidget->viewport() && event->type() == QEvent::Drop && m_rows)
        return dropRow(static_cast<QDropEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void CheckZoneEditor::on_addCheckZoneButton_clicked()
{
    // The count taken before adding is the new checkpoint's index, which is the last one; its
    // check-list entry is likewise the last.
    const int cpIndex = m_model->checkPointCount();
    m_model->addCheckPointLikeTheLast(tr("New Checkpoint"));
    QListWidget* list = m_ui->checkZoneListWidget;
    const int entry = int(m_model->jobTemplate()->checkListItems().size()) - 1;
    // The row is appended on its own rather than through rebuild, so the other rows keep their
    // widgets and the list keeps its scroll position.
    QListWidgetItem* row = m_rows->appendRow({cpIndex, 1, false, QString(), entry});
    list->clearSelection();
    list->setCurrentItem(row);
    // The new row is in view now; its name takes the keyboard.
    m_rows->widgetOf(row)->item(1)->focusName();
    selectRow(row);
    // The properties dialog opens at once for the new checkpoint.
    on_checkZonePropertiesButton_clicked();
}

void CheckZoneEditor::on_deleteCheckZoneButton_clicked()
{
    // The row the buttons act on, not the list's keyboard-driven current row.
    const int row = m_currentRow ? m_ui->checkZoneListWidget->row(m_currentRow) : -1;
    if (row < 0)
        return;
    commitPendingEdits();
    // The shape and name are read before the removal, because the model and the rows change after
    // it.
    const CheckListRows::Shape removed = m_rows->shapeOf(m_currentRow);
    const QString name = QString::fromStdString(m_model->checkPointAt(removed.number)->name());
    m_model->removeCheckListItem(row);
    rebuild();
    // A couple is named by its letter, a single checkpoint by its name.
    emit sgStatusMessage(removed.coupled ? tr("Deleted couple %1. Ctrl+Z brings it back.").arg(removed.letter)
                                         : tr("Deleted checkpoint \"%1\". Ctrl+Z brings it back.").arg(name));
}

void CheckZoneEditor::on_checkZoneListWidget_itemPressed(QListWidgetItem* item)
{
    selectRow(item);
}

void CheckZoneEditor::on_checkZoneListWidget_itemClicked(QListWidgetItem* item)
{
    selectRow(item);
}

void CheckZoneEditor::on_addImageButton_clicked()
{
    const int cpIndex = selectedCheckPointIndex();
    // With no checkpoint chosen, no grab is asked for.
    if (cpIndex >= 0)
        emit sgGrabRubberBandedArea(cpIndex);
}

void CheckZoneEditor::on_moveCheckZoneUpButton_clicked()
{
    moveCurrentRow(-1);
}

void CheckZoneEditor::on_moveCheckZoneDownButton_clicked()
{
    moveCurrentRow(+1);
}

void CheckZoneEditor::on_checkZonePropertiesButton_clicked()
{
    const int cpIndex = selectedCheckPointIndex();
    // The range check also catches a choice that points past the model's checkpoints.
    if (cpIndex < 0 || cpIndex >= m_model->checkPointCount())
        return;
    commitPendingEdits();
    // The dialog runs an event loop; the item may go with a rebuild meanwhile.
    const QPointer<CheckZoneListItem> item = selectedPartItem();
    const auto checkPoint = m_model->checkPointAt(cpIndex);
    CheckZonePropertiesDialog dialog(checkPoint, m_model, this);
    dialog.setWindowTitle(QString::fromStdString(checkPoint->name()) + tr(" properties"));
    dialog.setMarloModel(m_store);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.applyToCheckPoint();
    // Only the shown name is updated here; applyToCheckPoint has already written the checkpoint.
    if (item)
        item->setName(dialog.name());
    emit sgSetTemplateSavable();
}

void CheckZoneEditor::on_coupleCheckPointsButton_clicked()
{
    QListWidget* list = m_ui->checkZoneListWidget;
    const QList<QListWidgetItem*> rows = list->selectedItems();
    // Needs exactly two chosen rows, neither of them already in a couple.
    if (rows.size() != 2 || !selectionCanBeCoupled())
        return;
    commitPendingEdits();
    // The couple stands where its first member stood; the rows in between
    // move one place down.
    const int first = std::min(m_rows->shapeOf(rows[0]).number, m_rows->shapeOf(rows[1]).number);
    const int second = std::max(m_rows->shapeOf(rows[0]).number, m_rows->shapeOf(rows[1]).number);
    // For example, choosing the rows of checkpoints 5 and 2 gives first 2 and second 5; the couple
    // row is the upper of the two list rows.
    const int coupleRow = std::min(list->row(rows[0]), list->row(rows[1]));
    // nextCoupleLetter marks its letter as used; rebuild then gathers the used letters again from
    // the template.
    m_model->coupleCheckPoints(first, second, nextCoupleLetter().toStdString());
    rebuild();
    list->setCurrentRow(coupleRow);
    selectRow(list->item(coupleRow));
}

void CheckZoneEditor::on_deCoupleCheckPointsButton_clicked()
{
    if (!m_currentRow || !m_rows->shapeOf(m_currentRow).coupled)
        return;
    commitPendingEdits();
    // The model decouples by check-list row, not by checkpoint index.
    m_model->decoupleCheckPoints(m_ui->checkZoneListWidget->row(m_currentRow));
    rebuild();
}

void CheckZoneEditor::on_swapCoupledCheckPoints_clicked()
{
    if (!m_currentRow || !m_rows->shapeOf(m_currentRow).coupled)
        return;
    commitPendingEdits();
    QListWidget* list = m_ui->checkZoneListWidget;
    const int row = list->row(m_currentRow);
    m_model->swapCoupledCheckPoints(row);
    rebuild();
    list->clearSelection();
    list->setCurrentRow(row);
    selectRow(list->item(row));
}

void CheckZoneEditor::selectRow(QListWidgetItem* item)
{
    m_currentRow = item;
    m_selectedPart = 0;
    if (item) {
        // A click in a row's own widget does not move the list's current row:
        // the arrow keys go on from the row chosen, and one row shows as chosen.
        QListWidget* list = m_ui->checkZoneListWidget;
        list->selectionModel()->setCurrentIndex(list->model()->index(list->row(item), 0), QItemSelectionModel::NoUpdate);
        // widgetOf makes the widget when the row has none, for example right after a rebuild.
        const CheckPointCouplet* couplet = m_rows->widgetOf(item);
        // The cursor is read at the time of the call, whatever caused it: in a couple row, a
        // cursor 95 pixels below the widget's top picks the second member, and 40 pixels picks the
        // first.
        if (m_rows->shapeOf(item).members == 2 && couplet->mapFromGlobal(QCursor::pos()).y() > kSecondMemberTop)
            m_selectedPart = 1;
    }
    showSelectedPart();
    updateButtons(true);
}

void CheckZoneEditor::selectCheckPoint(int cpIndex)
{
    QListWidget* list = m_ui->checkZoneListWidget;
    QListWidgetItem* row = list->item(m_rows->rowOfCheckPoint(cpIndex));
    if (!row)
        return;
    list->setCurrentItem(row);
    list->scrollToItem(row);
    m_currentRow = row;
    // For example, checkpoint 7 in a couple row starting at checkpoint 6 gives part 1, the second
    // member.
    m_selectedPart = cpIndex - m_rows->shapeOf(row).number;
    showSelectedPart();
    updateButtons(true);
}

void CheckZoneEditor::showSelectedPart()
{
    const CheckPointCouplet* couplet = m_rows->coupletOf(m_currentRow);
    CheckZoneListItem* selected = couplet ? couplet->item(m_selectedPart + 1) : nullptr;
    // Only one item shows as chosen: the old one is cleared before the new one is marked.
    if (m_selectedItem && m_selectedItem != selected)
        m_selectedItem->setSelected(false);
    if (selected)
        selected->setSelected(true);
    m_selectedItem = selected;
    // Sent after each choice, as -1 when no member is chosen.
    emit sgCheckPointSelected(selectedCheckPointIndex());
}

void CheckZoneEditor::updateButtons(bool enabled)
{
    // In read-only mode every button stays off.
    enabled = enabled && !m_readOnly;
    if (m_currentRow) {
        const bool coupled = m_rows->shapeOf(m_currentRow).coupled;
        m_ui->coupleCheckPointsButton->setEnabled(enabled && selectionCanBeCoupled());
        m_ui->deCoupleCheckPointsButton->setEnabled(enabled && coupled);
        m_ui->swapCoupledCheckPoints->setEnabled(enabled && coupled);
    } else if (!enabled) {
        m_ui->deCoupleCheckPointsButton->setEnabled(false);
        m_ui->swapCoupledCheckPoints->setEnabled(false);
    }
    for (QWidget* button : {m_ui->deleteCheckZoneButton, m_ui->addImageButton, m_ui->moveCheckZoneDownButton,
                            m_ui->moveCheckZoneUpButton, m_ui->checkZonePropertiesButton})
        button->setEnabled(enabled);
}

bool CheckZoneEditor::selectionCanBeCoupled() const
{
    const QList<QListWidgetItem*> rows = m_ui->checkZoneListWidget->selectedItems();
    return rows.size() == 2 && !m_rows->shapeOf(rows[0]).coupled && !m_rows->shapeOf(rows[1]).coupled;
}

void CheckZoneEditor::rebuild()
{
    // Letters are gathered again from the template below, so the letter of a removed couple
    // becomes free.
    m_usedLetters.clear();
    m_currentRow = nullptr;
    // The choice is dropped and announced before the widgets go, and the stored item pointer is
    // cleared because it points into them.
    emit sgCheckPointSelected(-1);
    m_selectedItem = nullptr;
    QListWidget* list = m_ui->checkZoneListWidget;
    m_rows->deleteWidgets();
    // The schematic layer is emptied and refilled with each checkpoint that has an area picture;
    // sgCheckPointLayerPublished marks the end.
    emit sgRefreshCheckPointLayer();

    const vemi::QCJobTemplate& jobTemplate = *m_model->jobTemplate();
    CheckListRows::forEachCheckPoint(jobTemplate, [this](const vemi::CheckPoint& checkPoint, int cpIndex, int ordinal) {
        if (CheckListRows::hasAreaImage(checkPoint))
            emit sgAddCheckpointToSchematic(cpIndex, ordinal, CheckListRows::areaOf(checkPoint));
    });
    emit sgCheckPointLayerPublished();
    std::vector<CheckListRows::Shape> shapes = CheckListRows::shapesOf(jobTemplate);
    for (const CheckListRows::Shape& shape : shapes) {
        if (shape.coupled)
            m_usedLetters.append(shape.letter);
    }
    m_rows->setRows(std::move(shapes));
    // No row is chosen until the user clicks one, and a stray selection would
    // be coupled with the next click.
    list->clearSelection();
    for (QWidget* button : {m_ui->coupleCheckPointsButton, m_ui->deCoupleCheckPointsButton,
                            m_ui->swapCoupledCheckPoints, m_ui->deleteCheckZoneButton, m_ui->addImageButton,
                            m_ui->moveCheckZoneDownButton, m_ui->moveCheckZoneUpButton,
                            m_ui->checkZonePropertiesButton})
        button->setEnabled(false);
    // The rows in view stay where they were.
    m_rows->showVisibleRows(m_currentRow);
}

QString CheckZoneEditor::nextCoupleLetter()
{
    // Starts at code point 65 and steps up one at a time past letters in use. The pick is
    // recorded, so a second call before a rebuild gives the next letter.
    QChar candidate(65);
    while (m_usedLetters.contains(QString(candidate)))
        candidate = QChar(candidate.unicode() + 1);
    m_usedLetters.append(QString(candidate));
    return QString(candidate);
}

void CheckZoneEditor::moveCurrentRow(int direction)
{
    if (!m_currentRow)
        return;
    QListWidget* list = m_ui->checkZoneListWidget;
    const int row = list->row(m_currentRow);
    const int other = row + direction;
    // The top row moving up or the bottom row moving down does nothing; for example, row 0 with
    // direction -1 gives other -1.
    if (row < 0 || other < 0 || other >= list->count())
        return;
    commitPendingEdits();
    m_model->swapCheckListItems(row, other);
    rebuild();
    list->clearSelection();
    list->setCurrentRow(other);
    // value(0) gives null when nothing was selected, and selectRow then leaves nothing chosen.
    selectRow(list->selectedItems().value(0));
    emit sgSetTemplateSavable();
}

void CheckZoneEditor::renameCheckPoint(int cpIndex, const QString& name)
{
    // Editing finishes on Return and again on leaving the field; only a
    // real change is a rename.
    // One walk of a long check list rather than one for the count and one
    // for the checkpoint.
    const auto checkPoint = cpIndex < 0 ? nullptr : m_model->jobTemplate()->checkPointAt(size_t(cpIndex));
    // A negative or unknown index is ignored, as is a name that is unchanged.
    if (!checkPoint || QString::fromStdString(checkPoint->name()) == name)
        return;
    m_model->renameCheckPoint(cpIndex, name);
}

int CheckZoneEditor::selectedCheckPointIndex() const
{
    // A part beyond the row's members, such as part 1 in a single row, gives -1.
    if (!m_currentRow || m_selectedPart >= m_rows->shapeOf(m_currentRow).members)
        return -1;
    return m_rows->shapeOf(m_currentRow).number + m_selectedPart;
}

CheckZoneListItem* CheckZoneEditor::selectedPartItem()
{
    if (selectedCheckPointIndex() < 0)
        return nullptr;
    // widgetOf makes the widget when needed, so the dialog and the thumbnail still reach an item
    // in a row scrolled out of view.
    return m_rows->widgetOf(m_currentRow)->item(m_selectedPart + 1);
}
