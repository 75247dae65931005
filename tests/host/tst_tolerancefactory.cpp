/*
 * Tests ToleranceFactory::buildToleranceSet, which turns a stored ToleranceSet into a new set of
 * copied tolerances. initTestCase writes F11 and observer 2 to the General settings before any
 * test runs. A Lab tolerance built without a condition is expected to come out as "F11/2",
 * matching those settings. The data rows mix plain tolerances, Lab tolerances without a condition
 * and Lab tolerances with one. The test checks each built tolerance's condition text, that the
 * source set still holds its originals, and that a null set yields null.
 */
#include "tests/common/TestMain.h"

#include "host/client/ToleranceFactory.h"
#include "host/domain/ColorimetricCondition.h"
#include "host/domain/LabToleranceBase.h"
#include "host/domain/ToleranceSet.h"

using vemi::ColorimetricCondition;
using vemi::LabToleranceBase;
using vemi::Tolerance;
using vemi::ToleranceFactory;
using vemi::ToleranceSet;

namespace {

// "plain" gives a base Tolerance and "lab" a LabToleranceBase with method dECMC and no condition.
// Any other text is split at its first '/' into illuminant and observer, e.g. "d65 /10" becomes
// "d65 " and "10".
std::shared_ptr<Tolerance> tolerance(const QString& kind)
{
    if (kind == "plain")
        return std::make_shared<Tolerance>();
    auto lab = std::make_shared<LabToleranceBase>();
    lab->setMethod("dECMC");
    if (kind != "lab")
        lab->setColorimetricCondition(std::make_shared<ColorimetricCondition>(
            kind.section('/', 0, 0).toStdString(), kind.section('/', 1).toStdString()));
    return lab;
}

} // namespace

class tst_ToleranceFactory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buildsConditionsOfLabTolerances_data();
    void buildsConditionsOfLabTolerances();
};

void tst_ToleranceFactory::initTestCase()
{
    QSettings settings;
    // Stored before any test function runs; these values are what the expected "F11/2" texts rely
    // on.
    settings.setValue("General/Illuminant", "F11");
    settings.setValue("General/Observer", "2");
}

void tst_ToleranceFactory::buildsConditionsOfLabTolerances_data()
{
    // Each tolerance: "plain", "lab" (no condition) or "lab" with a condition "D50/2".
    QTest::addColumn<QStringList>("kinds");
    // The built tolerances' conditions; "-" for one that is not a Lab tolerance.
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("a Lab tolerance without one gets the user's default") << QStringList{"lab"}
                                                                          << QStringList{"F11/2"};
    QTest::newRow("a plain tolerance stays plain, in its place")
        << QStringList{"plain", "A/10", "lab"} << QStringList{"-", "A/10", "F11/2"};
    // Nothing is trimmed or upper-cased: "d65 " and "10" come back from toString as "d65 /10".
    QTest::newRow("condition text kept exactly, case and blanks included") << QStringList{"d65 /10"}
                                                                           << QStringList{"d65 /10"};
}

void tst_ToleranceFactory::buildsConditionsOfLabTolerances()
{
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, expected);
    auto set = std::make_shared<ToleranceSet>();
    std::vector<std::shared_ptr<Tolerance>> tolerances;
    for (const QString& kind : kinds)
        tolerances.push_back(tolerance(kind));
    set->setTolerances(tolerances);

    const auto built = ToleranceFactory::toleranceFactory()->buildToleranceSet(set);
    // The result must be a distinct set object, not the one passed in.
    QVERIFY(built && built != set);
    QStringList conditions;
    // Indexing tolerances by the built position assumes the built set keeps the count and order of
    // the source; the expected lists check both.
    for (size_t i = 0; i < built->tolerances().size(); ++i) {
        const auto builtTolerance = built->tolerances()[i];
        // The stored set is left alone: the built one holds copies.
        QVERIFY(builtTolerance != tolerances[i]);
        // The source set still holds the very same pointers it was given.
        QCOMPARE(set->tolerances()[i], tolerances[i]);
        // A failed cast marks a plain tolerance, recorded as "-".
        const auto lab = std::dynamic_pointer_cast<LabToleranceBase>(builtTolerance);
        if (!lab) {
            conditions << "-";
            continue;
        }
        QVERIFY(lab->colorimetricCondition());
        conditions << QString::fromStdString(lab->colorimetricCondition()->toString());
    }
    QCOMPARE(conditions, expected);
    // A null input set gives a null result rather than an empty set.
    QVERIFY(!ToleranceFactory::toleranceFactory()->buildToleranceSet(nullptr));
}

QC_TEST_GUILESS_MAIN(tst_ToleranceFactory)
#include "tst_tolerancefactory.moc"
