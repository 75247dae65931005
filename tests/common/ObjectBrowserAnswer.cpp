/*
 * Drives the object browser dialog from the modal-answer timer. It checks the dialog's kind,
 * reports its title and starting place, picks a store, walks the folder tree along a path, selects
 * the listed entries and presses OK. The test fails when any step cannot be done.
 */
#include "tests/common/ObjectBrowserAnswer.h"

#include "tests/common/ModalAnswer.h"

#include "host/widgets/ObjectBrowserDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

namespace ObjectBrowserAnswer {

void pickInNextDialog(QString store, QStringList path, QStringList entries, QString* title,
                      std::shared_ptr<vemi::SelectedPath>* openedAt, std::function<void()> beforeOk)
{
    // Captures by value, so the lists survive the wait. title, openedAt and whatever beforeOk
    // captures must stay valid until the dialog shows.
    ModalAnswer::actOnNextModal([=](QWidget* modal) {
        auto* dialog = qobject_cast<vemi::ObjectBrowserDialog*>(modal);
        if (!dialog) {
            modal->close();
            QFAIL("expected an object browser");
        }
        if (title)
            *title = dialog->windowTitle();
        if (openedAt)
            *openedAt = dialog->lastSelectedPath();
        if (entries.isEmpty()) {
            dialog->reject();
            return;
        }
        if (!store.isEmpty()) {
            auto* stores = dialog->findChild<QComboBox*>(QStringLiteral("dispatcherCombo"));
            stores->setCurrentIndex(stores->findText(store));
        }
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("folderTree"));
        const auto find = [tree](const QModelIndex& parent, const QString& name) {
            const QAbstractItemModel* model = tree->model();
            // Looks only among parent's children, from its first row, for one exact match of the
            // shown text. value(0) is an invalid index when nothing is found.
            const auto found = model ? model->match(model->index(0, 0, parent), Qt::DisplayRole, name, 1, Qt::MatchExactly)
                                     : QModelIndexList();
            return found.value(0);
        };
        const auto waitFor = [&](const QModelIndex& parent, const QString& name) {
            (void)QTest::qWaitFor([&] { return find(parent, name).isValid(); }, 5000);
            return find(parent, name);
        };
        // Starts at the root. Each step is expanded so its children can load before the next name
        // is looked up.
        QModelIndex folder;
        for (const QString& name : path) {
            folder = waitFor(folder, name);
            tree->expand(folder);
        }
        tree->selectionModel()->clearSelection();
        for (const QString& name : entries) {
            const QModelIndex at = waitFor(folder, name);
            if (!at.isValid()) {
                dialog->reject();
                QFAIL(qPrintable("the object browser does not list " + name));
            }
            tree->selectionModel()->select(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            tree->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        }
        if (beforeOk)
            beforeOk();
        dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        if (dialog->isVisible()) {
            dialog->reject();
            QFAIL("the object browser refused the choice");
        }
    });
}

} // namespace ObjectBrowserAnswer
