/*
 * Checks how MeasurementConfigurationWidget loads a configuration and writes its state back.
 * setMeasurementConfiguration selects the stored instrument model and builds its conditions, and
 * each call to measurementConfiguration() rewrites the object that was set and returns it. Rows
 * describe properties as Key=Value text, built by configuration and compared by propertyTexts. The
 * widget's GeneralSettings give illuminant D50 and observer 2, which appear wherever a stored
 * value does not override them.
 */
#include "tests/common/TestMain.h"
#include "tests/common/ModalAnswer.h"
#include "tests/common/UnexpectedModals.h"

#include "host/client/GeneralSettings.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/Property.h"
#include "host/widgets/MeasurementConditionsWidget.h"
#include "measurement/MeasurementConfigurationWidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

using namespace vemi;

namespace {

// "Key=Value" for each property, in stored order.
QStringList propertyTexts(const MeasurementConfiguration& configuration)
{
    QStringList texts;
    for (const auto& property : configuration.properties())
        texts << QString::fromStdString(property->key() + "=" + property->value());
    return texts;
}

// Splits each text at its first equals sign and keeps any later ones in the value, so Aperture=6
// mm becomes key Aperture and value 6 mm. The name is always Stored.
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

class tst_MeasurementConfigurationWidget : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test gets a fresh widget, so nothing shown in one test carries into the next.
        m_widget = std::make_unique<MeasurementConfigurationWidget>(
            std::make_shared<GeneralSettings>(std::vector<std::string>{""}, "D50", "2"));
    }

    void cleanup() { m_widget.reset(); }

    void loadsDefaultsBeforeStoredProperties_data()
    {
        QTest::addColumn<QStringList>("shownBefore"); // properties of a sphere configuration shown first
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("written"); // every setting of the instrument, in its order
        // Stored order does not matter: Aperture=6 mm came first in the stored list but is written
        // fourth, after the default Observer=2 and Specular Component=Included.
        QTest::newRow("sphere: user's defaults, then the stored values")
            << QStringList() << "simcolorsphere" << QStringList{"Aperture=6 mm", "Illuminant=A"}
            << QStringList{"Illuminant=A", "Observer=2", "Specular Component=Included", "Aperture=6 mm",
                           "UV Filter=Off"};
        // The 6 mm aperture, UV filter and observer 10 of the configuration shown first do not
        // carry over; the rewrite gives 12 mm, Off and 2.
        QTest::newRow("the same instrument again starts from its defaults, not from what was shown")
            << QStringList{"Aperture=6 mm", "UV Filter=UV cut 400 nm", "Observer=10"} << "simcolorsphere"
            << QStringList{"Illuminant=C"}
            << QStringList{"Illuminant=C", "Observer=2", "Specular Component=Included", "Aperture=12 mm", "UV Filter=Off"};
        QTest::newRow("45/0: a stored observer overrides the user's default")
            << QStringList() << "simcolor45" << QStringList{"Observer=10"}
            << QStringList{"Illuminant=D50", "Observer=10", "Aperture=8 mm"};
        // The 45/0 instrument writes only its three keys, so the stored UV filter is dropped.
        QTest::newRow("45/0: a key of another instrument is dropped")
            << QStringList() << "simcolor45" << QStringList{"UV Filter=UV cut 400 nm"}
            << QStringList{"Illuminant=D50", "Observer=2", "Aperture=8 mm"};
        // With no model, the stored Illuminant=A is removed rather than kept when the widget
        // writes back.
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
            m_widget->setMeasurementConfiguration(configuration("simcolorsphere", shownBefore));

        const auto config = configuration(model, stored);
        m_widget->setMeasurementConfiguration(config);
        QCOMPARE(instruments()->currentData().toString(), model);
        QCOMPARE(bool(conditionsWidget()->measurementConditions()), !model.isEmpty());
        // This call writes back into config, so the property list compared next is what the widget
        // wrote, not what was stored.
        QCOMPARE(m_widget->measurementConfiguration(), config);
        QCOMPARE(propertyTexts(*config), written);
        QCOMPARE(QString::fromStdString(config->instrumentModel()), model);
        QCOMPARE(modals.titles(), QStringList());
    }

    void missingDriverKeepsWhatIsStored_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("warningTitle"); // empty: no warning
        // The first row expects a warning titled with the driver's display name; a model that no
        // driver lists opens no box.
        QTest::newRow("listed driver that is not installed") << "simgloss60" << "SimGloss 60 (simulated)";
        QTest::newRow("model no driver lists") << "retired-spectro" << "";
    }

    void missingDriverKeepsWhatIsStored()
    {
        QFETCH(QString, model);
        QFETCH(QString, warningTitle);
        const QStringList stored{"Gloss Angle=60", "Illuminant=A"};
        // A sphere configuration first, so that there are conditions to lose.
        m_widget->setMeasurementConfiguration(configuration("simcolorsphere", {}));

        const auto config = configuration(model, stored);
        QString warning;
        if (warningTitle.isEmpty()) {
            UnexpectedModals modals;
            m_widget->setMeasurementConfiguration(config);
            QCOMPARE(modals.titles(), QStringList());
        } else {
            // Registered before the call because the warning opens during
            // setMeasurementConfiguration and is answered there.
            ModalAnswer::actOnNextModal([&warning](QWidget* box) {
                warning = box->windowTitle() + ": " + static_cast<QMessageBox*>(box)->text();
                static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
            });
            m_widget->setMeasurementConfiguration(config);
            QCOMPARE(warning, warningTitle + ": Instrument driver not installed.");
        }
        // Either way, the conditions of the earlier sphere configuration are gone.
        QVERIFY(!conditionsWidget()->measurementConditions());

        m_widget->findChild<QLineEdit*>("descLineEdit")->setText("Edited");
        // While no driver is shown, writing back changes only the description and leaves the model
        // and the stored properties as they were.
        m_widget->measurementConfiguration();
        QCOMPARE(config->description(), std::string("Edited"));
        QCOMPARE(QString::fromStdString(config->instrumentModel()), model);
        QCOMPARE(propertyTexts(*config), stored);

        // Choosing an instrument makes its conditions the ones written back.
        instruments()->setCurrentIndex(instruments()->findData("simcolor45"));
        // Now the chosen instrument's defaults replace the stored properties, Gloss Angle
        // included.
        m_widget->measurementConfiguration();
        QCOMPARE(config->instrumentModel(), std::string("simcolor45"));
        QCOMPARE(propertyTexts(*config), (QStringList{"Illuminant=D50", "Observer=2", "Aperture=8 mm"}));
    }

    void writingBackTwiceGivesTheSameContent()
    {
        UnexpectedModals modals;
        const auto config = configuration("simcolorsphere", {"Illuminant=F11"});
        m_widget->setMeasurementConfiguration(config);
        // The conditions widget names each combo box after its property key.
        auto* aperture = conditionsWidget()->findChild<QComboBox*>("Aperture");
        QVERIFY(aperture);
        aperture->setCurrentText("6 mm");
        m_widget->findChild<QLineEdit*>("descLineEdit")->setText("Large parts");

        const QByteArray first = ObjectCodec::serialize(*m_widget->measurementConfiguration());
        // A second write-back from the same state must give the same serialized bytes, so writing
        // back has no cumulative effect.
        QCOMPARE(ObjectCodec::serialize(*m_widget->measurementConfiguration()), first);
        // Illuminant=F11 is the stored value and Aperture=6 mm is the edit; the rest are sphere
        // defaults.
        QCOMPARE(propertyTexts(*config), (QStringList{"Illuminant=F11", "Observer=2", "Specular Component=Included",
                                                      "Aperture=6 mm", "UV Filter=Off"}));
        QCOMPARE(config->description(), std::string("Large parts"));
    }

private:
    QComboBox* instruments() const { return m_widget->findChild<QComboBox*>("instrumentComboBox"); }
    MeasurementConditionsWidget* conditionsWidget() const { return m_widget->findChild<MeasurementConditionsWidget*>(); }

    std::unique_ptr<MeasurementConfigurationWidget> m_widget;
};

QC_TEST_MAIN(tst_MeasurementConfigurationWidget)
#include "tst_measurementconfigurationwidget.moc"
