/*
 * Tests the measurement configuration dialog as the job template editor opens it, and the
 * configuration widget on its own. Before each test, init saves "Sphere D65" into the fixture
 * store, opens a "Door" template and builds a standalone widget. Modal dialogs are driven by
 * callbacks that ModalAnswer queues before the click that opens them. Where no modal is expected,
 * UnexpectedModals collects the titles of any that appear, and the test compares them with an
 * empty list. Tree-based checks go through selectStored, which waits for the browser's tree to
 * fill from the store before it selects anything.
 */
#include "tests/common/TestMain.h"
#include "tests/common/ModalAnswer.h"
#include "tests/common/PropertyFixtures.h"
#include "tests/common/ScriptedAsker.h"
#include "tests/common/TemplateEditorFixture.h"
#include "tests/common/TreeNodes.h"
#include "tests/common/UnexpectedModals.h"

#include "host/domain/Header.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/Property.h"
#include "host/widgets/DirEntryBrowserWidget.h"
#include "host/widgets/FolderBrowserWidget.h"
#include "host/widgets/FolderCommands.h"
#include "host/widgets/MeasurementConditionsWidget.h"
#include "measurement/MeasurementConfigurationDialog.h"
#include "measurement/MeasurementConfigurationWidget.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include <optional>

using namespace vemi;

namespace {

// Flattens a configuration's properties into "key=value" strings in their stored order, so written
// settings can be compared with a QStringList from the data table.
QStringList propertyTexts(const MeasurementConfiguration& configuration)
{
    QStringList texts;
    for (const auto& property : configuration.properties())
        texts << QString::fromStdString(property->key() + "=" + property->value());
    return texts;
}

// Builds an unsaved configuration named "Stored". section splits at the first '=' only, so
// "Aperture=6 mm" gives key "Aperture" and value "6 mm", and a text without '=' gives an empty
// value.
std::shared_ptr<MeasurementConfiguration> configuration(const QString& model, const QStringList& properties)
{
    auto result = std::make_shared<MeasurementConfiguration>();
    result->setName("Stored");
    result->setInstrumentModel(model.toStdString());
    std::vector<std::shared_ptr<Property>> list;
    for (const QString& text : properties)
        list.push_back(std::make_shared<Property>(text.section('=', 0, 0).toStdString(),
                                                  text.section('=', 1).toStdString()));
    result->setProperties(list);
    return result;
}

// Selects the stored entry of that name in the dialog's browser; its OK button once that is enabled, or null.
QPushButton* selectStored(MeasurementConfigurationDialog* dialog, const QString& name = QStringLiteral("Sphere D65"))
{
    DirEntryTreeModel* tree = dialog->folderBrowser()->browser()->treeModel();
    // The tree fills from the store after the dialog is built, so the entry is awaited for up to 5
    // s; on timeout null is returned and the caller's QVERIFY fails.
    if (!QTest::qWaitFor([tree, name] { return nodeNamed(*tree, name) != nullptr; }, 5000))
        return nullptr;
    // Making the entry current is what makes the dialog load and show it; OK is enabled only once
    // that load is done, hence the second wait.
    dialog->folderBrowser()->browser()->treeView()->setCurrentIndex(tree->indexFromNode(nodeNamed(*tree, name)));
    QPushButton* ok = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
    return QTest::qWaitFor([ok] { return ok->isEnabled(); }, 5000) ? ok : nullptr;
}

} // namespace

class tst_MeasurementConfiguration : public QObject, TemplateEditorFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        setUp();
        // Saved before any dialog opens, so every dialog's browser lists "Sphere D65"; its id is
        // what the refused-store test expects the template to keep.
        m_stored = PropertyFixtures::named<MeasurementConfiguration>("Sphere D65");
        m_stored->setInstrumentModel("simcolorsphere");
        save(m_stored);
        open(PropertyFixtures::named<QCJobTemplate>("Door"));
        // Built outside the template editor on user defaults D50 and 2, which the widget test
        // reads back as "Illuminant=D50" and "Observer=2" in the written settings.
        m_configWidget = std::make_unique<MeasurementConfigurationWidget>(
            std::make_shared<GeneralSettings>(std::vector<std::string>{""}, "D50", "2"));
    }

    void cleanup() { tearDown(); }

    // The store refuses the write: the box names the store's reason, and the template keeps the configuration it took.
    void refusedStoreIsReportedAndTheChoiceKept()
    {
        // The widget and model are released before the store is reopened read-only; both are then
        // rebuilt on the reopened store, so the editor writes into a store that refuses writes.
        m_widget.reset();
        m_model.reset();
        m_store->reopenReadOnly();
        m_model = std::make_shared<QCJobTemplateModel>(m_store->model());
        makeEditor();
        // An empty template, so any configuration it holds afterwards came from the dialog.
        open(std::make_shared<QCJobTemplate>());

        chooseInDialog("Edited");
        QString shown;
        // Queued only after the dialog has closed, because the refusal comes from the store write
        // that follows OK; QTRY waits until the box has been answered.
        ModalAnswer::clickInNextMessageBox(QMessageBox::Ok, &shown);
        QTRY_VERIFY(!shown.isEmpty());

        QVERIFY2(shown.startsWith("Unable to save: ") && shown.contains("read-only"), qPrintable(shown));
        // The failed write must not undo the choice: the template still points at the stored
        // configuration's id.
        QCOMPARE(m_model->jobTemplate()->measurementConfiguration()->id(), m_stored->id());
    }

    void renameThenEditKeepsBoth_data()
    {
        // false selects "Sphere D65"; true presses New, which first waits for the tree's single
        // stored entry.
        QTest::addColumn<bool>("createNew");
        QTest::newRow("a stored configuration") << false;
        QTest::newRow("a configuration made with New") << true;
    }

    // The rename stores a new revision; later edits in the same dialog must be stored over it, not refused.
    void renameThenEditKeepsBoth()
    {
        QFETCH(bool, createNew);
        ModalAnswer::actOnNextModal([createNew](QWidget* modal) {
            auto* dialog = qobject_cast<MeasurementConfigurationDialog*>(modal);
            QVERIFY(dialog);
            DirEntryBrowserWidget* browser = dialog->folderBrowser()->browser();
            QPushButton* ok = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
            if (createNew) {
                // Waiting for the tree to hold its one entry keeps New from being pressed before
                // the tree has loaded.
                QTRY_COMPARE(browser->treeModel()->rowCount(), 1);
                dialog->folderBrowser()->createButton()->click();
            } else {
                QVERIFY(selectStored(dialog));
            }
            QTRY_VERIFY(ok->isEnabled());
            // The asker lives on this lambda's stack, so it answers the rename prompt with
            // "Renamed" and is detached before the lambda returns.
            ScriptedAsker asker;
            asker.scriptText(QStringLiteral("Renamed"));
            browser->folderCommands()->setAsker(&asker);
            browser->folderCommands()->rename(browser->treeModel()->nodeFromIndex(browser->treeView()->currentIndex()));
            browser->folderCommands()->setAsker(nullptr);
            // The new name reaches the shown configuration only after the store has answered,
            // hence QTRY.
            QTRY_COMPARE(dialog->measurementConfiguration()->name(), std::string("Renamed"));

            // This edit is what must be stored over the revision that the rename created.
            dialog->findChild<QLineEdit*>("descLineEdit")->setText(QStringLiteral("After the rename"));
            ok->click();
        });
        click("addMeasurementConfigurationButton");
        // Created after the dialog has closed, to catch any refusal box that opens while the edit
        // is written.
        UnexpectedModals refusals;

        const auto chosen = m_model->jobTemplate()->measurementConfiguration();
        QVERIFY(chosen);
        QCOMPARE(chosen->name(), std::string("Renamed"));
        // The whole choice must raise exactly one modification.
        QCOMPARE(m_modified->count(), 1);
        QVERIFY(!child<QLabel>("needMeasureConfigNotice")->isVisibleTo(m_widget.get()));
        // Looks the chosen id up in the store on every call; a missing object yields an empty
        // configuration, so the comparison fails instead of dereferencing null.
        const auto stored = [this, &chosen] {
            auto found = std::static_pointer_cast<MeasurementConfiguration>(
                m_store->fetch(MeasurementConfiguration::typeId(), chosen->id()));
            return found ? found : std::make_shared<MeasurementConfiguration>();
        };
        // The write is asynchronous, so the stored description is awaited for up to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(stored()->header()->description(), std::string("After the rename"), 10000);
        QCOMPARE(refusals.titles(), QStringList());
        QCOMPARE(stored()->name(), std::string("Renamed"));
    }

    void changedEntry_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shownName"); // empty: nothing shown, OK disabled
        QTest::newRow("another entry renamed leaves the shown name alone") << "rename" << "Other" << "Sphere D65";
        QTest::newRow("the entry shown deleted leaves nothing to choose") << "delete" << "Sphere D65" << "";
        QTest::newRow("another entry deleted leaves the shown one") << "delete" << "Other" << "Sphere D65";
    }

    void changedEntry()
    {
        QFETCH(QString, change);
        QFETCH(QString, entry);
        QFETCH(QString, shownName);
        // A second entry, so the tests can rename or delete an entry other than the one shown.
        save(PropertyFixtures::named<MeasurementConfiguration>("Other"));
        MeasurementConfigurationDialog dialog(
            m_store->model(), std::make_shared<GeneralSettings>(std::vector<std::string>{""}, "D65", "10"));
        QPushButton* ok = selectStored(&dialog);
        QVERIFY(ok);
        DirEntryBrowserWidget* browser = dialog.folderBrowser()->browser();
        BaseObjectTreeModel::Node* node = nodeNamed(*browser->treeModel(), entry);
        int changed = 0;
        // Counts sgItemChanged, so the rename case waits until the tree reports the renamed item.
        connect(browser->treeModel(), &DirEntryTreeModel::sgItemChanged, this, [&changed]() { ++changed; });
        ScriptedAsker asker;
        browser->folderCommands()->setAsker(&asker);
        if (change == "rename") {
            asker.scriptText(entry + " Renamed");
            browser->folderCommands()->rename(node);
            QTRY_COMPARE(changed, 1);
        } else {
            // Answers the delete confirmation with yes.
            asker.scriptConfirm(true);
            browser->folderCommands()->remove({node});
            // The question comes once the tree is read again from the store.
            QTRY_COMPARE(asker.asked().size(), 1);
            QTRY_VERIFY(!nodeNamed(*browser->treeModel(), entry));
            QTest::qWait(20); // the dialog looks at the tree once the removal is over
        }
        browser->folderCommands()->setAsker(nullptr);
        const auto shown = dialog.measurementConfiguration();
        // The dialog returns null when nothing is shown; that is mapped to an empty name to match
        // the table's empty column.
        QCOMPARE(shown ? QString::fromStdString(shown->name()) : QString(), shownName);
        QCOMPARE(ok->isEnabled(), !shownName.isEmpty());
    }

    void editsAreNotDroppedUnasked_data()
    {
        QTest::addColumn<QString>("typed"); // empty: nothing typed, nothing asked
        QTest::addColumn<bool>("viaNew");   // New instead of selecting "Other"
        QTest::addColumn<int>("answer");    // 0: Return, the question's default
        QTest::addColumn<QString>("shownName");
        QTest::newRow("no edits: the other one is shown unasked") << "" << false << 0 << "Other";
        QTest::newRow("Return keeps the edited configuration shown") << "Edited" << false << 0 << "Sphere D65";
        QTest::newRow("Discard shows the other one") << "Edited" << false << int(QMessageBox::Discard) << "Other";
        QTest::newRow("New asks too") << "Edited" << true << 0 << "Sphere D65";
    }

    // The dialog stores only the configuration chosen: showing another one asks first.
    void editsAreNotDroppedUnasked()
    {
        QFETCH(QString, typed);
        QFETCH(bool, viaNew);
        QFETCH(int, answer);
        QFETCH(QString, shownName);
        save(PropertyFixtures::named<MeasurementConfiguration>("Other"));
        // No general settings are passed, because these rows check only names and descriptions.
        MeasurementConfigurationDialog dialog(m_store->model(), nullptr);
        QVERIFY(selectStored(&dialog));
        auto* description = dialog.findChild<QLineEdit*>("descLineEdit");
        description->setText(typed);
        QString question;
        // optional, so the watch for unexpected modals exists only when nothing was typed; with an
        // edit, the question is expected and answered by ModalAnswer instead.
        std::optional<UnexpectedModals> unexpected;
        if (typed.isEmpty()) {
            unexpected.emplace();
        } else {
            // An answer of 0 presses Return for the question's default button; otherwise that
            // standard button is clicked. A modal that is not a message box is recorded as "not a
            // question", so the comparison shows it.
            ModalAnswer::actOnNextModal([&question, answer](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                question = box ? box->text() : QStringLiteral("not a question");
                if (box && answer)
                    box->button(QMessageBox::StandardButton(answer))->click();
                else
                    QTest::keyClick(modal, Qt::Key_Return);
            });
        }
        DirEntryBrowserWidget* browser = dialog.folderBrowser()->browser();
        const auto indexOf = [browser](const QString& name) {
            return browser->treeModel()->indexFromNode(nodeNamed(*browser->treeModel(), name));
        };
        // New and selecting "Other" must both ask before they replace the edited configuration.
        if (viaNew)
            dialog.folderBrowser()->createButton()->click();
        else
            browser->treeView()->setCurrentIndex(indexOf("Other"));

        QTRY_COMPARE(QString::fromStdString(dialog.configurationWidget()->shownConfiguration()->name()), shownName);
        // When the edit is kept, the tree's current index must also return to "Sphere D65".
        QTRY_COMPARE(browser->treeView()->currentIndex(), indexOf(shownName));
        // Discard shows "Other" with its empty description; keeping the edit leaves the typed
        // text, for example "Edited" in the Return row.
        QCOMPARE(description->text(), shownName == "Other" ? QString() : typed);
        QCOMPARE(question.isEmpty(), typed.isEmpty());
        if (unexpected)
            QCOMPARE(unexpected->titles(), QStringList());
    }

    void storedConfigurationIsShownAndWrittenBack_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("written"); // every setting of the instrument, in its order
        QTest::addColumn<QString>("warningTitle"); // empty: no warning
        // Used as both the stored and the written list, because a model without an installed
        // driver keeps its settings unchanged.
        const QStringList gloss{"Gloss Angle=60", "Illuminant=A"};
        // A sphere configuration with these settings is shown first.
        QTest::newRow("sphere: user's defaults, then the stored values, not what was shown")
            << "simcolorsphere" << QStringList{"Aperture=6 mm", "Illuminant=A"}
            << QStringList{"Illuminant=A", "Observer=2", "Specular Component=Included", "Aperture=6 mm",
                           "UV Filter=Off"}
            << QString();
        // "UV Filter" is not a 45/0 setting, so it is dropped, and only that instrument's three
        // settings are written, from the user defaults D50 and 2 plus 8 mm.
        QTest::newRow("45/0: a key of another instrument is dropped")
            << "simcolor45" << QStringList{"UV Filter=UV cut 400 nm"}
            << QStringList{"Illuminant=D50", "Observer=2", "Aperture=8 mm"} << QString();
        // Without an instrument model no settings exist, so the stored "Illuminant=A" is dropped
        // too.
        QTest::newRow("no instrument model: no settings") << "" << QStringList{"Illuminant=A"} << QStringList{}
                                                          << QString();
        QTest::newRow("listed driver that is not installed: the stored settings are kept")
            << "simgloss60" << gloss << gloss << "SimGloss 60 (simulated)";
        QTest::newRow("model no driver lists: the stored settings are kept") << "retired-spectro" << gloss << gloss
                                                                             << QString();
    }

    void storedConfigurationIsShownAndWrittenBack()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, written);
        QFETCH(QString, warningTitle);
        // Shown first with values that differ from the user defaults. In the sphere row the
        // written list must hold Observer=2 and UV Filter=Off, not 10 and UV cut 400 nm, so
        // nothing leaks from this configuration into the next one.
        m_configWidget->setMeasurementConfiguration(
            configuration("simcolorsphere", {"Aperture=6 mm", "UV Filter=UV cut 400 nm", "Observer=10"}));

        const auto config = configuration(model, stored);
        QString warning;
        if (warningTitle.isEmpty()) {
            // With no warning expected, any modal opened while the configuration is set shows up
            // in these titles.
            UnexpectedModals modals;
            m_configWidget->setMeasurementConfiguration(config);
            QCOMPARE(modals.titles(), QStringList());
        } else {
            // The warning's title names the instrument; clicking OK lets
            // setMeasurementConfiguration return.
            ModalAnswer::actOnNextModal([&warning](QWidget* box) {
                warning = box->windowTitle() + ": " + static_cast<QMessageBox*>(box)->text();
                static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
            });
            m_configWidget->setMeasurementConfiguration(config);
            QCOMPARE(warning, warningTitle + ": Instrument driver not installed.");
        }
        // Only the simulated colour instruments have a driver: their settings are shown.
        const bool installed = model.startsWith(QLatin1String("simcolor"));
        // The conditions widget holds conditions only when a driver is installed.
        QCOMPARE(bool(m_configWidget->findChild<MeasurementConditionsWidget*>()->measurementConditions()), installed);

        m_configWidget->findChild<QLineEdit*>("descLineEdit")->setText("Edited");
        // The widget edits the given object in place: the same pointer comes back, and the typed
        // description lands in config itself.
        QCOMPARE(m_configWidget->measurementConfiguration(), config);
        QCOMPARE(config->description(), std::string("Edited"));
        QCOMPARE(QString::fromStdString(config->instrumentModel()), model);
        QCOMPARE(propertyTexts(*config), written);
    }

private:
    // Clicks the button and, in the dialog, selects the stored configuration, types description and presses OK.
    void chooseInDialog(const QString& description)
    {
        // The dialog is handled inside the modal callback because the button click below blocks
        // while the dialog runs.
        ModalAnswer::actOnNextModal([description](QWidget* modal) {
            auto* dialog = qobject_cast<MeasurementConfigurationDialog*>(modal);
            QVERIFY(dialog);
            QPushButton* ok = selectStored(dialog);
            QVERIFY(ok);
            dialog->findChild<QLineEdit*>("descLineEdit")->setText(description);
            ok->click();
        });
        click("addMeasurementConfigurationButton");
    }

    // The configuration saved in init; choices made in the dialog are compared against its id.
    std::shared_ptr<MeasurementConfiguration> m_stored;
    std::unique_ptr<MeasurementConfigurationWidget> m_configWidget; // on the user's defaults D50/2
};

QC_TEST_MAIN(tst_MeasurementConfiguration)
#include "tst_measurementconfiguration.moc"
