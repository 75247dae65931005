/*
 * Drives each kind of template edit through the editor widget as a user would, then checks the
 * model's undo history against the template's serialized bytes and the texts the editor shows.
 * init() gives every test a fresh fixture: a yellow picture saved in the store folder, a file
 * chooser that returns that picture, and the full template opened in the editor.
 * undoAndRedoEachEdit runs one edit chosen by its data row through edit(), waits for it to land on
 * the template's stack, then undoes and redoes it through the undo group. stack() and group() look
 * the template up in the model's history on every call, so they follow whatever the model holds at
 * that moment.
 */
#include "tests/common/EditorInput.h"
#include "tests/common/MouseDrag.h"
#include "tests/common/TemplateBuilders.h"
#include "tests/common/TemplateEditorFixture.h"
#include "tests/common/TestMain.h"
#include "tests/common/TestPictures.h"
#include "tests/detail/FullTemplate.h"

#include "host/domain/ColorStandardsLibrary.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/PropertyLibrary.h"
#include "model/TemplateHistory.h"

#include <QCheckBox>
#include <QGraphicsView>
#include <QTabWidget>
#include <QUndoGroup>
#include <QUndoStack>

using namespace vemi;
using namespace PropertyFixtures;
using namespace TemplateBuilders;

// Undo and redo, driven through the editor as a user drives it.
class tst_TemplateHistory : public QObject, TemplateEditorFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        setUp();
        // The picture lives in the store folder so it is removed along with the fixture; the
        // "schematic chosen" edit picks it through the chooser below.
        const QString picture = m_store->folder() + QStringLiteral("/bumper.png");
        QVERIFY(TestPictures::filled(QSize(240, 160), Qt::yellow).save(picture));
        // The chooser ignores its parent, caption and filters and always returns this single path,
        // so browsing never opens a real file dialog.
        m_widget->setFileChooser([picture](QWidget*, const QString&, const QStringList&) { return QStringList{picture}; });
        showEditor();
        m_template = fullTemplate();
        open(m_template);
        // undoAndRedoEachEdit makes the same call after reloadFromModel, so the displays it
        // compares are each taken after this step.
        m_model->notifyMeasurementConfigLoaded();
    }

    void cleanup() { tearDown(); }

    void undoAndRedoEachEdit_data()
    {
        QTest::addColumn<QString>("kind");
        // Each kind also names its row; edit() must handle every name listed here, or it fails
        // with "no such edit".
        for (const char* kind :
             {"description", "repeat", "standard added", "standards library", "standards removed", "tolerance added",
              "tolerances removed", "property added", "property library", "property removed", "property value",
              "configuration", "schematic chosen", "schematic cleared", "checkpoint added", "checkpoint deleted",
              "couple deleted", "checkpoint renamed", "checkpoint moved", "checkpoints coupled", "couple decoupled",
              "couple swapped", "area taken", "checkpoint properties"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    // Each edit is one announced step; undo and redo give back the template's encoding exactly, shown as on opening.
    void undoAndRedoEachEdit()
    {
        QFETCH(QString, kind);
        // These snapshots are taken before the edit, so the undo checks further down compare
        // against the state on opening.
        const QByteArray before = encoded();
        const QStringList shownBefore = shown();

        edit(kind);
        // This polls for up to 2000 ms, and the count must be exactly 1, so an edit that pushes
        // two commands fails here rather than at undo.
        QTRY_COMPARE_WITH_TIMEOUT(stack()->count(), 1, 2000);
        // The configuration is set on the model here, not through the editor.
        QVERIFY2(m_modified->count() > 0 || kind == QLatin1String("configuration"), "the edit was not announced");
        const QByteArray after = encoded();
        QVERIFY2(after != before, "the edit changed nothing");
        // shownAtOnce is what the live editor displays straight after the edit; shownAfter is what
        // a full reload from the model displays, so comparing them shows the editor kept itself in
        // step without a reload.
        const QStringList shownAtOnce = shown();
        m_widget->reloadFromModel();
        m_model->notifyMeasurementConfigLoaded();
        const QStringList shownAfter = shown();
        // A new or cleared picture shows without marks until the list is drawn again.
        if (!kind.startsWith(QLatin1String("schematic")))
            QCOMPARE(shownAtOnce, shownAfter);

        // Undo and redo go through the group, so they act on the stack the group has active; each
        // one is checked both byte for byte and on screen.
        group()->undo();
        QCOMPARE(encoded(), before);
        QCOMPARE(shown(), shownBefore);
        group()->redo();
        QCOMPARE(encoded(), after);
        QCOMPARE(shown(), shownAfter);
    }

    // The model's own save (clearing the schematic) marks the step it stored as clean.
    void clearedSchematicIsTheSavedState_data()
    {
        QTest::addColumn<bool>("changedWhileSaving");
        QTest::newRow("nothing done while its save runs") << false;
        QTest::newRow("undone, and another edit made, while its save runs") << true;
    }

    void clearedSchematicIsTheSavedState()
    {
        QFETCH(bool, changedWhileSaving);
        click("clearAllStandards");
        // The answer is queued before the click, because clearing the schematic asks for
        // confirmation in a modal message box.
        ModalAnswer::clickInNextMessageBox(QMessageBox::Yes);
        click("clearSchematicButton");
        // Undo moves off the stored step, and the repeat click then pushes a new command, which
        // drops the redo branch; the step that was saved is therefore no longer reachable, so the
        // stack cannot be clean.
        if (changedWhileSaving) {
            group()->undo();
            child<QCheckBox>("enableRepeatCheckBox")->click();
        }
        // One store worker answers in order: once this read is answered, the save is too.
        QVERIFY(m_store->fetch(QCJobTemplate::typeId(), m_template->id()));
        // Clean only in the row where nothing happened during the save, which makes the
        // cleared-schematic step the saved state.
        QCOMPARE(stack()->isClean(), !changedWhileSaving);
        // Undoing from any state moves to a different step, so the stack can no longer be at its
        // clean index.
        group()->undo();
        QVERIFY(!stack()->isClean());
    }

    void historyEndsWithTheTemplate()
    {
        click("clearAllStandards");
        // This confirms that a step exists in the history before the template is replaced.
        QCOMPARE(group()->undoText(), QStringLiteral("Remove All Standards"));
        m_modified->clear(); // the spy holds the template it was told of
        // The test's own reference is dropped as well, so nothing held by the test keeps the first
        // template alive; the stack count below shows that its stack is gone.
        m_template.reset();
        open(fullTemplate());
        QVERIFY(!group()->canUndo());
        // Exactly one stack is left: the stack of the newly opened template.
        QCOMPARE(group()->stacks().size(), 1);
    }

private:
    // Each branch performs the smallest user action that yields the named edit, using slots,
    // buttons, tables or list rows of the full template.
    void edit(const QString& kind)
    {
        if (kind == "description") {
            auto* field = child<QLineEdit>("descriptionEdit");
            field->setFocus();
            QTest::keyClicks(field, " front");
        } else if (kind == "repeat") {
            child<QCheckBox>("enableRepeatCheckBox")->click();
        } else if (kind == "standard added") {
            // The slot is invoked by name with the object a loader would deliver, so the editor
            // handles it as it handles a loaded standard.
            invoke("onNewStandardLoaded", answer(standardUnder("Blue", "D65/10")));
        } else if (kind == "standards library") {
            auto library = named<ColorStandardsLibrary>("Paints");
            library->setStandards({standardUnder("Ivory", "D65/10"), standardUnder("Black", "D65/10")});
            invoke("onColorLibraryLoaded", answer(library));
        } else if (kind == "standards removed") {
            click("clearAllStandards");
        } else if (kind == "tolerance added") {
            invoke("onNewToleranceLoaded", answer(labToleranceSet("Loose", "D65")));
        } else if (kind == "tolerances removed") {
            click("removeToleranceButton");
        } else if (kind == "property added") {
            invoke("onPropertyLoaded", answer(definition("Shift", "Early")));
        } else if (kind == "property library") {
            auto library = named<PropertyLibrary>("Line");
            library->setProperties({definition("Line", "4"), definition("Cell", "B")});
            invoke("onPropertyLibraryLoaded", answer(library));
        } else if (kind == "property removed") {
            // The tag table sits on the first tab; the row is picked with a control-click before
            // Remove is pressed.
            child<QTabWidget>("tabWidget")->setCurrentIndex(0);
            EditorInput::ctrlClickRows(child<QTableWidget>("tagTable"), {0});
            click("removeTag");
        } else if (kind == "property value") {
            // The value editor's answer ("South", accepted) is queued first, because the double
            // click opens that editor as a modal dialog.
            EditorInput::answerValueEditor(true, QStringLiteral("South"));
            emit child<QTableWidget>("tagTable")->cellDoubleClicked(0, 0);
        } else if (kind == "configuration") {
            m_model->setMeasurementConfiguration(named<MeasurementConfiguration>("45/0 D50"));
        } else if (kind == "schematic chosen") {
            click("browseSchematicButton");
        } else if (kind == "schematic cleared") {
            ModalAnswer::clickInNextMessageBox(QMessageBox::Yes);
            click("clearSchematicButton");
        } else if (kind == "checkpoint added") {
            // The checkpoint dialog is modal, so its answer (rejected or accepted with a name) is
            // queued before the button that opens it.
            EditorInput::answerCheckPointDialog(false);
            click("addCheckZoneButton");
        } else if (kind == "checkpoint deleted" || kind == "couple deleted") {
            // In the full template, row 2 is the couple and row 0 is a single checkpoint.
            clickRow(kind == "couple deleted" ? 2 : 0);
            click("deleteCheckZoneButton");
        } else if (kind == "checkpoint renamed") {
            auto* list = child<QListWidget>("checkZoneListWidget");
            // The name field is a QLineEdit inside the item widget of row 1; Return commits the
            // new text.
            auto* name = list->itemWidget(list->item(1))->findChild<QLineEdit*>(QStringLiteral("checkZoneNameLineEdit"));
            name->setText(QStringLiteral("Map pocket"));
            QTest::keyClick(name, Qt::Key_Return);
        } else if (kind == "checkpoint moved") {
            clickRow(0);
            click("moveCheckZoneDownButton");
        } else if (kind == "checkpoints coupled") {
            clickRow(0);
            // Holding Control adds row 1 to the selection of row 0, so two checkpoints are
            // selected for coupling.
            clickRow(1, Qt::ControlModifier);
            click("coupleCheckPointsButton");
        } else if (kind == "couple decoupled" || kind == "couple swapped") {
            clickRow(2);
            click(kind == "couple swapped" ? "swapCoupledCheckPoints" : "deCoupleCheckPointsButton");
        } else if (kind == "area taken") {
            clickRow(1);
            auto* view = child<QGraphicsView>("schematicGraphicsView");
            // The scene point is mapped into view coordinates; dragging 30 by 25 pixels from it
            // marks an area on the picture, which addImageButton then takes for row 1.
            const QPoint from = view->mapFromScene(QPointF(200, 120));
            dragWithLeftButton(view->viewport(), from, from + QPoint(30, 25));
            click("addImageButton");
        } else if (kind == "checkpoint properties") {
            clickRow(0);
            EditorInput::answerCheckPointDialog(true, QStringLiteral("Grip"), true);
            click("checkZonePropertiesButton");
        } else {
            QFAIL(qPrintable("no such edit: " + kind));
        }
    }

    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        EditorInput::clickCheckListRow(child<QListWidget>("checkZoneListWidget"), row, 20, modifiers);
    }
    // The whole template is serialized, so any change to any part of it shows up as a byte
    // difference.
    QByteArray encoded() const { return ObjectCodec::serialize(*m_template); }
    QUndoStack* stack() const { return m_model->history().stackOf(m_template); }
    QUndoGroup* group() const { return m_model->history().group(); }

    std::shared_ptr<QCJobTemplate> m_template;
};

QC_TEST_MAIN(tst_TemplateHistory)
#include "tst_templatehistory.moc"
