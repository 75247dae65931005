#include "tests/common/TestMain.h"
#include "tests/common/ModalAnswer.h"
#include "tests/common/RecordingDispatcher.h"
#include "tests/common/TempStore.h"

#include "host/client/AppWidget.h"
#include "host/client/ClientInterface.h"
#include "host/client/CorvoTopBar.h"
#include "host/store/GetDirectoryTree.h"
#include "host/widgets/ImageRepository.h"

#include <QAction>
#include <QMenu>
#include <QPluginLoader>
#include <QToolBar>

using namespace vemi;

// Loads the built plug-in file the way the shell does.
class tst_PluginEntry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QSettings().clear();
        const QDir folder(QStringLiteral(PLUGIN_DIR));
        const QStringList files = folder.entryList({QStringLiteral("*pellam*")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        m_loader = std::make_unique<QPluginLoader>(folder.filePath(files.first()));
        QVERIFY2(m_loader->load(), qPrintable(m_loader->errorString()));
        m_client = qobject_cast<ClientInterface*>(m_loader->instance());
        QVERIFY(m_client);
    }

    // The tab's icon and style sheet are resources compiled into the plug-in.
    void clientBringsItsIconAndStyleSheet()
    {
        QCOMPARE(m_client->clientTitle(), QStringLiteral("QC Job Template Editor"));
        QVERIFY(!ImageRepository::instance().appIcon("QC Job Template Editor").isNull());
        QCOMPARE(m_client->styleSheetName(), QStringLiteral("Pellam.stylesheet"));
        QVERIFY(QFile::exists(QStringLiteral(":/StyleSheets/Pellam.stylesheet")));
    }

    void entryPointsBeforeContentDoNothing_data()
    {
        QTest::addColumn<QString>("entryPoint");
        QTest::newRow("mayClose answers true") << "mayClose";
        QTest::newRow("refresh") << "refresh";
        QTest::newRow("addMenus adds no menu") << "addMenus";
        QTest::newRow("addToolBarActions adds no action") << "addToolBarActions";
    }

    // A host may call the entry points before createContent(), when the tab has no browser yet.
    void entryPointsBeforeContentDoNothing()
    {
        QFETCH(QString, entryPoint);
        TempStore store;
        QWidget host;
        AppWidget* tab = m_client->createAppWidget(store.model(), &host);
        CorvoTopBar topBar;
        QToolBar bar;
        if (entryPoint == QLatin1String("mayClose"))
            QVERIFY(tab->mayClose());
        else if (entryPoint == QLatin1String("refresh"))
            tab->refresh();
        else if (entryPoint == QLatin1String("addMenus"))
            tab->addMenus(&topBar);
        else
            tab->addToolBarActions(&bar);
        QVERIFY(topBar.actions().isEmpty());
        QVERIFY(bar.actions().isEmpty());

        // The content made afterwards serves the same calls as usual.
        tab->createContent();
        tab->addMenus(&topBar);
        tab->addToolBarActions(&bar);
        QCOMPARE(topBar.actions().size(), 2);
        QCOMPARE(bar.actions().size(), 3);
        QVERIFY(tab->mayClose());
    }

    // File holds the browser's entries, then Refresh, which reads the tree once;
    // Edit follows; the tool bar has New, Open and Save with icons.
    void tabOffersItsMenusAndToolBar()
    {
        TempStore store;
        auto recorder = std::make_shared<RecordingDispatcher>();
        store.model().setCommandDispatcher("", recorder);
        QWidget host;
        AppWidget* tab = m_client->createAppWidget(store.model(), &host);
        tab->createContent();
        CorvoTopBar topBar;
        tab->addMenus(&topBar);
        QToolBar bar;
        tab->addToolBarActions(&bar);

        QCOMPARE(topBar.actions().size(), 2);
        QCOMPARE(topBar.actions().at(1)->menu()->title(), QStringLiteral("&Edit"));
        QMenu* menu = topBar.actions().first()->menu();
        QCOMPARE(menu->title(), QStringLiteral("&File"));
        const QList<QAction*> entries = menu->actions();
        QVERIFY(entries.size() >= 5);
        QVERIFY(entries.at(entries.size() - 2)->isSeparator());
        QCOMPARE(entries.last()->text(), QStringLiteral("&Refresh"));
        QCOMPARE(entries.last()->shortcut(), QKeySequence(QKeySequence::Refresh));
        const QList<QAction*> actions = bar.actions();
        QCOMPARE(actions.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QString expected = QStringList{"New Job Template", "Open", "Save"}.at(i);
            QVERIFY2(entries.at(i)->text().contains(expected), qPrintable(entries.at(i)->text()));
            QVERIFY2(actions.at(i)->text().contains(expected), qPrintable(actions.at(i)->text()));
            QVERIFY2(!actions.at(i)->icon().pixmap(24).isNull(), qPrintable(actions.at(i)->text()));
        }

        const size_t treeReads = recorder->commandsOf<GetDirectoryTree>().size();
        entries.last()->trigger();
        QCOMPARE(recorder->commandsOf<GetDirectoryTree>().size(), treeReads + 1);
    }

    void mayCloseIsTheBrowsersAnswer()
    {
        TempStore store;
        QWidget host;
        AppWidget* tab = m_client->createAppWidget(store.model(), &host);
        tab->createContent();
        QToolBar bar;
        tab->addToolBarActions(&bar);
        QVERIFY(tab->mayClose());

        bar.actions().at(0)->trigger(); // a new template is unsaved work
        ModalAnswer::clickInNextMessageBox(QMessageBox::Cancel);
        QVERIFY(!tab->mayClose());
        ModalAnswer::clickInNextMessageBox(QMessageBox::Discard);
        QVERIFY(tab->mayClose());
    }

private:
    std::unique_ptr<QPluginLoader> m_loader;
    ClientInterface* m_client = nullptr;
};

QC_TEST_MAIN(tst_PluginEntry)
#include "tst_pluginentry.moc"
