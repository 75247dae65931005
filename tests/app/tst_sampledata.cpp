/*
 * Checks sample-data seeding on temporary stores. It must fill every tree of a new store with
 * entries filed in that tree's folders, and leave alone a store that holds any row. When two fill
 * commands race, only one set may be written, and a fill that fails part way must leave all tables
 * empty. A TempStore seeded once in initTestCase gives the row counts a correct seeding yields.
 * Every other test builds its own TempStore. rowsOf reads the tables over a raw connection, so an
 * object with no entry still shows in the objects count.
 */
#include "tests/common/TestMain.h"
#include "tests/common/RawConnection.h"
#include "tests/common/TempStore.h"

#include "app/sampledata/SampleData.h"
#include "host/domain/ColorStandardsLibrary.h"
#include "host/domain/DirEntry.h"
#include "host/domain/MeasurementConfiguration.h"
#include "host/domain/PropertyLibrary.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/Standard.h"
#include "host/domain/TagDefinition.h"
#include "host/domain/ToleranceSet.h"
#include "host/store/CreateFolder.h"
#include "host/store/DirectoryTreeResponse.h"
#include "host/store/ErrorInfo.h"
#include "host/store/FillEmptyStore.h"
#include "host/store/FillEmptyStoreResponse.h"

#include <set>

using namespace vemi;

namespace {

// The rows of the store's tables, read behind the store's back: also objects that no entry files.
QString rowsOf(const QString& path)
{
    // Counting objects apart from dir_entries is what shows an object saved without any entry
    // filing it.
    RawConnection raw(path);
    return QStringLiteral("%1 folders, %2 objects, %3 entries")
        .arg(raw.scalar("SELECT count(*) FROM folders").toInt())
        .arg(raw.scalar("SELECT count(*) FROM objects").toInt())
        .arg(raw.scalar("SELECT count(*) FROM dir_entries").toInt());
}

} // namespace

class tst_SampleData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Kept for the whole class: fillsEachTreeInItsFolders reads its trees, and the race test
        // compares its own row counts with this store's.
        m_seeded = std::make_unique<TempStore>();
        // seedIfEmpty answers with an error message, and the failure test below checks that
        // message's text, so an empty QString here means success.
        QCOMPARE(SampleData::seedIfEmpty(m_seeded->model()), QString());
    }

    void fillsEachTreeInItsFolders()
    {
        // Seven types, one tree each: each tree needs at least one entry, and every entry's
        // folderId must be one of the folders that same tree returned.
        for (const std::string& type : {QCJobTemplate::typeId(), Standard::typeId(), ColorStandardsLibrary::typeId(),
                                        TagDefinition::typeId(), PropertyLibrary::typeId(), ToleranceSet::typeId(),
                                        MeasurementConfiguration::typeId()}) {
            auto response = m_seeded->tree(type);
            std::set<std::string> folderIds;
            for (const auto& folder : response->folders())
                folderIds.insert(folder.id);
            QVERIFY2(!response->entries().empty(), type.c_str());
            for (const auto& entry : response->entries())
                QVERIFY2(folderIds.count(entry->folderId()), type.c_str());
        }
        // Library members resolve: an unresolved stand-in has no name and no colour.
        for (const auto& library : m_seeded->fetchAll<ColorStandardsLibrary>(2)) {
            for (const auto& standard : library->standards())
                QVERIFY2(!standard->name().empty() && standard->displayRGB(), library->name().c_str());
        }
    }

    // Two stores that look empty in the browser yet are not: a folder with nothing in it, and an
    // object no entry files.
    void storeWithAnythingIsLeftAlone_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("only an empty template folder") << "template folder";
        QTest::newRow("only an object that no folder files") << "unfiled standard";
    }

    void storeWithAnythingIsLeftAlone()
    {
        QFETCH(QString, content);
        TempStore store;
        if (content == "template folder") {
            // A template folder at the root, with no object in it.
            QVERIFY(store.run(std::make_shared<CreateFolder>(QCJobTemplate::typeId(), "", "Mine")).response);
        } else {
            auto object = std::make_shared<Standard>();
            object->setName("Loose");
            // Saved without being filed in any folder, so only the objects count shows it.
            QVERIFY(store.save(object));
        }
        // The three counts must match before and after: seeding must add no row to a store that
        // has any, even one no tree shows.
        const QString before = rowsOf(store.path());
        QCOMPARE(SampleData::seedIfEmpty(store.model()), QString());
        QCOMPARE(rowsOf(store.path()), before);
    }

    // Two shells on a new store, each with its own connection: the second sends while the first one's set is in flight.
    void shellsSeedingAtOnceWriteOneSet_data()
    {
        // true sends the second set through a second MarloModel opened on the same file; false
        // sends both sets through the store's own model.
        QTest::addColumn<bool>("twoShells");
        QTest::newRow("two shells on one new store file") << true;
        QTest::newRow("one shell sending the set twice") << false;
    }

    void shellsSeedingAtOnceWriteOneSet()
    {
        QFETCH(bool, twoShells);
        TempStore store;
        MarloModel otherShell(store.path());
        QCOMPARE(otherShell.open(), QString());
        MarloModel& second = twoShells ? otherShell : store.model();
        QString error;
        // Two sets built separately, one for each send; a failed build leaves its message in
        // error.
        const auto first = SampleData::buildSet(&error);
        const auto again = SampleData::buildSet(&error);
        QVERIFY2(first && again, qPrintable(error));
        QObject context;
        int answers = 0;
        int written = 0;
        QStringList errors;
        // Responses and errors each count as one answer; written counts only
        // FillEmptyStoreResponse answers whose written() is true.
        const auto onResponse = [&](const std::shared_ptr<Response>& response) {
            ++answers;
            const auto filled = std::dynamic_pointer_cast<FillEmptyStoreResponse>(response);
            written += filled && filled->written();
        };
        const auto onError = [&](const std::shared_ptr<ErrorInfo>& error) {
            ++answers;
            errors << error->message();
        };
        // Both sends go out before any answer is awaited, so the second may arrive while the first
        // is still being written.
        CommandSender::send(store.model(), "", first, &context, onResponse, onError);
        CommandSender::send(second, "", again, &context, onResponse, onError);
        // Waits up to 30 s for both answers, whichever way each one comes back.
        QTRY_COMPARE_WITH_TIMEOUT(answers, 2, 30000);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        // One of the two wrote, and the row counts equal the seeded store's, so the other fill
        // added nothing.
        QCOMPARE(written, 1);
        QCOMPARE(rowsOf(store.path()), rowsOf(m_seeded->path()));
    }

    void failureHalfWayLeavesStoreEmpty_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("read-only store") << "read-only" << "read-only";
        QTest::newRow("a folder name twice, after the first folders") << "folder twice" << "already exists";
        QTest::newRow("an object filed in no folder of the set, after all the others")
            << "missing folder" << "no longer exists";
    }

    void failureHalfWayLeavesStoreEmpty()
    {
        QFETCH(QString, failure);
        QFETCH(QString, messagePart);
        TempStore store;
        QString message;
        // Here seedIfEmpty returns the store's refusal as its message.
        if (failure == "read-only") {
            store.reopenReadOnly();
            message = SampleData::seedIfEmpty(store.model());
        } else {
            const auto set = SampleData::buildSet(&message);
            QVERIFY2(set, qPrintable(message));
            if (failure == "folder twice") {
                // A second root folder named Samples for standards. Per the row name, it makes the
                // fill fail after the first folders are written.
                set->addFolder(Standard::typeId(), "", "Samples");
            } else {
                auto standard = std::make_shared<Standard>();
                standard->setName("Stray");
                // The object is filed under an id that no folder of the set has; per the row name,
                // it fails after all the other objects are in.
                set->addObject(standard, "a folder nobody created");
            }
            const TempStore::Answer answer = store.run(set);
            // run answers with an error and no response.
            QVERIFY(!answer.response && answer.error);
            message = answer.error->message();
        }
        // The message must give the cause and also name the sample data.
        QVERIFY2(message.contains(messagePart) && message.contains("sample data"), qPrintable(message));
        // Nothing written before the failure remains in any of the three tables.
        QCOMPARE(rowsOf(store.path()), QStringLiteral("0 folders, 0 objects, 0 entries"));
    }

private:
    // Created and seeded in initTestCase and kept until the test object goes.
    std::unique_ptr<TempStore> m_seeded;
};

QC_TEST_MAIN(tst_SampleData)
#include "tst_sampledata.moc"
