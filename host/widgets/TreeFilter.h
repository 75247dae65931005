#pragma once

#include <QObject>

class QLineEdit;
class QModelIndex;
class QString;
class QTreeView;

namespace vemi {

// Narrows a tree view to the rows whose names hold the text typed in a
// field, ignoring case: the other rows are hidden, and the folders on the way
// to a match stay and open. A folder whose own name matches shows all it
// holds. Empty text shows every row again. The view and the field outlive it.
class TreeFilter : public QObject
{
    Q_OBJECT

public:
    TreeFilter(QTreeView* view, QLineEdit* field, QObject* parent);

    // Filters again, e.g. after the view was given another model.
    void apply();

private:
    // Whether any row under parent stays shown.
    bool filterRows(const QModelIndex& parent, const QString& text, bool showAll);

    QTreeView* m_view;
    QLineEdit* m_field;
};

} // namespace vemi
