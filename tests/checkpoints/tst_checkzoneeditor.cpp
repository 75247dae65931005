/*
 * Drives a CheckZoneEditor against a temporary store and a QCJobTemplateModel, and checks both the
 * check list it edits and the rows it shows. Each test builds a template through open(), then
 * clicks rows and buttons or presses keys. It compares the template's checkListText with an
 * expected string, and the widget rows, read through rowsText, with another. init creates the
 * store, then the model, then the editor, and cleanup destroys them in reverse order. couplet()
 * scrolls a row into view before asking for its widget, because only rows near the view are given
 * widgets.
 */
#include "tests/common/CheckListText.h"
#include "tests/common/EditorInput.h"
#include "tests/common/TempStore.h"
#include "tests/common/TemplateBuilders.h"
#include "tests/common/TestMain.h"
#include "tests/common/TestPictures.h"

#include "checkpoints/CheckPointCouplet.h"
#include "checkpoints/CheckZoneEditor.h"
#include "checkpoints/CheckZoneListItem.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/QCJobTemplate.h"
#include "model/QCJobTemplateModel.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QPushButton>
#include <QScrollBar>

using namespace vemi;
using namespace TemplateBuilders;
using EditorInput::answerCheckPointDialog;
using EditorInput::clickCheckListRow;

class tst_CheckZoneEditor : public QObject
{
    Q_OBJECT

private slots:
    // The editor gets both the store's model and the template model before it is shown. Waiting
    // for exposure makes later clicks land on rows that are already laid out. The fixed size
    // decides how many rows fit in view, which the long-list test counts.
    void init()
    {
        m_store = std::make_unique<TempStore>();
        m_model = std::make_shared<QCJobTemplateModel>(m_store->model());
        m_editor = std::make_unique<CheckZoneEditor>();
        m_editor->init(m_store->model(), m_model);
        m_editor->resize(479, 900);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    }

    // The editor goes first, then the model, then the store: the reverse of creation, so nothing
    // is destroyed while a later-made object still holds it.
    void cleanup()
    {
        m_editor.reset();
        m_model.reset();
        m_store.reset();
    }

    // start and expected use the checkListText notation: a bare name is a single checkpoint and
    // "A[P1 P2]" is couple A. rows uses the rowsText notation, for example "A2:P1 3:P2" for couple
    // A showing numbers 2 and 3.
    void operation_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QList<int>>("clicks"); // the first a plain click, the others with Ctrl
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("rows"); // as shown
        QTest::addColumn<int>("selected"); // the row chosen afterwards; -1: none

        const QString couple = QStringLiteral("coupleCheckPointsButton");
        // Regression: delete removed the list's keyboard row, the editor the clicked one.
        QTest::newRow("delete takes the clicked row") << "P0, A[P1 P2], P3" << QList<int>{2} << "deleteCheckZoneButton"
                                                      << "P0, A[P1<CP1> P2<CP2>]" << "1:P0, A2:P1 3:P2" << -1;
        // Regression: the lone member was coupled with the row before it.
        QTest::newRow("delete after a couple of one member") << "P0, A[P1], P2" << QList<int>{2} << "deleteCheckZoneButton"
                                                             << "P0, A[P1<CP1>]" << "1:P0, A2:P1" << -1;
        // Couples A and C exist, so coupling rows 4 and 5 (P6, P7) must take the lowest unused
        // letter, B. The list is then A, P2, P3, C, B, so B's row is 4.
        QTest::newRow("a free letter is given again")
            << "A[P0 P1], P2, P3, C[P4 P5], P6, P7" << QList<int>{4, 5} << couple
            << "A[P0<CP1> P1<CP2>], P2, P3, C[P4<CP1> P5<CP2>], B[P6<CP1> P7<CP2>]"
            << "A1:P0 2:P1, 3:P2, 4:P3, C5:P4 6:P5, B7:P6 8:P7" << 4;
        // Regression: rows kept their numbers, so the checkpoint in between got another's edits.
        QTest::newRow("coupling non-neighbours renumbers the rows between")
            << "P0, P1, P2" << QList<int>{0, 2} << couple << "A[P0<CP1> P2<CP2>], P1" << "A1:P0 2:P2, 3:P1" << 0;
    }

    // The spies are made after the row clicks, so they count only what the button click emits: at
    // least one savable signal from either the model or the editor, and exactly one layer refresh.
    void operation()
    {
        QFETCH(QString, start);
        QFETCH(QList<int>, clicks);
        QFETCH(QString, buttonName);
        QFETCH(QString, expected);
        QFETCH(QString, rows);
        QFETCH(int, selected);
        open(checkList(start));
        // The first click replaces the selection and the Ctrl clicks add to it, all at y 20 inside
        // each row.
        for (int i = 0; i < clicks.size(); ++i)
            clickCheckListRow(list(), clicks[i], 20, i ? Qt::ControlModifier : Qt::NoModifier);
        QSignalSpy savable(m_model.get(), &QCJobTemplateModel::sgSetTemplateSavable);
        QSignalSpy editorSavable(m_editor.get(), &CheckZoneEditor::sgSetTemplateSavable);
        QSignalSpy refreshed(m_editor.get(), &CheckZoneEditor::sgRefreshCheckPointLayer);
        QVERIFY(button(qPrintable(buttonName))->isEnabled());

        QTest::mouseClick(button(qPrintable(buttonName)), Qt::LeftButton);

        QCOMPARE(checkListText(*m_template), expected);
        QCOMPARE(rowsText(), rows);
        QVERIFY(savable.count() + editorSavable.count() > 0);
        QCOMPARE(refreshed.count(), 1);
        // The delete button's state tells whether any row stays selected. When one does, one of
        // its members must be selected, and swap is offered only for a couple.
        QCOMPARE(button("deleteCheckZoneButton")->isEnabled(), selected >= 0);
        if (selected >= 0) {
            const CheckPointCouplet* row = couplet(selected);
            QVERIFY(row->item(1)->isSelected() || (row->item(2) && row->item(2)->isSelected()));
            QCOMPARE(button("swapCoupledCheckPoints")->isEnabled(), row->isCoupled());
        }
    }

    // A couple row is at least 160 pixels high and its members split it by height: a click at y 80
    // picks member 1 and a click at y 81 picks member 2. The choice is read from the index that
    // sgGrabRubberBandedArea carries after addImageButton. Row 0 is clicked first each time so
    // that the click on row 1 makes a new selection.
    void clickInCoupleRowPicksMember()
    {
        open(checkList("P0, A[P1 P2], P3"));
        QSignalSpy grab(m_editor.get(), &CheckZoneEditor::sgGrabRubberBandedArea);
        QVERIFY(list()->visualItemRect(list()->item(1)).height() >= 160);
        for (const int y : {80, 81}) {
            clickCheckListRow(list(), 0);
            clickCheckListRow(list(), 1, y);
            QTest::mouseClick(button("addImageButton"), Qt::LeftButton);
            QCOMPARE(grab.takeFirst().at(0).toInt(), y == 80 ? 1 : 2);
        }
    }

    // An area picture of 10 bytes is not drawn, while 11 bytes are drawn even if they do not
    // decode. Only a PNG no larger than the area gives a thumbnail; the 4097 x 4097 PNG is drawn
    // but left undecoded.
    void rowsDrawOnlyCheckpointsWithAnAreaImage_data()
    {
        QTest::addColumn<int>("imageBytes"); // -1: a PNG of 20 x 12, -2: one of 4097 x 4097
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<bool>("thumbnail");
        QTest::newRow("10 bytes") << 10 << false << false;
        QTest::newRow("11 bytes that are no picture") << 11 << true << false;
        QTest::newRow("a PNG picture") << -1 << true << true;
        // Cut-outs are small: a stored one that declares more is not decoded.
        QTest::newRow("a PNG of more pixels than a cut-out has") << -2 << true << false;
    }

    // A rebuild draws the checkpoints with an area picture, with their couple's ordinal.
    void rowsDrawOnlyCheckpointsWithAnAreaImage()
    {
        QFETCH(int, imageBytes);
        QFETCH(bool, drawn);
        QFETCH(bool, thumbnail);
        // Only P2, the second member of couple A, gets an area, so at most one schematic signal is
        // expected. Couple B shows that checkpoints without a picture add nothing.
        auto second = checkPoint("P2");
        const QRect area(30, 40, 20, 12);
        giveArea(*second,
                 imageBytes < 0 ? TestPictures::pngBytes(imageBytes == -1 ? area.size() : QSize(4097, 4097), Qt::red)
                                : std::vector<unsigned char>(size_t(imageBytes), 'x'),
                 area);
        // The spy exists before open(), because opening the template is what rebuilds the rows and
        // emits sgAddCheckpointToSchematic.
        QSignalSpy added(m_editor.get(), &CheckZoneEditor::sgAddCheckpointToSchematic);

        open({checkPoint("P0"), couple("A", {checkPoint("P1"), second}),
              couple("B", {checkPoint("P3"), checkPoint("P4")})});

        QCOMPARE(added.count(), drawn ? 1 : 0);
        if (drawn)
            QCOMPARE(added.first(), (QList<QVariant>{2, 1, area}));
        // Row 1 is couple A and item 2 is P2. Its view always holds one pixmap item, and that
        // pixmap is empty when nothing was decoded.
        auto* view = couplet(1)->item(2)->findChild<QGraphicsView*>(QStringLiteral("checkZoneGraphicsView"));
        QCOMPARE(view->scene()->items().size(), 1);
        const auto* pixmap = qgraphicsitem_cast<QGraphicsPixmapItem*>(view->scene()->items().first());
        QCOMPARE(pixmap->pixmap().size(), thumbnail ? area.size() : QSize(0, 0));
    }

    // In every case Lender, a single checkpoint after couple A, is the last row, and the added
    // checkpoint must copy from it.
    void addCopiesFromThePrecedingCheckpoint_data()
    {
        QTest::addColumn<bool>("templateHasStandard");
        QTest::addColumn<bool>("accept");
        QTest::newRow("after a single checkpoint, with a couple before it") << false << true;
        // The dialog then lists the standard: shown as "Auto Select", OK would drop it.
        QTest::newRow("standard listed by the template") << true << true;
        QTest::newRow("dialog cancelled: the copy stays, named New Checkpoint") << false << false;
    }

    // Regression: settings came from the checkpoint numbered like the previous row.
    void addCopiesFromThePrecedingCheckpoint()
    {
        QFETCH(bool, templateHasStandard);
        QFETCH(bool, accept);
        // Lender's standard, fixed-standard flag, skippable flag and tag definitions are the
        // settings the copy must carry.
        auto lender = checkPoint("Lender");
        const auto standard = PropertyFixtures::named<Standard>("Red");
        lender->setStandard(standard);
        lender->setAutoStandard(false);
        lender->setSkippable(true);
        const auto definition = PropertyFixtures::definition("Paint");
        lender->setTagDefinitions({definition});
        open({couple("A", {checkPoint("P0"), checkPoint("Other")}), lender});
        // The standards are set after open(), so only the add dialog can see them.
        if (templateHasStandard)
            m_template->setStandards({standard});

        // The modal dialog's answer must be queued before the click that opens it. When accepted
        // it names the copy Door and sets skippable to false, replacing the copied true.
        answerCheckPointDialog(accept, "Door", false);
        QTest::mouseClick(button("addCheckZoneButton"), Qt::LeftButton);

        const QString name = accept ? QStringLiteral("Door") : QStringLiteral("New Checkpoint");
        // P0, Other and Lender take indexes 0 to 2, so the copy is at index 3 and in the last list
        // row.
        QCOMPARE(m_model->checkPointCount(), 4);
        const auto added = m_model->checkPointAt(3);
        QCOMPARE(QString::fromStdString(added->name()), name);
        QCOMPARE(added->standard(), standard);
        QVERIFY(!added->autoStandard());
        QCOMPARE(added->skippable(), !accept); // copied, then the dialog's answer
        QCOMPARE(added->tagDefinitions(), std::vector<std::shared_ptr<TagDefinition>>{definition});
        QCOMPARE(couplet(list()->count() - 1)->item(1)->name(), name);
    }

    // Every case expects the list to stay "P0, P1, P2"; the cases differ in where the focus is and
    // whether a row was clicked.
    void deleteKey_data()
    {
        QTest::addColumn<bool>("clicked");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("Del without a clicked row deletes nothing") << false << "list" << false;
        QTest::newRow("Del in a name field is the field's own key") << true << "name" << false;
        QTest::newRow("Del on a button beside the list deletes nothing") << true << "button" << false;
        QTest::newRow("Del in a read-only list deletes nothing") << true << "list" << true;
    }

    void deleteKey()
    {
        QFETCH(bool, clicked);
        QFETCH(QString, focus);
        QFETCH(bool, readOnly);
        // Read-only is set before open(), so the rows are built read-only.
        m_editor->setReadOnly(readOnly);
        open(checkList("P0, P1, P2"));
        // Keys reach shortcuts only in the active window.
        m_editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
        if (clicked)
            clickCheckListRow(list(), 1);
        auto* name = couplet(1)->item(1)->findChild<QLineEdit*>(QStringLiteral("checkZoneNameLineEdit"));
        QWidget* target = list();
        if (focus != "list")
            target = focus == "name" ? static_cast<QWidget*>(name) : button("moveCheckZoneUpButton");
        target->setFocus();
        // With the cursor at the start of "P1", Delete in the name field removes the "P", leaving
        // "1", as the check below expects.
        name->setCursorPosition(0);
        // Focus changes arrive asynchronously, so this waits for them before the key is sent.
        QTRY_COMPARE(QApplication::focusWidget(), target);

        QTest::keyClick(target, Qt::Key_Delete);

        QCOMPARE(checkListText(*m_template), QStringLiteral("P0, P1, P2"));
        if (focus == "name")
            QCOMPARE(name->text(), QStringLiteral("1"));
        // A read-only list is still selected in, for the picture, but offers no edit.
        if (readOnly) {
            QVERIFY(couplet(1)->item(1)->isSelected());
            for (const QPushButton* b : m_editor->findChildren<QPushButton*>())
                QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
            QVERIFY(name->isReadOnly());
        }
    }

    // 300 checkpoints go to 299 after a delete and to 301 after an add. The add dialog is
    // cancelled, and the copy stays anyway.
    void operationInALongListMakesOnlyTheRowsInView_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("expectedRows");
        QTest::newRow("delete") << "deleteCheckZoneButton" << 299;
        QTest::newRow("add") << "addCheckZoneButton" << 301;
    }

    // Regression: each operation made all rows and their widgets anew, which took seconds on 2,000 checkpoints.
    void operationInALongListMakesOnlyTheRowsInView()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, expectedRows);
        std::vector<std::shared_ptr<CheckListItem>> items;
        for (int i = 0; i < 300; ++i)
            items.push_back(checkPoint("P" + std::to_string(i)));
        open(items);
        // Row 151 lies in the middle, so the list is scrolled away from the top when the operation
        // runs.
        clickCheckListRow(list(), 151);
        if (buttonName == QLatin1String("addCheckZoneButton"))
            answerCheckPointDialog(false);
        // A mark, since a row made anew may take the old one's address.
        list()->item(0)->setData(Qt::UserRole + 100, true);
        const int scrolled = list()->verticalScrollBar()->value();

        QTest::mouseClick(button(qPrintable(buttonName)), Qt::LeftButton);

        QCOMPARE(list()->count(), expectedRows);
        // The rows are kept; a deletion leaves the list where it was scrolled to.
        QVERIFY(list()->item(0)->data(Qt::UserRole + 100).toBool());
        if (buttonName == QLatin1String("deleteCheckZoneButton"))
            QCOMPARE(list()->verticalScrollBar()->value(), scrolled);
        // Each row that meets the viewport must have a widget showing the template item at the
        // same index. withWidget counts every row that has a widget at all.
        int inView = 0;
        int withWidget = 0;
        for (int r = 0; r < list()->count(); ++r) {
            const auto* widget = qobject_cast<CheckPointCouplet*>(list()->itemWidget(list()->item(r)));
            withWidget += widget != nullptr;
            if (!list()->visualItemRect(list()->item(r)).intersects(list()->viewport()->rect()))
                continue;
            ++inView;
            QVERIFY2(widget, qPrintable(QStringLiteral("row %1 in view").arg(r)));
            QCOMPARE(widget->item(1)->name().toStdString(), m_template->checkListItems()[std::size_t(r)]->name());
        }
        QVERIFY(inView >= 3);
        // One row beyond either end of the view may have its widget already.
        QVERIFY2(withWidget <= inView + 2, qPrintable(QString::number(withWidget)));
        // Rows scrolled into view get their widgets at once.
        list()->verticalScrollBar()->setValue(list()->verticalScrollBar()->maximum());
        const auto* last = qobject_cast<CheckPointCouplet*>(list()->itemWidget(list()->item(expectedRows - 1)));
        QVERIFY(last);
        QCOMPARE(last->item(1)->name(), QString::fromStdString(m_template->checkListItems().back()->name()));
    }

    // Typing "Hinge" over row's name and then pressing Ctrl+arrow moves that checkpoint. The moved
    // checkpoint must carry the typed name, as in "P1, Hinge".
    void moveKeysKeepTheNameBeingTyped_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("left");
        QTest::newRow("Ctrl+Down") << 0 << int(Qt::Key_Down) << "P1, Hinge";
        QTest::newRow("Ctrl+Up") << 1 << int(Qt::Key_Up) << "Hinge, P0";
    }

    void moveKeysKeepTheNameBeingTyped()
    {
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(QString, left);
        open(checkList("P0, P1"));
        m_editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
        clickCheckListRow(list(), row);
        auto* name = couplet(row)->item(1)->findChild<QLineEdit*>(QStringLiteral("checkZoneNameLineEdit"));
        name->setFocus();
        name->selectAll();
        // The name is selected first, so the typed text replaces it instead of being added to it.
        QTest::keyClicks(name, QStringLiteral("Hinge"));

        QTest::keyClick(name, Qt::Key(key), Qt::ControlModifier);

        QCOMPARE(checkListText(*m_template), left);
    }

private:
    // Each call makes a new template with an empty MeasurementConfiguration and hands it to the
    // model. The rows are rebuilt during this call, as the spy set before open() in
    // rowsDrawOnlyCheckpointsWithAnAreaImage shows.
    void open(std::vector<std::shared_ptr<CheckListItem>> items)
    {
        m_template = std::make_shared<QCJobTemplate>();
        m_template->setCheckListItems(items);
        m_template->setMeasurementConfiguration(std::make_shared<MeasurementConfiguration>());
        m_model->setJobTemplate(m_template);
        m_model->notifyMeasurementConfigLoaded();
    }
    QListWidget* list() const { return m_editor->findChild<QListWidget*>(QStringLiteral("checkZoneListWidget")); }
    QPushButton* button(const char* name) const { return m_editor->findChild<QPushButton*>(QLatin1String(name)); }
    // Scrolling first matters because rows out of view may have no widget, and itemWidget would
    // then give null.
    CheckPointCouplet* couplet(int row) const
    {
        list()->scrollToItem(list()->item(row));
        return qobject_cast<CheckPointCouplet*>(list()->itemWidget(list()->item(row)));
    }

    // The rows as the user sees them: letter, then each item's shown number and name.
    QString rowsText() const
    {
        QStringList rows;
        for (int row = 0; row < list()->count(); ++row) {
            const CheckPointCouplet* c = couplet(row);
            QStringList members;
            for (int part = 1; part <= (c->isCoupled() ? 2 : 1); ++part) {
                if (const CheckZoneListItem* item = c->item(part))
                    members << QStringLiteral("%1:%2").arg(item->number() + 1).arg(item->name());
            }
            if (c->checkListIndex() != row) // each row widget knows the check-list row it shows
                members << QStringLiteral("(shown as row %1)").arg(c->checkListIndex());
            rows << c->letter() + members.join(' ');
        }
        return rows.join(QStringLiteral(", "));
    }

    // cleanup resets these fields in reverse order. m_template is replaced by each open() and only
    // read afterwards.
    std::unique_ptr<TempStore> m_store;
    std::shared_ptr<QCJobTemplateModel> m_model;
    std::shared_ptr<QCJobTemplate> m_template;
    std::unique_ptr<CheckZoneEditor> m_editor;
};

QC_TEST_MAIN(tst_CheckZoneEditor)
#include "tst_checkzoneeditor.moc"
