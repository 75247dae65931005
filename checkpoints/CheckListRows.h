#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <QRect>

#include <functional>
#include <memory>
#include <vector>

class CheckPointCouplet;
class CheckZoneListItem;
class QCJobTemplateModel;
class QListWidget;
class QListWidgetItem;

namespace vemi {
class CheckPoint;
class QCJobTemplate;
}

// The rows of the check list: what each row shows, and the row widgets,
// which are made only for the rows in view (and given back when they scroll
// away), so that a long check list opens and changes as fast as a short one.
// The list widget belongs to the editor's form; GUI thread only.
class CheckListRows : public QObject
{
    Q_OBJECT

public:
    // What one row shows: members checkpoints from the checkpoint index
    // number on, the letter of a couple, and the row's check-list entry.
    struct Shape
    {
        int number;
        int members;
        bool coupled;
        QString letter;
        int entry;
    };

    CheckListRows(QListWidget* list, std::shared_ptr<QCJobTemplateModel> model, QObject* parent);

    // A stored cut-out that is an area picture, not an empty placeholder.
    static bool hasAreaImage(const vemi::CheckPoint& checkPoint);
    // Where a checkpoint's area lies on the schematic; empty when it has none.
    static QRect areaOf(const vemi::CheckPoint& checkPoint);
    // Each checkpoint of the template in check-list order, with its index and
    // its couple's ordinal (1, 2, … in the list; 0 for a single checkpoint).
    using Visit = std::function<void(const vemi::CheckPoint& checkPoint, int cpIndex, int coupleOrdinal)>;
    static void forEachCheckPoint(const vemi::QCJobTemplate& jobTemplate, const Visit& visit);
    // The rows that show the template's check list.
    static std::vector<Shape> shapesOf(const vemi::QCJobTemplate& jobTemplate);
    // Where a row dragged from the row from goes when it is dropped at pos
    // (a point of the list's viewport): after the row under pos when it is
    // dropped on its lower half, at the end below the last row.
    int rowForDrop(int from, const QPoint& pos) const;

    // Names in rows made from now on cannot be edited.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Makes the list show these rows, keeping the rows it has.
    void setRows(std::vector<Shape> shapes);
    QListWidgetItem* appendRow(const Shape& shape);
    const Shape& shapeOf(const QListWidgetItem* row) const;
    // The row that shows checkpoint cpIndex; -1 for none.
    int rowOfCheckPoint(int cpIndex) const;
    // Only rows that came into view have widgets; all of them go.
    void deleteWidgets();
    // Gives the rows in view (and one beyond either end) their widgets and
    // takes them from the other rows, except keep's (may be null).
    void showVisibleRows(const QListWidgetItem* keep);
    // The row's widget, made from the row and the template when it has none yet.
    CheckPointCouplet* widgetOf(QListWidgetItem* row);
    // Null when the row has no widget now.
    CheckPointCouplet* coupletOf(QListWidgetItem* row) const;
    const QSet<QListWidgetItem*>& rowsWithWidgets() const { return m_rowsWithWidgets; }

signals:
    // From the rows' checkpoint items: a name confirmed, a row clicked, a
    // name being typed.
    void sgRename(int cpIndex, const QString& name);
    void sgRowChosen(QListWidgetItem* row);
    void sgNameEdited();

private:
    void deleteWidget(QListWidgetItem* row);
    void deleteWidgetsOutside(int top, int last, const QListWidgetItem* keep);
    // checkPoint may be null.
    CheckZoneListItem* makeItem(QListWidgetItem* row, int cpIndex, const std::shared_ptr<vemi::CheckPoint>& checkPoint);

    QListWidget* m_list;
    std::shared_ptr<QCJobTemplateModel> m_model;
    bool m_readOnly = false;
    std::vector<Shape> m_rows;                // one per list row, in the same order
    QSet<QListWidgetItem*> m_rowsWithWidgets; // owned by the list widget
};
