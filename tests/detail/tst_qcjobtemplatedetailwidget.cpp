/*
 * Drives the job template editor through its buttons and slots over a real temporary store plus a
 * second store, kSecondStore; each test gets a new store and editor from init(). Fetched objects
 * go straight to the editor's answer slots through invoke(), the way a store reply arrives.
 * ModalAnswer, ObjectBrowserAnswer and UnexpectedModals deal with the dialogs the editor opens.
 * The checks compare what the editor lists, what the template holds and how often
 * sgJobTemplateWasModified fired, so a refused or ignored fetch shows up as no signal.
 */
#include "tests/common/ModalAnswer.h"
#include "tests/common/ObjectBrowserAnswer.h"
#include "tests/common/PropertyFixtures.h"
#include "tests/common/RawConnection.h"
#include "tests/common/TemplateBuilders.h"
#include "tests/common/TemplateEditorFixture.h"
#include "tests/common/TestMain.h"
#include "tests/common/UnexpectedModals.h"
#include "tests/detail/FullTemplate.h"

#include "host/domain/ColorStandardsLibrary.h"
#include "host/domain/PropertyLibrary.h"
#include "host/widgets/SelectedPath.h"

#include <QToolButton>

using namespace vemi;
using namespace PropertyFixtures;
using namespace TemplateBuilders;
using ObjectBrowserAnswer::pickInNextDialog;

namespace {

// Also the extra store that init() gives the fixture, so the pickers offer it.
const char* const kSecondStore = "Plant 2";

QStringList listTexts(const QListWidget* list)
{
    QStringList result;
    for (int row = 0; row < list->count(); ++row)
        result << list->item(row)->text();
    return result;
}

} // namespace

// QObject comes first, as moc needs it to be the first base.
class tst_QCJobTemplateDetailWidget : public QObject, TemplateEditorFixture
{
    Q_OBJECT

private slots:
    // Every test starts on an empty store, so objects saved by one test never reach another.
    void init() { setUp(kSecondStore); }
    void cleanup() { tearDown(); }

    void reloadLeavesNothingOfThePreviousTemplate()
    {
        open(fullTemplate());
        const auto second = named<QCJobTemplate>("Second");
        open(second);

        // As an editor that showed only the second template.
        const QStringList reloaded = shown();
        // Opening a template is not an edit.
        QCOMPARE(m_modified->count(), 0);
        // A fresh editor that never saw the full template gives the baseline: any leftover list
        // row, property, mark or picture would make the two lists differ.
        makeEditor();
        open(second);
        QCOMPARE(reloaded, shown());
    }

    void readOnlyTemplateIsShownNotEdited()
    {
        m_widget->setReadOnly(true);
        open(fullTemplate());
        m_model->notifyMeasurementConfigLoaded();

        for (const char* name : {"addProperty", "addPropertyLibrary", "removeTag", "addStandardButton", "libraryLoadButton",
                                 "clearAllStandards", "addMeasurementConfigurationButton", "insertToleranceButton",
                                 "removeToleranceButton", "browseSchematicButton", "clearSchematicButton",
                                 "enableRepeatCheckBox", "addCheckZoneButton"})
            QVERIFY2(!child<QAbstractButton>(name)->isEnabled(), name);
        auto* description = child<QLineEdit>("descriptionEdit");
        description->setFocus();
        // A key press in a read-only editor must leave the text as it was.
        QTest::keyClick(description, Qt::Key_C);
        QCOMPARE(description->text(), QStringLiteral("Left door"));
        // A property row picked for its value opens no editor.
        const UnexpectedModals modals;
        // Any dialog these slots open is closed and recorded by modals instead of blocking the
        // test.
        QVERIFY(QMetaObject::invokeMethod(m_widget.get(), "tagEditSelected", Q_ARG(int, 0), Q_ARG(std::string, "Plant")));
        QMetaObject::invokeMethod(m_widget.get(), "tagRowsSelected", Q_ARG(int, 0), Q_ARG(QStringList, {"Plant"}));
        QCOMPARE(modals.titles(), QStringList());
        // Selecting the row must not enable removal either.
        QVERIFY(!child<QAbstractButton>("removeTag")->isEnabled());
        QCOMPARE(m_modified->count(), 0);
    }

    void toleranceButtonsFollowTheNumberOfSets_data()
    {
        QTest::addColumn<QStringList>("standardConditions"); // one standard per entry, named S1, S2, …
        QTest::addColumn<QStringList>("sets");               // added one by one: "lab" or "plain"
        QTest::addColumn<QString>("message");                // empty: the sets are accepted
        const QStringList lab{"lab"};
        QTest::newRow("one set of the standards' condition: a second may be inserted")
            << QStringList{"D65/10", "D65/10"} << lab << QString();
        QTest::newRow("two sets, without standards: no third") << QStringList{} << lab + lab << QString();
        // Conditions are compared with letter case, and the message names S2, the first standard
        // that differs, not S3 under A/2.
        QTest::newRow("a standard's condition differs by letter case: refused")
            << QStringList{"D65/10", "d65/10", "A/2"} << lab
            << QStringLiteral("Your standard \"S2\" uses d65/10, while the tolerance you want to add uses D65/10");
        // The plain set holds only the tolerance dE, so the A/2 standard raises no clash.
        QTest::newRow("a set without a Lab tolerance is not compared") << QStringList{"A/2"} << QStringList{"plain"}
                                                                       << QString();
    }

    void toleranceButtonsFollowTheNumberOfSets()
    {
        QFETCH(QStringList, standardConditions);
        QFETCH(QStringList, sets);
        QFETCH(QString, message);
        std::vector<std::shared_ptr<Standard>> standards;
        for (int i = 0; i < standardConditions.size(); ++i)
            standards.push_back(standardUnder("S" + std::to_string(i + 1), standardConditions[i].toStdString()));
        auto jobTemplate = named<QCJobTemplate>("T");
        jobTemplate->setStandards(standards);
        // This private set is there from the start and must also go when the sets are removed
        // below.
        jobTemplate->setPrivateToleranceSets({labToleranceSet("Private", "D65")});
        open(jobTemplate);
        auto* remove = child<QToolButton>("removeToleranceButton");

        QString shown;
        // Arranged before the sets arrive, because the refusal box is modal and would block the
        // slot.
        if (!message.isEmpty())
            ModalAnswer::clickInNextMessageBox(QMessageBox::Ok, &shown);
        for (const QString& kind : sets) {
            auto set = kind == "lab" ? labToleranceSet("Set", "D65") : named<ToleranceSet>("Plain");
            if (kind != "lab")
                set->setTolerances({named<Tolerance>("dE")});
            invoke("onNewToleranceLoaded", answer(set));
        }

        QCOMPARE(shown, message);
        // Rows with a message bring one set, which is refused, so nothing is accepted.
        const int accepted = message.isEmpty() ? sets.size() : 0;
        QCOMPARE(int(jobTemplate->sharedToleranceSets().size()), accepted);
        QCOMPARE(m_modified->count(), accepted);
        // Row two reaches two sets, which hides the insert button.
        QCOMPARE(!child<QToolButton>("insertToleranceButton")->isHidden(), accepted < 2); // at most two sets
        QCOMPARE(!remove->isHidden(), accepted > 0);
        if (!accepted)
            return;

        // One click removes every shared set (two of them in row two) and the private one.
        QTest::mouseClick(remove, Qt::LeftButton);

        QVERIFY(jobTemplate->sharedToleranceSets().empty());
        QVERIFY(jobTemplate->privateToleranceSets().empty());
    }

    void pickersFetchAndRememberTheirPlace_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("added"); // the standards, tolerances and properties afterwards, sorted
        const QStringList picked{"Picked"};
        QTest::newRow("standard") << "addStandardButton" << picked << picked;
        QTest::newRow("three standards are fetched and added each")
            << "addStandardButton" << QStringList{"Red", "Green", "Blue"} << QStringList{"Blue", "Green", "Red"};
        // A library adds the standards it holds, not itself.
        QTest::newRow("standards library") << "libraryLoadButton" << picked << QStringList{"In Picked"};
        QTest::newRow("of two libraries only the first chosen is loaded")
            << "libraryLoadButton" << QStringList{"Library A", "Library B"} << QStringList{"In Library A"};
        QTest::newRow("property") << "addProperty" << picked << picked;
        // A property library adds each property it holds.
        QTest::newRow("property library") << "addPropertyLibrary" << picked << QStringList{"Picked", "Shift"};
        QTest::newRow("default tolerance") << "insertToleranceButton" << picked << picked;
    }

    void pickersFetchAndRememberTheirPlace()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, added);
        // Each kind of object is in a folder "Shelf" of the second store only.
        const auto shelve = [this](const std::vector<std::shared_ptr<NamedObject>>& objects) {
            // Folders are made per object type, so each kind gets its own Shelf.
            const std::string shelf = m_store->createFolder(objects[0]->objectTypeId(), "Shelf", {}, kSecondStore);
            for (const auto& object : objects)
                m_store->saveIn(object, shelf, kSecondStore);
        };
        std::vector<std::shared_ptr<NamedObject>> objects;
        for (const char* name : {"Picked", "Red", "Green", "Blue"})
            objects.push_back(standardUnder(name, "D65/10"));
        shelve(objects);
        objects.clear();
        for (const std::string name : {"Picked", "Library A", "Library B"}) {
            auto library = named<ColorStandardsLibrary>(name);
            library->setStandards({standardUnder("In " + name, "D65/10")});
            // The library's standard is saved on its own at the second store's top level, outside
            // Shelf.
            save(library->standards()[0], {}, kSecondStore);
            objects.push_back(library);
        }
        shelve(objects);
        shelve({definition("Picked", "x")});
        auto properties = named<PropertyLibrary>("Picked");
        properties->setProperties({definition("Shift"), definition("Picked", "y")});
        save(properties->properties()[0], {}, kSecondStore);
        save(properties->properties()[1], {}, kSecondStore);
        shelve({properties});
        shelve({labToleranceSet("Picked", "D65")});
        open(named<QCJobTemplate>("T"));

        // The next object browser is answered in the second store, in Shelf, with the chosen
        // names.
        pickInNextDialog(kSecondStore, {"Shelf"}, chosen);
        click(qPrintable(button));
        const auto listed = [this] {
            QStringList all = listTexts(child<QListWidget>("standardsListWidget"))
                + listTexts(child<QListWidget>("defaultToleranceList"))
                + names(m_model->jobTemplate()->tagDefinitions());
            all.sort();
            return all;
        };
        // Fetches answer asynchronously, so the lists are polled for up to 5 s.
        QTRY_COMPARE_WITH_TIMEOUT(listed(), added, 5000);
        QTest::qWait(100); // a fetch for a second library would have answered by now
        QCOMPARE(listed(), added);
        QVERIFY(!m_modified->isEmpty());

        // After a restart the same picker opens where it was left.
        makeEditor();
        // The model still holds T, so the new editor only needs to reload it.
        m_widget->reloadFromModel();
        std::shared_ptr<SelectedPath> openedAt;
        // Chooses nothing; it only records where the dialog opened.
        pickInNextDialog({}, {}, {}, nullptr, &openedAt);
        click(qPrintable(button));
        // setUp clears QSettings but makeEditor does not, so whatever the first editor stored is
        // still there.
        QVERIFY(openedAt);
        QCOMPARE(openedAt->dispatcherId(), std::string(kSecondStore));
        QCOMPARE(openedAt->path(), std::vector<std::string>{"Shelf"});
    }

    // The full template holds the standards "Grey" and "Red", the property "Plant" and a default tolerance under
    // D65/10; each row brings one fetched standard, library of standards or property.
    void fetchedObjectsMeetWhatIsThere_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QStringList>("fetched"); // the standards with their condition
        QTest::addColumn<QStringList>("standards");
        QTest::addColumn<QString>("message"); // empty: none
        const QString standard = QStringLiteral("onNewStandardLoaded");
        const QString library = QStringLiteral("onColorLibraryLoaded");
        const QString refusal =
            QStringLiteral("Your standard \"Green\" uses %1, while the default tolerance \"Tight\" uses D65/10");
        const QStringList kept{"Grey", "Red"};
        // Red is already listed: the list stays the same, yet the signal fires, as the last check
        // requires.
        QTest::newRow("a standard of a name already there is not added, yet announced")
            << standard << QStringList{"Red D65/10"} << kept << QString();
        QTest::newRow("a standard under the tolerance's condition is added")
            << standard << QStringList{"Green D65/10"} << kept + QStringList{"Green"} << QString();
        QTest::newRow("a standard under another condition is refused")
            << standard << QStringList{"Green A/2"} << kept << refusal.arg("A/2");
        QTest::newRow("a library without standards keeps the template's")
            << library << QStringList{} << kept << QString();
        QTest::newRow("a library with standards replaces them all")
            << library << QStringList{"Blue D65/10"} << QStringList{"Blue"} << QString();
        // Lime would fit, but Green under D65/2 refuses the whole library, so the template's
        // standards stay.
        QTest::newRow("a library holding a standard under another condition is refused")
            << library << QStringList{"Lime D65/10", "Green D65/2"} << kept << refusal.arg("D65/2");
        // Plant is already there, so the fetched definition, with another value, leaves the names
        // as they were and fires no signal.
        QTest::newRow("a property of a name already there changes nothing and says nothing")
            << "onPropertyLoaded" << QStringList{} << kept << QString();
    }

    void fetchedObjectsMeetWhatIsThere()
    {
        QFETCH(QString, slot);
        QFETCH(QStringList, fetched);
        QFETCH(QStringList, standards);
        QFETCH(QString, message);
        const auto jobTemplate = fullTemplate();
        open(jobTemplate);
        QString shown;
        if (!message.isEmpty())
            ModalAnswer::clickInNextMessageBox(QMessageBox::Ok, &shown);

        std::vector<std::shared_ptr<Standard>> comes;
        for (const QString& text : fetched)
            comes.push_back(standardUnder(text.section(' ', 0, 0).toStdString(), text.section(' ', 1).toStdString()));
        auto colours = named<ColorStandardsLibrary>("Library");
        colours->setStandards(comes);
        // Standard rows bring one entry each, so front() is the whole fetch; the library is built
        // in every row but is sent only in library rows, and property rows send a fixed
        // definition.
        if (slot == QLatin1String("onNewStandardLoaded"))
            invoke("onNewStandardLoaded", answer(comes.front()));
        else if (slot == QLatin1String("onColorLibraryLoaded"))
            invoke("onColorLibraryLoaded", answer(colours));
        else
            invoke("onPropertyLoaded", answer(definition("Plant", "Nord")));

        QCOMPARE(shown, message);
        QCOMPARE(listTexts(child<QListWidget>("standardsListWidget")), standards);
        QCOMPARE(names(jobTemplate->tagDefinitions()), QStringList{"Plant"});
        // A standard or library that is not refused is announced, even when nothing changes.
        QCOMPARE(m_modified->count(), message.isEmpty() && slot != QLatin1String("onPropertyLoaded") ? 1 : 0);
    }
    void pickThatCannotBeAddedIsSaid_data()
    {
        QTest::addColumn<bool>("deletedBeforeOk"); // else another template is shown before the fetch answers
        QTest::addColumn<QString>("said");
        // Only the start of the message is compared, because the error text after it comes from
        // the store.
        QTest::newRow("object deleted by another program before OK") << true << "Error: ";
        QTest::newRow("another template shown before the object came")
            << false << "\"Fleeting\" was not added: the job template it was chosen for is no longer shown.";
    }

    void pickThatCannotBeAddedIsSaid()
    {
        QFETCH(bool, deletedBeforeOk);
        QFETCH(QString, said);
        // Saved at the first store's top level, where the picker below is told to choose it.
        const std::string id = save(standardUnder("Fleeting", "D65/10"));
        auto jobTemplate = named<QCJobTemplate>("T");
        open(jobTemplate);
        QSignalSpy status(m_widget.get(), &QCJobTemplateDetailWidget::sgStatusMessage);
        const QString path = m_store->path();
        // The callback runs before OK is given; in the first row it deletes the object's row
        // behind the editor's back.
        pickInNextDialog({}, {}, {"Fleeting"}, nullptr, nullptr, [path, id, deletedBeforeOk] {
            if (!deletedBeforeOk)
                return;
            RawConnection raw(path);
            // With foreign keys off, the row is deleted even when other rows refer to it.
            raw.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
            raw.exec(QStringLiteral("DELETE FROM objects WHERE id = ?"), {QString::fromStdString(id)});
        });
        // click() returns before the fetch can answer.
        child<QToolButton>("addStandardButton")->click();
        const auto other = named<QCJobTemplate>("Other");
        // Switching templates while the fetch is pending is the second row's case.
        if (!deletedBeforeOk)
            open(other);

        // The editor reports through exactly one status message; the wait covers the fetch.
        QTRY_COMPARE_WITH_TIMEOUT(status.count(), 1, 5000);
        QVERIFY2(status.first().first().toString().startsWith(said), qPrintable(status.first().first().toString()));
        // Neither the template the pick was for nor the one now shown gains the standard, and no
        // edit is announced.
        QVERIFY(jobTemplate->standards().empty());
        QVERIFY(other->standards().empty());
        QCOMPARE(m_modified->count(), 0);
    }
};

// A widget main, since the editor is a widget; the moc include follows because Q_OBJECT is in this
// .cpp file.
QC_TEST_MAIN(tst_QCJobTemplateDetailWidget)
#include "tst_qcjobtemplatedetailwidget.moc"
