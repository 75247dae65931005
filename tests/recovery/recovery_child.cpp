// An editor session that the crash recovery test kills: it loads the built plug-in as the shell does, opens a
// stored template through the tab's widgets, edits it, waits until the recovery copy holds the edits, prints
// "ready" and waits to be killed. Any failure is printed and ends it with 1.
// recovery_child <plugin> <store> <settings folder> <application name> <template id> <description>

#include "host/client/AppWidget.h"
#include "host/client/ClientInterface.h"
#include "host/domain/DirEntry.h"
#include "host/domain/QCJobTemplate.h"
#include "host/store/MarloModel.h"
#include "host/widgets/DirEntryBrowserWidget.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "recovery/RecoveryFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPluginLoader>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <cstdio>

using namespace vemi;

namespace {

// kStepMs bounds each wait for the tree, the editor and the recovery copy; kLifetimeMs ends the
// process even if the parent never kills it.
constexpr int kStepMs = 20000;
constexpr int kLifetimeMs = 120000;

// The message goes to stderr, where the parent reports it when "ready" never arrives, and the
// returned 1 becomes main's exit code.
int fail(const char* what)
{
    std::fprintf(stderr, "recovery_child: %s\n", what);
    return 1;
}

// Walks every node below the root and returns the first whose directory entry has the given object
// id, or null while the tree has not loaded it yet.
DirEntryTreeModel::DirEntryNode* nodeOf(const DirEntryTreeModel& tree, const std::string& id)
{
    for (BaseObjectTreeModel::Node* node : tree.descendants(tree.root())) {
        auto* entry = dynamic_cast<DirEntryTreeModel::DirEntryNode*>(node);
        if (entry && entry->dirEntry() && entry->dirEntry()->entryObjectId() == id)
            return entry;
    }
    return nullptr;
}

// True only when the file opens, decodes as a recovery copy holding a template, and that template
// has the typed description and no standards, so both edits have reached disk.
bool copyHoldsEdits(const QString& path, const QString& description)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const std::optional<RecoveryCopy> copy = RecoveryCopy::decode(file.readAll(), nullptr);
    return copy && copy->jobTemplate && QString::fromStdString(copy->jobTemplate->description()) == description
        && copy->jobTemplate->standards().empty();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name plus the six arguments listed above.
    if (args.size() != 7)
        return fail("expected: plugin store settings-folder application-name template-id description");
    // Application name, test mode and settings path all come from the parent, so this process
    // resolves its settings and recovery folder to the places the parent later reads.
    QCoreApplication::setApplicationName(args[4]);
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, args[3]);
    // _Exit ends at once without cleanup, and exit code 2 tells this timeout apart from fail()'s
    // 1.
    QTimer::singleShot(kLifetimeMs, &app, [] { std::_Exit(2); });

    MarloModel store(args[2]);
    // open() returns an error text, and an empty one means the store opened.
    if (!store.open().isEmpty())
        return fail("the store does not open");
    QPluginLoader loader(args[1]);
    auto* client = qobject_cast<ClientInterface*>(loader.instance());
    if (!client)
        return fail(qPrintable(loader.errorString()));
    QWidget window;
    AppWidget* tab = client->createAppWidget(store, &window);
    tab->createContent();
    window.resize(1200, 800);
    window.show();

    auto* browser = window.findChild<DirEntryBrowserWidget*>();
    const std::string id = args[5].toStdString();
    // qWaitFor keeps processing events while it polls, which the tree needs in order to fill in.
    if (!browser || !QTest::qWaitFor([&] { return nodeOf(*browser->treeModel(), id); }, kStepMs))
        return fail("the stored template does not appear in the tree");
    // Looked up again because the wait only reports that the node exists.
    DirEntryTreeModel::DirEntryNode* node = nodeOf(*browser->treeModel(), id);
    browser->treeView()->selectionModel()->setCurrentIndex(browser->treeModel()->indexFromNode(node),
                                                          QItemSelectionModel::ClearAndSelect);
    auto* description = window.findChild<QLineEdit*>(QStringLiteral("descriptionEdit"));
    auto* clearStandards = window.findChild<QToolButton*>(QStringLiteral("clearAllStandards"));
    // The node having its object and the clear button being enabled together show that the
    // template is loaded in the editor.
    if (!description || !clearStandards
        || !QTest::qWaitFor([&] { return node->object() && clearStandards->isEnabled(); }, kStepMs))
        return fail("the template does not open in the editor");

    description->setFocus();
    description->selectAll();
    // With the whole text selected, the typed characters replace the old description.
    QTest::keyClicks(description, args[6]);
    QTest::mouseClick(clearStandards, Qt::LeftButton);
    // Keyed by the store's default path and the template id, the same key the parent uses for the
    // copy it expects to survive.
    const QString copyPath = RecoveryFolder().fileFor(store.defaultStorePath(), id);
    if (!QTest::qWaitFor([&] { return copyHoldsEdits(copyPath, args[6]); }, kStepMs))
        return fail(qPrintable(QStringLiteral("no recovery copy with the edits at ") + copyPath));
    std::printf("ready\n");
    // The flush makes "ready" reach the parent's pipe now, while this process keeps running.
    std::fflush(stdout);
    // The event loop keeps the session alive until the parent kills it or the lifetime timer ends
    // it.
    return app.exec();
}
