/*
 * Tests crash recovery in the job template editor: recovery copies in RecoveryFolder that the
 * autosave writes after unsaved edits, the ways those copies are removed again, and the offer that
 * turns copies into modified tree nodes. HOME and the settings path point at a temporary folder
 * for the whole run, and init() gives each test cleared settings, an empty recovery folder and a
 * fresh store holding "Hood". createWidget() shortens the autosave delay, open() waits until the
 * editor shows a named node, and offerAnswering() replaces the recovery dialog with scripted
 * answers. One test runs recovery_child, kills it after it reports ready, and recovers its copy in
 * a new tab.
 */
#include "tests/common/TestMain.h"
#include "tests/common/ModalAnswer.h"
#include "tests/common/PropertyFixtures.h"
#include "tests/common/TempStore.h"
#include "tests/common/TestPostgresServer.h"
#include "tests/common/TreeNodes.h"
#include "tests/common/WrittenFile.h"

#include "host/client/SettingsManager.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/Standard.h"
#include "host/widgets/DirEntryBrowserWidget.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "model/QCJobTemplateModel.h"
#include "model/TemplateHistory.h"
#include "plugin/PellamAppWidget.h"
#include "plugin/PellamWidget.h"
#include "recovery/RecoveryAutosave.h"
#include "recovery/RecoveryDialog.h"
#include "recovery/RecoveryOffer.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QUndoStack>

using namespace vemi;
using DirEntryNode = DirEntryTreeModel::DirEntryNode;
using Choice = RecoveryDialog::Choice;

namespace {

// kWaitMs bounds each polling wait; kShortDelayMs is the autosave delay that createWidget() sets.
constexpr int kWaitMs = 10000;
constexpr int kShortDelayMs = 50;

// Saves a template with description "Primer" and one standard into folderId (empty means top
// level) and returns the stored version fetched back, or null if the save fails; the fetched
// object carries the stored revision that writeCopy() records.
std::shared_ptr<QCJobTemplate> storedTemplate(TempStore& store, const std::string& name, const std::string& folderId)
{
    auto jobTemplate = PropertyFixtures::named<QCJobTemplate>(name);
    jobTemplate->setDescription("Primer");
    jobTemplate->setStandards({PropertyFixtures::named<Standard>("Door red")});
    if (!store.save(jobTemplate, &folderId))
        return nullptr;
    return std::dynamic_pointer_cast<QCJobTemplate>(store.fetch(QCJobTemplate::typeId(), jobTemplate->id()));
}

// Writes a recovery copy as if the editor had autosaved a description edit before a crash. The
// edit goes onto a clone so jobTemplate stays as stored, and storedRevision records the revision
// the copy was based on.
void writeCopy(const QString& storeId, std::shared_ptr<QCJobTemplate> jobTemplate, const QString& description,
               const std::string& folderId = std::string())
{
    auto edited = ObjectCodec::clone(*jobTemplate);
    edited->setDescription(description.toStdString());
    RecoveryCopy fields;
    fields.storeId = storeId;
    fields.templateId = edited->id();
    fields.name = QString::fromStdString(edited->name());
    fields.folderId = folderId;
    fields.storedRevision = jobTemplate->storedRevision();
    fields.taken = QDateTime::currentDateTimeUtc();
    // init() removes the folder recursively, so it has to be made again before writing.
    QVERIFY(QDir().mkpath(RecoveryFolder().path()));
    QVERIFY(writeFile(RecoveryFolder().fileFor(storeId, edited->id()),
                      RecoveryCopy::encode(fields, ObjectCodec::snapshot(*edited))));
}

// Lists only files directly in the recovery folder.
QStringList copiesLeft()
{
    return QDir(RecoveryFolder().path()).entryList(QDir::Files);
}

DirEntryTreeModel* treeOf(QWidget* tab)
{
    return tab->findChild<DirEntryBrowserWidget*>()->treeModel();
}

DirEntryNode* nodeNamed(QWidget* tab, const QString& name)
{
    // The qualified call reaches the generic helper from TreeNodes.h instead of recursing into
    // this overload.
    return ::nodeNamed<DirEntryNode>(*treeOf(tab), name);
}

QString descriptionOf(const std::shared_ptr<NamedObject>& object)
{
    const auto jobTemplate = std::dynamic_pointer_cast<QCJobTemplate>(object);
    // Null or non-template objects give a readable marker, so a failed comparison shows what was
    // found.
    return jobTemplate ? QString::fromStdString(jobTemplate->description()) : QStringLiteral("(no template)");
}

} // namespace

class tst_CrashRecovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Data and settings of this run alone, shared with the child through HOME and its arguments.
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.filePath(QStringLiteral("settings")));
        // init() deletes this folder recursively, so the run stops unless it lies inside the
        // temporary home.
        QVERIFY2(RecoveryFolder().path().startsWith(m_home.path()), qPrintable(RecoveryFolder().path()));
    }

    void init()
    {
        QSettings().clear();
        QDir(RecoveryFolder().path()).removeRecursively();
        m_store = std::make_unique<TempStore>();
        m_hood = storedTemplate(*m_store, "Hood", std::string());
        QVERIFY(m_hood);
        m_host = std::make_unique<QWidget>();
        m_offered.clear();
        m_problems.clear();
    }

    void cleanup()
    {
        // The host goes first, before the store that the widget shown in it reads from.
        m_host.reset();
        m_store.reset();
    }

    void copyFollowsUnsavedEdits_data()
    {
        QTest::addColumn<bool>("newTemplate");
        QTest::addColumn<QString>("ending");
        QTest::newRow("a stored template's copy goes when it is saved") << false << "save";
        QTest::newRow("a new, unedited template's copy goes when it is saved") << true << "save";
        QTest::newRow("the copy goes when undo reaches the saved state") << false << "undo";
        QTest::newRow("the copy goes when the stored version is reloaded") << false << "reload";
        QTest::newRow("the copy goes when the tab closes after Discard") << false << "close";
    }

    void copyFollowsUnsavedEdits()
    {
        QFETCH(bool, newTemplate);
        QFETCH(QString, ending);
        m_widget = createWidget();
        open(QStringLiteral("Hood"));
        // A new template counts as unsaved work even without edits, so it gets a copy too.
        if (newTemplate)
            m_widget->findChild<DirEntryBrowserWidget*>()->actionNew()->trigger();
        else
            typeDescription(QStringLiteral("Sealer"));
        const auto shown = m_widget->model()->jobTemplate();

        // The copy's file is keyed by store path and template id, so for a new template it follows
        // the new id.
        const QString path = RecoveryFolder().fileFor(m_store->model().defaultStorePath(), shown->id());
        // The copy appears only after the autosave delay.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), kWaitMs);

        DirEntryNode* node = nodeNamed(m_widget, QString::fromStdString(shown->name()));
        if (ending == "save") {
            m_widget->findChild<DirEntryBrowserWidget*>()->actionSave()->trigger();
        } else if (ending == "undo") {
            QUndoStack* stack = m_widget->model()->history().stackOf(m_widget->model()->jobTemplate());
            // Undoes back to the clean, saved state; the canUndo check ends the loop if the stack
            // runs out first.
            while (!stack->isClean() && stack->canUndo())
                m_widget->undoAction()->trigger();
        } else if (ending == "reload") {
            // Reloading the stored version drops the edits.
            treeOf(m_widget)->discardObject(node);
        } else {
            // Queued before mayClose() blocks in the message box.
            ModalAnswer::clickInNextMessageBox(QMessageBox::Discard);
            QVERIFY(m_widget->mayClose());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(path), kWaitMs);
        // No edit waiting for its delay brings it back.
        QTest::qWait(4 * kShortDelayMs);
        QVERIFY(!QFile::exists(path));
    }

    // The store holds the template as it was when Save was pressed, whatever is done while the save runs.
    void changesWhileSavingStayUnsaved_data()
    {
        QTest::addColumn<bool>("typeMore");
        QTest::newRow("undone while its save runs") << false;
        QTest::newRow("typed into while its save runs, then undone") << true;
    }

    void changesWhileSavingStayUnsaved()
    {
        QFETCH(bool, typeMore);
        m_widget = createWidget();
        open(QStringLiteral("Hood"));
        typeDescription(QStringLiteral("Sealer"));
        // A second change, so the undo made during the save takes back the checkbox while the
        // description edit remains.
        m_widget->findChild<QCheckBox*>(QStringLiteral("enableRepeatCheckBox"))->click();
        // A save ends with one of these two signals, depending on whether the template changed
        // while it ran; together they must fire once.
        QSignalSpy storedAsShown(treeOf(m_widget), &DirEntryTreeModel::sgObjectStored);
        QSignalSpy storedWhileChanged(treeOf(m_widget), &DirEntryTreeModel::sgStoredWhileChanged);
        QSignalSpy busy(m_widget, &PellamWidget::sgBusy);
        m_widget->findChild<DirEntryBrowserWidget*>()->actionSave()->trigger();
        if (typeMore)
            typeDescription(QStringLiteral("Sealer and primer"));
        else
            m_widget->undoAction()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(storedAsShown.count() + storedWhileChanged.count(), 1, kWaitMs);
        // The last sgBusy reports that the widget is no longer busy.
        QCOMPARE(busy.last().first().toBool(), false);
        // The shown template differs from the stored one, so the node stays modified.
        QVERIFY(nodeNamed(m_widget, "Hood")->isModified());
        // Undoes every step, including those made before the save, back to "Primer".
        while (m_widget->undoAction()->isEnabled())
            m_widget->undoAction()->trigger();

        QCOMPARE(descriptionOf(m_widget->model()->jobTemplate()), QStringLiteral("Primer"));
        // The store keeps the description as it was when Save was pressed.
        QCOMPARE(descriptionOf(std::dynamic_pointer_cast<NamedObject>(m_store->fetch(QCJobTemplate::typeId(), m_hood->id()))),
                 QStringLiteral("Sealer"));
        QVERIFY(nodeNamed(m_widget, "Hood")->isModified());
        // Since the shown "Primer" differs from the stored "Sealer", the autosave writes a copy
        // again.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(RecoveryFolder().fileFor(m_store->model().defaultStorePath(), m_hood->id())),
                                 kWaitMs);
    }

    void offerAtStartRecoversEveryKindOfCopy_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("SQLite store") << false;
        QTest::newRow("PostgreSQL store") << true;
    }

    void offerAtStartRecoversEveryKindOfCopy()
    {
        QFETCH(bool, server);
        if (server && !TestPostgresServer::shared())
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL test server: ") + TestPostgresServer::skipReason()));
        TempStore::setBackend(server ? TempStore::Backend::Postgres : TempStore::Backend::Sqlite);
        // The guard restores the SQLite backend even when a check ends the row early, so later
        // rows and tests use SQLite.
        const auto sqliteAgain = qScopeGuard([] { TempStore::setBackend(TempStore::Backend::Sqlite); });
        // Replaces init()'s store with one on the chosen backend; m_hood belongs to the old store
        // and is not used here.
        m_store = std::make_unique<TempStore>();
        const QString storeId = m_store->model().defaultStorePath();
        const std::string bodyId = m_store->createFolder(QCJobTemplate::typeId(), "Body");
        QVERIFY(!bodyId.empty());
        const auto hood = storedTemplate(*m_store, "Hood", bodyId);
        const auto door = storedTemplate(*m_store, "Door", std::string());
        const auto roof = storedTemplate(*m_store, "Roof", std::string());
        QVERIFY(hood && door && roof);
        writeCopy(storeId, hood, QStringLiteral("Hood recovered"), bodyId);
        writeCopy(storeId, door, QStringLiteral("Door recovered"));
        writeCopy(storeId, roof, QStringLiteral("Roof discarded"));
        // Saved elsewhere after the copy was taken.
        door->setDescription("Door stored later");
        QVERIFY(m_store->save(door));
        // Trunk is never stored, so its copy holds a template that the store lacks.
        auto trunk = std::make_shared<QCJobTemplate>();
        trunk->setName("Trunk");
        writeCopy(storeId, trunk, QStringLiteral("Trunk recovered"), bodyId);
        // A copy for another store path, next to a file that does not decode.
        writeCopy(QStringLiteral("/elsewhere/store.sqlite"), trunk, QStringLiteral("Not ours"));
        QVERIFY(writeFile(RecoveryFolder().path() + QStringLiteral("/damaged.qcrecovery"), "not a recovery copy"));

        m_widget = createWidget();
        offerAnswering(Choice::Recover, QStringLiteral("Roof"));
        // The test expects Hood, Door, Roof and Trunk to be offered, three problems to be reported
        // and two files to be set aside.
        QCOMPARE(int(m_offered.size()), 4);
        QCOMPARE(m_problems.size(), 3);
        QCOMPARE(QDir(RecoveryFolder().setAsidePath()).entryList(QDir::Files).size(), 2);
        // Undo cannot unmark a recovered template.
        open(QStringLiteral("Hood"));
        typeDescription(QStringLiteral("More"));
        // Undo runs back to the start of the history, yet Hood keeps its recovered description.
        while (m_widget->undoAction()->isEnabled())
            m_widget->undoAction()->trigger();
        QCOMPARE(descriptionOf(nodeNamed(m_widget, "Hood")->object()), QStringLiteral("Hood recovered"));
        // Roof was answered with Discard, so it stays as stored.
        QVERIFY(!nodeNamed(m_widget, "Roof")->isModified());
        for (const QString& name : {QStringLiteral("Hood"), QStringLiteral("Trunk"), QStringLiteral("Door (recovered)")}) {
            QVERIFY2(nodeNamed(m_widget, name) && nodeNamed(m_widget, name)->isModified(), qPrintable(name));
            // Hood and Trunk sit one level down in Body; the conflicting Door copy comes back
            // beside it at the top level.
            QCOMPARE(treeOf(m_widget)->pathOf(nodeNamed(m_widget, name)).size(), size_t(name == "Door (recovered)" ? 0 : 1));
        }

        // Save on close stores every modified template.
        ModalAnswer::clickInNextMessageBox(QMessageBox::Save);
        QVERIFY(m_widget->mayClose());
        QStringList stored;
        for (const auto& jobTemplate : m_store->fetchAll<QCJobTemplate>())
            stored << QString::fromStdString(jobTemplate->name()) + ": " + descriptionOf(jobTemplate);
        stored.sort();
        // Door keeps its later description, and the copy is stored as a separate template; Roof
        // keeps "Primer".
        QCOMPARE(stored, (QStringList{"Door (recovered): Door recovered", "Door: Door stored later",
                                      "Hood: Hood recovered", "Roof: Primer", "Trunk: Trunk recovered"}));
        // Polled, since the copies may be removed after mayClose() returns.
        QTRY_COMPARE_WITH_TIMEOUT(copiesLeft(), QStringList(), kWaitMs);
    }

    void copyLeftForLaterSurvivesEditsAndAnotherCrash()
    {
        const QString storeId = m_store->model().defaultStorePath();
        writeCopy(storeId, m_hood, QStringLiteral("First crash"));
        m_widget = createWidget();
        // Later leaves the copy in the folder.
        offerAnswering(Choice::Later);
        open(QStringLiteral("Hood"));
        typeDescription(QStringLiteral("Edited since"));
        // The copy left for later plus the one autosaved from the new edit.
        QTRY_COMPARE_WITH_TIMEOUT(copiesLeft().size(), 2, kWaitMs);
        ModalAnswer::clickInNextMessageBox(QMessageBox::Discard);
        QVERIFY(m_widget->mayClose());
        // Discard removes only this session's copy; the one left for later stays.
        QTRY_COMPARE_WITH_TIMEOUT(copiesLeft().size(), 1, kWaitMs);
        delete m_widget;

        // A second copy of the same template, written next to the one left for later; both are
        // offered.
        writeCopy(storeId, m_hood, QStringLiteral("Second crash"));
        m_widget = createWidget();
        offerAnswering(Choice::Recover);
        QCOMPARE(int(m_offered.size()), 2);
        // One copy is recovered into Hood and the other as a new template; sorting keeps the check
        // from depending on which copy went where.
        QVERIFY(nodeNamed(m_widget, "Hood (recovered)"));
        QStringList recovered{descriptionOf(nodeNamed(m_widget, "Hood")->object()),
                              descriptionOf(nodeNamed(m_widget, "Hood (recovered)")->object())};
        recovered.sort();
        QCOMPARE(recovered, (QStringList{"First crash", "Second crash"}));
        ModalAnswer::clickInNextMessageBox(QMessageBox::Save);
        QVERIFY(m_widget->mayClose());
        // Hood and its recovered twin.
        QCOMPARE(m_store->fetchAll<QCJobTemplate>().size(), size_t(2));
        QTRY_COMPARE_WITH_TIMEOUT(copiesLeft(), QStringList(), kWaitMs);
    }

    void killedEditorsWorkComesBack()
    {
        const QString storePath = m_store->path();
        // Closed while the child process uses the same store file, and reopened after the kill.
        m_store->close();

        const QDir plugins(QStringLiteral(PLUGIN_DIR));
        const QStringList pluginFiles = plugins.entryList({QStringLiteral("*pellam*")}, QDir::Files);
        QCOMPARE(pluginFiles.size(), 1);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        // The offscreen platform lets the child show its window without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        // Arguments in the order recovery_child expects.
        child.start(QStringLiteral(CHILD_PATH),
                    {plugins.filePath(pluginFiles.first()), storePath, m_home.filePath(QStringLiteral("settings")),
                     QCoreApplication::applicationName(), QString::fromStdString(m_hood->id()),
                     QStringLiteral("Sealer after the crash")});
        QDeadlineTimer deadline(60000);
        // Waits until a whole line arrives, the child exits or 60 seconds pass; each wait is at
        // least 1 ms.
        while (!child.canReadLine() && child.state() != QProcess::NotRunning && !deadline.hasExpired())
            child.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        const QByteArray line = child.readLine().trimmed();
        // Killing the child stands for the crash, so the child never gets to remove its copy.
        child.kill();
        child.waitForFinished(5000);
        // On failure, stderr carries the reason the child printed.
        QVERIFY2(line == "ready", child.readAllStandardError().constData());
        QCOMPARE(copiesLeft().size(), 1);

        m_store->reopen();
        // A full PellamAppWidget, not createWidget()'s PellamWidget, so createContent() shows the
        // real recovery dialog at start.
        PellamAppWidget tab(nullptr, SettingsManager::instance().getGeneralSettings(), m_store->model(), m_host.get());
        // Enter takes the dialog's default, which must recover every copy.
        ModalAnswer::actOnNextModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Return); });
        // createContent() opens the dialog, which the queued Return answers.
        tab.createContent();
        QTRY_VERIFY_WITH_TIMEOUT(nodeNamed(&tab, "Hood") && nodeNamed(&tab, "Hood")->isModified(), kWaitMs);

        const auto recovered = std::dynamic_pointer_cast<QCJobTemplate>(nodeNamed(&tab, "Hood")->object());
        QCOMPARE(QString::fromStdString(recovered->description()), QStringLiteral("Sealer after the crash"));
        // Both of the child's edits come back: the typed description and the cleared standards.
        QVERIFY(recovered->standards().empty());
    }

private:
    PellamWidget* createWidget()
    {
        auto* widget = new PellamWidget(nullptr, SettingsManager::instance().getGeneralSettings(), m_store->model(),
                                        m_host.get());
        // The short delay makes copies appear within milliseconds of an edit.
        widget->autosave().setDelay(kShortDelayMs);
        widget->resize(1200, 700);
        m_host->resize(widget->size());
        m_host->show();
        return widget;
    }

    void open(const QString& name)
    {
        auto* browser = m_widget->findChild<DirEntryBrowserWidget*>();
        QTRY_VERIFY_WITH_TIMEOUT(nodeNamed(m_widget, name), kWaitMs);
        // After the node exists, showNode() opens it, then the wait holds until the editor's
        // template is that node's object.
        browser->showNode(nodeNamed(m_widget, name));
        QTRY_VERIFY_WITH_TIMEOUT(m_widget->model()->jobTemplate()
                                     && m_widget->model()->jobTemplate() == nodeNamed(m_widget, name)->object(),
                                 kWaitMs);
    }

    // Offers the folder's copies, answering choice for each but Discard for the template named discarded; the
    // offer's items and problems are kept.
    void offerAnswering(Choice choice, const QString& discarded = QString())
    {
        // The ask callback replaces the dialog, stores what it was given for the test's checks and
        // answers each item.
        m_widget->recoveryOffer()->setAsk(
            [=](QWidget*, const std::vector<RecoveryDialog::Item>& items, const QStringList& problems) {
                m_offered = items;
                m_problems = problems;
                std::vector<Choice> choices;
                for (const RecoveryDialog::Item& item : items)
                    choices.push_back(item.name == discarded ? Choice::Discard : choice);
                return choices;
            });
        // The spy is attached before offerRecovery() so it records the sgDone that the wait
        // expects.
        QSignalSpy done(m_widget->recoveryOffer(), &RecoveryOffer::sgDone);
        m_widget->offerRecovery();
        QVERIFY(done.wait(kWaitMs));
    }

    void typeDescription(const QString& text)
    {
        auto* edit = m_widget->findChild<QLineEdit*>(QStringLiteral("descriptionEdit"));
        edit->setFocus();
        // With the whole text selected, typing replaces the old description.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    QTemporaryDir m_home;
    std::unique_ptr<TempStore> m_store;
    std::shared_ptr<QCJobTemplate> m_hood; // stored at the top level, described "Primer", with one standard
    std::unique_ptr<QWidget> m_host;
    PellamWidget* m_widget = nullptr;
    // Filled by offerAnswering()'s callback with the items and problems of the last offer.
    std::vector<RecoveryDialog::Item> m_offered;
    QStringList m_problems;
};

QC_TEST_MAIN(tst_CrashRecovery)

#include "tst_crashrecovery.moc"
