/*
 * Drives the detail widget's add-measurement-configuration button against a temporary store seeded
 * with one configuration. The modal MeasurementConfigurationDialog is answered by a ModalAnswer
 * callback, which must be registered before the click that opens the dialog. Each test then checks
 * three places together: the widget's labels and modified signal, the configuration held by the
 * template in QCJobTemplateModel, and what the store returns on fetch. init rebuilds store, model
 * and widget for every test, and cleanup releases them in reverse order.
 */
#include "tests/common/TestMain.h"
#include "tests/common/ModalAnswer.h"
#include "tests/common/ScriptedAsker.h"
#include "tests/common/TempStore.h"
#include "tests/common/UnexpectedModals.h"

#include "detail/QCJobTemplateDetailWidget.h"
#include "host/client/GeneralSettings.h"
#include "host/domain/Header.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/Property.h"
#include "host/domain/QCJobTemplate.h"
#include "host/widgets/DirEntryBrowserWidget.h"
#include "host/widgets/DirEntryTreeModel.h"
#include "host/widgets/FolderBrowserWidget.h"
#include "host/widgets/FolderCommands.h"
#include "measurement/MeasurementConfigurationDialog.h"
#include "model/QCJobTemplateModel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

// Together with the registration in initTestCase, this lets a shared template pointer be carried
// in a QVariant, as signal arguments are when queued or recorded.
Q_DECLARE_METATYPE(std::shared_ptr<vemi::QCJobTemplate>)

using namespace vemi;

// The editor's "Set Measurement Configuration": the dialog, the template, and
// the configuration stored at once.
class tst_MeasurementConfigurationSaving : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<std::shared_ptr<QCJobTemplate>>("std::shared_ptr<vemi::QCJobTemplate>");
    }

    void init()
    {
        // Clears the application's default settings so that values saved by one test cannot change
        // what the next one shows.
        QSettings().clear();
        m_store = std::make_unique<TempStore>();
        // The seeded configuration is the only entry the dialog's browser lists, and the dialog
        // callbacks expect exactly that one row.
        m_stored = std::make_shared<MeasurementConfiguration>();
        m_stored->setName("Sphere D65");
        m_stored->setInstrumentModel("simcolorsphere");
        const std::string topLevel;
        QVERIFY(m_store->save(m_stored, &topLevel));

        m_model = std::make_shared<QCJobTemplateModel>(m_store->model());
        auto settings = std::make_shared<GeneralSettings>(std::vector<std::string>{""}, "D65", "10");
        // Widget and model share the store's model, and the widget also holds the template model,
        // which is why cleanup destroys the widget first.
        m_widget = std::make_unique<QCJobTemplateDetailWidget>(m_store->model(), nullptr, m_model, settings);
        auto jobTemplate = std::make_shared<QCJobTemplate>();
        jobTemplate->setName("Door");
        m_model->setJobTemplate(jobTemplate);
        // Needed after setJobTemplate so the widget shows a template with no configuration yet,
        // which makes the need-configuration notice visible.
        m_widget->reloadFromModel();
    }

    void cleanup()
    {
        m_widget.reset();
        m_model.reset();
        m_store.reset();
    }

    void chosenConfigurationIsStoredAndShown()
    {
        // Created before the dialog runs so that the single modification from choosing is counted.
        QSignalSpy modified(m_widget.get(), &QCJobTemplateDetailWidget::sgJobTemplateWasModified);
        QVERIFY(child<QLabel>("needMeasureConfigNotice")->isVisibleTo(m_widget.get()));

        chooseInDialog("Sphere D65", "For large parts", QDialogButtonBox::Ok);

        QCOMPARE(child<QLabel>("MeasConfigurationNameLabel")->text(), QStringLiteral("Sphere D65"));
        QVERIFY(!child<QLabel>("needMeasureConfigNotice")->isVisibleTo(m_widget.get()));
        QCOMPARE(modified.count(), 1);
        QCOMPARE(m_model->jobTemplate()->measurementConfiguration()->id(), m_stored->id());
        // The store takes the edits made in the dialog, the whole settings list included.
        std::shared_ptr<BaseObject> stored;
        // The assignment inside the condition keeps the last fetched object in stored for the
        // property count below. The poll ends once the description typed in the dialog has been
        // written.
        QTRY_VERIFY((stored = m_store->fetch(MeasurementConfiguration::typeId(), m_stored->id()))
                    && stored->header()->description() == "For large parts");
        // Five is the full list a simcolorsphere configuration writes, as the widget test's rows
        // show: illuminant, observer, specular component, aperture and UV filter.
        QCOMPARE(int(std::static_pointer_cast<MeasurementConfiguration>(stored)->properties().size()), 5);
    }

    void cancelledDialogChangesNothing()
    {
        QSignalSpy modified(m_widget.get(), &QCJobTemplateDetailWidget::sgJobTemplateWasModified);
        chooseInDialog("Sphere D65", "Never stored", QDialogButtonBox::Cancel);

        QVERIFY(child<QLabel>("MeasConfigurationNameLabel")->text().isEmpty());
        QVERIFY(!m_model->jobTemplate()->measurementConfiguration());
        QCOMPARE(modified.count(), 0);
        // Absence cannot be polled, so the test waits a fixed 50 ms for any late write and then
        // fetches once.
        QTest::qWait(50);
        QVERIFY(m_store->fetch(MeasurementConfiguration::typeId(), m_stored->id())->header()->description().empty());
    }

    // The store refuses the write: the box names the store's reason, and the
    // template keeps the configuration it took.
    void refusedStoreIsReportedAndTheChoiceKept()
    {
        // The widget goes before the model it was given, and both go before the store is reopened
        // read-only. This widget is given null general settings.
        m_widget.reset();
        m_model.reset();
        m_store->reopenReadOnly();
        m_model = std::make_shared<QCJobTemplateModel>(m_store->model());
        m_model->setJobTemplate(std::make_shared<QCJobTemplate>());
        m_widget = std::make_unique<QCJobTemplateDetailWidget>(m_store->model(), nullptr, m_model, nullptr);
        m_widget->reloadFromModel();

        chooseInDialog("Sphere D65", "Edited", QDialogButtonBox::Ok);
        QString shown;
        // Registered only after chooseInDialog returns, so the refusal box is expected to open
        // later from the event loop, which QTRY_VERIFY keeps running until shown is filled.
        ModalAnswer::actOnNextModal([&shown](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            shown = box->windowTitle() + "|" + box->text();
            box->button(QMessageBox::Ok)->click();
        });
        QTRY_VERIFY(!shown.isEmpty());

        // Title and text are joined with a bar, so this checks that the title is exactly Not ok
        // and that the text starts with the fixed prefix before the store's reason.
        QVERIFY2(shown.startsWith("Not ok|Unable to save: "), qPrintable(shown));
        QVERIFY2(shown.contains("read-only"), qPrintable(shown));
        QCOMPARE(child<QLabel>("MeasConfigurationNameLabel")->text(), QStringLiteral("Sphere D65"));
        // The failed write does not undo the choice: the template still points at the seeded
        // configuration.
        QCOMPARE(m_model->jobTemplate()->measurementConfiguration()->id(), m_stored->id());
    }

    void renameThenEditKeepsBoth_data()
    {
        // false selects the seeded entry in the browser; true makes a fresh one with the browser's
        // create button.
        QTest::addColumn<bool>("createNew");
        QTest::newRow("a stored configuration") << false;
        QTest::newRow("a configuration made with New") << true;
    }

    // F2 in the dialog's browser stores the new name (a new revision); the edits
    // made afterwards in the same dialog must then be stored over it, not refused
    // as changed elsewhere.
    void renameThenEditKeepsBoth()
    {
        QFETCH(bool, createNew);
        ModalAnswer::actOnNextModal([createNew](QWidget* modal) {
            auto* dialog = qobject_cast<MeasurementConfigurationDialog*>(modal);
            QVERIFY(dialog);
            DirEntryBrowserWidget* browser = dialog->folderBrowser()->browser();
            DirEntryTreeModel* tree = browser->treeModel();
            QTRY_COMPARE(tree->rowCount(), 1);
            if (createNew)
                dialog->folderBrowser()->createButton()->click();
            else
                browser->treeView()->setCurrentIndex(tree->index(0, 0));
            QPushButton* ok = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
            QTRY_VERIFY(ok->isEnabled());

            // The scripted asker answers the rename prompt with Renamed. It is detached again
            // before it goes out of scope at the end of the lambda, so the folder commands keep no
            // pointer to it.
            ScriptedAsker asker;
            asker.scriptText(QStringLiteral("Renamed"));
            browser->folderCommands()->setAsker(&asker);
            browser->folderCommands()->rename(tree->nodeFromIndex(browser->treeView()->currentIndex()));
            browser->folderCommands()->setAsker(nullptr);
            QTRY_COMPARE(dialog->measurementConfiguration()->name(), std::string("Renamed"));

            auto* instruments = dialog->findChild<QComboBox*>("instrumentComboBox");
            // Switching to simcolor45 changes the instrument and its conditions in the same dialog
            // session as the rename.
            instruments->setCurrentIndex(instruments->findData(QStringLiteral("simcolor45")));
            dialog->findChild<QLineEdit*>("descLineEdit")->setText(QStringLiteral("After the rename"));
            ok->click();
        });
        child<QAbstractButton>("addMeasurementConfigurationButton")->click();
        // Created after the dialog has closed, so it records only boxes that appear later, such as
        // a refusal of the write.
        UnexpectedModals refusals;

        const auto chosen = m_model->jobTemplate()->measurementConfiguration();
        QVERIFY(chosen);
        QCOMPARE(chosen->name(), std::string("Renamed"));
        std::shared_ptr<MeasurementConfiguration> stored;
        // Waits up to ten seconds for the edited description to reach the store, but stops at once
        // if any box was recorded, so a refusal fails at the next check.
        QTRY_VERIFY_WITH_TIMEOUT(((stored = std::static_pointer_cast<MeasurementConfiguration>(
                                       m_store->fetch(MeasurementConfiguration::typeId(), chosen->id())))
                                  && stored->header()->description() == "After the rename")
                                     || !refusals.titles().isEmpty(),
                                 10000);
        QCOMPARE(refusals.titles(), QStringList());
        QCOMPARE(stored->name(), std::string("Renamed"));
        QCOMPARE(stored->instrumentModel(), std::string("simcolor45"));
        QVERIFY(!stored->properties().empty());
        QCOMPARE(chosen->instrumentModel(), std::string("simcolor45"));
    }

private:
    // Finds a descendant of the widget by object name, or null when none matches.
    template <class T>
    T* child(const char* name) const { return m_widget->findChild<T*>(QLatin1String(name)); }
    // Clicks the button and, in the dialog, selects name, types description, presses button.
    void chooseInDialog(const QString& name, const QString& description, QDialogButtonBox::StandardButton button)
    {
        // Captures by value because the callback runs later, while the dialog opened by the click
        // below is modal.
        ModalAnswer::actOnNextModal([name, description, button](QWidget* modal) {
            auto* dialog = qobject_cast<MeasurementConfigurationDialog*>(modal);
            QVERIFY(dialog);
            DirEntryTreeModel* tree = dialog->folderBrowser()->browser()->treeModel();
            QTRY_COMPARE(tree->rowCount(), 1);
            QVERIFY(tree->root()->children().front()->displayName() == name);
            dialog->folderBrowser()->browser()->treeView()->setCurrentIndex(tree->index(0, 0));
            QPushButton* ok = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
            QTRY_VERIFY(ok->isEnabled());
            dialog->findChild<QLineEdit*>("descLineEdit")->setText(description);
            // Only the pressed button differs between the OK and Cancel cases; the description is
            // typed either way.
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
        });
        child<QAbstractButton>("addMeasurementConfigurationButton")->click();
    }

    std::unique_ptr<TempStore> m_store;
    std::shared_ptr<QCJobTemplateModel> m_model;
    std::unique_ptr<QCJobTemplateDetailWidget> m_widget;
    // The seeded configuration whose id the tests compare with the template's choice.
    std::shared_ptr<MeasurementConfiguration> m_stored;
};

QC_TEST_MAIN(tst_MeasurementConfigurationSaving)
#include "tst_measurementconfigurationsaving.moc"
