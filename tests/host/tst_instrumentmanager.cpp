/*
 * Checks how the Illuminant value resolves on the measurement conditions of the simcolor45
 * instrument. A set value wins; without one, a newly set default applies; without either, the
 * instrument's own D65 stays. Each row also checks that a key the instrument lacks is dropped, and
 * that every measurementConditions() call gives a separate object starting at D65, so rows cannot
 * leak into each other.
 */
#include "tests/common/TestMain.h"

#include "host/instruments/Instrument.h"
#include "host/instruments/InstrumentManager.h"
#include "host/instruments/MeasurementConditions.h"

using vemi::InstrumentManager;
using vemi::MeasurementConditions;

class tst_InstrumentManager : public QObject
{
    Q_OBJECT

private slots:
    void valuesAndDefaults_data();
    void valuesAndDefaults();
};

void tst_InstrumentManager::valuesAndDefaults_data()
{
    QTest::addColumn<QString>("defaultValue"); // empty: no new default
    QTest::addColumn<QString>("value");        // empty: not set
    QTest::addColumn<QString>("expected");

    QTest::newRow("the instrument's default") << "" << "" << "D65";
    QTest::newRow("a new default") << "D50" << "" << "D50";
    QTest::newRow("a set value wins over a new default") << "D50" << "F11" << "F11";
}

void tst_InstrumentManager::valuesAndDefaults()
{
    QFETCH(QString, defaultValue);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    const auto conditions = InstrumentManager::instance()->instrument("simcolor45")->measurementConditions();
    // In the third row the value is set before the new default, which proves that a later default
    // does not overwrite an explicit value: F11 stays.
    if (!value.isEmpty())
        conditions->setSettingValue("Illuminant", value);
    if (!defaultValue.isEmpty())
        conditions->setDefaultSettingValue("Illuminant", defaultValue);

    QCOMPARE(conditions->settingValue("Illuminant"), expected);
    // A key the instrument lacks is not stored.
    conditions->setSettingValue("Gloss Angle", "60");
    QVERIFY(conditions->settingValue("Gloss Angle").isEmpty());
    // Each call gives fresh conditions: none of the above is in them.
    const auto fresh = InstrumentManager::instance()->instrument("simcolor45")->measurementConditions();
    // Compares pointers: the fresh conditions must be a different object from the one altered
    // above.
    QVERIFY(fresh != conditions);
    QCOMPARE(fresh->settingValue("Illuminant"), QStringLiteral("D65"));
}

QC_TEST_GUILESS_MAIN(tst_InstrumentManager)
#include "tst_instrumentmanager.moc"
