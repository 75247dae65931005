/*
 * Tests how QCJobTemplateModel loads, clears and fills schematic pictures, both the template's own
 * and a checkpoint's. Each test gets a fresh temporary store, a RecordingDispatcher attached to
 * the store's model to capture the commands it sends, and a model editing a new empty template.
 * Loading tests check the stored bytes, format, name and path, and whether any signal or command
 * follows. A failed load must leave the earlier picture untouched. Clearing must send exactly one
 * update, and a read-only store turns that update into a save-failed signal.
 */
#include "tests/common/TestMain.h"
#include "tests/common/PipeWithDeadline.h"
#include "tests/common/RecordingDispatcher.h"
#include "tests/common/TempStore.h"
#include "tests/common/WrittenFile.h"

#include "host/domain/CheckPoint.h"
#include "host/domain/Position.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "host/store/UpdateObject.h"
#include "model/QCJobTemplateModel.h"

using namespace vemi;

namespace {

// Copies the image's byte vector into a QByteArray so that QCOMPARE can set it beside sampleBytes
// and show both on a mismatch.
QByteArray bytesOf(const SchematicImage& image)
{
    const auto& data = image.imageData();
    return QByteArray(reinterpret_cast<const char*>(data.data()), int(data.size()));
}

// Not an image on purpose: the model stores the file's bytes without decoding.
const QByteArray sampleBytes = QByteArray("\xFF\xD8\xFF\xE0 stand-in schematic\r\n\0\x01\x02", 26).repeated(40);

} // namespace

class tst_SchematicImages : public QObject
{
    Q_OBJECT

private slots:
    // Order matters here. The dispatcher is set on the store's model before QCJobTemplateModel is
    // built on it. The recorder is cleared last, so that whatever setup sent does not count
    // against a test's command checks.
    void init()
    {
        m_store = std::make_unique<TempStore>();
        m_recorder = std::make_shared<RecordingDispatcher>();
        m_store->model().setCommandDispatcher("", m_recorder);
        m_model = std::make_unique<QCJobTemplateModel>(m_store->model());
        m_template = std::make_shared<QCJobTemplate>();
        m_model->setJobTemplate(m_template);
        m_recorder->clear();
    }

    // Tears down in the reverse of init's order, so the model is gone before the store whose model
    // it was built on.
    void cleanup()
    {
        m_model.reset();
        m_template.reset();
        m_recorder.reset();
        m_store.reset();
    }

    // The format is everything after the last dot of the path, with case kept. With no dot, the
    // whole path comes back. A dot in a folder name counts as well, so "v1.2/schematic" yields
    // "2/schematic".
    void loadKeepsBytesAndTakesFormatFromPath_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QString>("format");
        QTest::newRow("last of several dots, case kept") << "part.rev.JPG" << "JPG";
        QTest::newRow("no dot gives the whole path") << "schematic" << "schematic";
        QTest::newRow("dot in a folder name only") << "v1.2/schematic" << "2/schematic";
    }

    void loadKeepsBytesAndTakesFormatFromPath()
    {
        QFETCH(QString, relativePath);
        QFETCH(QString, format);
        // Relative paths, so that the temporary folder's own name cannot add a dot.
        const QString previousFolder = QDir::currentPath();
        // The current folder is switched so that the relative path resolves inside the store. It
        // is restored right after the load and before any check, so that a failing check cannot
        // leave later tests in this folder.
        QDir::setCurrent(m_store->folder());
        // This creates "v1.2" for the third row. For paths without a folder, path() is ".", which
        // already exists.
        QDir().mkpath(QFileInfo(relativePath).path());
        QVERIFY(writeFile(relativePath, sampleBytes));
        QSignalSpy savable(m_model.get(), &QCJobTemplateModel::sgSetTemplateSavable);

        QString error;
        // The display name is passed apart from the path. The checks below show that the name is
        // stored as given, while the format comes only from the path.
        const bool loaded = m_model->loadSchematicImage("Door panel.jpg", relativePath, &error);
        QDir::setCurrent(previousFolder);

        QVERIFY2(loaded, qPrintable(error));
        const auto& image = *m_template->schematicImage();
        QCOMPARE(bytesOf(image), sampleBytes);
        QCOMPARE(QString::fromStdString(image.format()), format);
        QCOMPARE(image.name(), std::string("Door panel.jpg"));
        QCOMPARE(QString::fromStdString(image.originalFilename()), relativePath);
        // A successful load neither marks the template savable nor sends any command.
        QCOMPARE(savable.count(), 0);
        QVERIFY(m_recorder->commands().empty());
    }

    // Each row names a file that must be refused and a phrase the error must contain, matched
    // without case. "large.png" is one byte over the 10,000,000 named in its message.
    void failedLoadKeepsStoredPicture_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("cause");
        QTest::newRow("missing file") << "missing.png" << "No such file";
        QTest::newRow("folder") << "folder.png" << "directory";
        QTest::newRow("empty file") << "empty.png" << "empty";
        QTest::newRow("larger than the limit") << "large.png" << "larger than 10000000 bytes";
        QTest::newRow("named pipe") << "pipe.png" << "not a regular file";
        QTest::newRow("endless device") << "/dev/zero" << "not a regular file";
    }

    void failedLoadKeepsStoredPicture()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, cause);
        const QDir folder(m_store->folder());
        folder.mkdir("folder.png");
        QVERIFY(writeFile(folder.filePath("empty.png"), QByteArray()));
        QVERIFY(writeFile(folder.filePath("large.png"), QByteArray(10'000'001, 'x')));
        const QString goodPath = folder.filePath("good.jpg");
        QVERIFY(writeFile(goodPath, sampleBytes));
        // A good picture is loaded first, so that each row can show that its bytes, format "jpg",
        // name and path survive a refused load.
        QVERIFY(m_model->loadSchematicImage("good.jpg", goodPath));
        // Should the model open the pipe, the watchdog ends the wait and the row fails.
        PipeWithDeadline pipe(folder.filePath("pipe.png"));
        QVERIFY(pipe.isValid());

        // Absolute names such as "/dev/zero" are used as they stand; the others are placed in the
        // store's folder.
        const QString path = fileName.startsWith('/') ? fileName : folder.filePath(fileName);
        QString error;
        QVERIFY(!m_model->loadSchematicImage(fileName, path, &error));
        // This is checked on every row, not only the pipe row.
        QVERIFY(!pipe.readerWasStuck());

        // The error must name the full path as well as the cause.
        QVERIFY2(error.contains(path) && error.contains(cause, Qt::CaseInsensitive), qPrintable(error));
        const auto& image = *m_template->schematicImage();
        QCOMPARE(bytesOf(image), sampleBytes);
        QCOMPARE(image.format(), std::string("jpg"));
        QCOMPARE(image.name(), std::string("good.jpg"));
        QCOMPARE(image.originalFilename(), goodPath.toStdString());
    }

    // Clearing empties only the bytes and keeps the name and format. It saves at once: exactly one
    // command, an UpdateObject on the template itself rather than on its image.
    void clearEmptiesDataAndSavesAtOnce()
    {
        const auto image = m_template->schematicImage();
        image->setName("Door panel");
        image->setFormat("JPG");
        image->setImageData({1, 2, 3});

        m_model->clearSchematicImage();

        QVERIFY(image->imageData().empty());
        QCOMPARE(image->name(), std::string("Door panel"));
        QCOMPARE(image->format(), std::string("JPG"));
        const auto updates = m_recorder->commandsOf<UpdateObject>();
        QCOMPARE(m_recorder->commands().size(), size_t(1));
        QCOMPARE(updates.size(), size_t(1));
        QCOMPARE(updates.front()->object().get(), static_cast<BaseObject*>(m_template.get()));
    }

    // Uses its own read-only store and model, so the update reaches a store that refuses it.
    // QSignalSpy::wait only succeeds on an emission after it starts, so the failure must be
    // reported after clearSchematicImage returns.
    void failedSaveOfClearedPictureIsReported()
    {
        TempStore store;
        store.reopenReadOnly();
        QCJobTemplateModel model(store.model());
        model.setJobTemplate(m_template);
        QSignalSpy failed(&model, &QCJobTemplateModel::sgTemplateSaveFailed);

        model.clearSchematicImage();

        QVERIFY(failed.wait());
        QCOMPARE(failed.count(), 1);
        // This is the first argument of the first emission.
        const QString message = failed.front().front().toString();
        QVERIFY2(message.contains(QStringLiteral("read-only")), qPrintable(message));
    }

    void checkPointArea_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::newRow("a 40 x 30 area is stored as a PNG of its pixels") << QRect(120, 85, 40, 30);
        QTest::newRow("an empty area changes nothing") << QRect(5, 5, 0, 0);
    }

    void checkPointArea()
    {
        QFETCH(QRect, area);
        // "P0" is added first so that "P1" sits at index 1, the index passed to
        // setCheckPointImage.
        m_model->addCheckPoint("P0");
        const auto checkPoint = m_model->addCheckPoint("P1");
        const auto image = checkPoint->schematicImage();
        // Preset fields show which ones the call replaces. The name and the original file name
        // stay; the bytes, format, position and size change only for a non-empty area.
        image->setName("kept name");
        image->setOriginalFilename("kept.png");
        image->setImageData({7, 7, 7});
        const auto oldPosition = checkPoint->position();
        // A two-colour checkerboard: any pixel that shifts or changes in the PNG round trip shows
        // up in the comparison below.
        QImage pixels(area.size(), QImage::Format_RGB32);
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x)
                pixels.setPixel(x, y, (x + y) % 2 ? qRgb(200, 30, 40) : qRgb(10, 90, 220));
        }
        QSignalSpy savable(m_model.get(), &QCJobTemplateModel::sgSetTemplateSavable);

        const bool taken = m_model->setCheckPointImage(1, QPixmap::fromImage(pixels), area);

        // The 0×0 area is refused. It returns false, emits no savable signal, and leaves bytes {7,
        // 7, 7} and the position untouched.
        QCOMPARE(taken, !area.isEmpty());
        QCOMPARE(savable.count(), taken ? 1 : 0);
        // The checkpoint keeps the same image object, and its fields are updated in place.
        QCOMPARE(checkPoint->schematicImage(), image);
        QCOMPARE(image->name(), std::string("kept name"));
        QCOMPARE(image->originalFilename(), std::string("kept.png"));
        if (!taken) {
            QCOMPARE(image->imageData(), std::vector<unsigned char>({7, 7, 7}));
            QCOMPARE(checkPoint->position(), oldPosition);
            return;
        }
        QCOMPARE(image->format(), std::string("PNG"));
        QVERIFY(bytesOf(*image).startsWith("\x89PNG"));
        // The decoded picture is converted to RGB32 before the exact comparison, so only pixel
        // values matter and not the format the decoder picked.
        QCOMPARE(QImage::fromData(bytesOf(*image), "PNG").convertToFormat(QImage::Format_RGB32), pixels);
        QVERIFY(checkPoint->position() != oldPosition);
        // The position takes the area's top-left corner (120, 85), and the size takes its 40 × 30.
        QCOMPARE(QPoint(checkPoint->position()->x(), checkPoint->position()->y()), area.topLeft());
        QCOMPARE(QSize(checkPoint->size()->width(), checkPoint->size()->height()), area.size());
    }

private:
    std::unique_ptr<TempStore> m_store;
    std::shared_ptr<RecordingDispatcher> m_recorder;
    std::unique_ptr<QCJobTemplateModel> m_model;
    std::shared_ptr<QCJobTemplate> m_template;
};

QC_TEST_MAIN(tst_SchematicImages)
#include "tst_schematicimages.moc"
