/*
 * Finds the loaded, modified objects in a DirEntryTreeModel and, when a window is about to close,
 * asks whether to save, discard or stay. mayClose builds the question according to whether the
 * store is writable. On Save it calls saveAndWait, which starts a save for each node and runs a
 * local event loop until every callback has reported. The question text comes from static helpers
 * that give the object type's singular or plural name and a bulleted list of names. The dialog
 * texts are translated in the browser's context.
 */
#include "host/widgets/UnsavedWork.h"

#include "host/widgets/DirEntryTreeModel.h"
#include "host/widgets/ObjectTypeNames.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace vemi {

using Node = BaseObjectTreeModel::Node;
using DirEntryNode = DirEntryTreeModel::DirEntryNode;

namespace {

// The question belongs to the browser that asks it.
QString tr(const char* text)
{
    // Translations are looked up under the browser widget's context, so these strings share its
    // translation entries.
    return QCoreApplication::translate("vemi::DirEntryBrowserWidget", text);
}

} // namespace

UnsavedWork::UnsavedWork(DirEntryTreeModel& model)
    : m_model(model)
{
}

bool UnsavedWork::saveAndWait(const std::vector<Node*>& nodes)
{
    // The count of saves still pending, whether all of them succeeded, and the loop that waits for
    // them.
    struct Progress
    {
        int pending = 0;
        bool allSaved = true;
        QEventLoop loop;
    };
    // Shared with the callbacks, which may come after this function returned
    // (when the application quits the local event loop early).
    auto progress = std::make_shared<Progress>();
    // The count is set before any save starts, so a callback that runs at once cannot bring it to
    // zero before the last save.
    progress->pending = int(nodes.size());
    for (Node* node : nodes) {
        // The cast relies on every node passed in being an entry node, as nodes() provides.
        m_model.saveObject(static_cast<DirEntryNode*>(node), [progress](bool ok) {
            progress->allSaved = progress->allSaved && ok;
            // The last callback to report ends the wait.
            if (--progress->pending == 0)
                progress->loop.quit();
        });
    }
    // A local event loop keeps the window painting while the store writes;
    // user input waits, so that nothing is edited, deleted or closed meanwhile.
    if (progress->pending > 0)
        progress->loop.exec(QEventLoop::ExcludeUserInputEvents);
    // An empty list returns true at once. False means a save failed, or the loop ended while saves
    // were still pending.
    return progress->pending == 0 && progress->allSaved;
}

std::vector<Node*> UnsavedWork::nodes() const
{
    std::vector<Node*> unsaved;
    for (Node* node : m_model.descendants(m_model.root())) {
        // Only non-folder nodes that are modified and loaded count as unsaved work.
        if (!node->isFolder() && node->isModified() && node->object())
            unsaved.push_back(node);
    }
    return unsaved;
}

bool UnsavedWork::mayClose(QWidget* parent, bool writable)
{
    const std::vector<Node*> unsaved = nodes();
    // With nothing unsaved, the window may close without asking.
    if (unsaved.empty())
        return true;
    QStringList names;
    for (const Node* node : unsaved)
        names << node->displayName();
    // A read-only store cannot take the changes: the user may only lose them or stay.
    const QString question = writable ? unsavedChangesQuestion(m_model.objectType(), names)
                                        : unsavableChangesQuestion(m_model.objectType(), names);
    QMessageBox box(QMessageBox::Question, tr("Unsaved changes"), question,
                    writable ? QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel
                               : QMessageBox::Discard | QMessageBox::Cancel,
                    parent);
    // The Save button only exists when the store is writable.
    if (writable)
        box.button(QMessageBox::Save)->setText(tr("&Save"));
    box.button(QMessageBox::Discard)->setText(tr("&Discard"));
    box.button(QMessageBox::Cancel)->setText(tr("&Cancel"));
    box.setDefaultButton(writable ? QMessageBox::Save : QMessageBox::Cancel);
    const int answer = box.exec();
    // Discard allows closing without touching the objects; Cancel, or a dialog closed any other
    // way, keeps the window open.
    if (answer == QMessageBox::Discard)
        return true;
    if (answer != QMessageBox::Save)
        return false;
    // nodes() is read again after the modal dialog, so the save covers what is unsaved when the
    // answer is given.
    return saveAndWait(nodes());
}

QString UnsavedWork::unsavedChangesQuestion(const std::string& typeId, const QStringList& names)
{
    // One name gives the singular form. Three names give "These 3" followed by the plural type
    // name.
    const QString question = names.size() == 1
        ? tr("This %1 has unsaved changes. Save it before closing?").arg(ObjectTypeNames::singular(typeId))
        : tr("These %1 %2 have unsaved changes. Save them before closing?")
              .arg(names.size())
              .arg(ObjectTypeNames::plural(typeId));
    return question + nameList(names);
}

QString UnsavedWork::unsavableChangesQuestion(const std::string& typeId, const QStringList& names)
{
    const QString question = names.size() == 1
        ? tr("This %1 has changes that cannot be saved, because the store is read-only. Close and lose them?")
              .arg(ObjectTypeNames::singular(typeId))
        : tr("These %1 %2 have changes that cannot be saved, because the store is read-only. Close and lose them?")
              .arg(names.size())
              .arg(ObjectTypeNames::plural(typeId));
    return question + nameList(names);
}

QString UnsavedWork::nameList(const QStringList& names)
{
    QStringList lines;
    for (const QString& name : names)
        lines << QStringLiteral("  • ") + name;
    // For names "A" and "B" this gives a blank line, then "  • A" and "  • B" on lines of their
    // own.
    return QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
}

} // namespace vemi
