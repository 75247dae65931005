/*
 * Exercises DirEntryBrowserWidget over real temporary stores: creating, saving, renaming, moving,
 * deleting and refreshing templates, and how the browser reacts when a second MarloModel on the
 * same file changes or deletes what is open. fill() lays out folders and templates from path
 * strings and returns the new folders' ids. Browser wires a DirEntryTreeModel and the widget to a
 * store and offers lookups by display name, selection helpers and the widget's menu actions by
 * their text. Answers to questions are set up through a ScriptedAsker or ModalAnswer before the
 * action that asks. Results are polled with the QTRY macros because the store answers through the
 * event loop.
 */
#include "tests/common/TestMain.h"
#include "tests/common/ModalAnswer.h"
#include "tests/common/MouseDrag.h"
#include "tests/common/PropertyFixtures.h"
#include "tests/common/RawConnection.h"
#include "tests/common/ScriptedAsker.h"
#include "tests/common/TempStore.h"

#include "host/domain/DirEntry.h"
#include "host/domain/Header.h"
#include "host/domain/QCJobTemplate.h"
#include "host/store/DeleteDirItems.h"
#include "host/widgets/DirEntryBrowserInterface.h"
#include "host/widgets/DirEntryBrowserWidget.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "host/widgets/FolderCommands.h"
#include "host/widgets/NameDialog.h"
#include "host/widgets/TreePickerDialog.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

#include <map>

using namespace vemi;
using Node = BaseObjectTreeModel::Node;
using PropertyFixtures::named;

namespace {

// The only object type these browsers list and create.
const std::string kTemplate = QCJobTemplate::typeId();
// Twenty repeats plus a tail make the name wider than the screen, which the picker test checks
// before relying on it.
const QString kLongName = QStringLiteral("Door Panel Left ").repeated(20) + QStringLiteral("End of a long name");

// New objects are templates named from defaultNamedObjectName with the base "Job Template". In a
// folder that already holds "Job Template" and "Job Template 3", that gives "Job Template 2".
class TemplateCallbacks : public DirEntryBrowserInterface
{
public:
    std::shared_ptr<NamedObject> newNamedObject() override
    {
        return named<QCJobTemplate>(defaultNamedObjectName(QStringLiteral("Job Template")));
    }
    std::string namedObjectTypeId() override { return kTemplate; }
};

// Stores templates by path ("Interior/Door Panel"; "Spare/": a folder); gives folder ids by path ("Interior/").
std::map<QString, std::string> fill(TempStore& store, const QStringList& paths)
{
    // Keys are folder paths ending in '/'; the top level is "", whose id stays the empty string
    // that operator[] inserts.
    std::map<QString, std::string> folders;
    for (const QString& path : paths) {
        const QStringList parts = path.split(QLatin1Char('/'));
        QString at;
        // "Interior/Doors/" splits into "Interior", "Doors" and "", so the loop creates Interior/
        // and then Interior/Doors/ inside it; the empty last part means no template is saved.
        for (int i = 0; i + 1 < parts.size(); ++i) {
            // The parent id is read before `at` grows, so each folder is created inside the one
            // before it.
            const std::string parent = folders[at];
            at += parts[i] + QLatin1Char('/');
            // A folder is created only once per path, so "Interior/A" and "Interior/B" share the
            // same Interior folder.
            if (folders[at].empty())
                folders[at] = store.createFolder(kTemplate, parts[i].toStdString(), parent);
        }
        if (!parts.last().isEmpty())
            store.saveIn(named<QCJobTemplate>(parts.last().toStdString()), folders[at]);
    }
    // The map also holds the "" key, which callers may index for the top level.
    return folders;
}

// A browser over a real store (given templates by path first, as fill() takes them), loaded and ready.
struct Browser
{
    // The tree model works on the store's own MarloModel, so saves through the store and through
    // the browser share one connection.
    explicit Browser(TempStore& store, const QStringList& paths = {}) : model(store.model())
    {
        fill(store, paths);
        widget.initialize(&model, &callbacks, kTemplate, QStringLiteral("Job Templates"),
                          QStringLiteral("New Job Template"), "Test", nullptr, false);
        // Waiting 0 ms lets already queued events run once before the caller starts checking.
        QTest::qWait(0);
    }
    // Returns the first node in descendant order whose display name matches, so a duplicate name
    // further on is never found; a name that is absent gives nullptr.
    Node* find(const QString& name, Node* folder = nullptr) const
    {
        for (Node* node : model.descendants(folder ? folder : model.root())) {
            if (node->displayName() == name)
                return node;
        }
        return nullptr;
    }
    // Waits for the node of name, selects it and waits for its object.
    bool openLoaded(const QString& name)
    {
        // Each wait is up to 10 s: first for the node to be listed, then for its object to load
        // once it is selected.
        if (!QTest::qWaitFor([&] { return find(name) != nullptr; }, 10000))
            return false;
        select(find(name));
        return QTest::qWaitFor([&] { return find(name)->object() != nullptr; }, 10000);
    }
    void select(Node* node)
    {
        // ClearAndSelect replaces the whole selection and also makes the node the current row.
        tree()->selectionModel()->setCurrentIndex(model.indexFromNode(node), QItemSelectionModel::ClearAndSelect);
    }
    void addToSelection(const QStringList& names)
    {
        for (const QString& name : names)
            tree()->selectionModel()->select(model.indexFromNode(find(name)), QItemSelectionModel::Select);
    }
    // Tells the widget the node's object changed, which marks the node as modified and unsaved.
    void modify(const QString& name) { widget.namedObjectWasModified(find(name)->object()); }
    QString messageShown() const
    {
        // Polls for up to 5 s. When no box appears, a placeholder text is returned so that the
        // containment checks fail with a readable value.
        if (!QTest::qWaitFor([this] { return widget.findChild<QMessageBox*>() != nullptr; }, 5000))
            return QStringLiteral("(no message)");
        return widget.findChild<QMessageBox*>()->text();
    }
    QAction* action(const QString& text)
    {
        // The menu is built once, on first use; later lookups search the same actions.
        if (menu.isEmpty())
            widget.createCustomMenus(&menu, QStringLiteral("Job Template"), QStringLiteral("Job Templates"), true);
        // Texts must match exactly, including the ellipsis character in "Rename…".
        for (QAction* candidate : menu.actions()) {
            if (candidate->text() == text)
                return candidate;
        }
        return nullptr;
    }
    QStringList namesIn(const Node* folder) const
    {
        QStringList names;
        // Lists direct children only; a null folder means the top level.
        for (const auto& child : (folder ? folder : model.root())->children())
            names << child->displayName();
        return names;
    }
    QTreeView* tree() const { return widget.treeView(); }
    QStringList selectedNames() const
    {
        QStringList names;
        for (const QModelIndex& index : tree()->selectionModel()->selectedRows())
            names << model.nodeFromIndex(index)->displayName();
        return names;
    }

    // callbacks and model are declared before widget, so they are built before it and destroyed
    // after it.
    TemplateCallbacks callbacks;
    DirEntryTreeModel model;
    DirEntryBrowserWidget widget;
    QMenu menu;
};

// Takes a copy and sorts it, for comparisons where order does not matter.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

} // namespace

class tst_DirEntryBrowser : public QObject
{
    Q_OBJECT

private slots:
    // Before the first sort: the browser's order is made once, in the default locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // Clears stored settings before each test, so nothing a previous test saved applies to the
    // next one.
    void init() { QSettings().clear(); }
    void newObjectAndSelectionSurviveRestart();
    void renameAndEditDuringSaveAreKept();
    void folderCommandsAskThenAct_data();
    void folderCommandsAskThenAct();
    void editChangedElsewhereIsKeptAsTheUserChooses_data();
    void editChangedElsewhereIsKeptAsTheUserChooses();
    void mouseDragDoesNotSweepARange();
    void renameDialogKeepsOkDisabledForRefusedNames();
    void readOnlyStoreDisablesEditing_data();
    void readOnlyStoreDisablesEditing();
    void pickersOfferOnlyPlacesToGo_data();
    void pickersOfferOnlyPlacesToGo();
    void entryDeletedElsewhereIsSaidAndRemoved();
    void storeChangeWaitsForOpenDialog();
    void refreshKeepsOpenFoldersAndSelection_data();
    void refreshKeepsOpenFoldersAndSelection();
};

// The new name is free in the selected folder only; the last selection comes back, its folder open.
void tst_DirEntryBrowser::newObjectAndSelectionSurviveRestart()
{
    TempStore store;
    // "Job Template 2" is taken only in Other, so a new template created in Folder may use that
    // name.
    fill(store, {"Folder/Job Template", "Folder/Job Template 3", "Other/Job Template 2"});
    {
        Browser browser(store);
        QTRY_VERIFY(browser.find("Folder") && browser.find("Job Template 3"));
        browser.select(browser.find("Folder"));
        browser.widget.actionNew()->trigger();
        // The lookup is limited to Folder, so the template of the same name in Other does not
        // count.
        const auto created = [&] { return browser.find("Job Template 2", browser.find("Folder")); };
        QVERIFY(created() && created()->isModified());
        // The listing's answer, without the new entry, comes before the save's.
        browser.widget.refresh();
        browser.widget.actionSave()->trigger();
        QTRY_VERIFY(created() && !created()->isModified());
        browser.widget.refresh();
        // The wait gives a late listing the chance to drop the saved entry; the comparison below
        // shows that it did not.
        QTest::qWait(200);
        QCOMPARE(browser.namesIn(browser.find("Folder")), (QStringList{"Job Template", "Job Template 2", "Job Template 3"}));
        // This is the selection that must come back after the restart.
        QVERIFY(browser.openLoaded("Job Template 3"));
    }
    // The first browser was destroyed when its block ended; the store is reopened before a new
    // browser starts on it.
    store.reopen();
    Browser restarted(store);
    QTRY_COMPARE(restarted.selectedNames(), QStringList{"Job Template 3"});
    Node* selected = restarted.find("Job Template 3");
    QTRY_VERIFY(selected->object());
    // The parent folder of the restored selection is expanded.
    QVERIFY(restarted.tree()->isExpanded(restarted.model.indexFromNode(selected->parent())));
}

// An edit made while its object is being saved is not stored: the object stays marked, or closing loses it.
void tst_DirEntryBrowser::renameAndEditDuringSaveAreKept()
{
    TempStore store;
    Browser browser(store, {"Door Panel"});
    QVERIFY(browser.openLoaded("Door Panel"));
    Node* node = browser.find("Door Panel");
    const auto jobTemplate = node->object();
    ScriptedAsker asker; // cancels a conflict question, should the save be refused
    browser.widget.folderCommands()->setAsker(&asker);
    // Each answer that changes an item emits this signal once; the test waits for two of them
    // below.
    QSignalSpy saved(&browser.model, &DirEntryTreeModel::sgItemChanged);
    browser.modify("Door Panel");
    // The rename goes straight to the model, so its command is sent before the save.
    browser.model.renameNode(node, "Door Trim", {});
    browser.widget.actionSave()->trigger();
    // The store answers through the event loop, so this edit comes before the answer.
    jobTemplate->setDescription("edited while saving");
    browser.widget.namedObjectWasModified(jobTemplate);

    // The rename's answer, then the save's.
    QTRY_COMPARE(saved.count(), 2);
    // The stored copy has the new name but not the description, because the description was set
    // after the save was sent.
    const auto stored = store.fetch(kTemplate, jobTemplate->id());
    QVERIFY(stored);
    QCOMPARE(stored->header()->name(), std::string("Door Trim"));
    QCOMPARE(stored->header()->description(), std::string());
    // The node stays modified because the edit made during the save was not stored.
    QVERIFY(node->isModified());
    // Cancel answers the closing question, so the widget refuses to close rather than lose the
    // edit.
    ModalAnswer::clickInNextMessageBox(QMessageBox::Cancel);
    QVERIFY(!browser.widget.mayClose());
}

void tst_DirEntryBrowser::folderCommandsAskThenAct_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("topLevel");
    QTest::addColumn<QString>("question");
    // The tree holds the folders "Interior" and "New Folder" and the selected template "Door Panel".
    const QStringList unchanged{"Interior", "New Folder", "Door Panel"};
    // %1 is filled with the name the answer tried to take.
    const QString taken = QStringLiteral(" refused: \"%1\" is already used in this folder.");
    // Questions are recorded as "Command: label: [suggestion]"; "New Folder" is taken, so the
    // suggestion becomes "New Folder 2".
    QTest::newRow("new folder suggests a free name")
        << "New Folder…" << "Trim" << QStringList{"Interior", "New Folder", "Trim", "Door Panel"}
        << "New Folder: Folder name: [New Folder 2]";
    QTest::newRow("blanks around a taken name do not make it free")
        << "Rename…" << "  New Folder " << unchanged << "Rename: New name: [Door Panel]" + taken.arg("New Folder");
    QTest::newRow("confirmed delete removes the entry")
        << "Delete" << "yes" << QStringList{"Interior", "New Folder"}
        << "Delete: Delete the Job Template \"Door Panel\"? This cannot be undone. [default No]";
    // Interior is empty when the question is asked, but Bumper is filed into it before the answer
    // is acted on.
    QTest::newRow("a folder that gains a template while asked is kept")
        << "Delete" << "Interior, while another shell files Bumper in it" << unchanged
        << "Delete: Delete the empty folder \"Interior\"? This cannot be undone. [default No]";
}

void tst_DirEntryBrowser::folderCommandsAskThenAct()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(QStringList, topLevel);
    QFETCH(QString, question);
    TempStore store;
    // Only the Interior folder's id is kept; the second shell files Bumper into it.
    const std::string interior = fill(store, {"Interior/", "Door Panel", "New Folder/"})["Interior/"];
    Browser browser(store);
    QVERIFY(browser.openLoaded("Door Panel"));
    ScriptedAsker asker;
    // Delete asks for a yes or no; the other commands ask for text.
    if (command == QStringLiteral("Delete"))
        asker.scriptConfirm(true);
    else
        asker.scriptText(answer);
    browser.widget.folderCommands()->setAsker(&asker);
    // A second MarloModel on the same file stands for another program: what it saves is not
    // announced through the browser's model.
    MarloModel otherShell(store.path());
    QCOMPARE(otherShell.open(), QString());
    const bool meanwhile = answer.contains(QLatin1String("another shell"));
    if (meanwhile) {
        browser.select(browser.find("Interior"));
        // This runs while the question is shown, so the template arrives after the browser saw
        // Interior as empty.
        asker.whileAsking([&otherShell, interior] {
            QVERIFY(!TempStore::saveThrough(otherShell, named<QCJobTemplate>("Bumper"), &interior).error);
        });
    }
    browser.action(command)->trigger();

    // Exactly one question, worded as in the row.
    QTRY_COMPARE(asker.asked(), QStringList{question});
    QTRY_COMPARE(browser.namesIn(nullptr), topLevel);
    if (meanwhile) {
        QC_VERIFY_CONTAINS(browser.messageShown(), "holds 1 item that the list did not show");
        QTRY_COMPARE(browser.namesIn(browser.find("Interior")), QStringList{"Bumper"});
    }
    // A new browser reads the store afresh, so matching names show that the store itself holds the
    // result.
    Browser restarted(store);
    QTRY_COMPARE(restarted.namesIn(nullptr), topLevel);
}

void tst_DirEntryBrowser::editChangedElsewhereIsKeptAsTheUserChooses_data()
{
    // What another shell did: "saved" or "deleted" shows in the refused save, "folder deleted" in the tree.
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<int>("choice");     // -1: cancel
    QTest::addColumn<QString>("shown");  // the open template's description afterwards; empty: closed
    QTest::addColumn<QString>("stored"); // the stored template's description; empty: not stored
    QTest::newRow("saved elsewhere, save as copy: the edit is a new entry, the original shows the stored version")
        << "saved" << 0 << "theirs" << "theirs";
    QTest::newRow("saved elsewhere, reload: the stored version replaces the edit")
        << "saved" << 1 << "theirs" << "theirs";
    QTest::newRow("saved elsewhere, cancel: the edit stays open, unsaved") << "saved" << -1 << "mine" << "theirs";
    QTest::newRow("deleted, save refused, discarded") << "deleted" << 1 << "" << "";
    QTest::newRow("its folder deleted, noticed by the tree: saved as new at the top level")
        << "folder deleted" << 0 << "mine" << "mine";
}

// Another shell saves or deletes a template edited here: the user is asked, nothing is stored unasked.
void tst_DirEntryBrowser::editChangedElsewhereIsKeptAsTheUserChooses()
{
    QFETCH(QString, elsewhere);
    QFETCH(int, choice);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    // Only the cancel row (choice -1) leaves the open template modified.
    const bool modified = choice < 0;
    TempStore store;
    const bool withFolder = elsewhere == QLatin1String("folder deleted");
    const bool bySave = !withFolder;
    // The folder id is needed only by the folder row; in the other rows the lookup finds no
    // "Interior/" key and gives "".
    const std::string folder = fill(store, {withFolder ? "Interior/Door Panel" : "Door Panel"})["Interior/"];
    Browser browser(store);
    ScriptedAsker asker;
    // nullopt makes the asker cancel; any other value picks that choice.
    asker.scriptChoice(modified ? std::nullopt : std::optional<int>(choice));
    browser.widget.folderCommands()->setAsker(&asker);
    QVERIFY(browser.openLoaded("Door Panel"));
    auto* node = static_cast<DirEntryTreeModel::DirEntryNode*>(browser.find("Door Panel"));
    const auto object = node->object();
    object->setDescription("mine");
    browser.modify("Door Panel");
    // Through the browser's own connection nothing is announced: only the save can tell.
    MarloModel otherShell(store.path());
    QCOMPARE(otherShell.open(), QString());
    // The folder row deletes through the second shell; the other rows change the store through the
    // browser's own model, which, as noted above, announces nothing.
    MarloModel& other = bySave ? store.model() : otherShell;
    if (elsewhere == QLatin1String("saved")) {
        const auto theirs = store.fetch(kTemplate, object->id());
        theirs->header()->setDescription("theirs");
        QVERIFY(!TempStore::saveThrough(other, theirs).error);
    } else {
        using Ids = std::vector<std::string>;
        // One list gets the id and the other stays empty: the first holds the folder's id in the
        // folder row, the second holds the entry's id otherwise.
        const auto deletion = std::make_shared<DeleteDirItems>(withFolder ? Ids{folder} : Ids{},
                                                               withFolder ? Ids{} : Ids{node->dirEntry()->id()});
        QVERIFY(!CommandSender::sendAndWait(other, std::string(), deletion, 20000).error);
    }
    bool openWhileAsked = false;
    // This records whether the template was still selected while the user was being asked.
    asker.whileAsking([&] { openWhileAsked = browser.selectedNames() == QStringList{"Door Panel"}; });
    // The serial is kept so the node can still be looked for after it has been removed from the
    // tree.
    const quint64 serial = node->serial();

    // The folder row sends no save: the question comes from the tree noticing the deletion.
    if (bySave)
        browser.widget.actionSave()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(asker.asked().size(), 1, 10000);
    QVERIFY(openWhileAsked);
    QC_VERIFY_CONTAINS(asker.asked().first(), "\"Door Panel\"",
                       elsewhere == QLatin1String("saved") ? "was changed elsewhere" : "was deleted elsewhere");
    if (shown.isEmpty()) {
        // An empty shown value means the template was closed: no node has the old serial, and
        // nothing is selected.
        QTRY_VERIFY(!browser.model.findBySerial(serial));
        QVERIFY(browser.selectedNames().isEmpty());
    } else {
        // When the node should stay modified, the short wait gives a wrong reset of the flag time
        // to happen before it is checked.
        if (modified)
            QTest::qWait(100);
        auto* open = static_cast<DirEntryTreeModel::DirEntryNode*>(browser.find("Door Panel"));
        QTRY_VERIFY(open->object() && open->object()->description() == shown.toStdString());
        QTRY_COMPARE(open->isModified(), modified);
        // In every row where the template stays open it is at the top level; in the folder row,
        // that is because its folder is gone.
        QCOMPARE(open->parent(), browser.model.root());
        // Only after a save elsewhere may the open object be replaced; in the folder row it is the
        // same object.
        QVERIFY(elsewhere == QLatin1String("saved") || open->object() == object);
    }
    const auto storedNow = store.fetch(kTemplate, object->id());
    QCOMPARE(storedNow ? QString::fromStdString(storedNow->header()->description()) : QString(), stored);
    // A copy is expected only for "save as copy" after a save elsewhere.
    const bool copied = elsewhere == QLatin1String("saved") && choice == 0;
    QTRY_COMPARE(browser.find("Door Panel (copy)") != nullptr, copied);
    if (copied) {
        auto* copy = static_cast<DirEntryTreeModel::DirEntryNode*>(browser.find("Door Panel (copy)"));
        QTRY_VERIFY(!copy->isModified());
        QCOMPARE(store.fetch(kTemplate, copy->object()->id())->header()->description(), std::string("mine"));
    }
    // The user is asked once and only once, however the question was answered.
    QCOMPARE(asker.asked().size(), 1);
}

// Press, move with the button held, release: one entry, not a range ("Delete 8 items" after a click).
void tst_DirEntryBrowser::mouseDragDoesNotSweepARange()
{
    TempStore store;
    Browser browser(store, {"Clip 1", "Clip 2", "Clip 3", "Clip 4"});
    QTRY_VERIFY(browser.find("Clip 4"));
    // The widget is sized and shown so the rows have real positions that mouse events can hit.
    browser.widget.resize(300, 400);
    browser.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser.widget));
    const auto centreOf = [&](const QString& name) {
        return browser.tree()->visualRect(browser.model.indexFromNode(browser.find(name))).center();
    };
    // The drag runs from the centre of the first row to the centre of the fourth.
    dragWithLeftButton(browser.tree()->viewport(), centreOf("Clip 1"), centreOf("Clip 4"));
    QCOMPARE(browser.selectedNames().size(), 1);
}

// The real dialog of the browser's Rename, driven by keys.
void tst_DirEntryBrowser::renameDialogKeepsOkDisabledForRefusedNames()
{
    TempStore store;
    Browser browser(store, {"Bumper Left", "Bumper Right"});
    QVERIFY(browser.openLoaded("Bumper Right"));
    QStringList seen;
    // Any other modal is closed so the test does not hang waiting on it.
    ModalAnswer::actOnNextModal([&seen](QWidget* modal) {
        auto* dialog = qobject_cast<NameDialog*>(modal);
        if (!dialog) {
            modal->close();
            QFAIL("expected the name dialog");
        }
        auto* edit = dialog->findChild<QLineEdit*>();
        QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        auto* problem = dialog->findChild<QLabel*>(QStringLiteral("problem"));
        // The suggestion is selected: typing replaces it.
        QTest::keyClicks(edit, QStringLiteral("Bumper Left"));
        // Records the OK button's state and the problem text after a taken name has been typed.
        seen << (ok->isEnabled() ? "OK" : "no OK") << problem->text();
        // Selecting all means the next typed name replaces the refused one.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("Bumper Rear"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    browser.action("Rename…")->trigger();

    QCOMPARE(seen, (QStringList{"no OK", "\"Bumper Left\" is already used in this folder."}));
    QTRY_VERIFY(browser.find("Bumper Rear"));
}

void tst_DirEntryBrowser::readOnlyStoreDisablesEditing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("writable");
    QTest::newRow("a writable store offers every action") << "writable" << true;
    QTest::newRow("a store opened read-only") << "read-only option" << false;
    QTest::newRow("a store whose folder the user may not write") << "folder not writable" << false;
}

void tst_DirEntryBrowser::readOnlyStoreDisablesEditing()
{
    QFETCH(QString, how);
    QFETCH(bool, writable);
    TempStore store;
    fill(store, {"Door Panel"});
    // The folder's permissions are saved first; the guard restores them whenever the function
    // returns, including after a failed check or a skip.
    const QFile::Permissions permissions = QFile::permissions(store.folder());
    const auto restore = qScopeGuard([&] { QFile::setPermissions(store.folder(), permissions); });
    if (how == QLatin1String("read-only option"))
        store.reopenReadOnly();
    if (how == QLatin1String("folder not writable")) {
        // Leaves the owner only read and search rights on the folder.
        QVERIFY(QFile::setPermissions(store.folder(), QFile::ReadOwner | QFile::ExeOwner));
        // A user who can still write the folder gives no read-only case to test, so the row is
        // skipped.
        if (QFileInfo(store.folder()).isWritable())
            QSKIP("this user may write any folder (root)");
    }
    Browser browser(store);
    QVERIFY(browser.openLoaded("Door Panel"));

    QVERIFY(browser.widget.actionNew()->isEnabled() == writable);
    for (const char* text : {"New Folder…", "Rename…", "Move To…", "Delete"})
        QVERIFY2(browser.action(text)->isEnabled() == writable, text);
    // The first QLabel in the widget shows "(read-only)" only when the store cannot be written.
    QCOMPARE(browser.widget.findChild<QLabel*>()->text().contains(QStringLiteral("(read-only)")), !writable);
    Node* node = browser.find("Door Panel");
    if (how == QLatin1String("read-only option")) {
        // A rename sent all the same is refused, and the open object keeps its stored name.
        ScriptedAsker asker;
        asker.scriptText(QStringLiteral("Door Trim"));
        browser.widget.folderCommands()->setAsker(&asker);
        browser.widget.folderCommands()->rename(node);
        QC_VERIFY_CONTAINS(browser.messageShown(), "read-only");
        // The box is deleted so it does not answer the modal check further down.
        delete browser.widget.findChild<QMessageBox*>();
        QCOMPARE(node->displayName(), QStringLiteral("Door Panel"));
        QCOMPARE(node->object()->name(), std::string("Door Panel"));
    }
    // Closing asks about the unsaved edit; only a writable store offers to save it.
    browser.modify("Door Panel");
    QCOMPARE(browser.widget.actionSave()->isEnabled(), writable);
    bool offersSave = false;
    ModalAnswer::actOnNextModal([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        // The check records whether a Save button was offered; the click then saves in a writable
        // store and cancels otherwise.
        offersSave = box->button(QMessageBox::Save);
        box->button(writable ? QMessageBox::Save : QMessageBox::Cancel)->click();
    });
    // A cancelled close leaves the edit open, so mayClose() is false exactly when the store is
    // read-only.
    QCOMPARE(browser.widget.mayClose(), writable);
    QCOMPARE(offersSave, writable);
}

namespace {

// The picker's rows as "name[child, child]", top-level rows joined by ", ".
QString pickerRows(const QAbstractItemModel* model, const QModelIndex& parent = {})
{
    // Recursive: a folder "Door A" holding "B 3/4" becomes "Door A[B 3/4]", and top-level rows are
    // joined by ", ".
    QStringList rows;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const QString children = pickerRows(model, index);
        rows << index.data().toString() + (children.isEmpty() ? QString() : '[' + children + ']');
    }
    return rows.join(QStringLiteral(", "));
}

} // namespace

void tst_DirEntryBrowser::pickersOfferOnlyPlacesToGo_data()
{
    QTest::addColumn<QStringList>("moving"); // empty: Open
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("preselected"); // the row the picker starts on, with its folders
    QTest::addColumn<QString>("placedIn"); // the folder of what was chosen or moved; "-": no choice
    // The last top-level row is a template whose own name is "Door A/B 3/4", which must not be
    // confused with B 3/4 inside Door A.
    const QString all = "Door A[B 3/4], Interior[Doors, Door Panel, " + kLongName + "], Trim, Dashboard, Door A/B 3/4";
    QTest::newRow("open: the template whose name looks like a path to another")
        << QStringList() << "Door A/B 3/4" << all << "Door A" << QString();
    QTest::newRow("open: a folder is no choice, Enter leaves the picker open")
        << QStringList() << "Door A" << all << "Door A" << "-";
    QTest::newRow("open: a name wider than the screen is cut, the dialog kept inside the screen")
        << QStringList() << kLongName << all << "Door A" << "Interior";
    // Interior is being moved, so neither it nor its Doors folder may be offered as a target.
    QTest::newRow("move: a folder is not offered, nor anything inside it")
        << QStringList{"Interior"} << "Trim" << "(top level)[Door A, Trim]" << "(top level)" << "Trim";
    QTest::newRow("move: a template and a folder go together to the top level")
        << QStringList{"Door Panel", "Doors"} << "(top level)" << "(top level)[Door A, Interior, Trim]"
        << "(top level)/Interior" << QString();
}

void tst_DirEntryBrowser::pickersOfferOnlyPlacesToGo()
{
    QFETCH(QStringList, moving);
    QFETCH(QString, target);
    QFETCH(QString, offered);
    QFETCH(QString, preselected);
    QFETCH(QString, placedIn);
    TempStore store;
    // A real folder Door A holding B 3/4, beside a top-level template named with the same path
    // text.
    store.saveIn(named<QCJobTemplate>("B 3/4"), store.createFolder(kTemplate, "Door A"));
    store.saveIn(named<QCJobTemplate>("Door A/B 3/4"), "");
    Browser browser(store, {"Interior/Doors/", "Trim/", "Interior/Door Panel", "Interior/" + kLongName, "Dashboard"});
    QTRY_VERIFY(browser.find("B 3/4") && browser.find(kLongName) && browser.find("Doors"));
    const int screenWidth = QGuiApplication::primaryScreen()->size().width();
    // The long-name row needs a name wider than the screen, so this precondition is checked before
    // the picker opens.
    QVERIFY(browser.tree()->fontMetrics().horizontalAdvance(kLongName) > screenWidth);
    // Every folder is collapsed, so the picker's starting row does not depend on what was open
    // before.
    browser.tree()->collapseAll();
    browser.addToSelection(moving);

    QString rows;
    QStringList startedOn;
    bool stayedOpen = false;
    bool fitsTheScreen = false; // the dialog and its buttons inside the screen; the cut name whole in its tooltip
    ModalAnswer::actOnNextModal([&](QWidget* modal) {
        auto* picker = qobject_cast<TreePickerDialog*>(modal);
        if (!picker) {
            modal->close();
            return;
        }
        QTreeView* view = picker->view();
        rows = pickerRows(view->model());
        // Walks up from the current row to the root, building its path from the top: "(top
        // level)/Interior".
        for (QModelIndex at = view->currentIndex(); at.isValid(); at = at.parent())
            startedOn.prepend(at.data().toString());
        // Takes the first exact match found anywhere in the tree; value(0) gives an invalid index
        // when nothing matches.
        const QModelIndex row = view->model()
                                    ->match(view->model()->index(0, 0), Qt::DisplayRole, target, 1,
                                            Qt::MatchExactly | Qt::MatchRecursive)
                                    .value(0);
        view->scrollTo(row);
        view->setCurrentIndex(row);
        auto* buttons = picker->findChild<QDialogButtonBox*>();
        // All must hold: the frame lies inside the available screen area, the buttons lie inside
        // the dialog, the tooltip carries the whole name, and the row ends within the viewport.
        fitsTheScreen = picker->screen()->availableGeometry().contains(picker->frameGeometry())
            && picker->rect().contains(QRect(buttons->mapTo(picker, QPoint()), buttons->size()))
            && row.data(Qt::ToolTipRole).toString() == target
            && view->visualRect(row).right() <= view->viewport()->width();
        QTest::keyClick(view, Qt::Key_Return);
        stayedOpen = picker->isVisible();
        // A picker left open after Enter is rejected, so exec() returns and the test goes on.
        if (stayedOpen)
            picker->reject();
    });
    (moving.isEmpty() ? browser.widget.actionOpen() : browser.action("Move To…"))->trigger();

    QCOMPARE(rows, offered);
    QCOMPARE(startedOn.join('/'), preselected);
    QVERIFY(!moving.isEmpty() || fitsTheScreen);
    const bool choosable = placedIn != QLatin1String("-");
    // Enter closes the picker exactly when the row is a valid choice.
    QCOMPARE(stayedOpen, !choosable);
    const QStringList placed = moving.isEmpty() ? QStringList{target} : moving;
    // After a choice, what was opened or moved is selected; after no choice, nothing is.
    QCOMPARE(sorted(browser.selectedNames()), choosable ? sorted(placed) : QStringList{});
    if (!choosable)
        return;
    // Each chosen or moved item ends up in the expected folder, by that folder's display name.
    for (const QString& name : placed)
        QTRY_COMPARE(browser.find(name)->parent()->displayName(), placedIn);
    if (moving.isEmpty())
        QTRY_VERIFY(browser.find(target)->object());
}

void tst_DirEntryBrowser::entryDeletedElsewhereIsSaidAndRemoved()
{
    TempStore store;
    Browser browser(store, {"Interior/Door Panel", "Interior/Dashboard"});
    QTRY_VERIFY(browser.find("Door Panel"));
    QVERIFY(browser.openLoaded("Dashboard"));
    // Deleting with raw SQL bypasses every MarloModel, so the browser learns of it only when it
    // tries to load the entry.
    RawConnection raw(store.path());
    // The directory entry is removed before the object it points to.
    QVERIFY(raw.exec(QStringLiteral("DELETE FROM dir_entries WHERE object_id IN "
                                    "(SELECT id FROM objects WHERE name = 'Door Panel')")));
    QVERIFY(raw.exec(QStringLiteral("DELETE FROM objects WHERE name = 'Door Panel'")));
    QSignalSpy selections(&browser.widget, &DirEntryBrowserWidget::sgSelectionChanged);

    browser.select(browser.find("Door Panel"));

    const QString message = browser.messageShown();
    QC_VERIFY_CONTAINS(message, "\"Door Panel\"", "deleted elsewhere");
    QTRY_VERIFY(!browser.find("Door Panel"));
    QTRY_VERIFY(!selections.isEmpty());
    // The last selection signal carries an empty node list once the entry is gone.
    QVERIFY(selections.last().first().value<QVector<Node*>>().isEmpty());
}

void tst_DirEntryBrowser::refreshKeepsOpenFoldersAndSelection_data()
{
    QTest::addColumn<bool>("savedElsewhere"); // "Door Panel" renamed by another program
    QTest::addColumn<bool>("changedHere");
    QTest::newRow("selected templates unchanged: nothing is handed on again") << false << false;
    QTest::newRow("a selected template saved elsewhere: read again and handed on") << true << false;
    QTest::newRow("a selected template saved elsewhere and changed here: the edit is kept") << true << true;
}

// Templates deep in open folders and in different folders stay selected, their folders open.
void tst_DirEntryBrowser::refreshKeepsOpenFoldersAndSelection()
{
    QFETCH(bool, savedElsewhere);
    QFETCH(bool, changedHere);
    const QStringList selected{"Dashboard", "Door Panel", "Moulding"};
    TempStore store;
    Browser browser(store, {"Interior/Doors/Door Panel", "Trim/Moulding", "Dashboard"});
    QTRY_VERIFY(browser.find("Door Panel") && browser.find("Moulding"));
    QTreeView* tree = browser.tree();
    const auto isOpen = [&](const QString& name) {
        return tree->isExpanded(browser.model.indexFromNode(browser.find(name)));
    };
    tree->collapseAll();
    // Three folders at different depths are opened; all three must still be open after the
    // refresh.
    for (const char* name : {"Interior", "Doors", "Trim"})
        tree->expand(browser.model.indexFromNode(browser.find(name)));
    browser.addToSelection(selected);
    // Every selected object must be loaded before the store changes.
    for (const QString& name : selected)
        QTRY_VERIFY(browser.find(name)->object());
    auto* node = static_cast<DirEntryTreeModel::DirEntryNode*>(browser.find("Door Panel"));
    const auto opened = node->object();
    if (changedHere)
        browser.modify("Door Panel");
    QSignalSpy handedOn(&browser.widget, &DirEntryBrowserWidget::sgSelectionChanged);
    // Something new in the store shows that the tree was read again.
    fill(store, {"Bumper"});
    const std::string renamed = savedElsewhere ? "Door Panel, theirs" : "Door Panel";
    if (savedElsewhere) {
        MarloModel other(store.path());
        QCOMPARE(other.open(), QString());
        const auto theirs = store.fetch(kTemplate, opened->id());
        // The second program renames the template, so the refresh has a changed entry to read.
        theirs->header()->setName(renamed);
        QVERIFY(!TempStore::saveThrough(other, theirs).error);
    }

    browser.widget.refresh();

    QTRY_VERIFY(browser.find("Bumper"));
    // The entry's header follows the store even when the open object is kept; waits up to 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(node->dirEntry()->header()->name(), renamed, 10000);
    QVERIFY(isOpen("Interior") && isOpen("Doors") && isOpen("Trim"));
    QCOMPARE(browser.selectedNames().size(), selected.size());
    QVERIFY(tree->selectionModel()->isSelected(browser.model.indexFromNode(node)));
    // Only an unchanged template is replaced by its new version and handed on again.
    if (savedElsewhere && !changedHere) {
        QTRY_VERIFY(node->object() && node->object() != opened);
        QCOMPARE(node->object()->name(), renamed);
        QTRY_VERIFY(!handedOn.isEmpty());
        QVERIFY(handedOn.last().first().value<QVector<Node*>>().contains(node));
        return;
    }
    // The same objects stay selected: the client keeps what is being typed there.
    QCOMPARE(node->object(), opened);
    QCOMPARE(node->isModified(), changedHere);
    // No selection signal at all, since the selected objects are the same ones.
    QCOMPARE(handedOn.count(), 0);
}

// A dialog on the open template writes into it when accepted: a change
// another program made is read only after the dialog closed.
void tst_DirEntryBrowser::storeChangeWaitsForOpenDialog()
{
    TempStore store;
    Browser browser(store, {"Door Panel"});
    QVERIFY(browser.openLoaded("Door Panel"));
    const auto opened = browser.find("Door Panel")->object();
    MarloModel other(store.path());
    QCOMPARE(other.open(), QString());
    const auto theirs = store.fetch(kTemplate, opened->id());
    theirs->header()->setName("Door Panel, theirs");
    QVERIFY(!TempStore::saveThrough(other, theirs).error);

    QDialog dialog(&browser.widget);
    bool keptWhileOpen = false;
    // The single shot runs inside the dialog's own event loop, once exec() has started.
    QTimer::singleShot(0, &dialog, [&] {
        emit browser.model.sgStoreChanged();
        QTest::qWait(600); // three times the delay of a refresh
        // While the dialog is open, the browser still holds the same object under the old name.
        keptWhileOpen = browser.find("Door Panel") && browser.find("Door Panel")->object() == opened;
        dialog.accept();
    });
    dialog.exec();

    QVERIFY(keptWhileOpen);
    // After the dialog closes, the renamed template is read and loaded.
    QTRY_VERIFY(browser.find("Door Panel, theirs") && browser.find("Door Panel, theirs")->object());
}

QC_TEST_MAIN(tst_DirEntryBrowser)
#include "tst_direntrybrowser.moc"
