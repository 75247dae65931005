/*
 * Checks the object store end to end through TempStore. Each test runs once on an SQLite file and
 * once on a database of a PostgreSQL test server, and the server row is skipped when no server is
 * available. The helpers build GetMarloObject, GetMarloObjects and save commands and run them
 * against the store's model. RawConnection works on the database behind the store's back to damage
 * rows, hold locks, delete rows or build an older schema. The tests cover refused opens and
 * writes, damaged rows and folder cycles, revision conflicts between editors and between
 * processes, a lost server, change announcements, command order and threads, journal merging and
 * schema upgrade. init() sets the backend before each test builds its own TempStore.
 */
#include "tests/common/TestMain.h"
#include "tests/common/RawConnection.h"
#include "tests/common/TempStore.h"
#include "tests/common/PropertyFixtures.h"
#include "tests/common/TestPostgresServer.h"

#include "host/domain/ColorStandardsLibrary.h"
#include "host/domain/Header.h"
#include "host/domain/ObjectCodec.h"
#include "host/domain/QCJobTemplate.h"
#include "host/domain/Standard.h"
#include "host/store/CommandDispatcher.h"
#include "host/store/DeleteDirItems.h"
#include "host/store/DirectoryTreeResponse.h"
#include "host/store/ErrorInfo.h"
#include "host/store/GetMarloObject.h"
#include "host/store/GetMarloObjects.h"
#include "host/store/GetMarloObjectsResponse.h"
#include "host/store/QtCommand.h"
#include "host/store/RenameDirItem.h"
#include "host/store/SqliteDialect.h"
#include "host/store/StoreDatabase.h"
#include "host/store/StoreWorker.h"
#include "host/store/UpdateObject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QUrl>
#include <QtTest>

#include <optional>
#include <unistd.h>

using namespace vemi;

namespace {

const std::string kTemplate = QCJobTemplate::typeId();
using Ids = std::vector<std::string>;

// bulk gives the description that many x characters, which makes a save as large as a test needs.
std::shared_ptr<QCJobTemplate> makeTemplate(const std::string& name, size_t bulk = 0)
{
    auto jobTemplate = PropertyFixtures::named<QCJobTemplate>(name);
    jobTemplate->setDescription(std::string(bulk, 'x'));
    return jobTemplate;
}

// Records the thread it was executed on and answers with an empty Response, which lets a test
// prove that commands run off the caller's thread.
class ThreadProbe : public Command
{
public:
    std::shared_ptr<Response> execute(StoreDatabase&) override
    {
        executedOn = QThread::currentThread();
        return std::make_shared<Response>();
    }
    std::string description() const override { return "probe"; }
    QThread* executedOn = nullptr;
};

// Returns the whole answer, response or error, so callers can inspect a refusal instead of just a
// success flag.
TempStore::Answer update(TempStore& store, const std::shared_ptr<BaseObject>& object)
{
    return TempStore::saveThrough(store.model(), object);
}

TempStore::Answer getOne(TempStore& store, const std::string& type, const std::string& id, int depth = 1)
{
    auto get = std::make_shared<GetMarloObject>();
    get->setType(type);
    get->setId(id);
    get->setDepth(depth);
    return store.run(get);
}

// Yields null when the run produced no GetMarloObjectsResponse. The damaged-objects test expects
// empty ids to mean every object of the type.
std::shared_ptr<GetMarloObjectsResponse> getAll(TempStore& store, const std::string& type,
                                                const std::vector<std::string>& ids = {}, int depth = 1)
{
    auto get = std::make_shared<GetMarloObjects>();
    get->setType(type);
    get->setIds(ids);
    get->setDepth(depth);
    return std::dynamic_pointer_cast<GetMarloObjectsResponse>(store.run(get).response);
}

// Garbles an object's row: bytes that no decoder takes, or another object's content (and its type, if asked).
bool damage(const QString& storePath, const std::string& id, const BaseObject* contentOf = nullptr,
            bool withType = false)
{
    RawConnection raw(storePath);
    const QString row = QString::fromStdString(id);
    // withType needs contentOf, because the new type comes from it. The type is changed first, and
    // a failure returns before the data is touched.
    if (withType
        && !raw.exec(QStringLiteral("UPDATE objects SET type = ? WHERE id = ?"),
                     {QString::fromStdString(contentOf->objectTypeId()), row}))
        return false;
    // Without contentOf, the fixed 9-byte literal is written; with it, the other object's encoded
    // bytes, so the row decodes as the wrong object.
    return raw.exec(QStringLiteral("UPDATE objects SET data = ? WHERE id = ?"),
                    {contentOf ? ObjectCodec::serialize(*contentOf) : QByteArray("\xa3\x01garbage", 9), row});
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // A file that is gone or unreadable gives an empty array, which differs from any earlier
    // non-empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <class Object>
QStringList namesOf(const std::vector<std::shared_ptr<Object>>& objects)
{
    QStringList names;
    for (const auto& object : objects)
        names << QString::fromStdString(object->header()->name());
    return names;
}

bool onServer()
{
    return TempStore::backend() == TempStore::Backend::Postgres;
}

} // namespace

class tst_Store : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs on an SQLite file and on a database of a PostgreSQL server that the tests start.
    void initTestCase_data();
    void init();
    void droppedWrapperAnswersAndDiesAtHome();
    void refusesWhatItCannotOpenAndWritesNothing_data();
    void refusesWhatItCannotOpenAndWritesNothing();
    void refusedWriteIsReportedAndChangesNothing_data();
    void refusedWriteIsReportedAndChangesNothing();
    void damagedObjectsAreLeftOutAndNamed_data();
    void damagedObjectsAreLeftOutAndNamed();
    void explainsSqliteFailures_data();
    void explainsSqliteFailures();
    void readOnlyOpenInFolderNobodyMayWrite();
    void folderCycleInADamagedFileEnds();
    void saveOfAnOutdatedCopyIsRefused_data();
    void saveOfAnOutdatedCopyIsRefused();
    void twoProgramsSavingOneTemplateOneWins();
    void serverGoneDuringSaveLosesNothingAcknowledged();
    void writesOfOthersAreAnnounced_data();
    void writesOfOthersAreAnnounced();
    void commandsRunInOrderOffTheCallersThread();
    void journalIsMergedIntoTheFileWhileIdle();
    void storeOfTheFirstSchemaIsUpgraded();
};

void tst_Store::initTestCase_data()
{
    QTest::addColumn<bool>("server");
    // These global rows make every test function run once per backend.
    QTest::newRow("SQLite") << false;
    QTest::newRow("PostgreSQL") << true;
}

void tst_Store::init()
{
    QFETCH_GLOBAL(bool, server);
    TempStore::setBackend(server ? TempStore::Backend::Postgres : TempStore::Backend::Sqlite);
    // QSKIP in init() skips only the current test function for this global row.
    if (server && !TestPostgresServer::shared())
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL test server: ") + TestPostgresServer::skipReason()));
}

// A dropped wrapper lives until it has answered and dies on its own thread; a narrow race, hence many rounds.
void tst_Store::droppedWrapperAnswersAndDiesAtHome()
{
    TempStore store;
    const int rounds = 200;
    int delivered = 0;
    int released = 0;
    int releasedElsewhere = 0;
    QObject context;
    for (int i = 0; i < rounds; ++i) {
        auto get = std::make_shared<GetMarloObjects>();
        get->setType(kTemplate);
        auto wrapper = std::make_shared<QtCommand>(get);
        // Delivery is counted against context, which lives on the test thread.
        connect(wrapper.get(), &QtCommand::responseReceived, &context, [&] { ++delivered; });
        // The direct connection runs the slot on whichever thread destroys the wrapper, so
        // comparing with thread() shows where it died.
        connect(wrapper.get(), &QObject::destroyed, this, [&] {
            ++released;
            releasedElsewhere += QThread::currentThread() != thread();
        }, Qt::DirectConnection);
        // The local shared_ptr goes out of scope at the end of each round, so only the
        // dispatcher's reference keeps the wrapper alive.
        store.model().commandDispatcher("")->dispatch(wrapper);
    }
    // Waits up to 20 s for all 200 destructions. Every wrapper must also have answered, and every
    // one must have died on the test thread.
    QTRY_COMPARE_WITH_TIMEOUT(released, rounds, 20000);
    QCOMPARE(delivered, rounds);
    QCOMPARE(releasedElsewhere, 0);
}

void tst_Store::refusesWhatItCannotOpenAndWritesNothing_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expected");
    QTest::newRow("another program's SQLite database") << "foreign" << "another program";
    QTest::newRow("a store from a newer version") << "version 99" << "newer version";
    QTest::newRow("a store whose schema version was lost") << "version 0" << "damaged or not a store";
    QTest::newRow("no server at the address") << "login postgres at /nonexistent-socket-folder" << "cannot be reached";
    QTest::newRow("a user the server does not know") << "login nobody here" << "refused the login";
    QTest::newRow("a password in the address is refused, not sent") << "login postgres:secret" << "~/.pgpass";
}

// Nothing is written to what is refused; the message names the store, with any password shown as "***".
void tst_Store::refusesWhatItCannotOpenAndWritesNothing()
{
    QFETCH(QString, setup);
    QFETCH(QString, expected);
    const bool server = onServer();
    const bool login = setup.startsWith(QLatin1String("login ")); // "login USER[:PASSWORD][ at SOCKET_FOLDER]"
    if (login && !server)
        QSKIP("about servers only");
    QTemporaryDir dir;
    const QString database = server ? TestPostgresServer::shared()->createDatabase() : dir.filePath("file.sqlite");
    QString path = database;
    if (login) {
        // For "login postgres at /nonexistent-socket-folder", mid(6) gives "postgres at
        // /nonexistent-socket-folder", the user part is postgres with no password, and the host
        // query becomes host=/nonexistent-socket-folder.
        const QString user = setup.mid(6).section(QLatin1String(" at "), 0, 0);
        QUrl address(TestPostgresServer::shared()->addressAs(user.section(QLatin1Char(':'), 0, 0),
                                                             QUrl(database).path().mid(1)));
        // Section 1 of a user without a colon is empty, so only "postgres:secret" puts a password
        // into the address.
        address.setPassword(user.section(QLatin1Char(':'), 1));
        if (setup.contains(QLatin1String(" at ")))
            address.setQuery(QStringLiteral("host=") + setup.section(QLatin1String(" at "), 1));
        path = address.toString(QUrl::FullyEncoded);
    } else if (setup.startsWith(QLatin1String("version "))) {
        QVERIFY(MarloModel(path).open().isEmpty());
        const QString version = setup.mid(8);
        QVERIFY(RawConnection(path).exec(server ? "UPDATE store_mark SET schema_version = " + version
                                                : "PRAGMA user_version = " + version));
    } else {
        // A database holding one unrelated table and no store marks stands for another program's
        // database.
        QVERIFY(RawConnection(path).exec(QStringLiteral("CREATE TABLE people(name TEXT)")));
    }
    // On the server the sorted list of public tables stands for the content; on SQLite it is the
    // file's bytes.
    const auto content = [&] {
        return server ? RawConnection(database)
                            .scalar("SELECT string_agg(table_name, ',' ORDER BY table_name)"
                                    " FROM information_schema.tables WHERE table_schema = 'public'")
                            .toByteArray()
                      : contentOf(path);
    };
    const QByteArray before = content();

    const QString error = MarloModel(path).open();
    // The error must contain the expected words and the store's address with secret shown as ***.
    QC_VERIFY_CONTAINS(error, expected, QString(path).replace(QLatin1String("secret"), QLatin1String("***")));
    QVERIFY2(!error.contains(QLatin1String("secret")), qPrintable(error));
    // Equal content before and after shows that the refused open created and changed nothing.
    QCOMPARE(content(), before);
}

void tst_Store::refusedWriteIsReportedAndChangesNothing_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reason");
    QTest::newRow("store opened read-only") << "read-only" << "read-only";
    QTest::newRow("store locked by another program") << "locked" << "locked";
    // SQLite went on writing to the moved file: each save "succeeded" into a file nobody would find.
    QTest::newRow("the file moved away") << "file moved" << "removed or moved";
    QTest::newRow("the file replaced by a copy") << "file replaced" << "replaced";
}

void tst_Store::refusedWriteIsReportedAndChangesNothing()
{
    QFETCH(QString, setup);
    QFETCH(QString, reason);
    const bool fileGone = setup.startsWith(QLatin1String("file"));
    if (onServer() && fileGone)
        QSKIP("about SQLite files only");
    // A 100 ms busy timeout makes the locked row fail quickly instead of waiting.
    StoreOptions impatient;
    impatient.busyTimeoutMs = 100;
    TempStore store(impatient);
    auto jobTemplate = makeTemplate("Kept");
    QVERIFY(store.save(jobTemplate));
    std::optional<RawConnection> other;
    if (setup == QLatin1String("read-only")) {
        // Another program's change, on SQLite still in the -wal file only, is seen.
        auto removed = makeTemplate("Removed");
        // Removed is saved and then deleted through a second connection. On SQLite the -wal file
        // must still be non-empty after the read-only reopen, so seeing only Kept later proves the
        // read-only open reads the journal.
        QVERIFY(store.save(removed));
        other.emplace(store.path());
        QVERIFY(other->exec(QStringLiteral("DELETE FROM objects WHERE id = ?"), {QString::fromStdString(removed->id())}));
        store.reopenReadOnly();
        QVERIFY(onServer() || QFileInfo(store.path() + QStringLiteral("-wal")).size() > 0);
    } else if (setup == QLatin1String("locked")) {
        other.emplace(store.path());
        // BEGIN EXCLUSIVE holds SQLite's write lock. On the server, an open transaction takes the
        // advisory lock keyed by kApplicationId.
        QVERIFY(other->exec(QString::fromLatin1(onServer() ? "BEGIN" : "BEGIN EXCLUSIVE")));
        QVERIFY(!onServer()
                || other->exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(StoreDatabase::kApplicationId)));
    } else {
        const QString moved = store.path() + QStringLiteral(".moved");
        QVERIFY(QFile::rename(store.path(), moved));
        if (setup == QLatin1String("file replaced"))
            QVERIFY(QFile::copy(moved, store.path()));
    }
    // Taken after the move or copy: for a moved file the path holds nothing, for a replaced one
    // the path holds the copy.
    const QByteArray before = contentOf(store.path());
    jobTemplate->setName("Changed");

    QC_VERIFY_CONTAINS(TempStore::errorOf(update(store, jobTemplate)), reason, store.path());
    // The store is closed before comparing, so anything it held back would be flushed. The path
    // must then hold exactly what it held before: nothing after the move, or the unchanged copy.
    if (fileGone) {
        store.close();
        QCOMPARE(contentOf(store.path()), before);
        return;
    }
    if (setup == QLatin1String("locked"))
        QVERIFY(other->exec(QStringLiteral("ROLLBACK")));
    // Only Kept is listed: the change was refused, and Removed stays deleted.
    QCOMPARE(namesOf(store.fetchAll<QCJobTemplate>()), QStringList({"Kept"}));
    // Once the other program lets go, the store writes again.
    if (setup == QLatin1String("locked"))
        QVERIFY(store.save(jobTemplate));
}

void tst_Store::damagedObjectsAreLeftOutAndNamed_data()
{
    QTest::addColumn<bool>("anotherType");
    QTest::newRow("bytes that no decoder takes") << false;
    QTest::newRow("another type's content in the row") << true;
}

// Damaged objects and library members are left out and named, a deleted member quietly; the rest reads in order.
void tst_Store::damagedObjectsAreLeftOutAndNamed()
{
    QFETCH(bool, anotherType);
    TempStore store;
    const std::string samples = store.createFolder(kTemplate, "Samples");
    auto last = makeTemplate("Tailgate");
    auto first = makeTemplate("Bonnet");
    auto damaged = makeTemplate("Door Panel");
    QVERIFY(store.save(last));
    QVERIFY(store.save(first, &samples));
    QVERIFY(!store.saveIn(damaged, store.createFolder(kTemplate, "Doors", samples)).empty());
    std::vector<std::shared_ptr<Standard>> members;
    for (const char* name : {"Signal Red", "Ocean Blue", "Sand Yellow"})
        members.push_back(PropertyFixtures::named<Standard>(name));
    auto library = PropertyFixtures::named<ColorStandardsLibrary>("Interior");
    library->setStandards(members);
    // Signal Red goes into Reds and is damaged below, Ocean Blue stays sound, and Sand Yellow's
    // entry is deleted. The library thus holds one readable, one damaged and one removed member.
    store.saveIn(members[0], store.createFolder(Standard::typeId(), "Reds"));
    QVERIFY(store.save(members[1]));
    const std::string deleted = store.saveIn(members[2], "");
    QVERIFY(store.save(library));
    const auto definition = PropertyFixtures::definition("Batch");
    // In the other-type row, Door Panel's data becomes Ocean Blue's encoding while its type stays
    // the template type. Signal Red gets both the content and the type of a tag definition.
    QVERIFY(damage(store.path(), damaged->id(), anotherType ? members[1].get() : nullptr));
    QVERIFY(damage(store.path(), members[0]->id(), anotherType ? definition.get() : nullptr, anotherType));
    // The folder list is empty and the entry list holds Sand Yellow's entry, so only that entry is
    // deleted.
    QVERIFY(!store.run(std::make_shared<DeleteDirItems>(Ids{}, Ids{deleted})).error);

    // The first read asks for all templates, which come as Bonnet, Tailgate. The second asks by
    // id, and the order of the ids is kept with the damaged one dropped.
    for (const Ids& ids : {Ids{}, Ids{last->id(), damaged->id(), first->id()}}) {
        const auto response = getAll(store, kTemplate, ids);
        QVERIFY(response);
        QCOMPARE(namesOf(response->objects()),
                 ids.empty() ? QStringList({"Bonnet", "Tailgate"}) : QStringList({"Tailgate", "Bonnet"}));
        // Exactly one problem each time, naming Door Panel and its quoted folder path.
        QCOMPARE(response->problems().size(), 1);
        QC_VERIFY_CONTAINS(response->problems().first(), "\"Door Panel\"", "\"Samples/Doors\"", "damaged");
    }
    const auto one = getOne(store, kTemplate, damaged->id());
    QVERIFY(!one.response);
    QC_VERIFY_CONTAINS(TempStore::errorOf(one), QString::fromStdString(damaged->id()), "\"Door Panel\"", "damaged");
    // Depth 2 is used so that the members are read along with the library.
    const auto libraries = getAll(store, ColorStandardsLibrary::typeId(), {}, 2);
    QVERIFY(libraries && libraries->objects().size() == 1);
    const auto read = std::dynamic_pointer_cast<ColorStandardsLibrary>(libraries->objects()[0]);
    // Only Ocean Blue remains. Signal Red is damaged and reported; Sand Yellow was deleted and is
    // not reported, so one problem.
    QCOMPARE(namesOf(read->standards()), QStringList({"Ocean Blue"}));
    QCOMPARE(libraries->problems().size(), 1);
    QC_VERIFY_CONTAINS(libraries->problems()[0], "\"Signal Red\" in the folder \"Reds\"", "\"Interior\"");
}

// SQLite makes -wal and -shm files even to read a WAL store; here it may not.
void tst_Store::readOnlyOpenInFolderNobodyMayWrite()
{
    if (onServer())
        QSKIP("about SQLite files only");
    TempStore writer;
    QVERIFY(writer.save(makeTemplate("Kept")));
    // Closed cleanly, the file alone holds everything.
    writer.close();
    const QString path = writer.path();
    // The store file is made readable by everyone and writable by no one.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Read and list only: with no write right on the folder, nothing can create -wal or -shm files
    // next to the store.
    const QFileDevice::Permissions readAndList = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(writer.folder(), readAndList));
    // Gives the owner write access back even when a check fails, so the temporary folder can be
    // removed.
    const auto restore = qScopeGuard([&] { QFile::setPermissions(writer.folder(), readAndList | QFileDevice::WriteOwner); });
    // Root may write the folder all the same; there the proof is that both stay as they were.
    QVERIFY(::geteuid() == 0 || !QFileInfo(writer.folder()).isWritable());
    const QByteArray bytes = contentOf(path);
    const QDateTime modified = QFileInfo(path).lastModified();

    {
        // Opened in its own scope, so the model is closed before the bytes and the modification
        // time are compared.
        MarloModel model(path, StoreOptions{true});
        QCOMPARE(model.open(), QString());
        // Only the store file is in the folder: no -wal or -shm file was created.
        QCOMPARE(QDir(writer.folder()).entryList(QDir::Files | QDir::Hidden), QStringList({"store.sqlite"}));
    }
    QCOMPARE(contentOf(path), bytes);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
}

// A damaged file whose folders hold each other: listing and deleting end.
void tst_Store::folderCycleInADamagedFileEnds()
{
    TempStore store;
    const std::string outer = store.createFolder(kTemplate, "Outer");
    const std::string inner = store.createFolder(kTemplate, "Inner", outer);
    auto nested = makeTemplate("Nested");
    QVERIFY(!store.saveIn(nested, inner).empty());
    QVERIFY(!store.saveIn(makeTemplate("Kept"), "").empty());
    // Makes Outer's parent Inner while Inner's parent is Outer, a two-folder cycle.
    QVERIFY(RawConnection(store.path()).exec(QStringLiteral("UPDATE folders SET parent_id = ? WHERE id = ?"),
                                             {QString::fromStdString(inner), QString::fromStdString(outer)}));
    // Listing must return despite the cycle.
    QVERIFY(store.tree(kTemplate));

    // Deleting Outer must end, and it must take Inner and Nested with it. Kept stays as the single
    // top-level entry.
    QVERIFY(!store.run(std::make_shared<DeleteDirItems>(Ids{outer}, Ids{})).error);
    QVERIFY(getOne(store, kTemplate, nested->id()).error);
    const auto tree = store.tree(kTemplate);
    QVERIFY(tree && tree->folders().empty());
    QCOMPARE(tree->entries().size(), size_t(1));
}

void tst_Store::saveOfAnOutdatedCopyIsRefused_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QStringList>("refusal"); // %1: the template's id
    const QString changed = QStringLiteral("(id %1) was changed elsewhere since it was opened");
    // The same editor saving twice must not conflict with itself, while the other copy, read
    // before both saves, is stale.
    QTest::newRow("saved elsewhere, twice by the same editor") << "saved" << QStringList{"\"Door Panel A2\"", changed};
    QTest::newRow("renamed elsewhere") << "renamed" << QStringList{changed};
    QTest::newRow("deleted elsewhere")
        << "deleted" << QStringList{"\"Door Panel\" (id %1) was deleted elsewhere since it was opened"};
}

void tst_Store::saveOfAnOutdatedCopyIsRefused()
{
    QFETCH(QString, elsewhere);
    QFETCH(QStringList, refusal);
    TempStore store;
    auto original = makeTemplate("Door Panel");
    const std::string id = original->id();
    const std::string entryId = store.saveIn(original, "");
    // Each call fetches the template anew, so first and second are separate copies at the same
    // revision.
    const auto read = [&] { return std::static_pointer_cast<QCJobTemplate>(store.fetch(kTemplate, id)); };
    auto first = read();
    auto second = read();
    QVERIFY(first && second);
    if (elsewhere == QLatin1String("saved")) {
        first->setName("Door Panel A");
        QVERIFY(!update(store, first).error);
        first->setName("Door Panel A2");
        QVERIFY2(!update(store, first).error, "a second save from the same editor states the revision it wrote");
    } else if (elsewhere == QLatin1String("renamed")) {
        first->setName("Door Trim");
        // A rename through the folder tree also counts as a change, so the second copy is outdated
        // afterwards.
        auto rename = std::make_shared<RenameDirItem>(DirItemKind::Entry, entryId, "Door Trim");
        rename->addOpenObject(first);
        QVERIFY(!store.run(rename).error);
    } else {
        QVERIFY(!store.run(std::make_shared<DeleteDirItems>(Ids{}, Ids{entryId})).error);
    }
    // The stored object's encoded bytes, or empty when it is gone, to show that the refusal wrote
    // nothing.
    const auto storedNow = [&] {
        return getOne(store, kTemplate, id).response ? ObjectCodec::serialize(*read()) : QByteArray();
    };
    const QByteArray before = storedNow();

    second->setDescription("changed by the second");
    const auto refused = update(store, second);
    QVERIFY(refused.error);
    // The two flags exclude each other: deleted rows set only the first, the others only the
    // second.
    QCOMPARE(refused.error->isDeletedElsewhere(), elsewhere == QLatin1String("deleted"));
    QCOMPARE(refused.error->isConflict(), elsewhere != QLatin1String("deleted"));
    for (const QString& part : refusal)
        QC_VERIFY_CONTAINS(refused.error->message(), part.arg(QString::fromStdString(id)));
    QCOMPARE(storedNow(), before);
}

void tst_Store::twoProgramsSavingOneTemplateOneWins()
{
    TempStore store;
    auto jobTemplate = makeTemplate("Door Panel");
    QVERIFY(store.save(jobTemplate));
    // A helper program built next to this test. Each copy prints read once it holds the template,
    // waits for go, then prints saved or its error.
    const QString saver = QCoreApplication::applicationDirPath() + QStringLiteral("/storesaver");
    QProcess programs[2];
    const QStringList names{QStringLiteral("Saved by one"), QStringLiteral("Saved by two")};
    for (int i = 0; i < 2; ++i) {
        programs[i].start(saver, {store.path(), QString::fromStdString(kTemplate), QString::fromStdString(jobTemplate->id()),
                                  names[i]});
        QVERIFY(programs[i].waitForStarted(5000));
    }
    // Kills any program still running when the test ends early, so no process outlives it.
    const auto stopAll = qScopeGuard([&programs] {
        for (QProcess& program : programs) {
            program.kill();
            program.waitForFinished(5000);
        }
    });
    // Both have read the template before either saves, so both hold the same revision.
    for (QProcess& program : programs) {
        QVERIFY(program.waitForReadyRead(20000));
        QCOMPARE(program.readLine().trimmed(), QByteArray("read"));
    }
    // Released together so that the two saves race.
    for (QProcess& program : programs)
        program.write("go\n");
    QStringList outcomes;
    for (QProcess& program : programs) {
        QVERIFY(program.waitForFinished(20000));
        outcomes << QString::fromUtf8(program.readAllStandardOutput().trimmed());
    }
    // Exactly one save succeeds, and the store keeps the winner's name.
    QCOMPARE(outcomes.count(QStringLiteral("saved")), 1);
    const int winner = outcomes.indexOf(QStringLiteral("saved"));
    // With two programs, 1 - winner is the loser, whose output must be the conflict message.
    QC_VERIFY_CONTAINS(outcomes[1 - winner], "was changed elsewhere since it was opened");
    QCOMPARE(QString::fromStdString(store.fetch(kTemplate, jobTemplate->id())->header()->name()), names[winner]);
}

// The server stops during a large save: acknowledged means stored; a failure says why and a new save succeeds.
void tst_Store::serverGoneDuringSaveLosesNothingAcknowledged()
{
    if (!onServer())
        QSKIP("about servers only");
    TestPostgresServer* server = TestPostgresServer::shared();
    // Starts the server again even if the test fails while it is down.
    const auto restart = qScopeGuard([server] { server->start(); });
    TempStore store;
    // 10 << 20 gives 10,485,760 description characters, large enough for the kill to land during
    // the save.
    auto jobTemplate = makeTemplate("Door Panel", 10 << 20);
    QVERIFY(store.save(jobTemplate));
    jobTemplate->setName("Door Panel, changed");
    std::optional<TempStore::Answer> answer;
    auto save = std::make_shared<UpdateObject>();
    save->setObject(jobTemplate);
    QObject context;
    // Sent asynchronously; whichever callback runs fills answer, which the wait below polls.
    CommandSender::send(store.model(), std::string(), save, &context,
                        [&answer](const std::shared_ptr<Response>& response) { answer = TempStore::Answer{response, nullptr}; },
                        [&answer](const std::shared_ptr<ErrorInfo>& error) { answer = TempStore::Answer{{}, error}; });
    QVERIFY(server->kill());
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 20000);
    const auto namesServerAndCause = [&store](const QString& message) {
        return message.contains(store.path())
            && (message.contains(QStringLiteral("cannot be reached"))
                || message.contains(QStringLiteral("connection to the server was lost")));
    };
    // Either outcome is allowed. An acknowledged save must be stored; a failure must name the
    // store and its cause, and a save attempted while the server is down must fail the same way.
    if (answer->error) {
        QVERIFY2(namesServerAndCause(answer->error->message()), qPrintable(answer->error->message()));
        const QString whileDown = TempStore::errorOf(update(store, jobTemplate));
        QVERIFY2(namesServerAndCause(whileDown), qPrintable(whileDown));
    }
    QVERIFY(server->start());
    if (answer->error)
        QVERIFY(store.save(jobTemplate));
    const auto stored = store.fetch(kTemplate, jobTemplate->id());
    QVERIFY(stored);
    QCOMPARE(ObjectCodec::serialize(*stored), ObjectCodec::serialize(*jobTemplate));
}

void tst_Store::writesOfOthersAreAnnounced_data()
{
    QTest::addColumn<QString>("interruption");
    QTest::newRow("connected all along") << QString();
    QTest::newRow("after the server ended the idle connection") << "ended";
    QTest::newRow("after the server restarted") << "restarted";
}

// Only other programs' writes are announced; a lost server connection is renewed, announced, and listened on.
void tst_Store::writesOfOthersAreAnnounced()
{
    QFETCH(QString, interruption);
    if (!interruption.isEmpty() && !onServer())
        QSKIP("about servers only");
    TestPostgresServer* server = TestPostgresServer::shared();
    const auto restart = qScopeGuard([server, interruption] {
        if (!interruption.isEmpty())
            server->start();
    });
    TempStore store;
    auto jobTemplate = makeTemplate("Door Panel");
    QVERIFY(store.save(jobTemplate));
    QSignalSpy announced(store.model().commandDispatcher(std::string()).get(), &CommandDispatcher::sgStoreChanged);
    // Ends every other connection to this database, cutting the store's own connections while the
    // server keeps running.
    if (interruption == QLatin1String("ended")) {
        QVERIFY(RawConnection(store.path())
                    .exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                         " WHERE datname = current_database() AND pid <> pg_backend_pid()")));
    } else if (interruption == QLatin1String("restarted")) {
        QVERIFY(server->kill());
        QVERIFY(server->start());
    }
    // The renewed connection is itself announced once; that announcement is cleared before the
    // writes are counted.
    if (!interruption.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(!announced.isEmpty(), 15000);
        announced.clear();
    }
    // A second model on the same store plays the other program.
    MarloModel other(store.path());
    QCOMPARE(other.open(), QString());

    QVERIFY(!TempStore::saveThrough(other, makeTemplate("Bonnet")).error);
    QTRY_COMPARE_WITH_TIMEOUT(announced.count(), 1, 10000);
    jobTemplate->setName("Door Panel, changed here");
    // The store's own save must not add an announcement.
    const auto own = update(store, jobTemplate);
    QVERIFY2(!own.error, qPrintable(TempStore::errorOf(own)));
    QVERIFY(!TempStore::saveThrough(other, makeTemplate("Bumper")).error);
    // Announcements come in the order of the writes: the own one came first.
    QTRY_VERIFY_WITH_TIMEOUT(announced.count() >= 2, 10000);
    // Waits two more idle checks so that a late extra announcement would be counted; the total
    // must stay at 2.
    QTest::qWait(2 * StoreWorker::kIdleCheckMs);
    QCOMPARE(announced.count(), 2);
}

void tst_Store::explainsSqliteFailures_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("expected");
    // SQLITE_IOERR_SHMSIZE: what a WAL store gives at open when there is no room for its -shm file.
    const int ioErrShmSize = 10 | (19 << 8);
    QTest::newRow("disk I/O error on a full disk") << ioErrShmSize << true << "the disk is full";
    QTest::newRow("disk I/O error with room left") << ioErrShmSize << false << "folder may not be writable";
    // 14 is SQLite's code for a file that cannot be opened; on a full disk it must be explained
    // the same way.
    QTest::newRow("file that cannot be opened on a full disk") << 14 << true << "the disk is full";
    // An empty explanation means the caller keeps SQLite's own message.
    QTest::newRow("any other failure keeps SQLite's words") << 1 << false << "";
}

void tst_Store::explainsSqliteFailures()
{
    if (onServer())
        QSKIP("about SQLite files only");
    QFETCH(int, code);
    QFETCH(bool, diskFull);
    QFETCH(QString, expected);
    const QString explained = SqliteDialect::explain(code, diskFull);
    // When expected is empty, explain must return empty text rather than any wording.
    QVERIFY2(expected.isEmpty() ? explained.isEmpty() : explained.contains(expected), qPrintable(explained));
}

// Each save stores the object as it was when dispatched, and answers come in order on the caller's thread.
void tst_Store::commandsRunInOrderOffTheCallersThread()
{
    TempStore store;
    auto jobTemplate = makeTemplate("v0");
    auto probe = std::make_shared<ThreadProbe>();
    const int count = 20;
    QStringList answered;
    QStringList expected;
    int answeredElsewhere = 0;
    QEventLoop loop;
    // Round 0 dispatches the probe, and rounds 1 to 20 save the same template renamed v1 to v20:
    // 21 commands in all.
    for (int i = 0; i <= count; ++i) {
        std::shared_ptr<Command> command = probe;
        if (i > 0) {
            jobTemplate->setName("v" + std::to_string(i));
            auto update = std::make_shared<UpdateObject>();
            update->setObject(jobTemplate);
            command = update;
        }
        auto wrapper = std::make_shared<QtCommand>(command);
        // A direct connection runs the slot on the emitting thread, so answeredElsewhere counts
        // any answer emitted off the test thread.
        connect(wrapper.get(), &QtCommand::responseReceived, &loop, [&, i] {
            answered << QString::number(i);
            answeredElsewhere += QThread::currentThread() != thread();
            // More than 20 answers means all 21 have come, and the loop ends.
            if (answered.size() > count)
                loop.quit();
        }, Qt::DirectConnection);
        store.model().commandDispatcher("")->dispatch(wrapper);
        expected << QString::number(i);
    }
    // Renamed after the last dispatch. The store must still end at v20, which shows that each save
    // kept the object as it was when dispatched.
    jobTemplate->setName("Edited after dispatch");
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();

    QCOMPARE(answered, expected);
    QCOMPARE(answeredElsewhere, 0);
    // The probe ran, and on a thread other than the test's.
    QVERIFY(probe->executedOn && probe->executedOn != thread());
    QCOMPARE(store.fetch(kTemplate, jobTemplate->id())->header()->name(), std::string("v20"));
}

// A large write does not wait for the journal (-wal) to be merged into the file; the worker merges it when idle.
void tst_Store::journalIsMergedIntoTheFileWhileIdle()
{
    if (onServer())
        QSKIP("about SQLite files only");
    TempStore store;
    auto large = makeTemplate("Large");
    large->setDescription(std::string(200000, 'x'));
    QVERIFY(store.save(large));
    qint64 bytes = 0;
    {
        RawConnection other(store.path());
        // Page count times page size, read through a second connection, is the database's size
        // including pages still in the journal.
        bytes = other.scalar(QStringLiteral("PRAGMA page_count")).toLongLong()
                * other.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    QVERIFY(bytes > 200000);
    // The file on disk reaches that size once the journal is merged into it; the test waits up to
    // 10 s for that.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(store.path()).size() >= bytes, 10000);
}

// A store written before objects had revisions: its objects read and save as before.
void tst_Store::storeOfTheFirstSchemaIsUpgraded()
{
    if (onServer())
        QSKIP("about SQLite files only");
    TempStore store;
    store.close();
    // Removes the file and its journal files, so the raw statements below build a new database
    // from nothing.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(store.path() + QLatin1String(suffix));
    auto jobTemplate = makeTemplate("Door Panel");
    {
        RawConnection raw(store.path());
        // The tables of schema version 1, whose objects carry no revision.
        for (const char* statement :
             {"CREATE TABLE folders(id TEXT PRIMARY KEY, object_type TEXT NOT NULL,"
              " parent_id TEXT REFERENCES folders(id) ON DELETE CASCADE, name TEXT NOT NULL)",
              "CREATE TABLE objects(id TEXT PRIMARY KEY, type TEXT NOT NULL, name TEXT NOT NULL, data BLOB NOT NULL)",
              "CREATE TABLE dir_entries(id TEXT PRIMARY KEY,"
              " object_id TEXT NOT NULL UNIQUE REFERENCES objects(id) ON DELETE CASCADE,"
              " folder_id TEXT REFERENCES folders(id) ON DELETE CASCADE)",
              "PRAGMA user_version = 1"})
            QVERIFY(raw.exec(QString::fromLatin1(statement)));
        // The store's application id makes the file read as a store rather than another program's
        // database.
        QVERIFY(raw.exec(QStringLiteral("PRAGMA application_id = %1").arg(StoreDatabase::kApplicationId)));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO objects VALUES(?, ?, ?, ?)"),
                         {QString::fromStdString(jobTemplate->id()), QString::fromStdString(kTemplate),
                          QStringLiteral("Door Panel"), ObjectCodec::serialize(*jobTemplate)}));
    }
    store.reopen();
    const auto fetched = store.fetch(kTemplate, jobTemplate->id());
    QVERIFY(fetched);
    // An object from before revisions reads as revision 1.
    QCOMPARE(fetched->storedRevision(), std::int64_t(1));
    QVERIFY(!update(store, fetched).error);
    // After the save, the file's user_version must equal the current schema version.
    QCOMPARE(RawConnection(store.path()).scalar(QStringLiteral("PRAGMA user_version")).toInt(),
             StoreDatabase::schemaVersion());
}

QC_TEST_GUILESS_MAIN(tst_Store)
#include "tst_store.moc"
