/*
 * Tests the measurement configuration dialog on its own, against a temporary store that init fills
 * with "Alpha" and "Beta" after clearing QSettings, so no splitter state carries over from one
 * test to the next. openDialog builds each dialog at 1000×600. The tests then drive its folder
 * browser: selecting nodes, or creating, renaming and deleting entries through FolderCommands
 * while a ScriptedAsker answers the prompts. They check the OK button, the shown name and what the
 * store holds. store() records entry and object ids by name, so a test can delete an entry behind
 * the dialog's back or check the ids a load asks for.
 */
#include "tests/common/TestMain.h"
#include "tests/common/ModalAnswer.h"
#include "tests/common/RecordingDispatcher.h"
#include "tests/common/ScriptedAsker.h"
#include "tests/common/TempStore.h"
#include "tests/common/TreeNodes.h"

#include "host/client/GeneralSettings.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/Property.h"
#include "host/store/DeleteDirItems.h"
#include "host/store/GetMarloObjects.h"
#include "host/store/UpdateObjectResponse.h"
#include "host/domain/DirEntry.h"
#include "host/domain/Header.h"
#include "host/widgets/DirEntryBrowserWidget.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "host/widgets/FolderBrowserWidget.h"
#include "host/widgets/FolderCommands.h"
#include "measurement/MeasurementConfigurationDialog.h"
#include "common/PellamSettingsKeys.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>

using namespace vemi;
using Node = BaseObjectTreeModel::Node;

namespace {

// Clicks OK in the next message box that opens above a modal dialog already
// running (ModalAnswer would find that dialog first); fails after 5 s.
void clickOkInNextMessageBoxAbove(QString* text)
{
    // Polls every 10 ms from a timer parented to qApp, so it keeps running inside the modal
    // dialog's event loop while exec blocks the test.
    auto* timer = new QTimer(qApp);
    // Shared, so every call of the lambda measures against the same start.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, text]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box && clock->elapsed() < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        if (!box) {
            // After 5 s without a box, the running modal is closed so its exec returns and the
            // failure is reported instead of hanging.
            QApplication::activeModalWidget()->close();
            QTest::qFail("no message box appeared within 5 seconds", __FILE__, __LINE__);
            return;
        }
        *text = box->windowTitle() + ": " + box->text();
        box->button(QMessageBox::Ok)->click();
    });
    timer->start(10);
}

} // namespace

class tst_MeasurementConfigurationDialog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QSettings().clear();
        m_store = std::make_unique<TempStore>();
        store("Alpha", "simcolorsphere");
        store("Beta", "simcolor45");
    }

    void cleanup()
    {
        m_dialog.reset();
        m_store.reset();
    }

    void splitterDefaultsAndPersistence_data()
    {
        QTest::addColumn<int>("closeWith"); // a QDialogButtonBox::StandardButton
        QTest::newRow("OK") << int(QDialogButtonBox::Ok);
        QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel);
    }

    void splitterDefaultsAndPersistence()
    {
        QFETCH(int, closeWith);
        m_dialog = openDialog();
        // Shown and exposed, so the splitter has laid out real sizes before they are read.
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        // Without a stored state the panes start at 200 and 600 (the browser at
        // least as wide as its names need) and then share the dialog's width.
        const QList<int> initial = m_dialog->splitter()->sizes();
        const int width = initial.at(0) + initial.at(1);
        const double browser = qMax(200, m_dialog->folderBrowser()->minimumSizeHint().width());
        // For example, with a width of 990 and a browser hint below 200, expected is qRound(990 ×
        // 200 / 800) = 248; up to 2 pixels of difference is allowed.
        const int expected = qRound(width * browser / (browser + 600));
        QVERIFY2(qAbs(initial.at(0) - expected) <= 2, qPrintable(QStringLiteral("%1 of %2").arg(initial.at(0)).arg(width)));
        m_dialog->hide();

        // The user drags the splitter, then closes the dialog.
        QList<int> dragged;
        ModalAnswer::actOnNextModal([&dragged, closeWith](QWidget* modal) {
            auto* dialog = static_cast<MeasurementConfigurationDialog*>(modal);
            // dragged records the sizes the splitter actually took, which may differ from the ones
            // requested.
            dialog->splitter()->setSizes({560, 400});
            dragged = dialog->splitter()->sizes();
            auto* button = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::StandardButton(closeWith));
            // OK is enabled by hand because nothing is selected, so both rows can close through
            // their button.
            button->setEnabled(true);
            button->click();
        });
        m_dialog->exec();
        m_dialog.reset();
        // The state must be saved whichever button closed the dialog.
        QVERIFY(QSettings().contains(PellamKeys::DialogSplitterState));
        // Makes sure the drag really moved the divider, so the reopen check cannot pass on the
        // default sizes.
        QVERIFY(dragged.first() > initial.at(0) + 50);

        m_dialog = openDialog();
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        QCOMPARE(m_dialog->splitter()->sizes(), dragged);
    }

    void twoSelectedShowTheFirst()
    {
        m_dialog = openDialog();
        QTRY_VERIFY(node("Beta"));
        QVERIFY(!okButton()->isEnabled());
        // Both are selected in one ClearAndSelect, Beta first.
        select({"Beta", "Alpha"});
        QTRY_VERIFY(okButton()->isEnabled());
        // Beta was selected first.
        QCOMPARE(m_dialog->measurementConfiguration()->name(), std::string("Beta"));
        QCOMPARE(m_dialog->measurementConfiguration()->instrumentModel(), std::string("simcolor45"));
        // A cleared selection disables OK but keeps what is shown.
        m_dialog->folderBrowser()->browser()->treeView()->clearSelection();
        QTRY_VERIFY(!okButton()->isEnabled());
        QCOMPARE(shownName(), QStringLiteral("Beta"));

        // The load names the type it reads, besides the ids (both objects are loaded in the tree by now).
        auto recorder = std::make_shared<RecordingDispatcher>();
        m_store->model().setCommandDispatcher("", recorder);
        select({"Alpha"});
        // Exactly one load must be sent for the newly selected entry.
        QTRY_COMPARE(recorder->commandsOf<GetMarloObjects>().size(), size_t(1));
        const auto load = recorder->commandsOf<GetMarloObjects>().front();
        QCOMPARE(load->type(), MeasurementConfiguration::typeId());
        QCOMPARE(load->ids(), std::vector<std::string>{m_objectIds["Alpha"]});
    }

    void newConfigurationsGetNumberedNames()
    {
        m_dialog = openDialog();
        QTRY_VERIFY(node("Beta"));
        QToolButton* create = m_dialog->folderBrowser()->createButton();
        QCOMPARE(create->toolTip(), QStringLiteral("Create New Measurement Configuration"));

        // The second New gets " 2" because the first name is already taken.
        for (const QString& name : {QStringLiteral("Measurement Configuration"), QStringLiteral("Measurement Configuration 2")}) {
            // The OK state from before New is kept until the store has the new entry.
            const bool okBefore = okButton()->isEnabled();
            create->click();
            // Shown and editable before the store has it; OK waits for the store.
            QCOMPARE(shownName(), name);
            QCOMPARE(okButton()->isEnabled(), okBefore);
            QTRY_VERIFY(node(name) && !node(name)->isModified());
            QTRY_COMPARE(shownName(), name);
            QTRY_VERIFY(okButton()->isEnabled());
        }
        // Stored, so that the next dialog lists them.
        const std::string id = m_dialog->measurementConfiguration()->id();
        const auto stored = m_store->fetch(MeasurementConfiguration::typeId(), id);
        QVERIFY(stored);
        QCOMPARE(stored->header()->name(), std::string("Measurement Configuration 2"));
    }

    void changedEntry_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shownName"); // empty: nothing shown, OK disabled
        QTest::newRow("the entry shown takes its new name") << "rename" << "Beta" << "Beta Renamed";
        QTest::newRow("another entry renamed leaves the shown name alone") << "rename" << "Alpha" << "Beta";
        QTest::newRow("the entry shown deleted leaves nothing to choose") << "delete" << "Beta" << "";
        QTest::newRow("another entry deleted leaves the shown one") << "delete" << "Alpha" << "Beta";
    }

    void changedEntry()
    {
        QFETCH(QString, change);
        QFETCH(QString, entry);
        QFETCH(QString, shownName);
        m_dialog = openDialog();
        QTRY_VERIFY(node("Beta"));
        select({"Beta"});
        QTRY_VERIFY(okButton()->isEnabled());
        int changed = 0;
        connect(treeModel(), &DirEntryTreeModel::sgItemChanged, this, [&changed]() { ++changed; });
        ScriptedAsker asker;
        FolderCommands* commands = m_dialog->folderBrowser()->browser()->folderCommands();
        commands->setAsker(&asker);
        if (change == "rename") {
            asker.scriptText(entry + " Renamed");
            commands->rename(node(entry));
            QTRY_COMPARE(changed, 1);
        } else {
            asker.scriptConfirm(true);
            commands->remove({node(entry)});
            // The question comes once the tree is read again from the store.
            QTRY_COMPARE(asker.asked().size(), 1);
            QTRY_VERIFY(!node(entry));
            QTest::qWait(20); // the dialog looks at the tree once the removal is over
            // The delete question must tell the user that templates keep their own copy.
            QVERIFY2(asker.asked().front().contains("Job Templates that use it keep their own copy."),
                     qPrintable(asker.asked().front()));
        }
        commands->setAsker(nullptr);
        QCOMPARE(this->shownName(), shownName);
        QCOMPARE(okButton()->isEnabled(), !shownName.isEmpty());
        // With nothing shown, the description field is disabled as well.
        QCOMPARE(m_dialog->findChild<QLineEdit*>("descLineEdit")->isEnabled(), !shownName.isEmpty());
    }

    // An entry deleted elsewhere cannot be loaded: the tree model reports it,
    // and the dialog closes after the message without a choice.
    void treeErrorClosesWithMinusOne()
    {
        m_dialog = openDialog();
        QTRY_VERIFY(node("Beta"));
        // Deleted in the store directly, so the dialog's tree still lists "Beta".
        QVERIFY(!m_store->run(std::make_shared<DeleteDirItems>(std::vector<std::string>{},
                                                                std::vector<std::string>{m_entryIds["Beta"]}))
                     .error);
        QString message;
        // Runs once exec has started: selecting "Beta" starts the load that fails, and the error
        // box opens above the dialog.
        ModalAnswer::actOnNextModal([this, &message](QWidget*) {
            select({"Beta"});
            clickOkInNextMessageBoxAbove(&message);
        });
        // The error closes the dialog with -1, which is neither Accepted nor Rejected.
        QCOMPARE(m_dialog->exec(), -1);
        QVERIFY2(message.startsWith("Error Occurred: Cannot open \"Beta\""), qPrintable(message));
        QVERIFY(!okButton()->isEnabled());
    }

private:
    std::unique_ptr<MeasurementConfigurationDialog> openDialog()
    {
        auto dialog = std::make_unique<MeasurementConfigurationDialog>(
            m_store->model(), std::make_shared<GeneralSettings>(std::vector<std::string>{""}, "D65", "10"));
        dialog->resize(1000, 600);
        return dialog;
    }

    DirEntryTreeModel* treeModel() const { return m_dialog->folderBrowser()->browser()->treeModel(); }
    QPushButton* okButton() const
    {
        return m_dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
    }
    Node* node(const QString& name) const { return nodeNamed(*treeModel(), name); }

    // The name of the configuration the dialog would return; empty for none.
    QString shownName() const
    {
        const auto shown = m_dialog->measurementConfiguration();
        return shown ? QString::fromStdString(shown->name()) : QString();
    }
    void select(const QStringList& names)
    {
        QItemSelection selection;
        // QVERIFY2 returns from this helper on the first name not found, and no selection is made.
        for (const QString& name : names) {
            Node* found = node(name);
            QVERIFY2(found, qPrintable(name));
            const QModelIndex index = treeModel()->indexFromNode(found);
            selection.select(index, index);
        }
        // ClearAndSelect replaces any earlier selection with exactly these nodes.
        m_dialog->folderBrowser()->browser()->treeView()->selectionModel()->select(selection,
                                                                                 QItemSelectionModel::ClearAndSelect);
    }

    void store(const std::string& name, const std::string& model)
    {
        auto configuration = std::make_shared<MeasurementConfiguration>();
        configuration->setName(name);
        configuration->setInstrumentModel(model);
        const std::string topLevel;
        const auto answer = std::dynamic_pointer_cast<UpdateObjectResponse>(m_store->save(configuration, &topLevel));
        // A save that returns no entry response records an empty entry id.
        m_entryIds[name] = answer && answer->entry() ? answer->entry()->id() : std::string();
        m_objectIds[name] = configuration->id();
    }

    std::unique_ptr<TempStore> m_store;
    std::unique_ptr<MeasurementConfigurationDialog> m_dialog;
    std::map<std::string, std::string> m_entryIds; // by name
    std::map<std::string, std::string> m_objectIds; // by name
};

QC_TEST_MAIN(tst_MeasurementConfigurationDialog)
#include "tst_measurementconfigurationdialog.moc"
