/*
 * Filters a tree view from the text of a line edit, running again on each change of the text.
 * filterRows walks the model depth first, hides every row for which neither it nor any descendant
 * matches, and opens each row with a shown child while a filter is set. Once a row matches, all of
 * its descendants are shown.
 */
#include "host/widgets/TreeFilter.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTreeView>

namespace vemi {

TreeFilter::TreeFilter(QTreeView* view, QLineEdit* field, QObject* parent)
    : QObject(parent)
    , m_view(view)
    , m_field(field)
{
    connect(field, &QLineEdit::textChanged, this, &TreeFilter::apply);
}

void TreeFilter::apply()
{
    // With no model there are no rows to filter; the text is trimmed, so text of spaces alone
    // shows everything.
    if (m_view->model())
        filterRows(QModelIndex(), m_field->text().trimmed(), false);
}

bool TreeFilter::filterRows(const QModelIndex& parent, const QString& text, bool showAll)
{
    const QAbstractItemModel* model = m_view->model();
    bool anyShown = false;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // showAll comes from a matching ancestor; empty text matches every row.
        const bool matches = showAll || text.isEmpty() || index.data().toString().contains(text, Qt::CaseInsensitive);
        // The children are filtered first, so a row that does not match stays shown when something
        // below it is shown.
        const bool childShown = filterRows(index, text, matches && !text.isEmpty());
        const bool shown = matches || childShown;
        m_view->setRowHidden(row, parent, !shown);
        // Rows are opened only while a filter is set; clearing the text leaves expanded rows as
        // they are.
        if (childShown && !text.isEmpty())
            m_view->expand(index);
        anyShown = anyShown || shown;
    }
    return anyShown;
}

} // namespace vemi
