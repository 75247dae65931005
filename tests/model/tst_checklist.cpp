/*
 * Exercises QCJobTemplateModel's check-list editing on a template seeded with the single
 * checkpoints P0 to P3. The list is read back through checkListText, which writes items
 * comma-separated and a couple as its name with both members and their match points in brackets.
 * Two index spaces are used: check-list item indices count a couple once, while checkpoint indices
 * count each member, in member order. Out-of-range item indices are ignored, out-of-range
 * checkpoint indices throw std::out_of_range, and each edit is also judged by its count of
 * sgSetTemplateSavable signals.
 */
#include "tests/common/TestMain.h"
#include "tests/common/CheckListText.h"
#include "tests/common/TempStore.h"

#include "host/domain/CheckPoint.h"
#include "host/domain/CheckPointCouple.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "model/QCJobTemplateModel.h"

#include <functional>
#include <stdexcept>

using namespace vemi;

using Edit = std::function<void(QCJobTemplateModel&)>;
// Lets a model edit be stored in a QTest data column.
Q_DECLARE_METATYPE(Edit)

namespace {

const QString fourSingles = QStringLiteral("P0, P1, P2, P3");
// The list after coupleCheckPoints(0, 2, "A"): the couple takes P0's place and P1 and P3 follow,
// leaving three items.
const QString coupleA = QStringLiteral("A[P0<CP1> P2<CP2>], P1, P3");

Edit coupling(int first, int second, const char* name)
{
    // All callers here pass string literals, whose pointers stay valid when the edit runs later.
    return [=](QCJobTemplateModel& m) { m.coupleCheckPoints(first, second, name); };
}

} // namespace

// Every test starts from the check list P0, P1, P2, P3 of single checkpoints.
class tst_CheckList : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_store = std::make_unique<TempStore>();
        m_model = std::make_unique<QCJobTemplateModel>(m_store->model());
        m_template = std::make_shared<QCJobTemplate>();
        m_model->setJobTemplate(m_template);
        for (const char* name : {"P0", "P1", "P2", "P3"})
            m_model->addCheckPoint(name);
        // Every test relies on this starting list, and a failure here stops the test before its
        // edit.
        QCOMPARE(checkListText(*m_template), fourSingles);
    }

    void cleanup()
    {
        m_model.reset();
        // The model is destroyed before the template and the store it was built on.
        m_template.reset();
        m_store.reset();
    }

    void edit_data()
    {
        QTest::addColumn<Edit>("arrange");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("savableSignals");
        const Edit none = [](QCJobTemplateModel&) {};
        const Edit a = coupling(0, 2, "A");
        const auto row = [](const char* name, Edit arrange, Edit edit, const QString& expected, int savable) {
            QTest::newRow(name) << arrange << edit << expected << savable;
        };

        row("add appends at the end", none, [](auto& m) { m.addCheckPoint("New"); }, "P0, P1, P2, P3, New", 1);
        row("rename a single checkpoint", none, [](auto& m) { m.renameCheckPoint(1, "Rim"); }, "P0, Rim, P2, P3", 1);
        // The checkpoint order after coupling A is P0, P2, P1, P3, so index 1 is P2, the couple's
        // second member.
        row("rename the second member of a couple by its checkpoint index", a,
            [](auto& m) { m.renameCheckPoint(1, "Rim"); }, "A[P0<CP1> Rim<CP2>], P1, P3", 1);
        row("remove a single item", none, [](auto& m) { m.removeCheckListItem(1); }, "P0, P2, P3", 1);
        row("remove a couple with both members", a, [](auto& m) { m.removeCheckListItem(0); }, "P1, P3", 1);
        // Four items occupy indices 0 to 3, so 4 is one past the end.
        row("remove past the end changes nothing", none, [](auto& m) { m.removeCheckListItem(4); }, fourSingles, 0);
        row("remove at a negative index changes nothing", none, [](auto& m) { m.removeCheckListItem(-1); },
            fourSingles, 0);
        // Swapping changes the list yet emits no savable signal.
        row("swap items emits nothing", none, [](auto& m) { m.swapCheckListItems(0, 3); }, "P3, P1, P2, P0", 0);
        row("swap a couple with a single item", a, [](auto& m) { m.swapCheckListItems(0, 2); },
            "P3, P1, A[P0<CP1> P2<CP2>]", 0);
        row("swap with an item past the end changes nothing", none, [](auto& m) { m.swapCheckListItems(0, 4); },
            fourSingles, 0);
        row("swap with a negative index changes nothing", none, [](auto& m) { m.swapCheckListItems(-1, 2); },
            fourSingles, 0);
        row("decouple puts the members where the couple stood", a, [](auto& m) { m.decoupleCheckPoints(0); },
            "P0, P2, P1, P3", 1);
        row("decouple a single checkpoint changes nothing", none, [](auto& m) { m.decoupleCheckPoints(1); },
            fourSingles, 0);
        // After coupling A there are three items, so index 3 is already past the end.
        row("decouple past the end changes nothing", a, [](auto& m) { m.decoupleCheckPoints(3); }, coupleA, 0);
        row("decouple at a negative index changes nothing", a, [](auto& m) { m.decoupleCheckPoints(-1); }, coupleA,
            0);
        // Coupling 1 and 3 as B gives P0, B[P1 P3], P2, and item 1 is then the couple.
        row("swap members exchanges their match points", coupling(1, 3, "B"),
            [](auto& m) { m.swapCoupledCheckPoints(1); }, "P0, B[P3<CP1> P1<CP2>], P2", 1);
        row("swap members of a single checkpoint changes nothing", none,
            [](auto& m) { m.swapCoupledCheckPoints(0); }, fourSingles, 0);
        row("swap members past the end changes nothing", a, [](auto& m) { m.swapCoupledCheckPoints(3); }, coupleA,
            0);
        // Five signals in all: three from coupling, as the couple test expects, plus one each for
        // the swap and the decouple.
        row("couple, swap and decouple leave the members swapped and unmarked", none,
            [](auto& m) {
                m.coupleCheckPoints(0, 2, "A");
                m.swapCoupledCheckPoints(0);
                m.decoupleCheckPoints(0);
            },
            "P2, P0, P1, P3", 5);
    }

    void edit()
    {
        QFETCH(Edit, arrange);
        QFETCH(Edit, edit);
        QFETCH(QString, expected);
        QFETCH(int, savableSignals);
        // The arrange step runs before the spies exist, so only the edit's own signals are
        // counted.
        arrange(*m_model);
        QSignalSpy savable(m_model.get(), &QCJobTemplateModel::sgSetTemplateSavable);
        QSignalSpy loaded(m_model.get(), &QCJobTemplateModel::sgMeasurementConfigLoaded);

        edit(*m_model);

        QCOMPARE(checkListText(*m_template), expected);
        QCOMPARE(savable.count(), savableSignals);
        // No check-list edit announces a loaded measurement configuration.
        QCOMPARE(loaded.count(), 0);
    }

    void couple_data()
    {
        QTest::addColumn<bool>("afterCoupleB");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // The index returned by coupleCheckPoints, or -1 when it refuses.
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first and last") << false << 0 << 3 << 0 << "A[P0<CP1> P3<CP2>], P1, P2";
        QTest::newRow("neighbours in the middle") << false << 1 << 2 << 1 << "P0, A[P1<CP1> P2<CP2>], P3";
        // In every successful row the result equals first, even here, where the couple is listed
        // second because P0 ahead of it has moved into it.
        QTest::newRow("higher index first stands where the first stood")
            << false << 2 << 0 << 2 << "P1, A[P2<CP1> P0<CP2>], P3";
        QTest::newRow("second index past the end") << false << 0 << 4 << -1 << fourSingles;
        QTest::newRow("negative index") << false << -1 << 2 << -1 << fourSingles;
        QTest::newRow("same checkpoint twice") << false << 1 << 1 << -1 << fourSingles;
        // P1 is already a member of B, so the request is refused and B stays as it was.
        QTest::newRow("a member of a couple") << true << 1 << 2 << -1 << "B[P0<CP1> P1<CP2>], P2, P3";
    }

    void couple()
    {
        QFETCH(bool, afterCoupleB);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, result);
        QFETCH(QString, expected);
        if (afterCoupleB)
            m_model->coupleCheckPoints(0, 1, "B");
        QSignalSpy savable(m_model.get(), &QCJobTemplateModel::sgSetTemplateSavable);

        QCOMPARE(m_model->coupleCheckPoints(first, second, "A"), result);

        QCOMPARE(checkListText(*m_template), expected);
        // A successful couple emits three savable signals and a refused one emits none.
        QCOMPARE(savable.count(), result < 0 ? 0 : 3);
        // The checkpoint count stays 4 either way, since a couple counts both of its members.
        QCOMPARE(m_model->checkPointCount(), 4);
    }

    // A couple counts twice, in member order; swapping its members puts a new couple in its place.
    void couplesCountTwiceInCheckpointOrder()
    {
        m_model->coupleCheckPoints(1, 3, "A");
        QCOMPARE(checkListText(*m_template), QStringLiteral("P0, A[P1<CP1> P3<CP2>], P2"));
        QCOMPARE(m_model->checkPointCount(), 4);
        const QStringList expectedOrder{"P0", "P1", "P3", "P2"};
        for (int index = 0; index < 4; ++index) {
            const auto checkPoint = m_model->checkPointAt(index);
            QCOMPARE(QString::fromStdString(checkPoint->name()), expectedOrder[index]);
            // checkZoneIndex gives back the same checkpoint index that checkPointAt was given.
            QCOMPARE(m_model->checkZoneIndex(checkPoint), index);
        }
        // A checkpoint that is not in the template is reported as -1.
        QCOMPARE(m_model->checkZoneIndex(std::make_shared<CheckPoint>()), -1);

        const auto before = m_template->checkListItems().at(1);
        m_model->swapCoupledCheckPoints(1);
        const auto after = std::dynamic_pointer_cast<CheckPointCouple>(m_template->checkListItems().at(1));
        // Swapping installs a new couple object in the same item slot and carries over the name A.
        QVERIFY(after && after != before);
        QCOMPARE(after->name(), std::string("A"));
    }

    void addingToAnEmptyListCountsFromZero()
    {
        // Replaces the seeded template with an empty one, so counting restarts.
        m_model->setJobTemplate(std::make_shared<QCJobTemplate>());
        QCOMPARE(m_model->checkPointCount(), 0);
        const auto first = m_model->addCheckPoint("Grün ✓");
        const auto second = m_model->addCheckPoint("New Checkpoint");
        // A name with non-ASCII characters is kept unchanged.
        QCOMPARE(first->name(), std::string("Grün ✓"));
        QCOMPARE(m_model->checkZoneIndex(first), 0);
        QCOMPARE(m_model->checkZoneIndex(second), 1);
        QVERIFY(first->position() && first->size() && first->schematicImage());
        QVERIFY(first->position() != second->position());
        QVERIFY(first->schematicImage() != second->schematicImage());
        // Each new checkpoint gets its own position and schematic image object, and the image
        // starts with no data.
        QVERIFY(first->schematicImage()->imageData().empty());
    }

    void checkpointIndexOutOfRangeThrows_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("read past the end") << Edit([](auto& m) { m.checkPointAt(4); });
        QTest::newRow("read at a negative index") << Edit([](auto& m) { m.checkPointAt(-1); });
        QTest::newRow("rename past the end") << Edit([](auto& m) { m.renameCheckPoint(4, "X"); });
        QTest::newRow("rename at a negative index") << Edit([](auto& m) { m.renameCheckPoint(-1, "X"); });
        QTest::newRow("cut-out past the end")
            << Edit([](auto& m) { m.setCheckPointImage(4, QPixmap(4, 4), QRect(0, 0, 4, 4)); });
    }

    void checkpointIndexOutOfRangeThrows()
    {
        QFETCH(Edit, edit);
        QSignalSpy savable(m_model.get(), &QCJobTemplateModel::sgSetTemplateSavable);
        try {
            edit(*m_model);
            QFAIL("no exception");
        } catch (const std::out_of_range& error) {
            // The exception message is compared exactly, and the list and signal count below show
            // that nothing changed before the throw.
            QCOMPARE(QString(error.what()), QStringLiteral("invalid vector<T> subscript"));
        }
        QCOMPARE(checkListText(*m_template), fourSingles);
        QCOMPARE(savable.count(), 0);
    }

private:
    std::unique_ptr<TempStore> m_store;
    std::unique_ptr<QCJobTemplateModel> m_model;
    std::shared_ptr<QCJobTemplate> m_template;
};

QC_TEST_MAIN(tst_CheckList)
#include "tst_checklist.moc"
