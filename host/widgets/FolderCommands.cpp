/*
 * Carries out the folder commands on a DirEntryTreeModel. Each command asks through m_asker, which
 * is the owned DialogAsker unless a test asker is set, then checks the answer again against the
 * tree and calls the model. A question runs an event loop in which the tree may change. So the
 * commands note serials before asking and find the nodes again with findBySerial afterwards; a
 * parent or target serial of 0 stands for the top level. Problems the commands find go out through
 * sgErrorOccurred, and remove reloads the tree before it asks, from a queued call.
 */
#include "host/widgets/FolderCommands.h"

#include "host/widgets/DeleteQuestion.h"
#include "host/widgets/DialogAsker.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "host/domain/FirstFreeName.h"
#include "host/widgets/NameCheck.h"
#include "host/widgets/SelectionMemory.h"
#include "host/widgets/TreePickerDialog.h"

#include <QPointer>

#include <QWidget>

namespace vemi {

using Node = BaseObjectTreeModel::Node;

// m_asker starts at the owned dialogs; this relies on m_dialogs being declared before m_asker,
// since members are built in declaration order.
FolderCommands::FolderCommands(QWidget* dialogParent)
    : QObject(dialogParent), m_dialogParent(dialogParent), m_dialogs(std::make_unique<DialogAsker>()),
      m_asker(m_dialogs.get())
{
}

FolderCommands::~FolderCommands() = default;

void FolderCommands::setAsker(UserAsker* asker)
{
    // Null falls back to the owned dialogs, so m_asker is never null.
    m_asker = asker ? asker : m_dialogs.get();
}

// The questions run their own event loop, in which answers from the store may
// rebuild or shrink the tree: the commands hold serials across a question, not nodes.

std::vector<quint64> FolderCommands::serialsOf(const QVector<Node*>& nodes)
{
    std::vector<quint64> serials;
    for (const Node* node : nodes)
        serials.push_back(node ? node->serial() : 0);
    return serials;
}

// Serials that no longer resolve are dropped, so the result keeps the order of the survivors and
// may be shorter or empty.
std::vector<Node*> FolderCommands::liveNodes(const std::vector<quint64>& serials) const
{
    std::vector<Node*> nodes;
    for (quint64 serial : serials) {
        if (Node* node = m_model->findBySerial(serial))
            nodes.push_back(node);
    }
    return nodes;
}

std::vector<std::string> FolderCommands::namesBeside(const Node* node) const
{
    std::vector<std::string> names;
    // The parent must be non-null; the node itself is left out so its own current name does not
    // count as taken.
    for (const auto& sibling : node->parent()->children()) {
        if (sibling.get() != node)
            names.push_back(sibling->displayName().toStdString());
    }
    return names;
}

void FolderCommands::createFolder(Node* current)
{
    if (!m_model)
        return;
    Node* parent = m_model->folderFor(current);
    // These names feed the dialog's check while the user types; the final check reads the names
    // again.
    const std::vector<std::string> taken = m_model->namesIn(parent);
    const QString suggestion = QString::fromStdString(firstFreeName(tr("New Folder").toStdString(), taken));
    const quint64 parentSerial = parent ? parent->serial() : 0;
    const std::optional<QString> answer =
        m_asker->askText(m_dialogParent, tr("New Folder"), tr("Folder name:"), suggestion,
                         [taken](const QString& text) { return NameCheck::problem(text, taken); });
    if (!answer)
        return;
    const QString name = answer->trimmed();
    // A nonzero serial that no longer resolves means the parent went away during the question; 0
    // is the top level and needs no lookup.
    Node* liveParent = parentSerial ? m_model->findBySerial(parentSerial) : nullptr;
    if (parentSerial && !liveParent) {
        emit sgErrorOccurred(tr("The folder was deleted meanwhile."));
        return;
    }
    // The folder may have changed while the user typed.
    const QString problem = NameCheck::problem(name, m_model->namesIn(liveParent));
    if (!problem.isEmpty()) {
        emit sgErrorOccurred(tr("Cannot create the folder \"%1\". %2").arg(name, problem));
        return;
    }
    m_model->createFolder(liveParent, name.toStdString(), {});
}

void FolderCommands::rename(Node* node)
{
    if (!m_model || !node)
        return;
    // Serial and old name are read now, before the question can let the node go.
    const quint64 serial = node->serial();
    const QString oldName = node->displayName();
    const std::vector<std::string> taken = namesBeside(node);
    const std::optional<QString> answer =
        m_asker->askText(m_dialogParent, tr("Rename"), tr("New name:"), oldName,
                         [taken](const QString& text) { return NameCheck::problem(text, taken); });
    if (!answer)
        return;
    const QString name = answer->trimmed();
    node = m_model->findBySerial(serial);
    // A node gone meanwhile, or an answer equal to the old name after trimming, ends the command
    // with no store call.
    if (!node || name == oldName)
        return;
    // The folder may have changed while the user typed.
    const QString problem = NameCheck::problem(name, namesBeside(node));
    if (!problem.isEmpty()) {
        emit sgErrorOccurred(tr("Cannot rename \"%1\". %2").arg(oldName, problem));
        return;
    }
    m_model->renameNode(node, name.toStdString(), {});
}

void FolderCommands::move(const QVector<Node*>& nodes)
{
    if (!m_model || nodes.isEmpty())
        return;
    // Serials and SelectionMemory keys are taken before the question, from the nodes as they are
    // now.
    const std::vector<quint64> moving = serialsOf(nodes);
    std::vector<std::string> keys;
    for (const Node* node : nodes)
        keys.push_back(SelectionMemory::keyOf(node));
    const std::optional<quint64> targetSerial = askTargetFolder(nodes);
    if (!targetSerial)
        return;
    Node* target = *targetSerial ? m_model->findBySerial(*targetSerial) : nullptr;
    if (*targetSerial && !target) {
        emit sgErrorOccurred(tr("The folder was deleted meanwhile."));
        return;
    }
    const std::vector<Node*> live = liveNodes(moving);
    // Counts the outstanding moveNode answers, whatever each result; the last one emits sgMoved
    // once, if this object still exists. Example: three live nodes count 3, 2, 1, 0, then emit.
    // With no live nodes nothing moves and sgMoved never fires.
    auto pending = std::make_shared<size_t>(live.size());
    const auto finishOne = [self = QPointer<FolderCommands>(this), pending, keys](bool) {
        if (--*pending == 0 && self)
            emit self->sgMoved(keys);
    };
    for (Node* node : live)
        m_model->moveNode(node, target, finishOne);
}

std::optional<quint64> FolderCommands::askTargetFolder(const QVector<Node*>& nodes)
{
    const std::vector<const Node*> moving(nodes.begin(), nodes.end());
    // The picker starts at the first node's parent, or at no folder when that parent is not a
    // FolderNode; the nodes being moved are passed along as well.
    return TreePickerDialog::choose(*m_model, TreePickerDialog::Choice::Folder, tr("Move To"), tr("Folder:"),
                                    m_dialogParent,
                                    dynamic_cast<const DirEntryTreeModel::FolderNode*>(nodes.first()->parent()),
                                    moving);
}

void FolderCommands::remove(const QVector<Node*>& nodes)
{
    if (!m_model || nodes.isEmpty())
        return;
    // The question counts what the store holds now, not what the tree last
    // read: another program may have filed more in a folder meanwhile.
    const std::vector<quint64> serials = serialsOf(nodes);
    // The load result is ignored: the question is asked whether or not the reload succeeded.
    m_model->load([self = QPointer<FolderCommands>(this), serials](bool) {
        // Not inside the store's answer: the question runs an event loop.
        QMetaObject::invokeMethod(self, [self, serials] {
            if (self)
                self->askAndRemove(serials);
        }, Qt::QueuedConnection);
    });
}

void FolderCommands::askAndRemove(const std::vector<quint64>& serials)
{
    // Nodes gone since remove was called are left out; if none remain, nothing is asked.
    const std::vector<Node*> live = liveNodes(serials);
    if (live.empty())
        return;
    const std::vector<const Node*> chosen(live.begin(), live.end());
    // No is the default: Enter alone must never delete.
    if (!m_asker->confirm(m_dialogParent, tr("Delete"), DeleteQuestion::text(m_model->objectType(), chosen),
                          UserAsker::DefaultAnswer::No))
        return;
    // The delete takes only what the question counted (see deleteNodes).
    const std::vector<Node*> deleting = liveNodes(serials);
    if (!deleting.empty())
        m_model->deleteNodes(deleting, {});
}

} // namespace vemi
