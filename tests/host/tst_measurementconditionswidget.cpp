/*
 * Checks MeasurementConditionsWidget with one free-text setting and one choice setting whose
 * stored value is outside its list. Typing into the line edit named after the setting must write
 * straight into the shared conditions. The combo box must show the stored 5 mm rather than switch
 * to 4 mm or 8 mm.
 */
#include "tests/common/TestMain.h"

#include "host/instruments/MeasurementConditions.h"
#include "host/widgets/MeasurementConditionsWidget.h"

#include <QComboBox>
#include <QLineEdit>

using namespace vemi;

class tst_MeasurementConditionsWidget : public QObject
{
    Q_OBJECT

private slots:
    void freeTextSettingAndStrangeStoredValue();
};

void tst_MeasurementConditionsWidget::freeTextSettingAndStrangeStoredValue()
{
    auto conditions = std::make_shared<MeasurementConditions>("Test");
    conditions->addSetting("Comment", "none");
    conditions->addSetting("Aperture", "8 mm", {"4 mm", "8 mm"});
    conditions->setSettingValue("Aperture", "5 mm"); // from an older driver
    MeasurementConditionsWidget widget;
    widget.setMeasurementConditions(conditions);

    // The editors are found by object name, which is each setting's name.
    auto* comment = widget.findChild<QLineEdit*>("Comment");
    QVERIFY(comment);
    QTest::keyClicks(comment, "!");
    QCOMPARE(conditions->settingValue("Comment"), QStringLiteral("none!"));
    // Shown as stored, not silently replaced by an allowed value.
    QCOMPARE(widget.findChild<QComboBox*>("Aperture")->currentText(), QStringLiteral("5 mm"));
    QCOMPARE(conditions->settingValue("Aperture"), QStringLiteral("5 mm"));
}

QC_TEST_MAIN(tst_MeasurementConditionsWidget)
#include "tst_measurementconditionswidget.moc"
