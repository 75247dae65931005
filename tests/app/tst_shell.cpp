#include "tests/common/TestMain.h"
#include "tests/common/ModalAnswer.h"
#include "tests/common/PropertyFixtures.h"
#include "tests/common/QcHostRun.h"
#include "tests/common/ScriptedAsker.h"
#include "tests/common/TempStore.h"
#include "tests/common/TreeNodes.h"
#include "tests/common/WrittenFile.h"
#include "app/PluginCatalog.h"
#include "app/ShellOptions.h"
#include "app/ShellWindow.h"
#include "app/sampledata/SampleData.h"

#include "host/client/AppWidget.h"
#include "host/domain/QCJobTemplate.h"
#include "host/widgets/DirEntryBrowserWidget.h"
#include "host/widgets/FolderCommands.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QStatusBar>
#include <QTreeView>

using namespace vemi;
using Node = BaseObjectTreeModel::Node;

namespace {

// The real window with the real plug-in, from the build's plug-in folder, shown so that keys go where a user's go.
struct RunningShell
{
    explicit RunningShell(TempStore& store)
    {
        QSettings().clear();
        catalog.load(QFileInfo(QStringLiteral(CLIENT_PLUGIN)).absolutePath());
        window = std::make_unique<ShellWindow>(store.model(), catalog.clients());
        window->resize(1200, 800);
        window->show();
    }
    // The window active and the focus in the tree, as after a start.
    bool ready() const
    {
        return QTest::qWaitForWindowActive(window.get())
            && QTest::qWaitFor([this] { return QApplication::focusWidget() == browser()->treeView(); }, 5000);
    }
    DirEntryBrowserWidget* browser() const { return window->appWidget(0)->findChild<DirEntryBrowserWidget*>(); }
    Node* find(const QString& name) const { return nodeNamed(*browser()->treeModel(), name); }
    void select(const QString& name) const
    {
        browser()->treeView()->selectionModel()->setCurrentIndex(browser()->treeModel()->indexFromNode(find(name)),
                                                                 QItemSelectionModel::ClearAndSelect);
    }
    // Selects the entry once the tree shows it; true once its object is loaded.
    bool open(const QString& name) const
    {
        if (!QTest::qWaitFor([&] { return find(name) != nullptr; }, 5000))
            return false;
        select(name);
        return QTest::qWaitFor([&] { return find(name)->object() != nullptr; }, 5000);
    }
    // A key as the user presses it: to the widget that has the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    PluginCatalog catalog; // owns the plug-in the window's tab comes from
    std::unique_ptr<ShellWindow> window;
};

void storeTemplate(TempStore& store, const std::string& name, const std::string& folderId = std::string())
{
    QVERIFY(!store.saveIn(PropertyFixtures::named<QCJobTemplate>(name), folderId).empty());
}

} // namespace

class tst_Shell : public QObject
{
    Q_OBJECT

private slots:
    void troubledStoreStopsTheShell_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a text file") << "text" << "not a store";
        QTest::newRow("a store removed since the last start") << "removed" << "missing";
        QTest::newRow("a store with a damaged page") << "damaged" << "damaged";
    }

    // A removed store must not be made anew (and seeded); a damaged one must not take the import.
    void troubledStoreStopsTheShell()
    {
        QFETCH(QString, trouble);
        QFETCH(QString, expected);
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("stores"));
        const QString path = folder + QStringLiteral("/store.sqlite");
        const QString colours = home.filePath(QStringLiteral("colours.txt"));
        QVERIFY(writeFile(colours, "CGATS.17\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_NAME LAB_L LAB_A LAB_B\n"
                                   "END_DATA_FORMAT\nNUMBER_OF_SETS 1\nBEGIN_DATA\nRed 50 60 40\nEND_DATA\n"));
        const QStringList arguments{QStringLiteral("--store"), path, QStringLiteral("--import-standards"), colours};
        QVERIFY(QDir().mkpath(folder));
        if (trouble == QLatin1String("removed")) {
            QCOMPARE(QcHostRun(arguments, home.path()).exitCode, 0);
            QVERIFY(QDir(folder).removeRecursively());
        } else if (trouble == QLatin1String("damaged")) {
            TempStore store;
            auto jobTemplate = PropertyFixtures::named<QCJobTemplate>("Door Panel");
            jobTemplate->setDescription(std::string(160000, 'a'));
            QVERIFY(store.save(jobTemplate));
            store.close();
            QVERIFY(store.damageMiddlePage());
            QVERIFY(QFile::copy(store.path(), path));
        } else {
            QVERIFY(writeFile(path, QByteArray("shopping list: milk, eggs\n").repeated(50)));
        }
        const auto content = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = content();

        const QcHostRun shell(arguments, home.path());
        QCOMPARE(shell.exitCode, 2);
        QC_VERIFY_CONTAINS(shell.err, path, expected);
        QCOMPARE(QFileInfo::exists(folder), trouble != QLatin1String("removed"));
        QCOMPARE(content(), before);
    }

    void otherStoresLiveBesideTheDefault_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("file");
        QTest::newRow("a plain name") << "Plant 2" << "/data/Plant 2.sqlite";
        QTest::newRow("a server address that holds a password is refused")
            << "postgresql://qc@db.plant2:5432/templates?password=secret" << "";
        QTest::newRow("a path that climbs out is refused") << "../secrets" << "";
    }

    void otherStoresLiveBesideTheDefault()
    {
        QFETCH(QString, id);
        QFETCH(QString, file);
        ShellOptions options;
        options.storePath = QStringLiteral("/data/store.sqlite");
        QStringList refused;
        const auto files = options.otherStoreFiles({id.toStdString()}, &refused);
        const auto found = files.find(id.toStdString());
        QCOMPARE(found == files.end() ? QString() : found->second, file);
        QCOMPARE(refused.contains(id), file.isEmpty());
    }

    // The editor's tab is shown with the focus in the tree (ready()); Ctrl+N from elsewhere in the window hands
    // the focus to the tree, and F2 renames the new entry; F10 and Alt+F open the File menu.
    void keysReachTheMenuAndTheBrowserAfterStartAndNew()
    {
        TempStore store;
        RunningShell shell(store);
        QVERIFY(shell.ready());
        QCOMPARE(shell.window->tabs()->count(), 1);

        shell.window->tabs()->tabBar()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(shell.window->tabs()->tabBar()));
        RunningShell::press(Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(shell.find(QStringLiteral("Job Template")));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(shell.browser()->treeView()));
        // The new entry becomes current once the store has answered; F2 acts on the current entry.
        QTRY_VERIFY(shell.browser()->treeView()->currentIndex().data().toString().startsWith("Job Template"));
        ModalAnswer::actOnNextModal([](QWidget* modal) {
            QVERIFY(QTest::qWaitForWindowActive(modal));
            // The field takes the focus a moment after the dialog is active; keys sent before go to the dialog.
            QVERIFY(QTest::qWaitFor([modal] { return qobject_cast<QLineEdit*>(modal->focusWidget()); }, 5000));
            QTest::keyClicks(modal->focusWidget(), QStringLiteral("Bumper Left"));
            QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
        });
        RunningShell::press(Qt::Key_F2);
        QTRY_VERIFY(shell.find(QStringLiteral("Bumper Left")));
        QVERIFY(!shell.find(QStringLiteral("Job Template")));

        // A window manager activates the window again when the dialog closes; offscreen does not.
        shell.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shell.window.get()));
        for (const QKeySequence& keys : {QKeySequence(Qt::Key_F10), QKeySequence(Qt::ALT + Qt::Key_F)}) {
            RunningShell::press(Qt::Key(keys[0] & ~Qt::KeyboardModifierMask),
                                Qt::KeyboardModifiers(keys[0] & Qt::KeyboardModifierMask));
            QTRY_VERIFY2(qobject_cast<QMenu*>(QApplication::activePopupWidget()), qPrintable(keys.toString()));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QCOMPARE(menu->title(), QStringLiteral("&File"));
            QTest::keyClick(menu, Qt::Key_Escape);
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
    }

    void browserKeysActOnlyInTheBrowser_data()
    {
        QTest::addColumn<QString>("focus"); // object name of the widget with the focus
        QTest::addColumn<bool>("browserActs");
        QTest::newRow("in the tree F2 renames and Del deletes") << "tree" << true;
        QTest::newRow("in the description field they are the field's") << "descriptionEdit" << false;
        QTest::newRow("in the check list they do not reach the browser") << "checkZoneListWidget" << false;
    }

    // Del in a list of the editor must not offer to delete the whole template.
    void browserKeysActOnlyInTheBrowser()
    {
        QFETCH(QString, focus);
        QFETCH(bool, browserActs);
        TempStore store;
        storeTemplate(store, "Door Panel");
        RunningShell shell(store);
        QVERIFY(shell.ready());
        QVERIFY(shell.open(QStringLiteral("Door Panel")));
        ScriptedAsker asker;
        shell.browser()->folderCommands()->setAsker(&asker);
        QWidget* tab = shell.window->appWidget(0);
        tab->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(1); // the standards
        QWidget* target = focus == "tree" ? shell.browser()->treeView() : tab->findChild<QWidget*>(focus);
        QTRY_VERIFY(target && target->isVisible());
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);

        // The delete question comes once the tree is read again from the store.
        RunningShell::press(Qt::Key_Delete);
        if (browserActs)
            QTRY_COMPARE(asker.asked().size(), 1);
        else
            QTest::qWait(300);
        RunningShell::press(Qt::Key_F2);

        QCOMPARE(asker.asked().size(), browserActs ? 2 : 0);
        if (browserActs)
            QCOMPARE(asker.asked().last(), QStringLiteral("Rename: New name: [Door Panel]"));
    }

    // Enter answers No, and the question names the unsaved work that would go.
    void deleteThenEnterKeepsTheFolder()
    {
        TempStore store;
        const std::string bumpers = store.createFolder(QCJobTemplate::typeId(), "Bumpers");
        for (const char* name : {"Bumper Left", "Bumper Right", "Bumper Rear"})
            storeTemplate(store, name, bumpers);
        RunningShell shell(store);
        QVERIFY(shell.ready());
        QVERIFY(shell.open(QStringLiteral("Bumper Left")));
        shell.browser()->namedObjectWasModified(shell.find(QStringLiteral("Bumper Left"))->object());
        shell.select(QStringLiteral("Bumpers"));
        shell.browser()->treeView()->setFocus();

        QString question;
        bool noIsDefault = false;
        ModalAnswer::actOnNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            question = box->text();
            noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
            QTest::keyClick(box, Qt::Key_Return);
        });
        RunningShell::press(Qt::Key_Delete);

        QTRY_VERIFY(noIsDefault);
        QC_VERIFY_CONTAINS(question, "\"Bumpers\" with everything in it: 3 Job Templates?",
                           "lost in:\n  • Bumper Left");
        QTest::qWait(200);
        QVERIFY(shell.find(QStringLiteral("Bumper Rear")));
    }

    // The title names the template shown as the tree marks it; the status bar says a save happened, and how
    // many problems the check before it found (an empty check list, no configuration); Ctrl+Q asks about
    // unsaved work, and the question answers to its access keys.
    void titleStatusAndQuitFollowTheTemplate()
    {
        TempStore store;
        storeTemplate(store, "Door Panel Trim");
        RunningShell shell(store);
        QVERIFY(shell.ready());
        const QString tab = QStringLiteral(" — QC Job Template Editor");
        QCOMPARE(shell.window->windowTitle(), QStringLiteral("QC Job Template Editor"));
        QVERIFY(shell.open(QStringLiteral("Door Panel Trim")));
        QTRY_COMPARE(shell.window->windowTitle(), QStringLiteral("Door Panel Trim") + tab);

        const auto modify = [&] { shell.browser()->namedObjectWasModified(shell.find("Door Panel Trim")->object()); };
        modify();
        QCOMPARE(shell.window->windowTitle(), QStringLiteral("Door Panel Trim *") + tab);
        auto* busy = shell.window->findChild<QProgressBar*>(QStringLiteral("busyIndicator"));
        RunningShell::press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(busy->isVisible()); // the save runs on the store's thread: it has not ended yet
        QTRY_COMPARE(shell.window->statusBar()->currentMessage(),
                     QStringLiteral("Saved \"Door Panel Trim\" with 2 problems (Edit > Check Template lists them)"));
        QCOMPARE(shell.window->windowTitle(), QStringLiteral("Door Panel Trim") + tab);
        QVERIFY(!busy->isVisible());

        modify();
        bool closedByKey = false;
        ModalAnswer::actOnNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                modal->close();
                return;
            }
            // Access keys reach only the active window, and offscreen does not activate a new dialog.
            box->activateWindow();
            if (QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }, 5000))
                QTest::keyClick(box, Qt::Key_D, Qt::AltModifier);
            closedByKey = QTest::qWaitFor([box] { return !box->isVisible(); }, 5000);
            if (!closedByKey)
                box->button(QMessageBox::Discard)->click();
        });
        RunningShell::press(Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!shell.window->isVisible());
        QVERIFY(closedByKey);
    }

    // With each sample template shown the window fits a 1000 x 700 screen: long texts wrap or are cut.
    void samplesFitASmallScreen()
    {
        TempStore store;
        QCOMPARE(SampleData::seedIfEmpty(store.model()), QString());
        RunningShell shell(store);
        QVERIFY(shell.ready());
        auto* configuration = shell.window->findChild<QLabel*>(QStringLiteral("MeasConfigurationNameLabel"));
        for (const QString name : {"Dashboard Fascia", "Door Panel Trim"}) {
            QVERIFY(shell.open(name));
            QTRY_VERIFY(!configuration->text().isEmpty());
            QTest::qWait(100); // the layouts settle over several posted requests
            const QSize minimum = shell.window->minimumSizeHint();
            QVERIFY2(minimum.width() <= 1000 && minimum.height() <= 700, qPrintable(name));
            configuration->clear();
        }
    }

    // --export-pdf writes a stored template's work instruction, here a sample's, without a window.
    void workInstructionFromTheCommandLine_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("a sample template") << "Sample Job Templates/Door Panel Trim" << 0;
        QTest::newRow("no such template") << "Sample Job Templates/Hood" << 2;
    }
    void workInstructionFromTheCommandLine()
    {
        QFETCH(QString, path);
        QFETCH(int, exitCode);
        QTemporaryDir home;
        const QString pdf = home.filePath(QStringLiteral("instruction.pdf"));
        const QcHostRun shell({"--store", home.filePath(QStringLiteral("store.sqlite")), "--export-pdf", path, pdf},
                              home.path());
        QCOMPARE(shell.exitCode, exitCode);
        QCOMPARE(QFileInfo(pdf).size() > 0, exitCode == 0);
        QVERIFY(exitCode == 0 || shell.err.contains(path));
    }
};

QC_TEST_MAIN(tst_Shell)
#include "tst_shell.moc"
