// The automatic copies bound to a signed-in owner's store: the first copy of the workshop at start, the copy that
// fell due while the program was closed at the next start, and no copy while the store runs an action or for a
// member who is not the owner.

#include "support/BackupFixture.h"
#include "support/TwoSidedStoreTest.h"

#include "store/AutoBackupBinding.h"
#include "sync/AutoBackupController.h"
#include "sync/BackupFolders.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>

#include <chrono>

namespace tinctoria::test {
namespace {

using namespace std::chrono_literals;

// Runs the automatic backup controller against a real store and judges it by the files that appear
// in the backup folder. The first test lets one controller write a copy, moves the time recorded
// in the state file back, and starts a second store and controller on the same folder. The second
// test calls the store's backup methods directly, during an action, with a foreign scope and as a
// worker. The folder depends on the company and the server address, so both stores of the restart
// test share it. A controller is created after its store is signed in, and disposed before the
// store.
class TestBackendAutoBackup : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no copies are written
        // without a valid folder.
        ASSERT_TRUE(m_documents.isValid());
        m_workshop = sampleWorkshop();
    }

    Json workshop() const
    {
        Json data = Json::object();
        data["customers"] = Json::array({m_workshop.customers[0].toJson()});
        data["powders"] = Json::array({m_workshop.powders[0].toJson()});
        return data;
    }

    QString folder() const { return automaticBackupFolder(m_companyId, automaticBackupJobKey(server().baseUrl())); }
    // Returns bare file names sorted by name, so callers put the folder in front. A folder that
    // does not exist yet gives an empty list, and the state file does not match the pattern.
    QStringList copies() const
    {
        return QDir(folder()).entryList({QStringLiteral("kopia_automatyczna_*.json")}, QDir::Files, QDir::Name);
    }
    static Json readJson(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? json::parse(file.readAll()) : Json();
    }

    ScopedDocumentsFolder m_documents;
    BackupContents m_workshop;
};

TEST_F(TestBackendAutoBackup, StartWritesTheFirstCopyAndARestartWritesTheOneThatFellDue)
{
    {
        // The block ends the first run completely before the state file is edited and a second
        // store opens the same data.
        auto store = makeStore();
        seedDataFile(*store, workshop());
        signIn(*store);
        QObject owner;
        AutoBackupController* controller = createAutoBackupController(*store, &owner);
        controller->start();
        // The file can appear before the run has finished, so both are awaited; the controller's
        // state is read only after that.
        ASSERT_TRUE(waitUntil([&] { return copies().size() == 1 && !controller->isRunning(); }));
        const Json copy = readJson(folder() + QLatin1Char('/') + copies().first());
        EXPECT_EQ(copy["companyId"], utf8(m_companyId));
        EXPECT_EQ(copy["customers"], Json::array({m_workshop.customers[0].toJson()}));
        EXPECT_EQ(copy["powders"], Json::array({m_workshop.powders[0].toJson()}));
        EXPECT_EQ(copy["automaticSchedule"]["intervalHours"], 6);
        ASSERT_TRUE(controller->state().has_value());
        EXPECT_EQ(controller->state()->lastFile, folder() + QLatin1Char('/') + copies().first());

        // Changes of the store ask for checks; nothing is due yet.
        store->notify();
        // Lets the requested check begin. Without it the wait below could succeed before anything
        // had run.
        processPendingEvents();
        EXPECT_TRUE(waitUntil([&] { return !controller->isRunning(); }));
        EXPECT_EQ(copies().size(), 1);
        controller->dispose();
        store->dispose();
    }

    // The program was closed for seven hours: the state file says so.
    const QString statePath = folder() + QStringLiteral("/.every-6h.json");
    Json state = readJson(statePath);
    const Instant lastCopy = *Instant::parseIso(json::qstr(state["lastCompletedAt"].get<std::string>()));
    // Seven hours back is one hour past the six-hour interval. A copy made at 15:00 is recorded as
    // 08:00, so the next fell due at 14:00, which is lastCopy minus 3600 seconds.
    state["lastCompletedAt"] = json::utf8(lastCopy.addSecs(-7 * 3600).toIso());
    QFile file(statePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json::dump(state));
    // Closing writes out the buffered text, which must be on disk before the new controller reads
    // it.
    file.close();

    auto restarted = makeStore();
    runTask(restarted->loadLocalData());
    signIn(*restarted);
    QObject owner;
    AutoBackupController* controller = createAutoBackupController(*restarted, &owner);
    controller->start();
    ASSERT_TRUE(waitUntil([&] { return copies().size() == 2 && !controller->isRunning(); }));
    // Named after the slot that fell due, six hours after the recorded copy.
    EXPECT_TRUE(copies().contains(automaticCopyFileName(lastCopy.addSecs(-3600))));
    controller->dispose();
}

TEST_F(TestBackendAutoBackup, NoCopyWhileAnActionRunsOrForAMemberWhoIsNotTheOwner)
{
    auto store = makeStore();
    seedDataFile(*store, workshop());
    signIn(*store);
    ASSERT_TRUE(store->automaticBackupScope().has_value());
    // A QCoro task starts running when it is called, so the action is already in progress on the
    // next line and stays so for about half a second.
    QCoro::Task<std::optional<QString>> action =
        store->runAction([]() -> QCoro::Task<void> { co_await QCoro::sleepFor(500ms); });
    EXPECT_FALSE(store->automaticBackupAllowed());
    // The scope is still available during the action; only the permission to write is withdrawn.
    const AutoBackupScope scope = *store->automaticBackupScope();
    const Instant now = Instant::fromMicrosSinceEpoch(1'767'225'600'000'000LL, true);
    try {
        runTask(store->writeAutomaticBackup(scope, now, now));
        ADD_FAILURE() << "written during an action";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Zmieniła się lakiernia lub trwa zapis danych."));
    }
    // The action must end first, or the foreign scope below would be refused for the running
    // action and prove nothing about the company.
    runTask(std::move(action));
    EXPECT_TRUE(store->automaticBackupAllowed());
    AutoBackupScope otherScope = scope;
    otherScope.companyId = newId();
    EXPECT_THROW(runTask(store->writeAutomaticBackup(otherScope, now, now)), StateError);
    EXPECT_TRUE(copies().isEmpty());

    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json::object());
    auto workerStore = makeStore();
    seedDataFile(*workerStore, Json{{"memberRole", "worker"}, {"memberUserId", utf8(worker.id)}});
    signIn(*workerStore, worker);
    // For a worker there is no scope at all, unlike the owner's busy store, which keeps its scope.
    EXPECT_FALSE(workerStore->automaticBackupScope().has_value());
    EXPECT_FALSE(workerStore->automaticBackupAllowed());
}

} // namespace
} // namespace tinctoria::test
