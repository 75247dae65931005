/*
 * Qt tests for recovery copies. They check that a frozen template survives an encode and decode
 * round trip unchanged. They check that malformed files are refused with a readable reason. They
 * check how RecoveryWriter merges write and discard requests for one file, and that RecoveryFolder
 * keeps every unreadable file it sets aside. The helpers build a full template, its RecoveryCopy
 * fields and a valid encoded file; that file's header is reused to frame arbitrary payloads. Each
 * test works in its own subfolder of one temporary directory.
 */
#include "tests/common/TestMain.h"
#include "tests/common/WrittenFile.h"
#include "tests/detail/FullTemplate.h"

#include "host/domain/ObjectCodec.h"
#include "host/domain/QCJobTemplate.h"
#include "recovery/RecoveryCopy.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/RecoveryWriter.h"
#include "recovery/TemplateFreeze.h"

#include <QCryptographicHash>
#include <QtEndian>

using namespace vemi;
using TemplateBuilders::labToleranceSet;

namespace {

// Upper bound, in milliseconds, for waitForIdle to drain all queued work.
constexpr int kWaitMs = 30000;
// Every copy uses this store id, so discard and fileFor name the same file as write.
const QString kStore = QStringLiteral("/data/store.sqlite");

// A template with every part filled, its schematic pictureBytes of one repeated byte.
std::shared_ptr<QCJobTemplate> sampleTemplate(int pictureBytes)
{
    auto jobTemplate = fullTemplate();
    // A run of identical 0x5a bytes lets badFileIsRefusedWithReason find the picture inside the
    // encoded file with indexOf.
    jobTemplate->schematicImage()->setImageData(std::vector<unsigned char>(std::size_t(pictureBytes), 0x5a));
    return jobTemplate;
}

RecoveryCopy fieldsOf(const QCJobTemplate& jobTemplate)
{
    RecoveryCopy fields;
    fields.storeId = kStore;
    fields.templateId = jobTemplate.id();
    fields.name = QString::fromStdString(jobTemplate.name());
    fields.taken = QDateTime::currentDateTimeUtc();
    // The frozen template is taken here. frozenCopyRoundTripsTheTemplateAsItWas relies on later
    // edits to the live template not reaching it.
    fields.jobTemplate = TemplateFreeze::of(jobTemplate);
    return fields;
}

QByteArray goodFile()
{
    const auto jobTemplate = sampleTemplate(4000);
    return RecoveryCopy::encode(fieldsOf(*jobTemplate), ObjectCodec::snapshot(*jobTemplate));
}

// The file format's header: magic, version, payload length, SHA-1 of the payload.
constexpr int kHeaderSize = 13 + 2 + 8 + 20;

// Builds a file with a valid header around any payload. Decoding then passes the length and
// checksum checks and can fail only on the payload itself.
QByteArray framed(const QByteArray& payload)
{
    QByteArray header = goodFile().left(kHeaderSize);
    // Offset 15 is 13 magic bytes plus 2 version bytes. The payload length is written there as 8
    // big-endian bytes.
    qToBigEndian<quint64>(quint64(payload.size()), header.data() + 15);
    // Offset 23 is 15 plus the 8 length bytes. The 20-byte SHA-1 of the new payload goes there.
    header.replace(23, 20, QCryptographicHash::hash(payload, QCryptographicHash::Sha1));
    return header + payload;
}

} // namespace

class tst_Recovery : public QObject
{
    Q_OBJECT

private slots:
    // Autosave freezes the template on its worker: every field as it was, nothing edited afterwards.
    void frozenCopyRoundTripsTheTemplateAsItWas()
    {
        const auto jobTemplate = sampleTemplate(8000);
        jobTemplate->setPrivateToleranceSets({labToleranceSet("Own", "D50")});
        jobTemplate->setStoredRevision(7);
        // The handle stays usable after the fields are taken, so the checkpoint can still be
        // edited through it.
        const auto handle = jobTemplate->checkPointAt(0);
        handle->setTagDefinitions(jobTemplate->tagDefinitions());
        jobTemplate->checkPointAt(2)->setMatchPoint("<CP1>");
        // Reference serialization, taken before any of the later edits.
        const QByteArray before = ObjectCodec::serialize(*jobTemplate);
        RecoveryCopy fields = fieldsOf(*jobTemplate);
        fields.folderId = "f-17";
        fields.folderPath = "Body/Doors";
        fields.storedRevision = 7;

        // These edits go through both the handle and the template. The QCOMPAREs below show that
        // none of them reach the frozen copy.
        handle->schematicImage()->setImageData({1, 2, 3});
        jobTemplate->setDescription("changed");
        jobTemplate->checkPointAt(3)->setMatchPoint("<CP2>");
        QCOMPARE(ObjectCodec::serialize(*fields.jobTemplate), before);
        QCOMPARE(fields.jobTemplate->storedRevision(), 7);

        QString why;
        const auto copy = RecoveryCopy::decode(RecoveryCopy::encode(fields, ObjectCodec::snapshot(*fields.jobTemplate)),
                                               &why);
        QVERIFY2(copy, qPrintable(why));
        // std::tie compares all the metadata in one QCOMPARE. This includes taken, so decode must
        // give back an equal timestamp.
        QCOMPARE(std::tie(copy->storeId, copy->templateId, copy->name, copy->folderId, copy->folderPath,
                          copy->storedRevision, copy->taken),
                 std::tie(fields.storeId, fields.templateId, fields.name, fields.folderId, fields.folderPath,
                          fields.storedRevision, fields.taken));
        QCOMPARE(copy->jobTemplate->storedRevision(), 7);
        QCOMPARE(ObjectCodec::serialize(*copy->jobTemplate), before);
    }

    void badFileIsRefusedWithReason_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray good = goodFile();
        // Toggles the low bit of one byte and keeps the length, so only the checksum can catch the
        // change.
        const auto flipped = [&](int at) { return good.left(at) + char(good[at] ^ 0x01) + good.mid(at + 1); };
        // Without the checksum, a flip inside the picture would decode as another picture.
        const int pictureAt = good.indexOf(QByteArray(64, 0x5a));
        QVERIFY(pictureAt > 0);
        // Byte 14 is the second version byte; it is set one above kFormatVersion.
        const QByteArray newer = good.left(14) + char(RecoveryCopy::kFormatVersion + 1) + good.mid(15);

        QTest::newRow("random bytes") << QByteArray::fromHex("8f3a01c4d2e977b0").repeated(50) << "not a recovery copy";
        QTest::newRow("empty file") << QByteArray() << "empty";
        // Dropping one byte leaves fewer payload bytes than the header's length field promises;
        // one extra byte gives more.
        QTest::newRow("one byte short") << good.chopped(1) << "incomplete";
        QTest::newRow("one byte too many") << good + '\0' << "damaged";
        // pictureAt + 100 still lies inside the 4000-byte run of 0x5a.
        QTest::newRow("one byte flipped inside the picture") << flipped(pictureAt + 100) << "checksum";
        QTest::newRow("written by a newer version") << newer << "newer version of the editor";
        // Length and checksum match here, so only the CBOR parse can fail.
        QTest::newRow("payload not CBOR") << framed("\xff\xff\xff") << "damaged";
    }

    void badFileIsRefusedWithReason()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QString why;
        QVERIFY(!RecoveryCopy::decode(bytes, &why));
        // The reason only has to appear as a substring of the message.
        QVERIFY2(why.contains(reason), qPrintable(why));
    }

    void requestsForOneFile_data()
    {
        QTest::addColumn<QString>("requests");
        QTest::addColumn<int>("writesDone");
        QTest::addColumn<bool>("fileLeft");
        // The first write runs at once; while it runs each request replaces the waiting one.
        QTest::newRow("the latest of quick writes wins") << "wwww" << 2 << true;
        QTest::newRow("discard while the first write runs") << "wd" << 1 << false;
        // The discard replaces the waiting write and removes the file that the first write made.
        QTest::newRow("discard while a later write waits") << "wwwd" << 1 << false;
        QTest::newRow("write after a discard is kept") << "wdw" << 2 << true;
    }

    void requestsForOneFile()
    {
        QFETCH(QString, requests);
        QFETCH(int, writesDone);
        QFETCH(bool, fileLeft);
        // Also a folder that is not there yet.
        RecoveryWriter writer(RecoveryFolder(m_dir.filePath(QTest::currentDataTag())));
        QSignalSpy written(&writer, &RecoveryWriter::sgWritten);
        QSignalSpy failed(&writer, &RecoveryWriter::sgFailed);
        // 20 MB keep the first write busy until after the last request, before the write's commit.
        const auto jobTemplate = sampleTemplate(20'000'000);
        for (int i = 0; i < requests.size(); ++i) {
            // The name records which request came last, and the final check looks for it.
            jobTemplate->setName("v" + std::to_string(i));
            if (requests[i] == 'w')
                writer.write(fieldsOf(*jobTemplate));
            else
                writer.discard(kStore, jobTemplate->id());
        }
        QVERIFY(writer.waitForIdle(kWaitMs));

        QCOMPARE(written.count(), writesDone);
        QCOMPARE(failed.count(), 0);
        const auto entries = writer.folder().list();
        // fileLeft converts to 0 or 1 expected entries.
        QCOMPARE(entries.size(), size_t(fileLeft));
        if (fileLeft) {
            QVERIFY2(entries.front().copy, qPrintable(entries.front().problem));
            // The last request in every row is a write only when fileLeft is true, so that write's
            // name must be the one on disk.
            QCOMPARE(entries.front().copy->jobTemplate->name(), "v" + std::to_string(requests.size() - 1));
        }
    }

    // A second bad file of the same name must not replace the one set aside first.
    void badFilesSetAsideKeepEachOther()
    {
        const RecoveryFolder folder(m_dir.filePath("listed"));
        QVERIFY(QDir().mkpath(folder.path()));
        // Both rounds write to this same path, so the second set-aside faces a name clash.
        const QString bad = folder.fileFor(kStore, "damaged");
        QString error;
        for (const QByteArray& content : {goodFile().chopped(10), QByteArray("junk")}) {
            QVERIFY(writeFile(bad, content));
            // list still reports an unreadable file, but with no copy.
            QVERIFY(!folder.list().front().copy);
            QVERIFY2(folder.setAside(bad, &error), qPrintable(error));
        }
        // Two files set aside means the second did not overwrite the first.
        QCOMPARE(QDir(folder.setAsidePath()).entryList(QDir::Files).size(), 2);
        // Files that have been set aside no longer appear in list.
        QVERIFY(folder.list().empty());
    }

private:
    // Shared scratch directory; QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir m_dir;
};

QC_TEST_MAIN(tst_Recovery)

#include "tst_recovery.moc"
