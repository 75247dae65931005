/*
 * Tests QCJobTemplateModel against a temporary store whose model has a RecordingDispatcher
 * registered, so the commands the model sends can be inspected. init clears the recorder after
 * setJobTemplate, so each test sees only the commands it causes. The cases cover the library
 * request made on a template change and a store round trip of an edited template compared by
 * ObjectCodec bytes. They also cover check-list edits with their savable-signal counts, loading a
 * schematic picture from a file or refusing it, and a failed save reported through
 * sgTemplateSaveFailed.
 */
#include "tests/common/TestMain.h"
#include "tests/common/CheckListText.h"
#include "tests/common/PipeWithDeadline.h"
#include "tests/common/RecordingDispatcher.h"
#include "tests/common/TempStore.h"
#include "tests/common/WrittenFile.h"

#include "host/domain/CheckPoint.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/ColorStandardsLibrary.h"
#include "host/domain/Position.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "host/store/GetMarloObjects.h"
#include "model/QCJobTemplateModel.h"

#include <functional>
#include <stdexcept>

using namespace vemi;

using Edit = std::function<void(QCJobTemplateModel&)>;
// Lets a model edit be stored in a QTest data column.
Q_DECLARE_METATYPE(Edit)

namespace {

const QString fourSingles = QStringLiteral("P0, P1, P2, P3");
const QString coupleA = QStringLiteral("A[P0<CP1> P2<CP2>], P1, P3");

Edit coupling(int first, int second, const char* name)
{
    // All callers pass string literals, so the captured pointer stays valid when the edit runs.
    return [=](QCJobTemplateModel& m) { m.coupleCheckPoints(first, second, name); };
}

QByteArray bytesOf(const SchematicImage& image)
{
    const auto& data = image.imageData();
    // Copies the image's bytes into a QByteArray so that QCOMPARE can compare them; the size is
    // narrowed to int.
    return QByteArray(reinterpret_cast<const char*>(data.data()), int(data.size()));
}

// Not an image on purpose: the model stores the file's bytes without decoding.
const QByteArray sampleBytes = QByteArray("\xFF\xD8\xFF\xE0 stand-in schematic\r\n\0\x01\x02", 26).repeated(40);

} // namespace

class tst_QCJobTemplateModel : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_store = std::make_unique<TempStore>();
        m_recorder = std::make_shared<RecordingDispatcher>();
        // Registered before the QCJobTemplateModel is built, so every command the model sends
        // reaches the recorder.
        m_store->model().setCommandDispatcher("", m_recorder);
        m_model = std::make_unique<QCJobTemplateModel>(m_store->model());
        m_template = std::make_shared<QCJobTemplate>();
        m_model->setJobTemplate(m_template);
        // Cleared so that the request made by setJobTemplate just above does not count in the
        // tests.
        m_recorder->clear();
    }

    void cleanup()
    {
        m_model.reset(); // before the store it sends to
        m_store.reset();
    }

    // The libraries are asked for before the template changes hands, and nothing is announced.
    void setJobTemplateRequestsLibrariesFirst()
    {
        QSignalSpy savable(m_model.get(), &QCJobTemplateModel::sgSetTemplateSavable);
        std::shared_ptr<QCJobTemplate> heldWhenRequested;
        // Records which template the model holds at the moment a command is dispatched.
        m_recorder->onDispatch = [&](const std::shared_ptr<Command>&) { heldWhenRequested = m_model->jobTemplate(); };
        m_model->setJobTemplate(std::make_shared<QCJobTemplate>());

        const auto requests = m_recorder->commandsOf<GetMarloObjects>();
        QCOMPARE(m_recorder->commands().size(), size_t(1));
        QCOMPARE(requests.size(), size_t(1));
        QCOMPARE(requests[0]->type(), ColorStandardsLibrary::typeId());
        // Still the template from init, so the request was sent before the new template was taken.
        QCOMPARE(heldWhenRequested, m_template);
        // Changing the template emits no savable signal.
        QCOMPARE(savable.count(), 0);
    }

    // Couple, swap and cut-out through the model, saved by the model into a real store and read back.
    void editedTemplateSurvivesTheStore()
    {
        // A separate store and model, so the fixture's recorder plays no part in this save.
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
        // The 40 by 30 area cut out at 120, 85 becomes the checkpoint's image, position and size.
        QVERIFY(model.setCheckPointImage(2, QPixmap::fromImage(area), QRect(120, 85, 40, 30)));
        QCOMPARE(checkListText(*jobTemplate), QStringLiteral("A[P2<CP1> P0<CP2>], P1, P3"));
        const CheckPoint& point = *jobTemplate->checkPoints()[2];
        QCOMPARE(point.schematicImage()->format(), std::string("PNG"));
        // The decoded image is converted back to RGB32 before comparing, since the format read
        // from PNG need not match the one that was filled.
        QCOMPARE(QImage::fromData(bytesOf(*point.schematicImage())).convertToFormat(QImage::Format_RGB32), area);
        QCOMPARE(QRect(point.position()->x(), point.position()->y(), point.size()->width(), point.size()->height()),
                 QRect(120, 85, 40, 30));

        model.saveJobTemplate();
        // The store is reopened before the fetch, and the fetched template must serialize to the
        // same bytes as the edited one.
        store.reopen();
        const auto stored =
            std::dynamic_pointer_cast<QCJobTemplate>(store.fetch(QCJobTemplate::typeId(), jobTemplate->id()));

        QVERIFY(stored);
        QCOMPARE(ObjectCodec::serialize(*stored), ObjectCodec::serialize(*jobTemplate));
    }

    // The check-list edits start from the single checkpoints P0, P1, P2, P3.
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

        // After coupling A the checkpoint order is P0, P2, P1, P3, so index 1 names P2.
        row("rename the second member of a couple by its checkpoint index", a,
            [](auto& m) { m.renameCheckPoint(1, "Rim"); }, "A[P0<CP1> Rim<CP2>], P1, P3", 1);
        row("remove a couple with both members", a, [](auto& m) { m.removeCheckListItem(0); }, "P1, P3", 1);
        row("remove past the end changes nothing", none, [](auto& m) { m.removeCheckListItem(4); }, fourSingles, 0);
        row("swap a couple with a single item", a, [](auto& m) { m.swapCheckListItems(0, 2); },
            "P3, P1, A[P0<CP1> P2<CP2>]", 0);
        row("swap with a negative index changes nothing", none, [](auto& m) { m.swapCheckListItems(-1, 2); },
            fourSingles, 0);
        row("decouple puts the members where the couple stood", a, [](auto& m) { m.decoupleCheckPoints(0); },
            "P0, P2, P1, P3", 1);
        row("decouple past the end changes nothing", a, [](auto& m) { m.decoupleCheckPoints(3); }, coupleA, 0);
        row("swap members exchanges their match points", coupling(1, 3, "B"),
            [](auto& m) { m.swapCoupledCheckPoints(1); }, "P0, B[P3<CP1> P1<CP2>], P2", 1);
        // Three signals come from coupling, one from the swap and one from the decouple.
        row("couple, swap and decouple leave the members swapped and unmarked", none,
            [](auto& m) {
                m.coupleCheckPoints(0, 2, "A");
                m.swapCoupledCheckPoints(0);
                m.decoupleCheckPoints(0);
            },
            "P2, P0, P1, P3", 5);
        row("couple first and last", none, coupling(0, 3, "A"), "A[P0<CP1> P3<CP2>], P1, P2", 3);
        // Coupling 2 and 0 takes P0 out of the list ahead of it, so the couple ends up second.
        row("couple with the higher index first: the couple stands where the first stood", none, coupling(2, 0, "A"),
            "P1, A[P2<CP1> P0<CP2>], P3", 3);
        row("couple past the end changes nothing", none, coupling(0, 4, "A"), fourSingles, 0);
        row("couple with a negative index changes nothing", none, coupling(-1, 2, "A"), fourSingles, 0);
        row("couple a checkpoint with itself changes nothing", none, coupling(1, 1, "A"), fourSingles, 0);
        // P1 is a member of B, so a second couple that includes it is refused.
        row("couple a member of a couple changes nothing", coupling(0, 1, "B"), coupling(1, 2, "A"),
            "B[P0<CP1> P1<CP2>], P2, P3", 0);
    }

    void edit()
    {
        QFETCH(Edit, arrange);
        QFETCH(Edit, edit);
        QFETCH(QString, expected);
        QFETCH(int, savableSignals);
        // This fixture starts from an empty template, so the four checkpoints are added before the
        // arrange step.
        addFourCheckPoints();
        arrange(*m_model);
        QSignalSpy savable(m_model.get(), &QCJobTemplateModel::sgSetTemplateSavable);
        QSignalSpy loaded(m_model.get(), &QCJobTemplateModel::sgMeasurementConfigLoaded);

        edit(*m_model);

        QCOMPARE(checkListText(*m_template), expected);
        QCOMPARE(savable.count(), savableSignals);
        QCOMPARE(loaded.count(), 0);
    }

    // Adding to an empty list counts from zero, each checkpoint with its own position and cut-out; an index out
    // of range throws and changes nothing.
    void checkPointsAreAddedAndFound()
    {
        const auto first = m_model->addCheckPoint("P0");
        const auto second = m_model->addCheckPoint("P1");
        QCOMPARE(m_model->checkZoneIndex(second), 1);
        QVERIFY(first->position() && first->size() && first->schematicImage());
        QVERIFY(first->position() != second->position());
        QVERIFY(first->schematicImage() != second->schematicImage());
        // Only two checkpoints exist, so index 2 is past the end, and the failed rename below also
        // leaves the list as it was.
        QVERIFY_EXCEPTION_THROWN(m_model->checkPointAt(2), std::out_of_range);
        QVERIFY_EXCEPTION_THROWN(m_model->renameCheckPoint(-1, "X"), std::out_of_range);
        QCOMPARE(checkListText(*m_template), QStringLiteral("P0, P1"));
    }

    void loadSchematicImage_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("cause"); // empty: the file is taken
        // The format is taken after the last dot, so part.rev.JPG gives JPG, in the case it was
        // written.
        QTest::newRow("bytes kept, format after the last of several dots, case kept") << "part.rev.JPG" << QString();
        QTest::newRow("missing file") << "missing.png" << "No such file";
        QTest::newRow("folder") << "folder.png" << "directory";
        // The file written below is 10,000,001 bytes, one more than the limit named in the
        // message.
        QTest::newRow("larger than the limit") << "large.png" << "larger than 10000000 bytes";
        QTest::newRow("named pipe") << "pipe.png" << "not a regular file";
        QTest::newRow("endless device") << "/dev/zero" << "not a regular file";
    }

    // A refused file keeps the stored picture, and the message names the path and the cause.
    void loadSchematicImage()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, cause);
        const QDir folder(m_store->folder());
        folder.mkdir("folder.png");
        QVERIFY(writeFile(folder.filePath("large.png"), QByteArray(10'000'001, 'x')));
        QVERIFY(writeFile(folder.filePath("part.rev.JPG"), sampleBytes));
        const QString storedPath = folder.filePath("stored.jpg");
        QVERIFY(writeFile(storedPath, "stored picture"));
        // A picture is loaded first, named stored.jpg with format jpg, so the refused rows can
        // show that it is kept.
        QVERIFY(m_model->loadSchematicImage("stored.jpg", storedPath));
        // Should the model open the pipe, the watchdog ends the wait and the row fails.
        PipeWithDeadline pipe(folder.filePath("pipe.png"));
        QVERIFY(pipe.isValid());
        QSignalSpy savable(m_model.get(), &QCJobTemplateModel::sgSetTemplateSavable);

        // A name starting with a slash is used as the path; other names are joined to the store
        // folder.
        const QString path = fileName.startsWith('/') ? fileName : folder.filePath(fileName);
        QString error;
        QCOMPARE(m_model->loadSchematicImage(fileName, path, &error), cause.isEmpty());
        // Checked for every row, so that no row may block on the pipe.
        QVERIFY(!pipe.readerWasStuck());

        const bool taken = cause.isEmpty();
        // A refusal message must contain the full path and the cause, with the cause matched
        // regardless of case.
        QVERIFY2(taken || (error.contains(path) && error.contains(cause, Qt::CaseInsensitive)), qPrintable(error));
        const auto& image = *m_template->schematicImage();
        QCOMPARE(bytesOf(image), taken ? sampleBytes : QByteArray("stored picture"));
        QCOMPARE(QString::fromStdString(image.name()), taken ? fileName : QStringLiteral("stored.jpg"));
        QCOMPARE(QString::fromStdString(image.format()), taken ? QStringLiteral("JPG") : QStringLiteral("jpg"));
        // Loading a picture emits no savable signal, whether it is taken or refused.
        QCOMPARE(savable.count(), 0);
    }

    void failedSaveOfClearedPictureIsReported()
    {
        TempStore store;
        store.reopenReadOnly();
        QCJobTemplateModel model(store.model());
        model.setJobTemplate(m_template);
        QSignalSpy failed(&model, &QCJobTemplateModel::sgTemplateSaveFailed);

        // Set directly on the template, so the clear below has something to remove.
        m_template->schematicImage()->setImageData({1, 2, 3});

        model.clearSchematicImage();

        // The picture is cleared in memory even though the store cannot save it.
        QVERIFY(m_template->schematicImage()->imageData().empty());
        // The failure may arrive later, so the spy waits for it; its first argument carries the
        // store's message.
        QVERIFY(failed.wait());
        const QString message = failed.front().front().toString();
        QVERIFY2(message.contains(QStringLiteral("read-only")), qPrintable(message));
    }

    void emptyCheckPointAreaChangesNothing()
    {
        const auto checkPoint = m_model->addCheckPoint("P0");
        checkPoint->schematicImage()->setImageData({7, 7, 7});
        const auto oldPosition = checkPoint->position();
        QSignalSpy savable(m_model.get(), &QCJobTemplateModel::sgSetTemplateSavable);

        // An empty rectangle with a null pixmap is refused, and the call returns false.
        QVERIFY(!m_model->setCheckPointImage(0, QPixmap(), QRect(5, 5, 0, 0)));

        QCOMPARE(savable.count(), 0);
        QCOMPARE(checkPoint->schematicImage()->imageData(), std::vector<unsigned char>({7, 7, 7}));
        // The position object is the same one as before, not a replacement.
        QCOMPARE(checkPoint->position(), oldPosition);
    }

private:
    void addFourCheckPoints()
    {
        for (const char* name : {"P0", "P1", "P2", "P3"})
            m_model->addCheckPoint(name);
    }

    // Declared before the model and destroyed after it in cleanup.
    std::unique_ptr<TempStore> m_store;
    std::shared_ptr<RecordingDispatcher> m_recorder;
    std::unique_ptr<QCJobTemplateModel> m_model;
    std::shared_ptr<QCJobTemplate> m_template;
};

QC_TEST_MAIN(tst_QCJobTemplateModel)
#include "tst_qcjobtemplatemodel.moc"
