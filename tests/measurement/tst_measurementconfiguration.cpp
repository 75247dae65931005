#include "tests/common/TestMain.h"
#include "tests/common/ModalAnswer.h"
#include "tests/common/ScriptedAsker.h"
#include "tests/common/TempStore.h"
#include "tests/common/TreeNodes.h"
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
#include "host/widgets/MeasurementConditionsWidget.h"
#include "measurement/MeasurementConfigurationDialog.h"
#include "measurement/MeasurementConfigurationWidget.h"
#include "model/QCJobTemplateModel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include <optional>

Q_DECLARE_METATYPE(std::shared_ptr<vemi::QCJobTemplate>)

using namespace vemi;

namespace {

QStringList propertyTexts(const MeasurementConfiguration& configuration)
{
    QStringList texts;
    for (const auto& property : configuration.properties())
        texts << QString::fromStdString(property->key() + "=" + property->value());
    return texts;
}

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

} // namespace

// The configuration widget, and the editor's "Set Measurement Configuration": the dialog, the template, and the
// configuration stored at once.
class tst_MeasurementConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<std::shared_ptr<QCJobTemplate>>("std::shared_ptr<vemi::QCJobTemplate>");
    }

    void init()
    {
        QSettings().clear();
        m_store = std::make_unique<TempStore>();
        m_stored = std::make_shared<MeasurementConfiguration>();
        m_stored->setName("Sphere D65");
        m_stored->setInstrumentModel("simcolorsphere");
        const std::string topLevel;
        QVERIFY(m_store->save(m_stored, &topLevel));

        m_model = std::make_shared<QCJobTemplateModel>(m_store->model());
        auto settings = std::make_shared<GeneralSettings>(std::vector<std::string>{""}, "D65", "10");
        m_widget = std::make_unique<QCJobTemplateDetailWidget>(m_store->model(), nullptr, m_model, settings);
        auto jobTemplate = std::make_shared<QCJobTemplate>();
        jobTemplate->setName("Door");
        m_model->setJobTemplate(jobTemplate);
        m_widget->reloadFromModel();
        m_configWidget = std::make_unique<MeasurementConfigurationWidget>(
            std::make_shared<GeneralSettings>(std::vector<std::string>{""}, "D50", "2"));
    }

    void cleanup()
    {
        m_configWidget.reset();
        m_widget.reset();
        m_model.reset();
        m_store.reset();
    }

    void dialogAnswerDecides_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("taken");
        QTest::newRow("OK takes the configuration and stores the dialog's edits") << int(QDialogButtonBox::Ok) << true;
        QTest::newRow("Cancel changes nothing") << int(QDialogButtonBox::Cancel) << false;
    }

    void dialogAnswerDecides()
    {
        QFETCH(int, button);
        QFETCH(bool, taken);
        QSignalSpy modified(m_widget.get(), &QCJobTemplateDetailWidget::sgJobTemplateWasModified);

        chooseInDialog("For large parts", QDialogButtonBox::StandardButton(button));

        QCOMPARE(modified.count(), taken ? 1 : 0);
        QCOMPARE(child<QLabel>("needMeasureConfigNotice")->isVisibleTo(m_widget.get()), !taken);
        QCOMPARE(bool(m_model->jobTemplate()->measurementConfiguration()), taken);
        QTest::qWait(50);
        QTRY_COMPARE(m_store->fetch(MeasurementConfiguration::typeId(), m_stored->id())->header()->description(),
                     std::string(taken ? "For large parts" : ""));
    }

    // The store refuses the write: the box names the store's reason, and the template keeps the configuration it took.
    void refusedStoreIsReportedAndTheChoiceKept()
    {
        m_widget.reset();
        m_model.reset();
        m_store->reopenReadOnly();
        m_model = std::make_shared<QCJobTemplateModel>(m_store->model());
        m_model->setJobTemplate(std::make_shared<QCJobTemplate>());
        m_widget = std::make_unique<QCJobTemplateDetailWidget>(m_store->model(), nullptr, m_model, nullptr);
        m_widget->reloadFromModel();

        chooseInDialog("Edited", QDialogButtonBox::Ok);
        QString shown;
        ModalAnswer::actOnNextModal([&shown](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            shown = box->windowTitle() + "|" + box->text();
            box->button(QMessageBox::Ok)->click();
        });
        QTRY_VERIFY(!shown.isEmpty());

        QVERIFY2(shown.startsWith("Not ok|Unable to save: ") && shown.contains("read-only"), qPrintable(shown));
        QCOMPARE(m_model->jobTemplate()->measurementConfiguration()->id(), m_stored->id());
    }

    void renameThenEditKeepsBoth_data()
    {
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
            DirEntryTreeModel* tree = browser->treeModel();
            QTRY_COMPARE(tree->rowCount(), 1);
            if (createNew)
                dialog->folderBrowser()->createButton()->click();
            else
                browser->treeView()->setCurrentIndex(tree->index(0, 0));
            QPushButton* ok = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
            QTRY_VERIFY(ok->isEnabled());

            ScriptedAsker asker;
            asker.scriptText(QStringLiteral("Renamed"));
            browser->folderCommands()->setAsker(&asker);
            browser->folderCommands()->rename(tree->nodeFromIndex(browser->treeView()->currentIndex()));
            browser->folderCommands()->setAsker(nullptr);
            QTRY_COMPARE(dialog->measurementConfiguration()->name(), std::string("Renamed"));

            auto* instruments = dialog->findChild<QComboBox*>("instrumentComboBox");
            instruments->setCurrentIndex(instruments->findData(QStringLiteral("simcolor45")));
            dialog->findChild<QLineEdit*>("descLineEdit")->setText(QStringLiteral("After the rename"));
            ok->click();
        });
        child<QAbstractButton>("addMeasurementConfigurationButton")->click();
        UnexpectedModals refusals;

        const auto chosen = m_model->jobTemplate()->measurementConfiguration();
        QVERIFY(chosen);
        QCOMPARE(chosen->name(), std::string("Renamed"));
        std::shared_ptr<MeasurementConfiguration> stored;
        QTRY_VERIFY_WITH_TIMEOUT(((stored = std::static_pointer_cast<MeasurementConfiguration>(
                                       m_store->fetch(MeasurementConfiguration::typeId(), chosen->id())))
                                  && stored->header()->description() == "After the rename")
                                     || !refusals.titles().isEmpty(),
                                 10000);
        QCOMPARE(refusals.titles(), QStringList());
        QCOMPARE(stored->name(), std::string("Renamed"));
        QCOMPARE(stored->instrumentModel(), std::string("simcolor45"));
    }

    void changedEntry_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shownName"); // empty: nothing shown, OK disabled
        QTest::newRow("the entry shown takes its new name") << "rename" << "Sphere D65" << "Sphere D65 Renamed";
        QTest::newRow("another entry renamed leaves the shown name alone") << "rename" << "Other" << "Sphere D65";
        QTest::newRow("the entry shown deleted leaves nothing to choose") << "delete" << "Sphere D65" << "";
        QTest::newRow("another entry deleted leaves the shown one") << "delete" << "Other" << "Sphere D65";
    }

    // An entry renamed or deleted in the dialog's own browser while another or the same one is shown.
    void changedEntry()
    {
        QFETCH(QString, change);
        QFETCH(QString, entry);
        QFETCH(QString, shownName);
        auto other = std::make_shared<MeasurementConfiguration>();
        other->setName("Other");
        other->setInstrumentModel("simcolor45");
        const std::string topLevel;
        QVERIFY(m_store->save(other, &topLevel));
        MeasurementConfigurationDialog dialog(
            m_store->model(), std::make_shared<GeneralSettings>(std::vector<std::string>{""}, "D65", "10"));
        DirEntryBrowserWidget* browser = dialog.folderBrowser()->browser();
        const auto node = [browser](const QString& name) { return nodeNamed(*browser->treeModel(), name); };
        QTRY_VERIFY(node("Other") && node("Sphere D65"));
        browser->treeView()->setCurrentIndex(browser->treeModel()->indexFromNode(node("Sphere D65")));
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
        QTRY_VERIFY(ok->isEnabled());
        int changed = 0;
        connect(browser->treeModel(), &DirEntryTreeModel::sgItemChanged, this, [&changed]() { ++changed; });
        ScriptedAsker asker;
        browser->folderCommands()->setAsker(&asker);
        if (change == "rename") {
            asker.scriptText(entry + " Renamed");
            browser->folderCommands()->rename(node(entry));
            QTRY_COMPARE(changed, 1);
        } else {
            asker.scriptConfirm(true);
            browser->folderCommands()->remove({node(entry)});
            // The question comes once the tree is read again from the store.
            QTRY_COMPARE(asker.asked().size(), 1);
            QTRY_VERIFY(!node(entry));
            QTest::qWait(20); // the dialog looks at the tree once the removal is over
        }
        browser->folderCommands()->setAsker(nullptr);
        const auto shown = dialog.measurementConfiguration();
        QCOMPARE(shown ? QString::fromStdString(shown->name()) : QString(), shownName);
        QCOMPARE(ok->isEnabled(), !shownName.isEmpty());
    }

    void editsAreNotDroppedUnasked_data()
    {
        QTest::addColumn<QString>("typed"); // empty: nothing typed, nothing asked
        QTest::addColumn<bool>("viaNew");    // New instead of selecting "Other"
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
        auto other = std::make_shared<MeasurementConfiguration>();
        other->setName("Other");
        const std::string topLevel;
        QVERIFY(m_store->save(other, &topLevel));
        MeasurementConfigurationDialog dialog(m_store->model(), nullptr);
        DirEntryBrowserWidget* browser = dialog.folderBrowser()->browser();
        const auto indexOf = [browser](const QString& name) {
            return browser->treeModel()->indexFromNode(nodeNamed(*browser->treeModel(), name));
        };
        QTRY_VERIFY(nodeNamed(*browser->treeModel(), "Other") && nodeNamed(*browser->treeModel(), "Sphere D65"));
        browser->treeView()->setCurrentIndex(indexOf("Sphere D65"));
        QTRY_VERIFY(dialog.configurationWidget()->shownConfiguration());
        auto* description = dialog.findChild<QLineEdit*>("descLineEdit");
        description->setText(typed);

        QString question;
        std::optional<UnexpectedModals> unexpected;
        if (typed.isEmpty()) {
            unexpected.emplace();
        } else {
            ModalAnswer::actOnNextModal([&question, answer](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                question = box ? box->text() : QStringLiteral("not a question");
                if (box && answer)
                    box->button(QMessageBox::StandardButton(answer))->click();
                else
                    QTest::keyClick(modal, Qt::Key_Return);
            });
        }
        if (viaNew)
            dialog.folderBrowser()->createButton()->click();
        else
            browser->treeView()->setCurrentIndex(indexOf("Other"));

        QTRY_COMPARE(QString::fromStdString(dialog.configurationWidget()->shownConfiguration()->name()), shownName);
        QTRY_COMPARE(browser->treeView()->currentIndex(), indexOf(shownName));
        QCOMPARE(description->text(), shownName == "Other" ? QString() : typed);
        QCOMPARE(question.isEmpty(), typed.isEmpty());
        if (unexpected)
            QCOMPARE(unexpected->titles(), QStringList());
    }

    void loadsDefaultsBeforeStoredProperties_data()
    {
        QTest::addColumn<QStringList>("shownBefore"); // properties of a sphere configuration shown first
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("written"); // every setting of the instrument, in its order
        QTest::newRow("sphere: user's defaults, then the stored values")
            << QStringList() << "simcolorsphere" << QStringList{"Aperture=6 mm", "Illuminant=A"}
            << QStringList{"Illuminant=A", "Observer=2", "Specular Component=Included", "Aperture=6 mm",
                           "UV Filter=Off"};
        QTest::newRow("the same instrument again starts from its defaults, not from what was shown")
            << QStringList{"Aperture=6 mm", "UV Filter=UV cut 400 nm", "Observer=10"} << "simcolorsphere"
            << QStringList{"Illuminant=C"}
            << QStringList{"Illuminant=C", "Observer=2", "Specular Component=Included", "Aperture=12 mm", "UV Filter=Off"};
        QTest::newRow("45/0: a key of another instrument is dropped")
            << QStringList() << "simcolor45" << QStringList{"UV Filter=UV cut 400 nm"}
            << QStringList{"Illuminant=D50", "Observer=2", "Aperture=8 mm"};
        QTest::newRow("no instrument model: no conditions")
            << QStringList() << "" << QStringList{"Illuminant=A"} << QStringList{};
    }

    void loadsDefaultsBeforeStoredProperties()
    {
        QFETCH(QStringList, shownBefore);
        QFETCH(QString, model);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, written);
        UnexpectedModals modals;
        if (!shownBefore.isEmpty())
            m_configWidget->setMeasurementConfiguration(configuration("simcolorsphere", shownBefore));

        const auto config = configuration(model, stored);
        m_configWidget->setMeasurementConfiguration(config);
        QCOMPARE(instruments()->currentData().toString(), model);
        QCOMPARE(bool(conditionsWidget()->measurementConditions()), !model.isEmpty());
        QCOMPARE(m_configWidget->measurementConfiguration(), config);
        QCOMPARE(propertyTexts(*config), written);
        QCOMPARE(modals.titles(), QStringList());
    }

    void missingDriverKeepsWhatIsStored_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("warningTitle"); // empty: no warning
        QTest::newRow("listed driver that is not installed") << "simgloss60" << "SimGloss 60 (simulated)";
        QTest::newRow("model no driver lists") << "retired-spectro" << "";
    }

    void missingDriverKeepsWhatIsStored()
    {
        QFETCH(QString, model);
        QFETCH(QString, warningTitle);
        const QStringList stored{"Gloss Angle=60", "Illuminant=A"};
        // A sphere configuration first, so that there are conditions to lose.
        m_configWidget->setMeasurementConfiguration(configuration("simcolorsphere", {}));

        const auto config = configuration(model, stored);
        QString warning;
        if (warningTitle.isEmpty()) {
            UnexpectedModals modals;
            m_configWidget->setMeasurementConfiguration(config);
            QCOMPARE(modals.titles(), QStringList());
        } else {
            ModalAnswer::actOnNextModal([&warning](QWidget* box) {
                warning = box->windowTitle() + ": " + static_cast<QMessageBox*>(box)->text();
                static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
            });
            m_configWidget->setMeasurementConfiguration(config);
            QCOMPARE(warning, warningTitle + ": Instrument driver not installed.");
        }
        QVERIFY(!conditionsWidget()->measurementConditions());

        m_configWidget->findChild<QLineEdit*>("descLineEdit")->setText("Edited");
        m_configWidget->measurementConfiguration();
        QCOMPARE(config->description(), std::string("Edited"));
        QCOMPARE(QString::fromStdString(config->instrumentModel()), model);
        QCOMPARE(propertyTexts(*config), stored);
    }

private:
    QComboBox* instruments() const { return m_configWidget->findChild<QComboBox*>("instrumentComboBox"); }
    MeasurementConditionsWidget* conditionsWidget() const
    {
        return m_configWidget->findChild<MeasurementConditionsWidget*>();
    }

    template <class T>
    T* child(const char* name) const { return m_widget->findChild<T*>(QLatin1String(name)); }
    // Clicks the button and, in the dialog, selects the stored configuration, types description, presses button.
    void chooseInDialog(const QString& description, QDialogButtonBox::StandardButton button)
    {
        ModalAnswer::actOnNextModal([description, button](QWidget* modal) {
            auto* dialog = qobject_cast<MeasurementConfigurationDialog*>(modal);
            QVERIFY(dialog);
            DirEntryTreeModel* tree = dialog->folderBrowser()->browser()->treeModel();
            QTRY_COMPARE(tree->rowCount(), 1);
            dialog->folderBrowser()->browser()->treeView()->setCurrentIndex(tree->index(0, 0));
            QPushButton* ok = dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
            QTRY_VERIFY(ok->isEnabled());
            dialog->findChild<QLineEdit*>("descLineEdit")->setText(description);
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
        });
        child<QAbstractButton>("addMeasurementConfigurationButton")->click();
    }

    std::unique_ptr<TempStore> m_store;
    std::shared_ptr<QCJobTemplateModel> m_model;
    std::unique_ptr<QCJobTemplateDetailWidget> m_widget;
    std::shared_ptr<MeasurementConfiguration> m_stored;
    std::unique_ptr<MeasurementConfigurationWidget> m_configWidget; // on the user's defaults D50/2
};

QC_TEST_MAIN(tst_MeasurementConfiguration)
#include "tst_measurementconfiguration.moc"
