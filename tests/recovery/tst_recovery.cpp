#include "tests/common/TestMain.h"

#include "host/domain/CheckPoint.h"
#include "host/domain/CheckPointCouple.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/Position.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/SchematicImage.h"
#include "host/domain/Size.h"
#include "host/domain/Standard.h"
#include "host/store/HostMetaTypes.h"
#include "recovery/RecoveryCopy.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/RecoveryWriter.h"

#include <QCborMap>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtEndian>

using namespace vemi;

namespace {

constexpr int kWaitMs = 30000;
const QString kStore = QStringLiteral("/data/store.sqlite");

std::shared_ptr<SchematicImage> picture(int size)
{
    std::vector<unsigned char> data(static_cast<size_t>(size));
    QRandomGenerator generator{quint32(size)};
    for (unsigned char& byte : data)
        byte = static_cast<unsigned char>(generator.generate());
    auto image = std::make_shared<SchematicImage>();
    image->setFormat("png");
    image->setImageData(std::move(data));
    return image;
}

std::shared_ptr<CheckPoint> checkPoint(const std::string& name, const std::shared_ptr<Standard>& standard)
{
    auto point = std::make_shared<CheckPoint>();
    point->setName(name);
    point->setPosition(std::make_shared<Position>(10, 20));
    point->setSize(std::make_shared<Size>(30, 40));
    point->setSchematicImage(picture(500));
    point->setStandard(standard);
    point->setAutoStandard(false);
    return point;
}

std::shared_ptr<QCJobTemplate> sampleTemplate(int pictureBytes)
{
    auto standard = std::make_shared<Standard>();
    standard->setName("Door red");
    auto couple = std::make_shared<CheckPointCouple>();
    couple->setCheckPoints({checkPoint("Left", standard), checkPoint("Right", standard)});
    auto jobTemplate = std::make_shared<QCJobTemplate>();
    jobTemplate->setName("Front door");
    jobTemplate->setDescription("Doors of the body in white");
    jobTemplate->setSchematicImage(picture(pictureBytes));
    jobTemplate->setStandards({standard});
    jobTemplate->setCheckListItems({checkPoint("Handle", standard), couple});
    return jobTemplate;
}

RecoveryCopy fieldsOf(const QCJobTemplate& jobTemplate)
{
    RecoveryCopy fields;
    fields.storeId = kStore;
    fields.templateId = jobTemplate.id();
    fields.name = QString::fromStdString(jobTemplate.name());
    fields.taken = QDateTime::currentDateTimeUtc();
    return fields;
}

QByteArray goodFile()
{
    const auto jobTemplate = sampleTemplate(4000);
    return RecoveryCopy::encode(fieldsOf(*jobTemplate), ObjectCodec::snapshot(*jobTemplate));
}

// The file format's header: magic, version, payload length, SHA-1 of the payload.
constexpr int kHeaderSize = 13 + 2 + 8 + 20;

QByteArray framed(const QByteArray& payload)
{
    QByteArray header = goodFile().left(kHeaderSize);
    qToBigEndian<quint64>(quint64(payload.size()), header.data() + 15);
    header.replace(23, 20, QCryptographicHash::hash(payload, QCryptographicHash::Sha1));
    return header + payload;
}

QByteArray goodFileWith(const QString& field, const QCborValue& value)
{
    QCborMap map = QCborValue::fromCbor(goodFile().mid(kHeaderSize)).toMap();
    if (value.isUndefined())
        map.remove(field);
    else
        map.insert(field, value);
    return framed(map.toCborValue().toCbor());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

std::optional<RecoveryCopy> readCopy(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return RecoveryCopy::decode(file.readAll(), nullptr);
}

} // namespace

class tst_Recovery : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsFieldsAndTemplate_data();
    void roundTripKeepsFieldsAndTemplate();
    void badFileIsRefusedWithReason_data();
    void badFileIsRefusedWithReason();
    void latestOfQuickWritesWins();
    void discardWinsOverEarlierWrites_data();
    void discardWinsOverEarlierWrites();
    void writerMakesOrReportsFolder_data();
    void writerMakesOrReportsFolder();
    void listFindsGoodAndBadFilesAndSetsBadOnesAside();

private:
    QTemporaryDir m_dir;
};

void tst_Recovery::roundTripKeepsFieldsAndTemplate_data()
{
    QTest::addColumn<QString>("storeId");
    QTest::addColumn<std::string>("folderId");
    QTest::addColumn<QString>("folderPath");
    QTest::addColumn<qint64>("revision");
    QTest::newRow("saved template in a folder of a file store")
        << kStore << std::string("f-17") << "Body/Doors" << qint64(7);
    QTest::newRow("new template at the top of a server store")
        << "postgresql://qc@host:5432/plant" << std::string() << QString() << qint64(0);
}

void tst_Recovery::roundTripKeepsFieldsAndTemplate()
{
    QFETCH(QString, storeId);
    QFETCH(std::string, folderId);
    QFETCH(QString, folderPath);
    QFETCH(qint64, revision);
    const auto jobTemplate = sampleTemplate(8000);
    RecoveryCopy fields = fieldsOf(*jobTemplate);
    fields.storeId = storeId;
    fields.folderId = folderId;
    fields.folderPath = folderPath;
    fields.storedRevision = revision;

    QString why;
    const auto copy = RecoveryCopy::decode(RecoveryCopy::encode(fields, ObjectCodec::snapshot(*jobTemplate)), &why);

    QVERIFY2(copy, qPrintable(why));
    QCOMPARE(copy->storeId, storeId);
    QCOMPARE(copy->templateId, jobTemplate->id());
    QCOMPARE(copy->name, QStringLiteral("Front door"));
    QCOMPARE(copy->folderId, folderId);
    QCOMPARE(copy->folderPath, folderPath);
    QCOMPARE(copy->storedRevision, revision);
    QCOMPARE(copy->taken, fields.taken);
    QCOMPARE(copy->jobTemplate->storedRevision(), revision);
    QCOMPARE(ObjectCodec::serialize(*copy->jobTemplate), ObjectCodec::serialize(*jobTemplate));
}

void tst_Recovery::badFileIsRefusedWithReason_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray good = goodFile();
    QByteArray flipped = good;
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x10);
    // Without the checksum, a flip inside the picture would decode as a different picture.
    const auto pictureData = picture(4000)->sharedImageData();
    QByteArray inPicture = good;
    const int pictureAt = good.indexOf(QByteArray(reinterpret_cast<const char*>(pictureData->data()), 64));
    QVERIFY(pictureAt > 0);
    inPicture[pictureAt + 100] = char(inPicture[pictureAt + 100] ^ 0x01);
    QByteArray newer = good;
    newer[14] = char(RecoveryCopy::kFormatVersion + 1);
    QByteArray random(600, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);

    QTest::newRow("random bytes") << random << "not a recovery copy";
    QTest::newRow("a PNG file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "not a recovery copy";
    QTest::newRow("empty file") << QByteArray() << "empty";
    QTest::newRow("cut inside the magic") << good.left(5) << "incomplete";
    QTest::newRow("header only") << good.left(kHeaderSize) << "incomplete";
    QTest::newRow("cut in half") << good.left(good.size() / 2) << "incomplete";
    QTest::newRow("one byte short") << good.chopped(1) << "incomplete";
    QTest::newRow("one byte too many") << good + '\0' << "damaged";
    QTest::newRow("one byte flipped in the middle") << flipped << "checksum";
    QTest::newRow("one byte flipped inside the picture") << inPicture << "checksum";
    QTest::newRow("written by a newer version") << newer << "newer version of the editor";
    QTest::newRow("payload not CBOR") << framed("\xff\xff\xff") << "damaged";
    QTest::newRow("field missing: taken") << goodFileWith("taken", QCborValue()) << "\"taken\"";
    QTest::newRow("field missing: template") << goodFileWith("template", QCborValue()) << "\"template\"";
    QTest::newRow("template of an unknown type")
        << goodFileWith("template", QCborMap{{"type", "Spaceship"}}) << "template in the file cannot be read";
    QTest::newRow("template with a malformed field")
        << goodFileWith("template", QCborMap{{"type", QString::fromStdString(QCJobTemplate::typeId())},
                                              {"checkListItems", 5}})
        << "template in the file cannot be read";
}

void tst_Recovery::badFileIsRefusedWithReason()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QString why;
    QVERIFY(!RecoveryCopy::decode(bytes, &why));
    QVERIFY2(why.contains(reason), qPrintable(why));
}

void tst_Recovery::latestOfQuickWritesWins()
{
    RecoveryWriter writer(RecoveryFolder(m_dir.filePath("quick")));
    QSignalSpy written(&writer, &RecoveryWriter::sgWritten);
    QSignalSpy failed(&writer, &RecoveryWriter::sgFailed);
    const auto jobTemplate = sampleTemplate(4000);
    for (const char* name : {"v1", "v2", "v3", "v4"}) {
        jobTemplate->setName(name);
        writer.write(fieldsOf(*jobTemplate), ObjectCodec::snapshot(*jobTemplate));
    }
    QVERIFY(writer.waitForIdle(kWaitMs));

    // The first write runs at once; v2 and v3 are replaced while it runs.
    QCOMPARE(written.count(), 2);
    QCOMPARE(failed.count(), 0);
    const auto copy = readCopy(writer.folder().fileFor(kStore, jobTemplate->id()));
    QVERIFY(copy);
    QCOMPARE(copy->name, QStringLiteral("v4"));
    QCOMPARE(copy->jobTemplate->name(), std::string("v4"));
}

void tst_Recovery::discardWinsOverEarlierWrites_data()
{
    QTest::addColumn<QString>("requests");
    QTest::addColumn<bool>("fileLeft");
    QTest::newRow("discard while the first write runs") << "wd" << false;
    QTest::newRow("discard while a later write waits") << "wwwd" << false;
    QTest::newRow("write after the discard is kept") << "wdw" << true;
}

void tst_Recovery::discardWinsOverEarlierWrites()
{
    QFETCH(QString, requests);
    QFETCH(bool, fileLeft);
    RecoveryWriter writer(RecoveryFolder(m_dir.filePath(QTest::currentDataTag())));
    QSignalSpy failed(&writer, &RecoveryWriter::sgFailed);
    // 20 MB keep the first write busy long after the discard is asked for,
    // so that a discard done at once would come before the write's commit.
    const auto jobTemplate = sampleTemplate(20'000'000);
    for (const QChar request : requests) {
        if (request == 'w')
            writer.write(fieldsOf(*jobTemplate), ObjectCodec::snapshot(*jobTemplate));
        else
            writer.discard(kStore, jobTemplate->id());
    }
    QVERIFY(writer.waitForIdle(kWaitMs));

    QCOMPARE(failed.count(), 0);
    QCOMPARE(QFile::exists(writer.folder().fileFor(kStore, jobTemplate->id())), fileLeft);
}

void tst_Recovery::writerMakesOrReportsFolder_data()
{
    QTest::addColumn<bool>("fileInTheWay");
    QTest::newRow("missing folder is created") << false;
    QTest::newRow("a file where the folder should be") << true;
}

void tst_Recovery::writerMakesOrReportsFolder()
{
    QFETCH(bool, fileInTheWay);
    const QString folder = m_dir.filePath(QStringLiteral("%1/a/recovery").arg(QTest::currentDataTag()));
    if (fileInTheWay) {
        QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
        writeFile(folder, "not a folder");
    }
    RecoveryWriter writer{RecoveryFolder(folder)};
    QSignalSpy written(&writer, &RecoveryWriter::sgWritten);
    QSignalSpy failed(&writer, &RecoveryWriter::sgFailed);
    const auto jobTemplate = sampleTemplate(1000);
    writer.write(fieldsOf(*jobTemplate), ObjectCodec::snapshot(*jobTemplate));
    QVERIFY(writer.waitForIdle(kWaitMs));

    const QString path = writer.folder().fileFor(kStore, jobTemplate->id());
    QCOMPARE(written.count(), fileInTheWay ? 0 : 1);
    QCOMPARE(failed.count(), fileInTheWay ? 1 : 0);
    if (fileInTheWay) {
        QCOMPARE(failed.at(0).at(0).toString(), path);
        const QString message = failed.at(0).at(1).toString();
        QVERIFY2(message.contains(path) && message.contains("not a folder"), qPrintable(message));
    } else {
        QVERIFY(readCopy(path));
    }
}

void tst_Recovery::listFindsGoodAndBadFilesAndSetsBadOnesAside()
{
    const RecoveryFolder folder(m_dir.filePath("listed"));
    QVERIFY(QDir().mkpath(folder.path()));
    const auto first = sampleTemplate(1000);
    const auto second = sampleTemplate(1000);
    for (const auto& jobTemplate : {first, second}) {
        writeFile(folder.fileFor(kStore, jobTemplate->id()),
                  RecoveryCopy::encode(fieldsOf(*jobTemplate), ObjectCodec::snapshot(*jobTemplate)));
    }
    const QString bad = folder.fileFor(kStore, "damaged");
    writeFile(bad, goodFile().chopped(10));

    auto entries = folder.list();
    QCOMPARE(entries.size(), size_t(3));
    for (const auto& entry : entries)
        QCOMPARE(entry.problem.isEmpty(), entry.path != bad);
    QCOMPARE(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return bool(e.copy); }), 2);

    // A second bad file of the same name must not replace the one set aside first.
    QString error;
    QVERIFY2(folder.setAside(bad, &error), qPrintable(error));
    writeFile(bad, "junk");
    QVERIFY2(folder.setAside(bad, &error), qPrintable(error));
    QCOMPARE(QDir(folder.setAsidePath()).entryList(QDir::Files).size(), 2);

    QVERIFY(folder.remove(kStore, first->id()));
    entries = folder.list();
    QCOMPARE(entries.size(), size_t(1));
    QCOMPARE(entries.front().copy->templateId, second->id());
}

QC_TEST_MAIN(tst_Recovery)

#include "tst_recovery.moc"
