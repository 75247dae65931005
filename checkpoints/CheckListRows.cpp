#include "checkpoints/CheckListRows.h"

#include "checkpoints/CheckPointCouplet.h"
#include "checkpoints/CheckZoneListItem.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/CheckPointCouple.h"
#include "host/domain/Position.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "model/QCJobTemplateModel.h"

#include <algorithm>

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QListWidget>
#include <QPixmap>

namespace {

const QSize kSingleRowSize(250, 82);
const QSize kCoupleRowSize(250, 160);
// Image data of this many bytes or fewer is no area picture.
constexpr std::size_t kMinimumImageBytes = 10;
// Cut-outs are small; a stored one that declares more is refused unread.
constexpr qint64 kMaxThumbnailPixels = 4096LL * 4096LL;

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

CheckListRows::CheckListRows(QListWidget* list, std::shared_ptr<QCJobTemplateModel> model, QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_model(std::move(model))
{
}

bool CheckListRows::hasAreaImage(const vemi::CheckPoint& checkPoint)
{
    const auto& image = checkPoint.schematicImage();
    return image && image->imageData().size() > kMinimumImageBytes;
}

void CheckListRows::setRows(std::vector<Shape> shapes)
{
    // The list rows are kept and only their heights follow the new shapes:
    // a long list made anew after every operation costs the time of all its
    // rows.
    QListWidget* list = m_list;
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

void CheckListRows::deleteWidgets()
{
    for (QListWidgetItem* row : qAsConst(m_rowsWithWidgets))
        deleteWidget(row);
    m_rowsWithWidgets.clear();
}

void CheckListRows::deleteWidget(QListWidgetItem* row)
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
    m_list->removeItemWidget(row);
    delete couplet;
}

QListWidgetItem* CheckListRows::appendRow(const Shape& shape)
{
    auto* row = new QListWidgetItem;
    row->setSizeHint(shape.coupled ? kCoupleRowSize : kSingleRowSize);
    m_rows.push_back(shape);
    m_list->addItem(row);
    return row;
}

const CheckListRows::Shape& CheckListRows::shapeOf(const QListWidgetItem* row) const
{
    return m_rows.at(size_t(m_list->row(row)));
}

QRect CheckListRows::areaOf(const vemi::CheckPoint& checkPoint)
{
    const auto& position = checkPoint.position();
    const auto& size = checkPoint.size();
    return QRect(position ? position->x() : 0, position ? position->y() : 0, size ? size->width() : 0,
                 size ? size->height() : 0);
}

void CheckListRows::forEachCheckPoint(const vemi::QCJobTemplate& jobTemplate, const Visit& visit)
{
    int cpIndex = 0;
    int coupleOrdinal = 1;
    for (const auto& entry : jobTemplate.checkListItems()) {
        if (const auto* couple = dynamic_cast<const vemi::CheckPointCouple*>(entry.get())) {
            for (const auto& member : couple->checkPoints()) {
                if (member)
                    visit(*member, cpIndex++, coupleOrdinal);
            }
            ++coupleOrdinal;
        } else if (const auto* checkPoint = dynamic_cast<const vemi::CheckPoint*>(entry.get())) {
            visit(*checkPoint, cpIndex++, 0);
        }
    }
}

std::vector<CheckListRows::Shape> CheckListRows::shapesOf(const vemi::QCJobTemplate& jobTemplate)
{
    std::vector<Shape> shapes;
    int cpIndex = 0;
    int entryIndex = -1;
    for (const auto& entry : jobTemplate.checkListItems()) {
        ++entryIndex;
        if (const auto* couple = dynamic_cast<const vemi::CheckPointCouple*>(entry.get())) {
            const auto& members = couple->checkPoints();
            const int count = int(std::count_if(members.begin(), members.end(), [](const auto& m) { return m != nullptr; }));
            shapes.push_back({cpIndex, count, true, QString::fromStdString(couple->name()), entryIndex});
            cpIndex += count;
        } else if (dynamic_cast<const vemi::CheckPoint*>(entry.get())) {
            shapes.push_back({cpIndex++, 1, false, QString(), entryIndex});
        }
    }
    return shapes;
}

int CheckListRows::rowForDrop(int from, const QPoint& pos) const
{
    const QListWidgetItem* over = m_list->itemAt(pos);
    int slot = m_list->count();
    if (over)
        slot = m_list->row(over) + (pos.y() > m_list->visualItemRect(over).center().y() ? 1 : 0);
    return slot > from ? slot - 1 : slot;
}

int CheckListRows::rowOfCheckPoint(int cpIndex) const
{
    // Rows hold their checkpoints in order: the last row starting at or before cpIndex.
    const auto after = std::upper_bound(m_rows.begin(), m_rows.end(), cpIndex,
                                        [](int wanted, const Shape& shape) { return wanted < shape.number; });
    if (after == m_rows.begin() || cpIndex < 0)
        return -1;
    const Shape& shape = *(after - 1);
    return cpIndex < shape.number + shape.members ? int(after - 1 - m_rows.begin()) : -1;
}

void CheckListRows::showVisibleRows(const QListWidgetItem* keep)
{
    QListWidget* list = m_list;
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
        widgetOf(list->item(row));
    deleteWidgetsOutside(top, last, keep);
}

void CheckListRows::deleteWidgetsOutside(int top, int last, const QListWidgetItem* keep)
{
    // Rows scrolled away give their widgets back, so that scrolling through
    // a long list does not make and keep a widget for every row. The row the
    // buttons act on, and one whose name is being typed, keep theirs.
    QListWidget* list = m_list;
    const QWidget* focus = QApplication::focusWidget();
    for (auto it = m_rowsWithWidgets.begin(); it != m_rowsWithWidgets.end();) {
        const int row = list->row(*it);
        const CheckPointCouplet* couplet = coupletOf(*it);
        const bool stays = (row >= top && row <= last) || *it == keep
            || (focus && couplet && couplet->isAncestorOf(focus));
        if (stays) {
            ++it;
        } else {
            deleteWidget(*it);
            it = m_rowsWithWidgets.erase(it);
        }
    }
}

CheckPointCouplet* CheckListRows::widgetOf(QListWidgetItem* row)
{
    if (CheckPointCouplet* existing = coupletOf(row))
        return existing;
    const Shape& shape = shapeOf(row);
    // The row's own entry, not a walk of the whole check list by checkpoint index.
    std::vector<std::shared_ptr<vemi::CheckPoint>> members;
    const auto& entries = m_model->jobTemplate()->checkListItems();
    if (shape.entry >= 0 && size_t(shape.entry) < entries.size()) {
        const auto& entry = entries[size_t(shape.entry)];
        if (const auto couple = std::dynamic_pointer_cast<vemi::CheckPointCouple>(entry))
            members = couple->checkPoints();
        else if (const auto checkPoint = std::dynamic_pointer_cast<vemi::CheckPoint>(entry))
            members = {checkPoint};
    }
    auto* couplet = new CheckPointCouplet(m_list);
    if (shape.members >= 1)
        couplet->setFirstItem(makeItem(row, shape.number, members.size() > 0 ? members[0] : nullptr));
    if (shape.members >= 2)
        couplet->setSecondItem(makeItem(row, shape.number + 1, members.size() > 1 ? members[1] : nullptr));
    if (shape.coupled)
        couplet->setCoupled(true, shape.letter);
    // Widgets are made anew after every operation, so the row is the entry's.
    couplet->setCheckListIndex(shape.entry);
    m_list->setItemWidget(row, couplet);
    m_rowsWithWidgets.insert(row);
    return couplet;
}

CheckZoneListItem* CheckListRows::makeItem(QListWidgetItem* row, int cpIndex,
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
    connect(item, &CheckZoneListItem::sgSetListItemText, this, &CheckListRows::sgRename);
    connect(item, &CheckZoneListItem::sgSetListItemSelected, this, &CheckListRows::sgRowChosen);
    // A name being typed is unsaved work: the template is marked at once, so
    // that saving is offered, and the name follows when editing finishes.
    connect(item, &CheckZoneListItem::sgListItemTextEdited, this, &CheckListRows::sgNameEdited);
    return item;
}

CheckPointCouplet* CheckListRows::coupletOf(QListWidgetItem* row) const
{
    return row ? qobject_cast<CheckPointCouplet*>(m_list->itemWidget(row)) : nullptr;
}
