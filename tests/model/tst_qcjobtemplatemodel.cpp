#include "tests/common/TestMain.h"
#include "tests/common/CheckListText.h"
#include "tests/common/RecordingDispatcher.h"
#include "tests/common/TempStore.h"
#include "tests/common/WrittenFile.h"

#include "host/domain/CheckPoint.h"
#include "host/domain/ColorStandardsLibrary.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/Position.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "host/domain/Standard.h"
#include "host/domain/ToleranceSet.h"
#include "host/store/GetMarloObjects.h"
#include "host/store/UpdateObject.h"
#include "model/QCJobTemplateModel.h"

#include <functional>

using namespace vemi;

using Edit = std::function<void(QCJobTemplateModel&)>;
using Check = std::function<bool(const QCJobTemplate&)>;
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Check)
Q_DECLARE_METATYPE(std::shared_ptr<vemi::MeasurementConfiguration>)

namespace {

// The standard that rows named "+ …" hold before their edit.
const std::shared_ptr<Standard> red = std::make_shared<Standard>();

// A checkpoint's cut-out and area in one line: picture bytes and format, position and size.
QString areaText(const CheckPoint& checkPoint)
{
    const auto& data = checkPoint.schematicImage()->imageData();
    return QStringLiteral("%1 bytes %2 %3 at %4,%5 %6x%7")
        .arg(data.size())
        .arg(qHash(QByteArray(reinterpret_cast<const char*>(data.data()), int(data.size()))))
        .arg(QString::fromStdString(checkPoint.schematicImage()->format()))
        .arg(checkPoint.position()->x())
        .arg(checkPoint.position()->y())
        .arg(checkPoint.size()->width())
        .arg(checkPoint.size()->height());
}

} // namespace

class tst_QCJobTemplateModel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_store = std::make_unique<TempStore>();
        m_recorder = std::make_shared<RecordingDispatcher>();
        m_store->model().setCommandDispatcher("", m_recorder);
    }

    void cleanup()
    {
        m_store.reset();
        m_recorder.reset();
    }

    void setJobTemplateRequestsLibrariesFirst()
    {
        QCJobTemplateModel model(m_store->model());
        QSignalSpy loaded(&model, &QCJobTemplateModel::sgMeasurementConfigLoaded);
        QSignalSpy savable(&model, &QCJobTemplateModel::sgSetTemplateSavable);
        auto first = std::make_shared<QCJobTemplate>();
        auto second = std::make_shared<QCJobTemplate>();
        model.setJobTemplate(first);

        // The request must leave before the template changes hands.
        std::shared_ptr<QCJobTemplate> heldWhenRequested;
        m_recorder->onDispatch = [&](const std::shared_ptr<Command>&) { heldWhenRequested = model.jobTemplate(); };
        model.setJobTemplate(second);

        const auto requests = m_recorder->commandsOf<GetMarloObjects>();
        QCOMPARE(m_recorder->commands().size(), size_t(2));
        QCOMPARE(requests.size(), size_t(2));
        for (const auto& request : requests) {
            QCOMPARE(request->type(), ColorStandardsLibrary::typeId());
            QVERIFY(request->ids().empty());
        }
        QCOMPARE(heldWhenRequested, first);
        QCOMPARE(model.jobTemplate(), second);
        QCOMPARE(loaded.count() + savable.count(), 0);
    }

    void saveSendsTheVeryTemplate()
    {
        QCJobTemplateModel model(m_store->model());
        auto jobTemplate = std::make_shared<QCJobTemplate>();
        model.setJobTemplate(jobTemplate);
        m_recorder->clear();
        model.saveJobTemplate();

        const auto updates = m_recorder->commandsOf<UpdateObject>();
        QCOMPARE(m_recorder->commands().size(), size_t(1));
        QCOMPARE(updates.size(), size_t(1));
        QCOMPARE(updates.front()->object().get(), static_cast<BaseObject*>(jobTemplate.get()));
    }

    void editsChangeTemplateSilently_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Check>("check");
        const auto blue = std::make_shared<Standard>();
        const auto library = std::make_shared<ColorStandardsLibrary>();
        library->setStandards({blue, red});
        const auto emptyLibrary = std::make_shared<ColorStandardsLibrary>();
        const auto row = [](const char* name, Edit edit, Check check) { QTest::newRow(name) << edit << check; };

        row("description", [](auto& m) { m.setDescription("Größe ✓"); },
            [](const auto& t) { return t.description() == "Größe ✓"; });
        row("+ the same standard added twice gives two entries", [=](auto& m) { m.addStandard(red); },
            [=](const auto& t) { return t.standards() == std::vector{red, red}; });
        row("+ a null standard is not added", [=](auto& m) { m.addStandard(nullptr); },
            [=](const auto& t) { return t.standards() == std::vector{red}; });
        row("+ a library replaces all standards in its order", [=](auto& m) { m.setStandardsFromLibrary(library); },
            [=](const auto& t) { return t.standards() == std::vector{blue, red}; });
        row("+ a library without standards keeps them", [=](auto& m) { m.setStandardsFromLibrary(emptyLibrary); },
            [=](const auto& t) { return t.standards() == std::vector{red}; });
        row("+ remove all standards", [=](auto& m) { m.removeAllStandards(); },
            [](const auto& t) { return t.standards().empty(); });
        row("remove all tolerance sets, shared and private", [](auto& m) { m.removeAllToleranceSets(); },
            [](const auto& t) { return t.sharedToleranceSets().empty() && t.privateToleranceSets().empty(); });
    }

    void editsChangeTemplateSilently()
    {
        QFETCH(Edit, edit);
        QFETCH(Check, check);
        QCJobTemplateModel model(m_store->model());
        auto jobTemplate = std::make_shared<QCJobTemplate>();
        jobTemplate->setSharedToleranceSets({std::make_shared<ToleranceSet>()});
        jobTemplate->setPrivateToleranceSets({std::make_shared<ToleranceSet>()});
        model.setJobTemplate(jobTemplate);
        if (QByteArray(QTest::currentDataTag()).startsWith('+'))
            model.addStandard(red);
        m_recorder->clear();
        QSignalSpy loaded(&model, &QCJobTemplateModel::sgMeasurementConfigLoaded);
        QSignalSpy savable(&model, &QCJobTemplateModel::sgSetTemplateSavable);

        edit(model);

        QVERIFY(check(*jobTemplate));
        QCOMPARE(loaded.count() + savable.count(), 0);
        QVERIFY(m_recorder->commands().empty());
    }

    void measurementConfigurationIsAnnounced_data()
    {
        QTest::addColumn<std::shared_ptr<MeasurementConfiguration>>("configuration");
        QTest::newRow("a configuration") << std::make_shared<MeasurementConfiguration>();
        QTest::newRow("none removes the previous one") << std::shared_ptr<MeasurementConfiguration>();
    }

    void measurementConfigurationIsAnnounced()
    {
        QFETCH(std::shared_ptr<MeasurementConfiguration>, configuration);
        QCJobTemplateModel model(m_store->model());
        auto jobTemplate = std::make_shared<QCJobTemplate>();
        jobTemplate->setMeasurementConfiguration(std::make_shared<MeasurementConfiguration>());
        model.setJobTemplate(jobTemplate);
        QSignalSpy loaded(&model, &QCJobTemplateModel::sgMeasurementConfigLoaded);
        QSignalSpy savable(&model, &QCJobTemplateModel::sgSetTemplateSavable);

        model.setMeasurementConfiguration(configuration);

        QCOMPARE(jobTemplate->measurementConfiguration(), configuration);
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(savable.count(), 0);
    }

    // Couple, swap, cut-out and schematic through the model, saved by the model into a real store and read back.
    void editedTemplateSurvivesTheStore()
    {
        TempStore store;
        QCJobTemplateModel model(store.model());
        auto jobTemplate = std::make_shared<QCJobTemplate>();
        model.setJobTemplate(jobTemplate);
        for (const char* name : {"P0", "P1", "P2", "P3"})
            model.addCheckPoint(name);
        model.coupleCheckPoints(0, 2, "A");
        model.swapCoupledCheckPoints(0);
        QImage area(40, 30, QImage::Format_RGB32);
        area.fill(qRgb(180, 20, 60));
        QVERIFY(model.setCheckPointImage(2, QPixmap::fromImage(area), QRect(120, 85, 40, 30)));
        const QString schematicPath = store.folder() + "/part.rev.JPG";
        QVERIFY(writeFile(schematicPath, QByteArray(300, 'S')));
        QVERIFY(model.loadSchematicImage("part.rev.JPG", schematicPath));
        QCOMPARE(checkListText(*jobTemplate), QStringLiteral("A[P2<CP1> P0<CP2>], P1, P3"));
        QVERIFY(areaText(*jobTemplate->checkPoints()[2]).contains("PNG at 120,85 40x30"));

        model.saveJobTemplate();
        store.reopen();
        const auto stored =
            std::dynamic_pointer_cast<QCJobTemplate>(store.fetch(QCJobTemplate::typeId(), jobTemplate->id()));

        QVERIFY(stored);
        QCOMPARE(checkListText(*stored), checkListText(*jobTemplate));
        QCOMPARE(stored->checkPoints().size(), jobTemplate->checkPoints().size());
        for (size_t i = 0; i < stored->checkPoints().size(); ++i)
            QCOMPARE(areaText(*stored->checkPoints()[i]), areaText(*jobTemplate->checkPoints()[i]));
        QCOMPARE(stored->schematicImage()->imageData(), std::vector<unsigned char>(300, 'S'));
        QCOMPARE(stored->schematicImage()->format(), std::string("JPG"));
        QCOMPARE(stored->schematicImage()->name(), std::string("part.rev.JPG"));
    }

private:
    std::unique_ptr<TempStore> m_store;
    std::shared_ptr<RecordingDispatcher> m_recorder;
};

QC_TEST_MAIN(tst_QCJobTemplateModel)
#include "tst_qcjobtemplatemodel.moc"
