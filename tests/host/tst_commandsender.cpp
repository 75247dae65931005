/*
 * Checks CommandSender and EntryObjectFetch against one MarloModel holding two real store files.
 * init() saves one standard in the default store and a differently named one in the second store,
 * so the name a fetch returns shows which store answered. The tests cover three things: answers
 * reach a context object on the test thread, never inside send() and never after the context is
 * destroyed; a directory entry is fetched from the store it names; and sendAndWait gives up at its
 * deadline.
 */
#include "tests/common/TestMain.h"
#include "tests/common/PropertyFixtures.h"
#include "tests/common/RecordingDispatcher.h"
#include "tests/common/TempStore.h"

#include "host/domain/DirEntry.h"
#include "host/domain/GlobalDirEntry.h"
#include "host/domain/Standard.h"
#include "host/store/CommandSender.h"
#include "host/store/EntryObjectFetch.h"
#include "host/store/ErrorInfo.h"
#include "host/store/GetMarloObject.h"
#include "host/store/MarloModel.h"

#include <QtTest>

using namespace vemi;

namespace {

// Used both to register the second store and as the dispatcher id that addresses it.
const char* const kSecondStore = "Plant 2";

// A request for one object of the standard type by id; the tests below reuse it for both stores.
std::shared_ptr<GetMarloObject> getStandard(const std::string& id)
{
    auto get = std::make_shared<GetMarloObject>();
    get->setType(Standard::typeId());
    get->setId(id);
    return get;
}

} // namespace

class tst_CommandSender : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void answerReachesOnlyALivingContext_data();
    void answerReachesOnlyALivingContext();
    void entryFetchAsksTheStoreItNames_data();
    void entryFetchAsksTheStoreItNames();
    void waitGivesUpAtDeadline();

private:
    std::unique_ptr<TempStore> m_store;
    std::shared_ptr<Standard> m_local;  // in the default store
    std::shared_ptr<Standard> m_remote; // in the second store only
};

// Two real store files in one MarloModel, each with one standard.
void tst_CommandSender::init()
{
    m_store = std::make_unique<TempStore>();
    // The second store gets its own file in the same temporary folder.
    m_store->model().addStore(kSecondStore, m_store->folder() + QStringLiteral("/plant2.sqlite"));
    m_local = PropertyFixtures::named<Standard>("Local Beige");
    m_remote = PropertyFixtures::named<Standard>("Remote Red");
    QVERIFY(m_store->save(m_local));
    // Saved through the second store's dispatcher, so this standard exists only there; a null
    // error means the save succeeded.
    QVERIFY(!TempStore::saveThrough(m_store->model(), m_remote, nullptr, kSecondStore).error);
}

void tst_CommandSender::answerReachesOnlyALivingContext_data()
{
    QTest::addColumn<QString>("dispatcherId");
    QTest::addColumn<bool>("contextDies");
    QTest::addColumn<QString>("errorPart");
    // An empty dispatcher id addresses the default store, where m_local is stored.
    QTest::newRow("stored object answers with the response") << "" << false << "";
    QTest::newRow("unknown store answers with an error naming it")
        << "Plant 9" << false << "there is no store named \"Plant 9\"";
    QTest::newRow("a dead context hears no answer from the store") << "" << true << "";
    // Even an error answer must not reach a context that was destroyed.
    QTest::newRow("a dead context hears no answer about an unknown store") << "Plant 9" << true << "";
}

void tst_CommandSender::answerReachesOnlyALivingContext()
{
    QFETCH(QString, dispatcherId);
    QFETCH(bool, contextDies);
    QFETCH(QString, errorPart);
    auto context = std::make_unique<QObject>();
    QStringList heard; // "response", or the error's message
    bool elsewhere = false;
    CommandSender::send(
        m_store->model(), dispatcherId.toStdString(), getStandard(m_local->id()), context.get(),
        [&](const std::shared_ptr<Response>&) {
            heard << QStringLiteral("response");
            // thread() is the test object's thread, so any answer delivered on another thread sets
            // this.
            elsewhere |= QThread::currentThread() != thread();
        },
        [&](const std::shared_ptr<ErrorInfo>& error) {
            heard << error->message();
            elsewhere |= QThread::currentThread() != thread();
        });
    // Never inside send(): callers rely on their state being set up afterwards.
    QVERIFY(heard.isEmpty());
    if (contextDies)
        context.reset();
    // Answers come in order: once a later command has its answer, the first one's was delivered too.
    QVERIFY(m_store->run(getStandard(m_local->id())).response);
    QCOMPARE(heard.size(), contextDies ? 0 : 1);
    QVERIFY(!elsewhere);
    // Rows without an error part expect "response" while the context lives. When the context dies,
    // the expected text is the empty errorPart, which the empty joined list contains.
    const QString expected = errorPart.isEmpty() && !contextDies ? QStringLiteral("response") : errorPart;
    QC_VERIFY_CONTAINS(heard.join(QString()), expected);
}

void tst_CommandSender::entryFetchAsksTheStoreItNames_data()
{
    QTest::addColumn<QString>("entryStore"); // the store a global entry names; "-": a plain entry
    QTest::addColumn<QString>("listedFrom");
    QTest::addColumn<QString>("expected"); // the object's name
    QTest::newRow("global entry naming the second store, listed from the default")
        << kSecondStore << "" << "Remote Red";
    QTest::newRow("global entry with no store name means the default store") << "" << kSecondStore << "Local Beige";
    QTest::newRow("plain entry is fetched from the store it was listed from") << "-" << kSecondStore << "Remote Red";
}

void tst_CommandSender::entryFetchAsksTheStoreItNames()
{
    QFETCH(QString, entryStore);
    QFETCH(QString, listedFrom);
    QFETCH(QString, expected);

    std::shared_ptr<DirEntry> entry;
    // "-" selects a plain DirEntry; every other value becomes the dispatcher id of a global entry.
    if (entryStore != QLatin1String("-")) {
        auto globalEntry = std::make_shared<GlobalDirEntry>();
        globalEntry->setDispatcherId(entryStore.toStdString());
        entry = globalEntry;
    } else {
        entry = std::make_shared<DirEntry>();
    }
    entry->setEntryObjectType(Standard::typeId());
    // The entry points at whichever standard the row expects to be returned, so a wrong store
    // answers with an error or a different object.
    entry->setEntryObjectId((expected == QLatin1String("Remote Red") ? m_remote : m_local)->id());

    QObject context;
    QString heard;
    // listedFrom is the dispatcher id the entry was listed from; for a global entry, the test
    // expects the store the entry names to win over it.
    EntryObjectFetch::fetch(
        m_store->model(), *entry, listedFrom.toStdString(), &context,
        [&](const std::shared_ptr<BaseObject>& object) {
            heard = QString::fromStdString(std::dynamic_pointer_cast<Standard>(object)->name());
        },
        [&](const std::shared_ptr<ErrorInfo>& error) { heard = error->message(); });
    // An error message also ends the wait, and the comparison then prints that message.
    QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty(), 10000);
    QCOMPARE(heard, expected);
}

void tst_CommandSender::waitGivesUpAtDeadline()
{
    // A dispatcher that never answers stands for a stuck worker.
    m_store->model().setCommandDispatcher("Silent", std::make_shared<RecordingDispatcher>());
    const CommandSender::Answer answer =
        CommandSender::sendAndWait(m_store->model(), "Silent", getStandard(m_local->id()), 200);
    QVERIFY(answer.timedOut && !answer.response);
    // The timed-out answer carries an error whose text says the dispatcher did not answer.
    QC_VERIFY_CONTAINS(TempStore::errorOf(answer), "did not answer");
}

QC_TEST_MAIN(tst_CommandSender)

#include "tst_commandsender.moc"
