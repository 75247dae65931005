/*
 * Tests TemplateCheck::run, which examines a job template together with the picture the editor
 * shows and returns problems, each with a kind, a checkpoint and a text. soundTemplate builds a
 * template with no problems from a gradient picture. Each data row applies a Change to the
 * template, the picture or both, and states how many problems follow and the text of the first. A
 * second test sets areas through QCJobTemplateModel, as the editor does, to show that an area cut
 * from the shown picture matches while one cut from a shifted gradient is stale.
 */
#include "tests/common/TestMain.h"
#include "tests/common/TemplateBuilders.h"
#include "tests/common/TempStore.h"
#include "tests/common/TestPictures.h"

#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/Property.h"
#include "host/domain/QCJobTemplate.h"
#include "model/QCJobTemplateModel.h"
#include "model/TemplateCheck.h"

#include <QPixmap>

#include <functional>

using namespace vemi;
using namespace TemplateBuilders;
using Kind = TemplateCheck::Kind;

// Changes a template that has no problem, and the picture the editor shows of it.
using Change = std::function<void(QCJobTemplate&, QImage&)>;
// This lets a std::function be a QTest column type and come back through QFETCH.
Q_DECLARE_METATYPE(Change)

namespace {

// A picture whose every area differs from the same area of another picture.
QImage gradient(int shift)
{
    // Red is x + shift, green is 2y + shift and blue is x + y, each masked to 0..255. Pixel (10,
    // 20) is (10, 40, 30) at shift 0 and (138, 168, 30) at shift 128, so with shift 128 every
    // pixel differs in red and green.
    QImage image(200, 100, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x + shift) & 0xFF, (y * 2 + shift) & 0xFF, (x + y) & 0xFF));
    return image;
}

// These are the bytes the template stores for a picture or area, encoded by TestPictures.
std::vector<unsigned char> bytesOf(const QImage& image)
{
    const QByteArray png = TestPictures::encoded(image);
    return std::vector<unsigned char>(png.begin(), png.end());
}

// Changes the editor's picture and the template's stored bytes together, so that the check sees
// the same replacement in both.
void setPicture(QCJobTemplate& jobTemplate, QImage& picture, const QImage& replacement)
{
    picture = replacement;
    jobTemplate.schematicImage()->setImageData(bytesOf(replacement));
}

// "P1, A[P2 P3]", areas cut from the picture, P1 measured against S1, everything under D65/10.
std::shared_ptr<QCJobTemplate> soundTemplate(const QImage& picture)
{
    auto jobTemplate = std::make_shared<QCJobTemplate>();
    jobTemplate->setName("Door Panel");
    jobTemplate->setCheckListItems(checkList("P1, A[P2 P3]"));
    // The three checkpoints get 40 × 30 areas at y = 20 and x = 10, 70 and 130, each holding the
    // bytes of that rectangle. The last one ends at x = 170, inside the 200 px width.
    int x = 10;
    for (const auto& point : jobTemplate->checkPoints()) {
        const QRect rect(x, 20, 40, 30);
        giveArea(*point, bytesOf(picture.copy(rect)), rect);
        x += 60;
    }
    const auto standard = standardUnder("S1", "D65/10");
    jobTemplate->setStandards({standard});
    // Only P1 is tied to a standard with Auto Select off. The other checkpoints are left as built,
    // which the check accepts.
    jobTemplate->checkPoints().front()->setStandard(standard);
    jobTemplate->checkPoints().front()->setAutoStandard(false);
    // The standard, the tolerance set and the configuration all use D65 with observer 10, so no
    // condition mismatch arises.
    jobTemplate->setSharedToleranceSets({labToleranceSet("Tight", "D65")});
    auto configuration = PropertyFixtures::named<MeasurementConfiguration>("Bench");
    configuration->setInstrumentModel("simcolor45");
    configuration->setProperties(
        {std::make_shared<Property>("Illuminant", "D65"), std::make_shared<Property>("Observer", "10")});
    jobTemplate->setMeasurementConfiguration(configuration);
    jobTemplate->schematicImage()->setImageData(bytesOf(picture));
    return jobTemplate;
}

// The index is zero-based while messages count from 1, so point(t, 1) is "Checkpoint 2 \"P2\"".
CheckPoint& point(QCJobTemplate& jobTemplate, int index)
{
    return *jobTemplate.checkPoints()[std::size_t(index)];
}

} // namespace

class tst_TemplateCheck : public QObject
{
    Q_OBJECT

private slots:
    void eachProblemIsNamed_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("found");
        QTest::addColumn<QString>("firstText");
        QTest::newRow("a template without problems") << Change([](QCJobTemplate&, QImage&) {}) << 0 << QString();
        QTest::newRow("a checkpoint without an area")
            << Change([](QCJobTemplate& t, QImage&) { point(t, 1).setSize(std::make_shared<Size>(0, 0)); })
            << 1 << "Checkpoint 2 \"P2\" has no area on the picture.";
        // Moving P3 to x = 180 makes its 40 px area end at 220, past the picture's 200.
        QTest::newRow("an area reaching past the picture's edge")
            << Change([](QCJobTemplate& t, QImage&) { point(t, 2).setPosition(std::make_shared<Position>(180, 20)); })
            << 1 << "Checkpoint 3 \"P3\" has an area that lies outside the picture.";
        // All three areas become stale, and P1's is the first reported.
        QTest::newRow("areas taken from a picture since replaced")
            << Change([](QCJobTemplate& t, QImage& picture) { setPicture(t, picture, gradient(128)); })
            << 3 << "Checkpoint 1 \"P1\" has an area taken from a picture that has since been replaced.";
        // Only the shown picture goes through JPEG; the stored bytes stay. The slightly altered
        // pixels must still count as the same picture.
        QTest::newRow("the same picture saved as a JPEG still matches")
            << Change([](QCJobTemplate&, QImage& picture) {
                   picture = QImage::fromData(TestPictures::encoded(picture, "JPEG"), "JPEG");
               })
            << 0 << QString();
        // Emptying both the picture and the stored bytes gives "cleared" rather than "replaced".
        QTest::newRow("areas of a picture since cleared")
            << Change([](QCJobTemplate& t, QImage& picture) {
                   picture = QImage();
                   t.schematicImage()->setImageData({});
               })
            << 3 << "Checkpoint 1 \"P1\" has an area taken from a picture that has since been cleared.";
        QTest::newRow("no standard while Auto Select is off")
            << Change([](QCJobTemplate& t, QImage&) { point(t, 1).setAutoStandard(false); })
            << 1 << "Checkpoint 2 \"P2\" has no standard while \"Auto Select\" is off.";
        // S2 replaces S1 in the list while P1 still points to S1.
        QTest::newRow("a standard no longer among the template's")
            << Change([](QCJobTemplate& t, QImage&) { t.setStandards({standardUnder("S2", "D65/10")}); })
            << 1 << "Checkpoint 1 \"P1\" is measured against the standard \"S1\", which is no longer among the "
               "template's standards.";
        QTest::newRow("a standard under another condition")
            << Change([](QCJobTemplate& t, QImage&) {
                   // S1 is kept so that P1's standard stays valid, leaving only S2's condition to
                   // report.
                   t.setStandards({t.standards().front(), standardUnder("S2", "A/2")});
               })
            << 1
            << "The standard \"S2\" uses A/2, while the default tolerance \"Tight\" uses D65/10 and the measurement "
               "configuration \"Bench\" uses D65/10.";
        QTest::newRow("tolerances and configuration under different conditions")
            << Change([](QCJobTemplate& t, QImage&) {
                   // The standards are emptied and P1 goes back to Auto Select, so that only the
                   // D65 tolerance against the D50 configuration remains.
                   t.setStandards({});
                   t.checkPoints().front()->setAutoStandard(true);
                   t.measurementConfiguration()->setProperties(
                       {std::make_shared<Property>("Illuminant", "D50"), std::make_shared<Property>("Observer", "10")});
               })
            << 1 << "The default tolerance \"Tight\" uses D65/10, while the measurement configuration \"Bench\" uses "
               "D50/10.";
        QTest::newRow("no measurement configuration")
            << Change([](QCJobTemplate& t, QImage&) { t.setMeasurementConfiguration(nullptr); })
            << 1 << "The template has no measurement configuration.";
        // The message shows the instrument's display name, not the model key set here.
        QTest::newRow("an instrument whose driver is not installed")
            << Change([](QCJobTemplate& t, QImage&) { t.measurementConfiguration()->setInstrumentModel("simgloss60"); })
            << 1
            << "The driver of the instrument \"SimGloss 60 (simulated)\" in the measurement configuration \"Bench\" "
               "is not installed.";
        // Renaming P3 to "P1" yields one problem that names both 1-based positions.
        QTest::newRow("two checkpoints with the same name")
            << Change([](QCJobTemplate& t, QImage&) { point(t, 2).setName("P1"); })
            << 1 << "Checkpoints 1 and 3 are both named \"P1\".";
        QTest::newRow("an empty check list")
            << Change([](QCJobTemplate& t, QImage&) { t.setCheckListItems({}); })
            << 1 << "The check list is empty.";
        QTest::newRow("a couple with one member")
            << Change([](QCJobTemplate& t, QImage&) {
                   auto items = t.checkListItems();
                   std::dynamic_pointer_cast<CheckPointCouple>(items[1])->setCheckPoints({checkPoint("P2")});
                   // The new "P2" made by setCheckPoints has no area yet. It gets P1's rectangle
                   // and bytes, so that the couple is the only problem left.
                   giveArea(point(t, 1), point(t, 0).schematicImage()->imageData(), QRect(10, 20, 40, 30));
               })
            << 1 << "Couple \"A\" in the check list has only one member, \"P2\".";
    }

    void eachProblemIsNamed()
    {
        QFETCH(Change, change);
        QFETCH(int, found);
        QFETCH(QString, firstText);
        QImage picture = gradient(0);
        const auto jobTemplate = soundTemplate(picture);
        // The change runs after soundTemplate, so the picture passed to run may differ from the
        // bytes the template stores.
        change(*jobTemplate, picture);

        const auto problems = TemplateCheck::run(*jobTemplate, picture);

        QCOMPARE(int(problems.size()), found);
        QCOMPARE(problems.empty() ? QString() : problems.front().text, firstText);
    }

    // Areas the editor takes keep their pixels: one cut from the picture matches, one from another does not.
    void areasTakenInTheEditorAreCompared()
    {
        const QImage picture = gradient(0);
        const auto jobTemplate = soundTemplate(picture);
        TempStore store;
        QCJobTemplateModel model(store.model());
        model.setJobTemplate(jobTemplate);
        // This area lies inside the 200 × 100 picture.
        const QRect rect(100, 50, 30, 20);
        // P1 gets a cut from the shown picture and P2 a cut from gradient(128), which differs at
        // every pixel. Only P2, at index 1, may be reported.
        QVERIFY(model.setCheckPointImage(0, QPixmap::fromImage(picture.copy(rect)), rect));
        QVERIFY(model.setCheckPointImage(1, QPixmap::fromImage(gradient(128).copy(rect)), rect));

        const auto problems = TemplateCheck::run(*jobTemplate, picture);

        QCOMPARE(int(problems.size()), 1);
        QCOMPARE(problems.front().kind, Kind::StaleArea);
        QCOMPARE(problems.front().checkPoint, 1);
    }
};

QC_TEST_MAIN(tst_TemplateCheck)
#include "tst_templatecheck.moc"
