#include "tests/common/EditorInput.h"
#include "tests/common/ObjectBrowserAnswer.h"
#include "tests/common/PropertyFixtures.h"
#include "tests/common/RawConnection.h"
#include "tests/common/TemplateBuilders.h"
#include "tests/common/TemplateEditorFixture.h"
#include "tests/common/TestMain.h"
#include "tests/common/UnexpectedModals.h"

#include "host/domain/ColorStandardsLibrary.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/PropertyLibrary.h"
#include "host/domain/RGBValue.h"
#include "host/domain/TagValue.h"
#include "host/widgets/SelectedPath.h"
#include "host/widgets/UIHelper.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

using namespace vemi;
using namespace PropertyFixtures;
using namespace TemplateBuilders;
using ObjectBrowserAnswer::pickInNextDialog;

namespace {

const char* const kSecondStore = "Plant 2";

QStringList listTexts(const QListWidget* list)
{
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->text();
    return result;
}

} // namespace

class tst_QCJobTemplateDetailWidget : public QObject, TemplateEditorFixture
{
    Q_OBJECT

private slots:
    void init() { setUp(kSecondStore); }
    void cleanup() { tearDown(); }

    void reloadLeavesNothingOfThePreviousTemplate();
    void editsAreAnnouncedOnce();
    void splitterStatesSurviveARestart();
    void longTemplateNameDoesNotWidenTheEditor_data();
    void longTemplateNameDoesNotWidenTheEditor();
    void readOnlyTemplateIsShownNotEdited();

    void toleranceButtonsFollowTheNumberOfSets_data();
    void toleranceButtonsFollowTheNumberOfSets();

    void pickersFetchAndRememberTheirPlace_data();
    void pickersFetchAndRememberTheirPlace();
    void severalChosenEntries_data();
    void severalChosenEntries();
    void fetchedObjectsMeetWhatIsThere_data();
    void fetchedObjectsMeetWhatIsThere();
    void vanishedObjectIsReportedNotApplied();
};

void tst_QCJobTemplateDetailWidget::reloadLeavesNothingOfThePreviousTemplate()
{
    auto first = named<QCJobTemplate>("First");
    first->setDescription("first description");
    first->setEnableRepeat(true);
    auto coloured = standardUnder("Red", "D65/10");
    coloured->setDisplayRGB(std::make_shared<RGBValue>(200, 20, 30));
    first->setStandards({coloured, standardUnder("Plain", "D65/10")});
    first->setSharedToleranceSets({labToleranceSet("dE2000 1.0", "D65")});
    first->setTagDefinitions({definition("Plant", "Nord")});
    first->setTagValues({TagValue::forDefinition(*first->tagDefinitions()[0], "Nord")});
    first->setMeasurementConfiguration(named<MeasurementConfiguration>("Spectro 45/0"));
    auto* tabs = child<QTabWidget>("tabWidget");
    // Before a template is open nothing can be edited.
    QVERIFY(!child<QLineEdit>("descriptionEdit")->isEnabled());
    QVERIFY(!child<QToolButton>("addStandardButton")->isEnabled());
    QVERIFY(child<QPushButton>("zoomInButton")->isHidden());
    open(first);
    QCOMPARE(tabs->currentIndex(), 0); // a template with a configuration keeps the tab shown
    QCOMPARE(child<QLabel>("MeasConfigurationNameLabel")->text(), QStringLiteral("Spectro 45/0"));
    QCOMPARE(child<QLineEdit>("descriptionEdit")->cursorPosition(), 0); // shows the description's beginning
    // A standard shows its display colour; one without shows none.
    auto* standards = child<QListWidget>("standardsListWidget");
    QCOMPARE(listTexts(standards), QStringList({"Red", "Plain"}));
    QCOMPARE(standards->item(0)->icon().pixmap(10, 10).toImage().pixelColor(5, 5),
             UIHelper::toColor(*coloured->displayRGB()));
    QVERIFY(!standards->item(1)->icon().availableSizes().contains(QSize(10, 10)));

    const auto second = named<QCJobTemplate>("Second");
    open(second);

    // As an editor that showed only the second template.
    const QStringList reloaded = shown();
    QCOMPARE(m_modified->count(), 0);
    makeEditor();
    open(second);
    QCOMPARE(reloaded, shown());
    QVERIFY(reloaded.contains("configuration wanted"));
}

// The description announces its change before the model takes it, the
// repeat box after: each edit is announced exactly once.
void tst_QCJobTemplateDetailWidget::editsAreAnnouncedOnce()
{
    auto jobTemplate = named<QCJobTemplate>("T");
    jobTemplate->setDescription("ab");
    open(jobTemplate);
    QStringList atSignal;
    connect(m_widget.get(), &QCJobTemplateDetailWidget::sgJobTemplateWasModified,
            [&atSignal](const std::shared_ptr<QCJobTemplate>& t) {
                atSignal << QString::fromStdString(t->description()) + (t->enableRepeat() ? "+repeat" : "");
            });
    auto* edit = child<QLineEdit>("descriptionEdit");
    edit->setFocus();
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_C);
    QTest::mouseClick(child<QCheckBox>("enableRepeatCheckBox"), Qt::LeftButton);
    QCOMPARE(atSignal, QStringList({"ab", "abc+repeat"}));
    QCOMPARE(jobTemplate->description(), std::string("abc"));
    QVERIFY(jobTemplate->enableRepeat());
}

void tst_QCJobTemplateDetailWidget::splitterStatesSurviveARestart()
{
    m_widget->resize(1400, 800);
    showEditor();
    child<QSplitter>("qcJobTemplateSplitter")->setSizes({700, 680});
    child<QSplitter>("horizontalSplitter")->setSizes({250, 480});
    const QList<int> outer = child<QSplitter>("qcJobTemplateSplitter")->sizes();
    const QList<int> inner = child<QSplitter>("horizontalSplitter")->sizes();

    makeEditor();
    m_widget->resize(1400, 800);
    showEditor();

    QCOMPARE(child<QSplitter>("qcJobTemplateSplitter")->sizes(), outer);
    QCOMPARE(child<QSplitter>("horizontalSplitter")->sizes(), inner);
}

void tst_QCJobTemplateDetailWidget::longTemplateNameDoesNotWidenTheEditor_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("119 characters") << 119;
    QTest::newRow("10,000 characters") << 10000;
}

// The heading is cut at its box's edge. Whether the window keeps its width
// shows only in the real shell (tst_shell).
void tst_QCJobTemplateDetailWidget::longTemplateNameDoesNotWidenTheEditor()
{
    QFETCH(int, length);
    showEditor();
    open(named<QCJobTemplate>("Short"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int width = m_widget->minimumSizeHint().width();
    const QString name = QString(QStringLiteral("Door Panel W ")).repeated(length / 13 + 1).left(length);

    open(named<QCJobTemplate>(name.toStdString()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    QCOMPARE(m_widget->minimumSizeHint().width(), width);
    auto* heading = child<QGroupBox>("checkZoneGroupBox");
    const QString title = heading->title();
    QVERIFY2(heading->fontMetrics().horizontalAdvance(title) < heading->width(), qPrintable(title));
    QVERIFY2(title.startsWith(QStringLiteral("Checkpoints for: Door Panel W")), qPrintable(title));
    QCOMPARE(heading->toolTip(), name);
}

void tst_QCJobTemplateDetailWidget::readOnlyTemplateIsShownNotEdited()
{
    auto jobTemplate = named<QCJobTemplate>("T");
    jobTemplate->setDescription("ab");
    jobTemplate->setStandards({standardUnder("Red", "D65/10")});
    jobTemplate->setSharedToleranceSets({labToleranceSet("dE2000 1.0", "D65")});
    jobTemplate->setTagDefinitions({definition("Plant", "Nord")});
    jobTemplate->setMeasurementConfiguration(named<MeasurementConfiguration>("Spectro 45/0"));
    m_widget->setReadOnly(true);
    open(jobTemplate);
    m_model->notifyMeasurementConfigLoaded();

    const auto* notice = child<QLabel>("readOnlyNotice");
    QVERIFY(!notice->isHidden());
    QVERIFY2(notice->text().contains("read-only"), qPrintable(notice->text()));
    for (const char* name : {"addProperty", "addPropertyLibrary", "removeTag", "addStandardButton", "libraryLoadButton",
                             "clearAllStandards", "addMeasurementConfigurationButton", "insertToleranceButton",
                             "removeToleranceButton", "browseSchematicButton", "clearSchematicButton",
                             "enableRepeatCheckBox", "addCheckZoneButton"})
        QVERIFY2(!child<QAbstractButton>(name)->isEnabled(), name);
    auto* description = child<QLineEdit>("descriptionEdit");
    description->setFocus();
    QTest::keyClick(description, Qt::Key_C);
    QCOMPARE(jobTemplate->description(), std::string("ab"));
    // A property row picked for its value opens no editor.
    const UnexpectedModals modals;
    QVERIFY(QMetaObject::invokeMethod(m_widget.get(), "tagEditSelected", Q_ARG(int, 0), Q_ARG(std::string, "Plant")));
    QMetaObject::invokeMethod(m_widget.get(), "tagRowsSelected", Q_ARG(int, 0), Q_ARG(QStringList, {"Plant"}));
    QCOMPARE(modals.titles(), QStringList());
    QVERIFY(!child<QAbstractButton>("removeTag")->isEnabled());
    QCOMPARE(m_modified->count(), 0);
    // What the template holds is still shown.
    QCOMPARE(description->text(), QStringLiteral("ab"));
    QCOMPARE(listTexts(child<QListWidget>("standardsListWidget")), QStringList{"Red"});
}

void tst_QCJobTemplateDetailWidget::toleranceButtonsFollowTheNumberOfSets_data()
{
    QTest::addColumn<QStringList>("standardConditions"); // one standard per entry, named S1, S2, …
    QTest::addColumn<QStringList>("sets");               // added one by one: "lab" or "plain"
    QTest::addColumn<QString>("message");                // empty: the sets are accepted
    QTest::addColumn<bool>("insertShown");
    QTest::addColumn<bool>("removeShown");
    const QStringList lab{"lab"};
    QTest::newRow("no set: insert only") << QStringList{} << QStringList{} << QString() << true << false;
    QTest::newRow("one set of the standards' condition: a second may be inserted")
        << QStringList{"D65/10", "D65/10"} << lab << QString() << true << true;
    QTest::newRow("two sets, without standards: no third") << QStringList{} << lab + lab << QString() << false << true;
    QTest::newRow("a standard's condition differs by letter case: refused")
        << QStringList{"D65/10", "d65/10", "A/2"} << lab
        << QStringLiteral("Your standard \"S2\" uses d65/10, while the tolerance you want to add uses D65/10") << true
        << false;
    QTest::newRow("a set without a Lab tolerance is not compared")
        << QStringList{"A/2"} << QStringList{"plain"} << QString() << true << true;
}

// Removing takes the shared sets and the private ones.
void tst_QCJobTemplateDetailWidget::toleranceButtonsFollowTheNumberOfSets()
{
    QFETCH(QStringList, standardConditions);
    QFETCH(QStringList, sets);
    QFETCH(QString, message);
    QFETCH(bool, insertShown);
    QFETCH(bool, removeShown);
    std::vector<std::shared_ptr<Standard>> standards;
    for (int i = 0; i < standardConditions.size(); ++i)
        standards.push_back(standardUnder("S" + std::to_string(i + 1), standardConditions[i].toStdString()));
    auto jobTemplate = named<QCJobTemplate>("T");
    jobTemplate->setStandards(standards);
    jobTemplate->setPrivateToleranceSets({labToleranceSet("Private", "D65")});
    open(jobTemplate);

    QString shown;
    if (!message.isEmpty())
        ModalAnswer::clickInNextMessageBox(QMessageBox::Ok, &shown);
    for (const QString& kind : sets) {
        auto set = kind == "lab" ? labToleranceSet("Set", "D65") : named<ToleranceSet>("Plain");
        if (kind != "lab")
            set->setTolerances({named<Tolerance>("dE")});
        invoke("onNewToleranceLoaded", answer(set));
    }

    QCOMPARE(shown, message);
    const int accepted = message.isEmpty() ? sets.size() : 0;
    QCOMPARE(int(jobTemplate->sharedToleranceSets().size()), accepted);
    QCOMPARE(child<QListWidget>("defaultToleranceList")->count(), accepted);
    QCOMPARE(m_modified->count(), accepted);
    QCOMPARE(!child<QToolButton>("insertToleranceButton")->isHidden(), insertShown);
    QCOMPARE(!child<QToolButton>("removeToleranceButton")->isHidden(), removeShown);
    if (!removeShown)
        return;

    QTest::mouseClick(child<QToolButton>("removeToleranceButton"), Qt::LeftButton);

    QVERIFY(jobTemplate->sharedToleranceSets().empty());
    QVERIFY(jobTemplate->privateToleranceSets().empty());
    QCOMPARE(child<QListWidget>("defaultToleranceList")->count(), 0);
    QVERIFY(child<QToolButton>("removeToleranceButton")->isHidden());
    QVERIFY(!child<QToolButton>("insertToleranceButton")->isHidden());
    QCOMPARE(m_modified->count(), accepted + 1);
}

// --- Pickers

void tst_QCJobTemplateDetailWidget::pickersFetchAndRememberTheirPlace_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("added"); // the standards, tolerances and properties afterwards
    QTest::newRow("standard") << "addStandardButton" << "Add selected standard(s)" << "Opal QC/StandardPath"
                              << QStringList{"Picked"};
    QTest::newRow("standards library") << "libraryLoadButton" << "Add standards in selected library"
                                       << "Opal QC/PropertyPath" << QStringList{"In Library"};
    QTest::newRow("property") << "addProperty" << "Select properties to insert" << "Opal QC/PropertyPath"
                              << QStringList{"Picked"};
    QTest::newRow("property library") << "addPropertyLibrary" << "Add properties in selected library"
                                      << "Opal QC/PropertyPath" << QStringList{"Shift", "Picked"};
    QTest::newRow("default tolerance") << "insertToleranceButton" << "Select a default tolerance"
                                       << "Opal QC/TolerancePath" << QStringList{"Picked"};
}

void tst_QCJobTemplateDetailWidget::pickersFetchAndRememberTheirPlace()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, group);
    QFETCH(QStringList, added);
    // Each kind of object is stored in a folder "Shelf" of its own tree in the
    // second store, so that a fetch from the default store would find nothing.
    save(standardUnder("Picked", "D65/10"), "Shelf", kSecondStore);
    auto library = named<ColorStandardsLibrary>("Picked");
    library->setStandards({standardUnder("In Library", "D65/10")});
    save(library->standards()[0], {}, kSecondStore);
    save(library, "Shelf", kSecondStore);
    save(definition("Picked", "x"), "Shelf", kSecondStore);
    auto properties = named<PropertyLibrary>("Picked");
    properties->setProperties({definition("Shift"), definition("Picked", "y")});
    save(properties->properties()[0], {}, kSecondStore);
    save(properties->properties()[1], {}, kSecondStore);
    save(properties, "Shelf", kSecondStore);
    save(labToleranceSet("Picked", "D65"), "Shelf", kSecondStore);
    auto jobTemplate = named<QCJobTemplate>("T");
    open(jobTemplate);

    QString shownTitle;
    pickInNextDialog(kSecondStore, {"Shelf"}, {"Picked"}, &shownTitle);
    QTest::mouseClick(m_widget->findChild<QToolButton*>(button), Qt::LeftButton);
    QCOMPARE(shownTitle, title);
    QTRY_COMPARE_WITH_TIMEOUT(m_modified->count(), 1, 5000);

    QCOMPARE(listTexts(child<QListWidget>("standardsListWidget"))
                 + listTexts(child<QListWidget>("defaultToleranceList")) + names(jobTemplate->tagDefinitions()),
             added);

    // After a restart the same picker opens where it was left.
    makeEditor();
    m_widget->reloadFromModel();
    std::shared_ptr<SelectedPath> openedAt;
    pickInNextDialog({}, {}, {}, nullptr, &openedAt);
    QTest::mouseClick(m_widget->findChild<QToolButton*>(button), Qt::LeftButton);
    QVERIFY(openedAt);
    QCOMPARE(openedAt->dispatcherId(), std::string(kSecondStore));
    QCOMPARE(openedAt->path(), std::vector<std::string>{"Shelf"});
    // Cancelled, it keeps the place.
    QCOMPARE(QSettings().value(group + QStringLiteral("/LastSelectedPath")).toString(), QStringLiteral("/Shelf"));
}

void tst_QCJobTemplateDetailWidget::severalChosenEntries_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("standards");
    QTest::newRow("three standards are fetched and added each")
        << "addStandardButton" << QStringList{"Red", "Green", "Blue"} << QStringList{"Blue", "Green", "Red"};
    QTest::newRow("of two libraries only the first chosen is loaded")
        << "libraryLoadButton" << QStringList{"Library A", "Library B"} << QStringList{"In A"};
}

void tst_QCJobTemplateDetailWidget::severalChosenEntries()
{
    QFETCH(QString, button);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, standards);
    for (const char* name : {"Red", "Green", "Blue"})
        save(standardUnder(name, "D65/10"), {});
    for (const char* name : {"A", "B"}) {
        auto library = named<ColorStandardsLibrary>(std::string("Library ") + name);
        library->setStandards({standardUnder(std::string("In ") + name, "D65/10")});
        save(library->standards()[0], {});
        save(library, {});
    }
    open(named<QCJobTemplate>("T"));

    pickInNextDialog({}, {}, chosen);
    QTest::mouseClick(m_widget->findChild<QToolButton*>(button), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_modified->count(), standards.size() > 1 ? standards.size() : 1, 5000);
    QTest::qWait(100); // a fetch for a second library would have answered by now
    QStringList shown = listTexts(child<QListWidget>("standardsListWidget"));
    shown.sort();
    QCOMPARE(shown, standards);
}

// The template holds the standard "Red" and the property "Plant"; each row
// brings one fetched object in through its picker's answer slot.
void tst_QCJobTemplateDetailWidget::fetchedObjectsMeetWhatIsThere_data()
{
    QTest::addColumn<QString>("fetched");
    QTest::addColumn<QStringList>("standards");
    QTest::addColumn<QStringList>("properties");
    QTest::addColumn<int>("announced");
    QTest::newRow("a standard of a name already there is not added, yet announced")
        << "standard Red" << QStringList{"Red"} << QStringList{"Plant"} << 1;
    QTest::newRow("a library without standards keeps the template's")
        << "empty library" << QStringList{"Red"} << QStringList{"Plant"} << 1;
    QTest::newRow("a library with standards replaces them all")
        << "library Blue" << QStringList{"Blue"} << QStringList{"Plant"} << 1;
    QTest::newRow("a property of a name already there changes nothing and says nothing")
        << "property Plant" << QStringList{"Red"} << QStringList{"Plant"} << 0;
    QTest::newRow("a property library whose properties are all there is announced once")
        << "property library Plant" << QStringList{"Red"} << QStringList{"Plant"} << 1;
    QTest::newRow("objects of the wrong type, or no fetch, change nothing")
        << "wrong types" << QStringList{"Red"} << QStringList{"Plant"} << 0;
}

void tst_QCJobTemplateDetailWidget::fetchedObjectsMeetWhatIsThere()
{
    QFETCH(QString, fetched);
    QFETCH(QStringList, standards);
    QFETCH(QStringList, properties);
    QFETCH(int, announced);
    auto jobTemplate = named<QCJobTemplate>("T");
    jobTemplate->setStandards({standardUnder("Red", "D65/10")});
    jobTemplate->setTagDefinitions({definition("Plant")});
    open(jobTemplate);

    if (fetched == "standard Red") {
        invoke("onNewStandardLoaded", answer(standardUnder("Red", "D50/2")));
    } else if (fetched == "empty library" || fetched == "library Blue") {
        auto library = named<ColorStandardsLibrary>("Library");
        if (fetched == "library Blue")
            library->setStandards({standardUnder("Blue", "D65/10")});
        invoke("onColorLibraryLoaded", answer(library));
    } else if (fetched == "property Plant") {
        invoke("onPropertyLoaded", answer(definition("Plant", "Nord")));
    } else if (fetched == "wrong types") {
        invoke("onNewStandardLoaded", answer(named<TagDefinition>("Blue")));
        invoke("onColorLibraryLoaded", answer(named<Standard>("Green")));
        invoke("onPropertyLoaded", answer(named<Standard>("Plant 2")));
        invoke("onPropertyLibraryLoaded", answer(named<ColorStandardsLibrary>("Lib")));
        invoke("onNewToleranceLoaded", answer(named<Standard>("Set")));
        invoke("onNewStandardLoaded", std::make_shared<Response>());
    } else {
        auto library = named<PropertyLibrary>("Properties");
        library->setProperties({definition("Plant")});
        invoke("onPropertyLibraryLoaded", answer(library));
    }

    QCOMPARE(listTexts(child<QListWidget>("standardsListWidget")), standards);
    QCOMPARE(names(jobTemplate->tagDefinitions()), properties);
    QCOMPARE(int(jobTemplate->standards().size()), standards.size());
    QVERIFY(jobTemplate->sharedToleranceSets().empty());
    QCOMPARE(m_modified->count(), announced);
}

void tst_QCJobTemplateDetailWidget::vanishedObjectIsReportedNotApplied()
{
    const std::string id = save(standardUnder("Fleeting", "D65/10"));
    auto jobTemplate = named<QCJobTemplate>("T");
    open(jobTemplate);
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && text.startsWith("Cannot"))
                warnings.append(text);
        });
    // The entry is listed, then another program deletes its object before OK.
    const QString path = m_store->path();
    pickInNextDialog({}, {}, {"Fleeting"}, nullptr, nullptr, [path, id] {
        RawConnection raw(path);
        raw.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        raw.exec(QStringLiteral("DELETE FROM objects WHERE id = ?"), {QString::fromStdString(id)});
    });
    QTest::mouseClick(child<QToolButton>("addStandardButton"), Qt::LeftButton);
    (void)QTest::qWaitFor([] { return !warnings.isEmpty(); }, 5000);
    qInstallMessageHandler(previous); // before any check, so that the test log is not swallowed
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QString::fromStdString(id)), qPrintable(warnings.first()));
    QVERIFY(jobTemplate->standards().empty());
    QCOMPARE(m_modified->count(), 0);
}

QC_TEST_MAIN(tst_QCJobTemplateDetailWidget)
#include "tst_qcjobtemplatedetailwidget.moc"
