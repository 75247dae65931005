/*
 * Loads the single plug-in library in PLUGIN_DIR whose file name matches the pellam pattern once
 * for the whole run, then checks the AppWidget that its client creates. One data-driven test calls
 * each entry point on a tab before createContent() and expects nothing to be added to the top bar
 * or tool bar. It then builds the content and expects two menu actions and three tool bar actions.
 * The other test shows that mayClose() follows the user's answer in the message box once a new
 * template leaves unsaved work.
 */
#include "tests/common/TestMain.h"
#include "tests/common/ModalAnswer.h"
#include "tests/common/TempStore.h"

#include "host/client/AppWidget.h"
#include "host/client/ClientInterface.h"
#include "host/client/CorvoTopBar.h"

#include <QAction>
#include <QPluginLoader>
#include <QToolBar>

using namespace vemi;

class tst_PluginEntry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Clearing the settings first stops values saved by earlier runs from changing what the
        // tab builds.
        QSettings().clear();
        const QDir folder(QStringLiteral(PLUGIN_DIR));
        const QStringList files = folder.entryList({QStringLiteral("*pellam*")}, QDir::Files);
        // Exactly one match is required, so the library loaded never depends on directory order.
        QCOMPARE(files.size(), 1);
        m_loader = std::make_unique<QPluginLoader>(folder.filePath(files.first()));
        QVERIFY2(m_loader->load(), qPrintable(m_loader->errorString()));
        // qobject_cast yields null when the plug-in's root object does not implement
        // ClientInterface, and the next check catches that.
        m_client = qobject_cast<ClientInterface*>(m_loader->instance());
        QVERIFY(m_client);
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
        // Both containers are checked for every row, so a stray action put into the container the
        // row did not call still fails the test.
        QVERIFY(topBar.actions().isEmpty());
        QVERIFY(bar.actions().isEmpty());

        // The content made afterwards serves the same calls as usual.
        tab->createContent();
        tab->addMenus(&topBar);
        tab->addToolBarActions(&bar);
        // The same topBar and bar are reused, so these counts also prove that the earlier call
        // before createContent() added nothing.
        QCOMPARE(topBar.actions().size(), 2);
        QCOMPARE(bar.actions().size(), 3);
        QVERIFY(tab->mayClose());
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
        // The answer is queued before mayClose() opens the modal box; Cancel keeps the unsaved
        // template open and makes mayClose() answer false, and Discard lets it close.
        ModalAnswer::clickInNextMessageBox(QMessageBox::Cancel);
        QVERIFY(!tab->mayClose());
        ModalAnswer::clickInNextMessageBox(QMessageBox::Discard);
        QVERIFY(tab->mayClose());
    }

private:
    // Owns the loader for the whole run, so the plug-in stays loaded while m_client is in use.
    std::unique_ptr<QPluginLoader> m_loader;
    ClientInterface* m_client = nullptr;
};

QC_TEST_MAIN(tst_PluginEntry)
#include "tst_pluginentry.moc"
