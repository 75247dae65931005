#include "checkpoints/CheckZoneEditor.h"
#include "ui_CheckZoneEditor.h"

#include "checkpoints/CheckPointCouplet.h"
#include "checkpoints/CheckZoneListItem.h"
#include "checkpoints/CheckZonePropertiesDialog.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/CheckPointCouple.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/Position.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "host/domain/Standard.h"
#include "host/domain/TagDefinition.h"
#include "host/domain/TagValue.h"
#include "model/QCJobTemplateModel.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QEvent>
#include <QImageReader>
#include <QPixmap>
#include <QScrollBar>
#include <QShortcut>

namespace {

const QSize kSingleRowSize(250, 82);
const QSize kCoupleRowSize(250, 160);
// A click below this height in a couple row picks the second member.
constexpr int kSecondMemberTop = 80;
// Image data of this many bytes or fewer is no area picture.
constexpr std::size_t kMinimumImageBytes = 10;
// Cut-outs are small; a stored one that declares more is refused unread.
constexpr qint64 kMaxThumbnailPixels = 4096LL * 4096LL;

QRect areaOf(const vemi::CheckPoint& checkPoint)
{
    const auto& position = checkPoint.position();
    const auto& size = checkPoint.size();
    return QRect(position ? position->x() : 0, position ? position->y() : 0, size ? size->width() : 0,
                 size ? size->height() : 0);
}

bool hasAreaImage(const vemi::CheckPoint& checkPoint)
{
    const auto image = checkPoint.schematicImage();
    return image && image->imageData().size() > kMinimumImageBytes;
}

QPixmap thumbnailOf(const vemi::CheckPoint& checkPoint)
{
    const auto& data = checkPoint.schematicImage()->imageData();
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), int(data.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "PNG");
    const QSize declared = reader.size();
    if (!declared.isValid() || qint64(declared.width()) * declared.height() > kMaxThumbnailPixels)
        return QPixmap();
    return QPixmap::fromImage(reader.read());
}

} // namespace

CheckZoneEditor::CheckZoneEditor(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::CheckZoneEditor)
{
    m_ui->setupUi(this);
    QListWidget* list = m_ui->checkZoneListWidget;
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, &CheckZoneEditor::showVisibleRows);
    list->viewport()->installEventFilter(this);
    // Del in the list does what the delete button does, when it may; a row's
    // name field keeps Del for its text.
    auto* deleteKey = new QShortcut(QKeySequence::Delete, list, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(deleteKey, &QShortcut::activated, this, [this] {
        if (m_ui->deleteCheckZoneButton->isEnabled())
            on_deleteCheckZoneButton_clicked();
    });
}

CheckZoneEditor::~CheckZoneEditor()
{
    delete m_ui;
}

void CheckZoneEditor::init(vemi::MarloModel& store, std::shared_ptr<QCJobTemplateModel> model)
{
    m_store = &store;
    m_model = std::move(model);
    connect(m_model.get(), &QCJobTemplateModel::sgMeasurementConfigLoaded, this,
            &CheckZoneEditor::onMeasurementConfigLoaded);
}

void CheckZoneEditor::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (m_model && m_model->jobTemplate())
        onMeasurementConfigLoaded();
}

void CheckZoneEditor::onMeasurementConfigLoaded()
{
    m_ui->addCheckZoneButton->setEnabled(!m_readOnly && m_model->measurementConfiguration() != nullptr);
    m_ui->checkZoneListWidget->clearSelection();
    rebuild();
    m_ui->checkZoneListWidget->scrollToTop();
}

void CheckZoneEditor::showRestored()
{
    m_ui->addCheckZoneButton->setEnabled(!m_readOnly && m_model->measurementConfiguration() != nullptr);
    rebuild();
}

void CheckZoneEditor::setCurrentThumbnail(int, QPixmap pixmap)
{
    if (CheckZoneListItem* item = selectedPartItem())
        item->setThumbnail(pixmap);
}

void CheckZoneEditor::publishCheckPoints()
{
    if (!m_model || !m_model->jobTemplate())
        return;
    int cpIndex = 0;
    int coupleOrdinal = 1;
    for (const auto& entry : m_model->jobTemplate()->checkListItems()) {
        if (const auto* couple = dynamic_cast<const vemi::CheckPointCouple*>(entry.get())) {
            for (const auto& member : couple->checkPoints()) {
                if (member)
                    emit sgAddCheckpointToSchematic(cpIndex++, coupleOrdinal, areaOf(*member));
            }
            ++coupleOrdinal;
        } else if (const auto* checkPoint = dynamic_cast<const vemi::CheckPoint*>(entry.get())) {
            emit sgAddCheckpointToSchematic(cpIndex++, 0, areaOf(*checkPoint));
        }
    }
    emit sgCheckPointLayerPublished();
}

void CheckZoneEditor::commitPendingEdits()
{
    // Only rows with widgets can hold a typed name.
    for (QListWidgetItem* row : qAsConst(m_rowsWithWidgets)) {
        const CheckPointCouplet* couplet = coupletOf(row);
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
        showVisibleRows();
    return QWidget::eventFilter(watched, event);
}

void CheckZoneEditor::on_addCheckZoneButton_clicked()
{
    const int cpIndex = m_model->checkPointCount();
    // The checkpoint and the settings it takes over are one step.
    std::shared_ptr<vemi::CheckPoint> checkPoint;
    m_model->edit(tr("Add Checkpoint"), TemplateState::CheckList, {}, [&] {
        checkPoint = m_model->addCheckPoint(tr("New Checkpoint"));
        // Settings come from the checkpoint just before the new one in
        // checkpoint order; a couple before it holds two checkpoints but only
        // one row.
        if (cpIndex > 0) {
            const auto previous = m_model->checkPointAt(cpIndex - 1);
            checkPoint->setStandard(previous->standard());
            // The choice comes with the standard: a new checkpoint is
            // automatic by default, and the dialog would show (and keep)
            // "Auto Select" instead.
            checkPoint->setAutoStandard(previous->autoStandard());
            checkPoint->setTagDefinitions(previous->tagDefinitions());
            checkPoint->setTagValues(previous->tagValues());
            if (previous->skippable())
                checkPoint->setSkippable(true);
        }
    });
    QListWidget* list = m_ui->checkZoneListWidget;
    const int entry = int(m_model->jobTemplate()->checkListItems().size()) - 1;
    QListWidgetItem* row = appendRow({cpIndex, 1, false, QString(), entry});
    list->clearSelection();
    list->setCurrentItem(row);
    // The new row is in view now; its name takes the keyboard.
    rowWidget(row)->item(1)->focusName();
    selectRow(row);
    on_checkZonePropertiesButton_clicked();
}

void CheckZoneEditor::on_deleteCheckZoneButton_clicked()
{
    // The row the buttons act on, not the list's keyboard-driven current row.
    const int row = m_currentRow ? m_ui->checkZoneListWidget->row(m_currentRow) : -1;
    if (row < 0)
        return;
    const RowShape removed = shapeOf(m_currentRow);
    const QString name = QString::fromStdString(m_model->checkPointAt(removed.number)->name());
    m_model->removeCheckListItem(row);
    rebuild();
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
    if (cpIndex < 0 || cpIndex >= m_model->checkPointCount())
        return;
    // The dialog runs an event loop; the item may go with a rebuild meanwhile.
    const QPointer<CheckZoneListItem> item = selectedPartItem();
    const auto checkPoint = m_model->checkPointAt(cpIndex);
    CheckZonePropertiesDialog dialog(checkPoint, m_model, this);
    dialog.setWindowTitle(QString::fromStdString(checkPoint->name()) + tr(" properties"));
    dialog.setMarloModel(m_store);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_model->edit(tr("Checkpoint Properties"), {}, {checkPoint}, [&] {
        checkPoint->setSkippable(dialog.skippable());
        const auto standard = dialog.standard();
        checkPoint->setStandard(standard);
        checkPoint->setAutoStandard(standard == nullptr);
        checkPoint->setTagDefinitions(dialog.tagDefinitions());
        checkPoint->setTagValues(dialog.tagValues());
        checkPoint->setName(dialog.name().toStdString());
    });
    if (item)
        item->setName(dialog.name());
    emit sgSetTemplateSavable();
}

void CheckZoneEditor::on_coupleCheckPointsButton_clicked()
{
    QListWidget* list = m_ui->checkZoneListWidget;
    const QList<QListWidgetItem*> rows = list->selectedItems();
    if (rows.size() != 2 || !selectionCanBeCoupled())
        return;
    // The couple stands where its first member stood; the rows in between
    // move one place down.
    const int first = std::min(shapeOf(rows[0]).number, shapeOf(rows[1]).number);
    const int second = std::max(shapeOf(rows[0]).number, shapeOf(rows[1]).number);
    const int coupleRow = std::min(list->row(rows[0]), list->row(rows[1]));
    m_model->coupleCheckPoints(first, second, nextCoupleLetter().toStdString());
    rebuild();
    list->setCurrentRow(coupleRow);
    selectRow(list->item(coupleRow));
}

void CheckZoneEditor::on_deCoupleCheckPointsButton_clicked()
{
    if (!m_currentRow || !shapeOf(m_currentRow).coupled)
        return;
    m_model->decoupleCheckPoints(m_ui->checkZoneListWidget->row(m_currentRow));
    rebuild();
}

void CheckZoneEditor::on_swapCoupledCheckPoints_clicked()
{
    if (!m_currentRow || !shapeOf(m_currentRow).coupled)
        return;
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
        const CheckPointCouplet* couplet = rowWidget(item);
        if (shapeOf(item).members == 2 && couplet->mapFromGlobal(QCursor::pos()).y() > kSecondMemberTop)
            m_selectedPart = 1;
    }
    showSelectedPart();
    updateButtons(true);
}

void CheckZoneEditor::showSelectedPart()
{
    const CheckPointCouplet* couplet = coupletOf(m_currentRow);
    CheckZoneListItem* selected = couplet ? couplet->item(m_selectedPart + 1) : nullptr;
    if (m_selectedItem && m_selectedItem != selected)
        m_selectedItem->setSelected(false);
    if (selected)
        selected->setSelected(true);
    m_selectedItem = selected;
}

void CheckZoneEditor::updateButtons(bool enabled)
{
    enabled = enabled && !m_readOnly;
    if (m_currentRow) {
        const bool coupled = shapeOf(m_currentRow).coupled;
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
    return rows.size() == 2 && !shapeOf(rows[0]).coupled && !shapeOf(rows[1]).coupled;
}

void CheckZoneEditor::rebuild()
{
    m_usedLetters.clear();
    m_currentRow = nullptr;
    m_selectedItem = nullptr;
    QListWidget* list = m_ui->checkZoneListWidget;
    deleteRowWidgets();
    emit sgRefreshCheckPointLayer();

    std::vector<RowShape> shapes;
    int coupleOrdinal = 1;
    int cpIndex = 0;
    int entryIndex = -1;
    for (const auto& entry : m_model->jobTemplate()->checkListItems()) {
        ++entryIndex;
        if (const auto* couple = dynamic_cast<const vemi::CheckPointCouple*>(entry.get())) {
            const QString letter = QString::fromStdString(couple->name());
            const int first = cpIndex;
            for (const auto& member : couple->checkPoints()) {
                if (member)
                    publishArea(*member, cpIndex++, coupleOrdinal);
            }
            shapes.push_back({first, cpIndex - first, true, letter, entryIndex});
            m_usedLetters.append(letter);
            ++coupleOrdinal;
        } else if (const auto* checkPoint = dynamic_cast<const vemi::CheckPoint*>(entry.get())) {
            publishArea(*checkPoint, cpIndex, 0);
            shapes.push_back({cpIndex++, 1, false, QString(), entryIndex});
        }
    }
    emit sgCheckPointLayerPublished();
    setRows(std::move(shapes));
    // No row is chosen until the user clicks one, and a stray selection would
    // be coupled with the next click.
    list->clearSelection();
    for (QWidget* button : {m_ui->coupleCheckPointsButton, m_ui->deCoupleCheckPointsButton,
                            m_ui->swapCoupledCheckPoints, m_ui->deleteCheckZoneButton, m_ui->addImageButton,
                            m_ui->moveCheckZoneDownButton, m_ui->moveCheckZoneUpButton,
                            m_ui->checkZonePropertiesButton})
        button->setEnabled(false);
    // The rows in view stay where they were.
    showVisibleRows();
}

void CheckZoneEditor::setRows(std::vector<RowShape> shapes)
{
    // The list rows are kept and only their heights follow the new shapes:
    // a long list made anew after every operation costs the time of all its
    // rows.
    QListWidget* list = m_ui->checkZoneListWidget;
    const int wanted = int(shapes.size());
    while (list->count() > wanted)
        delete list->item(list->count() - 1);
    for (int row = 0; row < list->count(); ++row) {
        if (m_rows[size_t(row)].coupled != shapes[size_t(row)].coupled)
            list->item(row)->setSizeHint(shapes[size_t(row)].coupled ? kCoupleRowSize : kSingleRowSize);
    }
    for (int row = list->count(); row < wanted; ++row) {
        auto* item = new QListWidgetItem;
        item->setSizeHint(shapes[size_t(row)].coupled ? kCoupleRowSize : kSingleRowSize);
        list->addItem(item);
    }
    m_rows = std::move(shapes);
}

void CheckZoneEditor::deleteRowWidgets()
{
    for (QListWidgetItem* row : qAsConst(m_rowsWithWidgets))
        deleteRowWidget(row);
    m_rowsWithWidgets.clear();
}

void CheckZoneEditor::deleteRowWidget(QListWidgetItem* row)
{
    // The widget goes at once, and an item whose name is still being edited
    // must not rename by an index of the old list as it goes.
    CheckPointCouplet* couplet = coupletOf(row);
    if (!couplet)
        return;
    for (int part = 1; part <= 2; ++part) {
        if (CheckZoneListItem* item = couplet->item(part))
            item->disconnect(this);
    }
    // The view forgets the widget first: it keeps row widgets by plain pointer.
    m_ui->checkZoneListWidget->removeItemWidget(row);
    delete couplet;
}

QListWidgetItem* CheckZoneEditor::appendRow(const RowShape& shape)
{
    auto* row = new QListWidgetItem;
    row->setSizeHint(shape.coupled ? kCoupleRowSize : kSingleRowSize);
    m_rows.push_back(shape);
    m_ui->checkZoneListWidget->addItem(row);
    return row;
}

const CheckZoneEditor::RowShape& CheckZoneEditor::shapeOf(const QListWidgetItem* row) const
{
    return m_rows.at(size_t(m_ui->checkZoneListWidget->row(row)));
}

void CheckZoneEditor::publishArea(const vemi::CheckPoint& checkPoint, int cpIndex, int coupletId)
{
    if (hasAreaImage(checkPoint))
        emit sgAddCheckpointToSchematic(cpIndex, coupletId, areaOf(checkPoint));
}

void CheckZoneEditor::showVisibleRows()
{
    QListWidget* list = m_ui->checkZoneListWidget;
    if (list->count() == 0)
        return;
    // The view lays its rows out when first asked where one is; a row's place
    // read before that is the place of a row at the top of the list, and
    // every row above the view would get a widget.
    list->visualItemRect(list->item(0));
    const int bottom = list->viewport()->rect().bottom();
    int first = 0;
    for (int end = list->count(); first < end;) {
        const int middle = (first + end) / 2;
        if (list->visualItemRect(list->item(middle)).bottom() < 0)
            first = middle + 1;
        else
            end = middle;
    }
    const int top = std::max(0, first - 1);
    int last = top;
    while (last + 1 < list->count() && list->visualItemRect(list->item(last)).top() <= bottom)
        ++last;
    // Places first, widgets afterwards: a new row widget makes the view lay
    // out all rows again before it tells the next place.
    for (int row = top; row <= last; ++row)
        rowWidget(list->item(row));
    deleteRowWidgetsOutside(top, last);
}

void CheckZoneEditor::deleteRowWidgetsOutside(int top, int last)
{
    // Rows scrolled away give their widgets back, so that scrolling through
    // a long list does not make and keep a widget for every row. The row the
    // buttons act on, and one whose name is being typed, keep theirs.
    QListWidget* list = m_ui->checkZoneListWidget;
    const QWidget* focus = QApplication::focusWidget();
    for (auto it = m_rowsWithWidgets.begin(); it != m_rowsWithWidgets.end();) {
        const int row = list->row(*it);
        const CheckPointCouplet* couplet = coupletOf(*it);
        const bool keep = (row >= top && row <= last) || *it == m_currentRow
            || (focus && couplet && couplet->isAncestorOf(focus));
        if (keep) {
            ++it;
        } else {
            deleteRowWidget(*it);
            it = m_rowsWithWidgets.erase(it);
        }
    }
}

CheckPointCouplet* CheckZoneEditor::rowWidget(QListWidgetItem* row)
{
    if (CheckPointCouplet* existing = coupletOf(row))
        return existing;
    const RowShape& shape = shapeOf(row);
    // The row's own entry, not a walk of the whole check list by checkpoint index.
    std::vector<std::shared_ptr<vemi::CheckPoint>> members;
    const auto entries = m_model->jobTemplate()->checkListItems();
    if (shape.entry >= 0 && size_t(shape.entry) < entries.size()) {
        const auto& entry = entries[size_t(shape.entry)];
        if (const auto couple = std::dynamic_pointer_cast<vemi::CheckPointCouple>(entry))
            members = couple->checkPoints();
        else if (const auto checkPoint = std::dynamic_pointer_cast<vemi::CheckPoint>(entry))
            members = {checkPoint};
    }
    auto* couplet = new CheckPointCouplet(this);
    if (shape.members >= 1)
        couplet->setFirstItem(makeItem(row, shape.number, members.size() > 0 ? members[0] : nullptr));
    if (shape.members >= 2)
        couplet->setSecondItem(makeItem(row, shape.number + 1, members.size() > 1 ? members[1] : nullptr));
    if (shape.coupled)
        couplet->setCoupled(true, shape.letter);
    // Widgets are made anew after every operation, so the row is the entry's.
    couplet->setCheckListIndex(shape.entry);
    m_ui->checkZoneListWidget->setItemWidget(row, couplet);
    m_rowsWithWidgets.insert(row);
    return couplet;
}

CheckZoneListItem* CheckZoneEditor::makeItem(QListWidgetItem* row, int cpIndex,
                                             const std::shared_ptr<vemi::CheckPoint>& checkPoint)
{
    auto* item = new CheckZoneListItem;
    item->setNumber(cpIndex);
    item->setListItem(row);
    item->setNameReadOnly(m_readOnly);
    if (checkPoint) {
        item->setName(QString::fromStdString(checkPoint->name()));
        if (hasAreaImage(*checkPoint))
            item->setThumbnail(thumbnailOf(*checkPoint));
    }
    connect(item, &CheckZoneListItem::sgSetListItemText, this, &CheckZoneEditor::renameCheckPoint);
    connect(item, &CheckZoneListItem::sgSetListItemSelected, this, &CheckZoneEditor::selectRow);
    // A name being typed is unsaved work: the template is marked at once, so
    // that saving is offered, and the name follows when editing finishes.
    connect(item, &CheckZoneListItem::sgListItemTextEdited, this, &CheckZoneEditor::sgSetTemplateSavable);
    return item;
}

QString CheckZoneEditor::nextCoupleLetter()
{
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
    if (row < 0 || other < 0 || other >= list->count())
        return;
    m_model->swapCheckListItems(row, other);
    rebuild();
    list->clearSelection();
    list->setCurrentRow(other);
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
    if (!checkPoint || QString::fromStdString(checkPoint->name()) == name)
        return;
    m_model->renameCheckPoint(cpIndex, name);
}

CheckPointCouplet* CheckZoneEditor::coupletOf(QListWidgetItem* row) const
{
    return row ? qobject_cast<CheckPointCouplet*>(m_ui->checkZoneListWidget->itemWidget(row)) : nullptr;
}

int CheckZoneEditor::selectedCheckPointIndex() const
{
    if (!m_currentRow || m_selectedPart >= shapeOf(m_currentRow).members)
        return -1;
    return shapeOf(m_currentRow).number + m_selectedPart;
}

CheckZoneListItem* CheckZoneEditor::selectedPartItem()
{
    if (selectedCheckPointIndex() < 0)
        return nullptr;
    return rowWidget(m_currentRow)->item(m_selectedPart + 1);
}
