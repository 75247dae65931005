#pragma once

#include "tests/common/ModalAnswer.h"

#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QtTest>

// Clicks in the template editor's lists, and answers to the dialogs they open (see ModalAnswer).
namespace EditorInput {

// Clicks a check-list row at height y of its row widget; in a couple row the height picks the member.
inline void clickCheckListRow(QListWidget* list, int row, int y = 20, Qt::KeyboardModifiers modifiers = {})
{
    QListWidgetItem* item = list->item(row);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).topLeft() + QPoint(8, y);
    QCursor::setPos(list->viewport()->mapToGlobal(at));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, at);
}

// Ctrl-clicks the rows of a property table, in the order given.
inline void ctrlClickRows(QTableWidget* table, const QList<int>& rows)
{
    for (int row : rows) {
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
    }
}

// Fills the next dialog's line edit and check box of those names (when given), then accepts or cancels it.
inline void answerNextDialog(bool accept, const char* editName = nullptr, const QString& text = {},
                             const char* boxName = nullptr, bool checked = false)
{
    ModalAnswer::actOnNextModal([=](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        auto* edit = editName ? modal->findChild<QLineEdit*>(QLatin1String(editName)) : nullptr;
        auto* box = boxName ? modal->findChild<QCheckBox*>(QLatin1String(boxName)) : nullptr;
        if (!dialog || (editName && !edit) || (boxName && !box)) {
            modal->close();
            QFAIL("the dialog lacks the field to answer in");
        }
        if (edit)
            edit->setText(text);
        if (box)
            box->setChecked(checked);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

// The property value editor that a double click on a property row opens.
inline void answerValueEditor(bool accept, const QString& value)
{
    answerNextDialog(accept, "valueEdit", value);
}

// The checkpoint properties dialog: its name and whether it may be skipped.
inline void answerCheckPointDialog(bool accept, const QString& name = {}, bool skippable = false)
{
    answerNextDialog(accept, "checkPointName", name, "skippableCheckBox", skippable);
}

} // namespace EditorInput
