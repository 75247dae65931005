/*
 * Round-trips a full job template through a .qcjt file with the shell's command line. initTestCase
 * saves the template in a folder Trim of a temporary store and exports it once; each later test
 * runs the shell through qchost against that same store. The import test compares encoded trees
 * once every id and the top-level name are blanked, and checks that every id is new. The refusal
 * tests feed altered, wrong or missing files and bad template paths. Each then checks exit code 2,
 * the message, and that the template count or the output file is unchanged.
 */
#include "tests/common/TestMain.h"
#include "tests/common/QcHostRun.h"
#include "tests/common/TempStore.h"
#include "tests/common/WrittenFile.h"
#include "tests/detail/FullTemplate.h"

#include "host/domain/CheckPoint.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/Standard.h"
#include "host/domain/TemplateFile.h"

#include <QCborArray>
#include <QCborMap>

#include <set>

using namespace vemi;

namespace {

// The object tree as the store encodes it, every id and the top level's name taken out, and the ids found.
QCborValue withoutIds(const QCborValue& value, std::set<QString>& ids)
{
    if (value.isArray()) {
        QCborArray array;
        for (const QCborValue& element : value.toArray())
            array.append(withoutIds(element, ids));
        return array;
    }
    // Scalars come back unchanged; only arrays and maps are rebuilt.
    if (!value.isMap())
        return value;
    QCborMap map;
    const QCborMap source = value.toMap();
    for (auto it = source.constBegin(); it != source.constEnd(); ++it) {
        const QString key = it.key().toString();
        // Ids are set to an empty string, not removed, so both trees keep the same keys; the old
        // value goes into ids. Example: {"id":"a","items":[{"definitionId":"b"}]} becomes
        // {"id":"","items":[{"definitionId":""}]}, and ids gains a and b.
        const bool isId = key == QLatin1String("id") || key == QLatin1String("definitionId");
        if (isId)
            ids.insert(it.value().toString());
        map.insert(it.key(), isId ? QCborValue(QString()) : withoutIds(it.value(), ids));
    }
    return map;
}

QCborValue content(const QCJobTemplate& jobTemplate, std::set<QString>& ids)
{
    // The top-level name goes because the import renames the copy, so it would always differ.
    QCborMap tree = withoutIds(ObjectCodec::encode(jobTemplate), ids).toMap();
    tree.remove(QStringLiteral("name"));
    return tree;
}

} // namespace

// A job template to a file and back through the shell's command line; a bad file leaves no trace in the store.
class tst_TemplateFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_store = std::make_unique<TempStore>();
        m_original = fullTemplate();
        // A checkpoint's standard is a copy of one of the template's: after the import it still is.
        m_original->checkPoints()[1]->setStandard(ObjectCodec::clone(*m_original->standards()[1]));
        // Filed in a new folder Trim, which the export path Trim/Door Panel Trim names.
        QVERIFY(!m_store->saveIn(m_original, m_store->createFolder(QCJobTemplate::typeId(), "Trim")).empty());
        m_file = m_store->folder() + QStringLiteral("/door.qcjt");
        // The file is written into the store's folder; the import and the bad-file rows read it
        // back from there.
        const QcHostRun exported = qchost({"--export-template", "Trim/Door Panel Trim", m_file});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.out));
    }

    void cleanupTestCase() { m_store.reset(); }

    void importIsAnEqualTemplateWithNewIds()
    {
        // Trim already holds a template of that name, and the output shows the copy as "Door Panel
        // Trim 2".
        const QcHostRun imported = qchost({"--import-template", m_file, "--folder", "Trim"});
        QCOMPARE(imported.exitCode, 0);
        QC_VERIFY_CONTAINS(imported.out, "\"Door Panel Trim 2\"");

        std::shared_ptr<QCJobTemplate> copy;
        for (const auto& jobTemplate : m_store->fetchAll<QCJobTemplate>())
            copy = jobTemplate->name() == "Door Panel Trim 2" ? jobTemplate : copy;
        QVERIFY(copy);
        std::set<QString> originalIds, copyIds;
        // With ids and name blanked, the whole encoded trees must be equal.
        QCOMPARE(content(*copy, copyIds), content(*m_original, originalIds));
        // The picture must hold bytes, or the byte comparison below would pass over nothing.
        QVERIFY(!m_original->schematicImage()->imageData().empty());
        QVERIFY(copy->schematicImage()->imageData() == m_original->schematicImage()->imageData());
        // Blanked values are skipped; every other id in the copy must be absent from the original.
        for (const QString& id : copyIds)
            QVERIFY2(id.isEmpty() || !originalIds.count(id), qPrintable(id));
        // The cloned standard in checkpoint 1 must again share its id with standard 1 of the copy.
        QCOMPARE(copy->checkPoints()[1]->standard()->id(), copy->standards()[1]->id());
    }

    void badFileIsRefused_data()
    {
        // This data function reads m_file, which initTestCase has written by the time it runs.
        QTest::addColumn<QByteArray>("bytes"); // empty: no such file
        QTest::addColumn<QString>("said");
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray good = file.readAll();
        QByteArray newer = good;
        // Only the version number in the header goes from 1 to 2.
        newer.replace("QC Job Template 1 ", "QC Job Template 2 ");
        QByteArray flipped = good;
        // One bit flipped 50 bytes from the end, in the picture per the row name.
        flipped[flipped.size() - 50] = char(flipped[flipped.size() - 50] ^ 1);
        // A header that is right for what follows, which is not the store's encoding.
        const QByteArray payload = "\xff\xff not CBOR at all";
        // Length and SHA-256 are taken over this payload, so the header checks pass and only
        // decoding the payload can fail.
        const QByteArray garbage = "QC Job Template 1 length=" + QByteArray::number(payload.size()) + " sha256="
            + QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex() + '\n' + payload;
        // A well-formed file of this kind that holds a standard's snapshot, not a template.
        const QByteArray standard = TemplateFile::encode(ObjectCodec::snapshot(*m_original->standards()[0]));
        QTest::newRow("from a newer version") << newer << "written by a newer version";
        QTest::newRow("cut short") << good.chopped(100) << "truncated";
        QTest::newRow("a byte of the picture changed") << flipped << "damaged";
        QTest::newRow("a checksum over bytes that are no template") << garbage << "content is damaged";
        QTest::newRow("holding a standard") << standard << "holds no job template";
        QTest::newRow("a text file") << QByteArray("shopping list: milk, eggs\n") << "not a job template file";
        QTest::newRow("missing") << QByteArray() << "No such file";
    }

    void badFileIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        // Each row writes its own file, named after its data tag.
        const QString path = m_store->folder() + QStringLiteral("/bad %1.qcjt").arg(QTest::currentDataTag());
        // Empty bytes write nothing, so the missing row imports a path with no file.
        QVERIFY(bytes.isEmpty() || writeFile(path, bytes));
        // The template count must be the same after the refused import.
        const std::size_t stored = m_store->fetchAll<QCJobTemplate>().size();
        const QcHostRun imported = qchost({"--import-template", path});
        QCOMPARE(imported.exitCode, 2);
        QC_VERIFY_CONTAINS(imported.out, "Cannot import", said);
        QCOMPARE(m_store->fetchAll<QCJobTemplate>().size(), stored);
    }

    void exportIsRefused_data()
    {
        QTest::addColumn<QString>("templatePath");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("said");
        // Three paths that lead to no template: a wrong name, no folder, and the folder given
        // twice.
        QTest::newRow("no such template") << "Trim/Door" << "out.qcjt" << "holds no job template";
        QTest::newRow("not in that folder") << "Door Panel Trim" << "out.qcjt" << "holds no job template";
        QTest::newRow("its folder named twice") << "Trim/Trim/Door Panel Trim" << "out.qcjt" << "holds no job template";
        // The template is found, but the folder gone does not exist under the store's folder.
        QTest::newRow("folder of the file missing") << "Trim/Door Panel Trim" << "gone/out.qcjt" << "Cannot write";
    }

    void exportIsRefused()
    {
        QFETCH(QString, templatePath);
        QFETCH(QString, file);
        QFETCH(QString, said);
        const QString path = m_store->folder() + QLatin1Char('/') + file;
        const QcHostRun exported = qchost({"--export-template", templatePath, path});
        QCOMPARE(exported.exitCode, 2);
        QC_VERIFY_CONTAINS(exported.out, said);
        // A refused export leaves no file, not even an empty or partial one.
        QVERIFY(!QFile::exists(path));
    }

private:
    // The shell on the command line on this store, its home the store's folder; out holds its errors too.
    QcHostRun qchost(const QStringList& arguments) const
    {
        // The store's path goes before the test's own arguments.
        QcHostRun run(QStringList{"--store", m_store->path()} + arguments, m_store->folder());
        run.out += run.err;
        return run;
    }


    std::unique_ptr<TempStore> m_store;
    // The template as saved and exported, compared with the imported copy.
    std::shared_ptr<QCJobTemplate> m_original;
    QString m_file;
};

QC_TEST_MAIN(tst_TemplateFile)
#include "tst_templatefile.moc"
