/*
 * Tests CheckZonePropertiesDialog, which edits a copy of a checkpoint's standard and properties,
 * using the store, model and template editor from TemplateEditorFixture. init puts template "T"
 * into the model and makes checkpoint "Hood". Each test then gives them standards or properties,
 * builds the dialog with makeDialog, and reads the results through standard(), tagDefinitions()
 * and tagValues(). Pickers and message boxes are modal, so their answers are queued with
 * pickInNextDialog or ModalAnswer before the click that opens them. cleanup destroys the dialog
 * before tearDown.
 */
#include "tests/common/EditorInput.h"
#include "tests/common/ModalAnswer.h"
#include "tests/common/ObjectBrowserAnswer.h"
#include "tests/common/PropertyFixtures.h"
#include "tests/common/RawConnection.h"
#include "tests/common/TemplateEditorFixture.h"
#include "tests/common/TestMain.h"

#include "checkpoints/CheckZonePropertiesDialog.h"
#include "host/domain/CheckPoint.h"
#include "host/domain/PropertyLibrary.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/RGBValue.h"
#include "host/domain/Standard.h"
#include "host/domain/TagValue.h"
#include "host/widgets/SelectedPath.h"

#include <QComboBox>

using namespace vemi;
using namespace PropertyFixtures;
using ObjectBrowserAnswer::pickInNextDialog;

class tst_CheckZonePropertiesDialog : public QObject, TemplateEditorFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        setUp();
        m_template = named<QCJobTemplate>("T");
        m_model->setJobTemplate(m_template);
        m_checkPoint = named<CheckPoint>("Hood");
    }

    void cleanup()
    {
        m_dialog.reset();
        tearDown();
    }

    // The combo lists "Auto Select" at index 0, then the template's standards. For example, own 1
    // with a fixed standard selects Blue at index 2.
    void standardSelection_data()
    {
        // The checkpoint's standard is the template's at "own" (-1: none, -2: one it does not have).
        QTest::addColumn<QStringList>("standards");
        QTest::addColumn<int>("own");
        QTest::addColumn<bool>("autoStandard");
        QTest::addColumn<int>("current");    // -1: the list stays empty
        QTest::addColumn<QString>("result"); // standard(): "" for none
        const QStringList two{"Red", "Blue"};
        QTest::newRow("a fixed standard is preselected") << two << 1 << false << 2 << "Blue";
        QTest::newRow("the automatic flag shows Auto Select even with a standard") << two << 1 << true << 0 << "";
        QTest::newRow("no standard shows Auto Select") << two << -1 << false << 0 << "";
        QTest::newRow("a standard the template no longer has falls back to Auto Select")
            << two << -2 << false << 0 << "";
        // With no template standards the combo stays empty at index -1, and standard() returns the
        // checkpoint's own "Gone".
        QTest::newRow("a template without standards keeps the checkpoint's")
            << QStringList{} << -2 << false << -1 << "Gone";
    }

    void standardSelection()
    {
        QFETCH(QStringList, standards);
        QFETCH(int, own);
        QFETCH(bool, autoStandard);
        QFETCH(int, current);
        QFETCH(QString, result);
        std::vector<std::shared_ptr<Standard>> templateStandards;
        for (const QString& name : standards)
            templateStandards.push_back(named<Standard>(name.toStdString()));
        // Only the first standard gets a colour; the icon of combo item 1 is sampled for it at the
        // end.
        if (!templateStandards.empty())
            templateStandards.front()->setDisplayRGB(std::make_shared<RGBValue>(200, 20, 30));
        m_template->setStandards(templateStandards);
        const auto gone = named<Standard>("Gone");
        // own maps to a template standard, to "Gone" (-2), or to none (-1).
        m_checkPoint->setStandard(own >= 0 ? templateStandards[std::size_t(own)] : own == -2 ? gone : nullptr);
        m_checkPoint->setAutoStandard(autoStandard);

        makeDialog();

        auto* combo = inDialog<QComboBox>("standardsComboBox");
        QCOMPARE(combo->currentIndex(), current);
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        QCOMPARE(texts, standards.isEmpty() ? QStringList() : QStringList{"Auto Select"} + standards);
        const auto chosen = m_dialog->standard();
        QCOMPARE(chosen ? QString::fromStdString(chosen->name()) : QString(), result);
        // Comparing pointers checks that the object is the template's own, not an equal copy.
        if (current > 0) // the template's own object, not a copy
            QCOMPARE(chosen, templateStandards[std::size_t(current - 1)]);
        // A standard with a display colour shows it.
        if (!standards.isEmpty())
            QCOMPARE(combo->itemIcon(1).pixmap(10, 10).toImage().pixelColor(5, 5), QColor(200, 20, 30));
    }

    void removeProperties_data()
    {
        addRemovalRows();
    }

    // The rows come from addRemovalRows in the fixture. After removal, no value may remain whose
    // definition is gone, and the table must have exactly one row per remaining definition.
    void removeProperties()
    {
        QFETCH(QList<int>, clickedRows);
        QFETCH(QStringList, values);
        QFETCH(QStringList, remainingDefinitions);
        QFETCH(QStringList, remainingValues);
        std::vector<std::shared_ptr<TagDefinition>> definitions;
        std::vector<std::shared_ptr<TagValue>> tagValues;
        numberedProperties(values, &definitions, &tagValues);
        m_checkPoint->setTagDefinitions(definitions);
        m_checkPoint->setTagValues(tagValues);
        // The dialog is shown so that the table's rows can take real clicks.
        makeDialog(true);

        auto* remove = inDialog<QAbstractButton>("removeTagButton");
        EditorInput::ctrlClickRows(inDialog<QTableWidget>("tagTable"), clickedRows);
        QTest::mouseClick(remove, Qt::LeftButton);

        QCOMPARE(names(m_dialog->tagDefinitions()), remainingDefinitions);
        QCOMPARE(valueTexts(definitions, m_dialog->tagValues()), remainingValues); // no value left without definition
        QCOMPARE(inDialog<QTableWidget>("tagTable")->rowCount(), remainingDefinitions.size());
    }

    // The pickers open where the template editor's property pickers were left, and leave their place there.
    void pickersFetchIntoTheDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("definitions");
        QTest::newRow("a property with its default value") << "AddTagsButton" << "Line" << QStringList{"Shift", "Line"};
        QTest::newRow("a library less the template's own property")
            << "AddPropertyLibrary" << "Library" << QStringList{"Shift", "Colour", "Line"};
    }

    void pickersFetchIntoTheDialog()
    {
        QFETCH(QString, button);
        QFETCH(QString, entry);
        QFETCH(QStringList, definitions);
        // The template's Plant and the checkpoint's Shift are set up front so that the library
        // case can show Plant being dropped.
        m_template->setTagDefinitions({definition("Plant")});
        m_checkPoint->setTagDefinitions({definition("Shift")});
        if (entry == "Line") {
            save(definition("Line", "7"), "Shelf");
        } else {
            auto library = named<PropertyLibrary>("Library");
            library->setProperties({definition("Plant", "Nord"), definition("Colour"), definition("Line", "7")});
            for (const auto& member : library->properties())
                save(member);
            save(library, "Shelf");
        }
        save(definition("Colour"), "Rack");
        m_widget->reloadFromModel();
        // The template editor's own picker is opened first and leaves its place at Rack, picking
        // Colour. The modified signal confirms that the pick went through before the template is
        // reset to Plant alone.
        pickInNextDialog({}, {"Rack"}, {"Colour"});
        click("addProperty");
        QTRY_COMPARE_WITH_TIMEOUT(m_modified->count(), 1, 5000);
        m_template->setTagDefinitions({definition("Plant")});
        makeDialog();

        std::shared_ptr<SelectedPath> openedAt;
        // The dialog's picker must open where the editor's picker was left, Rack, and pick from
        // Shelf.
        pickInNextDialog({}, {"Shelf"}, {entry}, nullptr, &openedAt);
        QTest::mouseClick(inDialog<QAbstractButton>(qPrintable(button)), Qt::LeftButton);
        QVERIFY(openedAt);
        QCOMPARE(openedAt->path(), std::vector<std::string>{"Rack"});
        QTRY_COMPARE_WITH_TIMEOUT(names(m_dialog->tagDefinitions()), definitions, 5000);
        QCOMPARE(dialogValues(), QStringList{"Line=7"});
        // A new editor's library picker then opens at Shelf, which shows that the dialog left its
        // place there.
        makeEditor();
        m_widget->reloadFromModel();
        pickInNextDialog({}, {}, {}, nullptr, &openedAt);
        click("addPropertyLibrary");
        QVERIFY(openedAt);
        QCOMPARE(openedAt->path(), std::vector<std::string>{"Shelf"});
    }

    // The property is listed, then another program deletes it before OK: the dialog says so.
    void vanishedPickIsSaid()
    {
        const std::string id = save(definition("Fleeting"), "Rack");
        makeDialog();
        const QString path = m_store->path();
        pickInNextDialog({}, {"Rack"}, {"Fleeting"}, nullptr, nullptr, [path, id] {
            RawConnection raw(path);
            raw.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
            raw.exec(QStringLiteral("DELETE FROM objects WHERE id = ?"), {QString::fromStdString(id)});
        });
        inDialog<QAbstractButton>("AddTagsButton")->click();
        QString said;
        // The message box answer is queued after the click, and QTRY_VERIFY waits until the box
        // has appeared and been answered.
        ModalAnswer::clickInNextMessageBox(QMessageBox::Ok, &said);
        QTRY_VERIFY(said.contains(QString::fromStdString(id)));
        QCOMPARE(m_dialog->tagDefinitions().size(), size_t(0));
    }

    // Accepted, the dialog has its results; the caller writes them back, not the dialog.
    void checkPointAndTemplateStayUntouched()
    {
        const auto red = named<Standard>("Red");
        const auto blue = named<Standard>("Blue");
        m_template->setStandards({red, blue});
        m_checkPoint->setStandard(red);
        m_checkPoint->setAutoStandard(false);
        m_checkPoint->setTagDefinitions({definition("Shift", "early"), definition("Line")});
        m_checkPoint->setTagValues({TagValue::forDefinition(*m_checkPoint->tagDefinitions()[0], "early")});
        const QByteArray checkPointBefore = ObjectCodec::serialize(*m_checkPoint);
        const QByteArray templateBefore = ObjectCodec::serialize(*m_template);
        makeDialog(true);

        inDialog<QComboBox>("standardsComboBox")->setCurrentIndex(2);
        // Calling onPropertyLoaded directly feeds a loaded Colour with the value blue, without a
        // picker.
        QVERIFY(QMetaObject::invokeMethod(m_dialog.get(), "onPropertyLoaded",
                                          Q_ARG(std::shared_ptr<vemi::Response>, answer(definition("Colour", "blue")))));
        auto* table = inDialog<QTableWidget>("tagTable");
        // Row 0 is Shift; after it is removed, row 0 is Line, which the double-click then edits to
        // "Süd".
        EditorInput::ctrlClickRows(table, {0});
        QTest::mouseClick(inDialog<QAbstractButton>("removeTagButton"), Qt::LeftButton);
        EditorInput::answerValueEditor(true, QStringLiteral("Süd"));
        emit table->cellDoubleClicked(0, 0);
        // The answer is queued before exec() so that the modal loop is accepted.
        EditorInput::answerNextDialog(true);
        m_dialog->hide(); // exec() makes only a hidden dialog modal
        QCOMPARE(m_dialog->exec(), int(QDialog::Accepted));

        QCOMPARE(m_dialog->standard(), blue);
        QCOMPARE(names(m_dialog->tagDefinitions()), QStringList({"Line", "Colour"}));
        QCOMPARE(dialogValues(), (QStringList{"Colour=blue", "Line=Süd"}));
        QCOMPARE(ObjectCodec::serialize(*m_checkPoint), checkPointBefore);
        QCOMPARE(ObjectCodec::serialize(*m_template), templateBefore);
    }

private:
    // The dialog is built with no parent and given the store's model. It is shown only for tests
    // that click its table.
    void makeDialog(bool shown = false)
    {
        m_dialog = std::make_unique<CheckZonePropertiesDialog>(m_checkPoint, m_model, nullptr);
        m_dialog->setMarloModel(&m_store->model());
        if (shown) {
            m_dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        }
    }
    template <class T>
    T* inDialog(const char* name) const
    {
        return m_dialog->findChild<T*>(QLatin1String(name));
    }
    // Pairs the dialog's values with its own definitions as the fixture's valueTexts renders them,
    // for example "Line=7".
    QStringList dialogValues() const { return valueTexts(m_dialog->tagDefinitions(), m_dialog->tagValues()); }

    std::shared_ptr<QCJobTemplate> m_template;
    std::shared_ptr<CheckPoint> m_checkPoint;
    std::unique_ptr<CheckZonePropertiesDialog> m_dialog;
};

QC_TEST_MAIN(tst_CheckZonePropertiesDialog)
#include "tst_checkzonepropertiesdialog.moc"
