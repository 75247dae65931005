/*
 * Shows tags as a read-only two-column table, with one row per tag definition and the value text
 * that TagValueEdit::shownValue gives for it. m_names holds each row's tag name at the row's
 * index, so selection and double-click signals can report names. setTags rebuilds the rows from
 * scratch. A selection change emits the selected names together with one row to treat as current.
 */
#include "host/widgets/TagDisplayWidget.h"

#include "host/domain/TagDefinition.h"
#include "host/domain/TagValue.h"
#include "host/widgets/TagValueEdit.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vemi {

namespace {

// The table's column indices: the tag's name is in column 0, its value in column 1.
enum Column { NameColumn, ValueColumn };

QTableWidgetItem* readOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Without ItemIsEditable, the cells stay read-only whatever edit triggers the table is given.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

TagDisplayWidget::TagDisplayWidget(QWidget* parent)
    : QWidget(parent)
    , m_table(new QTableWidget(0, 2, this))
{
    m_table->setObjectName(QStringLiteral("tagTable"));
    m_table->setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    // Whole rows are selected, several at once, because selectedRows() only lists rows whose every
    // column is selected.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control, as in the rest of the form; the arrow
    // keys move between the rows.
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    // The selection model exists once the table is constructed, so its signal can be connected
    // here.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TagDisplayWidget::onSelectionChanged);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &TagDisplayWidget::onCellDoubleClicked);
}

void TagDisplayWidget::setTags(const std::vector<std::shared_ptr<TagValue>>& values,
                               const std::vector<std::shared_ptr<TagDefinition>>& definitions)
{
    // Rows and m_names are cleared together so that row indices and names stay in step.
    m_table->clearSelection();
    m_table->setRowCount(0);
    m_names.clear();
    for (const auto& definition : definitions) {
        // Null definitions are skipped, so there can be fewer rows than definitions.
        if (definition)
            addRow(*definition, values);
    }
}

void TagDisplayWidget::addRow(const TagDefinition& definition, const std::vector<std::shared_ptr<TagValue>>& values)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    // The name is appended as its row is inserted at the end, which keeps m_names[row] equal to
    // that row's name.
    m_names.push_back(definition.name());
    m_table->setItem(row, NameColumn, readOnlyItem(QString::fromStdString(definition.name())));
    m_table->setItem(row, ValueColumn,
                     readOnlyItem(QString::fromStdString(TagValueEdit::shownValue(values, definition))));
}

std::vector<int> TagDisplayWidget::getSelectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // selectedRows() follows the order of selection. Sorting lists the names in table order and
    // allows the binary search in onSelectionChanged.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TagDisplayWidget::clearSelections()
{
    m_table->clearSelection();
}

void TagDisplayWidget::onSelectionChanged()
{
    const std::vector<int> rows = getSelectedRows();
    QStringList names;
    for (int row : rows)
        names << QString::fromStdString(m_names.at(size_t(row)));
    int row = -1;
    if (!rows.empty()) {
        // The row the user clicked last, when it is among the selected ones.
        const int current = m_table->currentRow();
        // For example, with rows {1, 3, 4}, a current row of 3 gives 3, and a current row of 0
        // gives 1.
        row = std::binary_search(rows.begin(), rows.end(), current) ? current : rows.front();
    }
    // With nothing selected, row is -1 and the name list is empty.
    emit tagRowsSelected(row, names);
}

void TagDisplayWidget::onCellDoubleClicked(int row)
{
    // The bounds check keeps a row outside the table from indexing m_names.
    if (row >= 0 && size_t(row) < m_names.size())
        emit tagRowDoubleClicked(row, m_names[size_t(row)]);
}

} // namespace vemi
