// The installation store on its own: its block of the data file, the account it belongs to, local saves with their
// revisions and outbox, and the chain. Synchronisation with a server runs against the local backend
// (TestBackendInstallations.cpp); here the backend is missing, so every pass fails after what it does locally, or a
// scripted server gives the answers a test needs in the order it needs them.

#include "support/InstallationStoreFixture.h"
#include "support/LocalZone.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"

#include "backend/BackendClient.h"

namespace tinctoria::test {
namespace {

// The store keeps asking the account for its orders, rights, company and user, so a test changes
// m_account or the account it made and the existing store behaves accordingly at its next call.
// Nothing has to be rebuilt in between.
class TestInstallationStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_account.orders = {internalOrder(QStringLiteral("o1")), internalOrder(QStringLiteral("o2"))};
        m_store = makeInstallationStore(m_account);
    }

    // The revision is the one the edit started from: 0 for an appointment that does not exist yet,
    // otherwise the revision of the stored record. A successful save stores the next number.
    static InstallationAppointment appointment(const QString& orderId = QStringLiteral("o1"), qint64 revision = 0,
                                               const QString& crew = QStringLiteral("Ekipa A"))
    {
        InstallationAppointment out =
            appointmentAt(orderId, localTime(2026, 3, 5, 9, 30), localTime(2026, 3, 5, 12), crew);
        out.revision = revision;
        return out;
    }

    // Gives the message of the refusal, or a fixed text in brackets when the save went through, so
    // a test can compare both outcomes as strings. Exceptions that are not an AppError are left to
    // fail the test.
    QString failureOfSave(const InstallationAppointment& edited)
    {
        try {
            runTask(m_store->saveAppointment(edited));
        } catch (const AppError& error) {
            return error.message();
        }
        return QStringLiteral("(zapisano)");
    }

    LocalZone m_zone;
    // Members are destroyed in reverse order, so the account declared here outlives the store that
    // reads from it. Swapping the two lines would break that.
    InstallationAccount m_account;
    std::unique_ptr<InstallationStore> m_store;
};

TEST_F(TestInstallationStore, TwoOfflineSavesQueueBasesZeroAndOne)
{
    runTask(m_store->saveAppointment(appointment()));
    // The first save turned base 0 into revision 1, so the second edit has to start from 1 and
    // ends at 2.
    InstallationAppointment moved = appointment(QStringLiteral("o1"), 1);
    moved.start = localTime(2026, 3, 6, 8);
    moved.end = localTime(2026, 3, 6, 10);
    runTask(m_store->saveAppointment(moved));

    // The saves stay two entries and are not merged, each with its own base and mutation, while
    // the records keep one appointment per order with the latest values.
    ASSERT_EQ(m_store->outbox().size(), 2);
    EXPECT_EQ(m_store->outbox()[0]["base"], 0);
    EXPECT_EQ(m_store->outbox()[0]["record"]["revision"], 1);
    EXPECT_EQ(m_store->outbox()[1]["base"], 1);
    EXPECT_EQ(m_store->outbox()[1]["record"]["revision"], 2);
    EXPECT_NE(m_store->outbox()[0]["mutation"], m_store->outbox()[1]["mutation"]);
    ASSERT_EQ(m_store->records().size(), 1);
    EXPECT_EQ(m_store->records()[0].revision, 2);
    EXPECT_EQ(m_store->records()[0].start, localTime(2026, 3, 6, 8));
    EXPECT_TRUE(m_store->hasPendingFor(QStringLiteral("o1")));
    EXPECT_EQ(m_store->pendingCount(), 2);
    // The pass after each save could not reach a server and says so; nothing local was lost.
    EXPECT_EQ(m_store->syncMessage(), InstallationStore::syncFailedMessage);
    // The queue is also part of the block that is written to the data file, so it survives a
    // restart.
    EXPECT_EQ(m_store->toJson()["outbox"].size(), 2u);
}

TEST_F(TestInstallationStore, TheFirstAnswerDoesNotOverwriteTheSecondSaveStillQueued)
{
    runTask(m_store->saveAppointment(appointment()));
    runTask(m_store->saveAppointment(appointment(QStringLiteral("o1"), 1, QStringLiteral("Ekipa B"))));
    ASSERT_EQ(m_store->outbox().size(), 2);

    // The server takes the first write and answers it with its row, then cannot be reached for the second.
    ScriptedHttpServer server;
    // The answer carries the first save with Ekipa A, while the record already has Ekipa B from
    // the second. The crew therefore shows whether the answer replaced the newer save.
    const Json firstRow{{"order_id", "o1"}, {"revision", 1}, {"details", appointment().toDetails()}};
    // The answers are used up in this order: the first write gets 200, the second 503.
    server.enqueue({200, json::dump(firstRow)});
    server.enqueue({503, R"({"message":"niedostępny"})"});
    BackendClient client(BackendSettings{server.baseUrl(), QStringLiteral("test-key")});
    m_account.backend = &client;
    const std::unique_ptr<InstallationStore> online = makeInstallationStore(m_account);
    // The second store takes over both queued entries from the block of the first one, which had
    // no backend to send them to.
    ASSERT_TRUE(online->restoreFromJson(m_store->toJson()).isEmpty());
    runTask(online->syncExclusive());

    ASSERT_EQ(server.received().size(), 2);
    EXPECT_EQ(json::parse(server.received()[0].body).at("p_base_revision"), 0);
    // The second write is sent with base 1, the revision the server has just confirmed for the
    // first.
    EXPECT_EQ(json::parse(server.received()[1].body).at("p_base_revision"), 1);
    // The confirmed entry is gone and the one answered with 503 remains, ready for the next pass.
    ASSERT_EQ(online->outbox().size(), 1);
    EXPECT_EQ(online->outbox()[0]["base"], 1);
    ASSERT_EQ(online->records().size(), 1);
    EXPECT_EQ(online->records()[0].crew, QStringLiteral("Ekipa B")) << "the later save is newer than the answer";
    EXPECT_EQ(online->records()[0].revision, 2);
    EXPECT_EQ(online->syncMessage(), InstallationStore::syncFailedMessage);
}

TEST_F(TestInstallationStore, SavesAreRefusedWithTheirReasonAndChangeNothing)
{
    runTask(m_store->saveAppointment(appointment()));
    const Json before = m_store->toJson();

    // The stored record has revision 1. Both the older 0 and the higher 5 are refused, so the base
    // must match exactly and not merely be recent enough.
    EXPECT_EQ(failureOfSave(appointment(QStringLiteral("o1"), 0)),
              QStringLiteral("Montaż zmienił się podczas edycji. Otwórz go ponownie."));
    EXPECT_EQ(failureOfSave(appointment(QStringLiteral("o1"), 5)),
              QStringLiteral("Montaż zmienił się podczas edycji. Otwórz go ponownie."));
    // The account lists o1 and o2, so o9 is an order the store does not know.
    EXPECT_EQ(failureOfSave(appointment(QStringLiteral("o9"))),
              QStringLiteral("Wybierz istniejące zlecenie produkcji własnej."));
    InstallationAppointment nameless = appointment(QStringLiteral("o2"));
    // A name made of spaces counts as empty.
    nameless.customerName = QStringLiteral("  ");
    EXPECT_EQ(failureOfSave(nameless), QStringLiteral("Wpisz klienta oraz adres montażu."));
    m_account.canEdit = false;
    // This appointment for o2 would be accepted with the right to edit, so the missing right is
    // the only cause.
    EXPECT_EQ(failureOfSave(appointment(QStringLiteral("o2"))), QStringLiteral("Brak uprawnień do montażów."));
    // The whole block is compared, which covers the records and the queue after all five refusals.
    EXPECT_EQ(m_store->toJson(), before);
}

TEST_F(TestInstallationStore, AFailingDataFileWriteLeavesNeitherAppointmentNorEntry)
{
    runTask(m_store->saveAppointment(appointment()));
    const Json before = m_store->toJson();
    m_account.failSave = true;

    // Both edits are valid in themselves, one changing a stored appointment and one adding a new
    // one, so the failed write is the only reason and both ways of saving are covered.
    EXPECT_EQ(failureOfSave(appointment(QStringLiteral("o1"), 1, QStringLiteral("Ekipa B"))),
              QStringLiteral("Nie można zapisać pliku danych."));
    EXPECT_EQ(failureOfSave(appointment(QStringLiteral("o2"))), QStringLiteral("Nie można zapisać pliku danych."));
    // A save that cannot be written must not stay in memory either. Otherwise the store would show
    // and send something the data file does not have.
    EXPECT_EQ(m_store->toJson(), before);
    EXPECT_EQ(m_store->records()[0].crew, QStringLiteral("Ekipa A"));
}

TEST_F(TestInstallationStore, AnEntryOfADeletedOrNoLongerInternalOrderIsDroppedWithItsAppointment)
{
    runTask(m_store->saveAppointment(appointment(QStringLiteral("o1"))));
    runTask(m_store->saveAppointment(appointment(QStringLiteral("o2"))));
    // Both cases come up in one pass: o1 is missing from the list, and o2 is still there but is no
    // longer internal.
    m_account.orders = {internalOrder(QStringLiteral("o2"))};
    m_account.orders[0].isInternal = false;

    // There is no backend in this test, so the clearing has to happen before the pass needs the
    // server.
    runTask(m_store->syncExclusive());
    EXPECT_TRUE(m_store->outbox().isEmpty());
    EXPECT_TRUE(m_store->records().isEmpty());
}

TEST_F(TestInstallationStore, OnlyOwnProductionOrdersInTheListAreVisibleSortedByStart)
{
    runTask(m_store->saveAppointment(appointment(QStringLiteral("o1"))));
    InstallationAppointment earlier = appointment(QStringLiteral("o2"));
    // This one starts on 4 March at 7:00 and is saved after the one of 5 March at 9:30, so the
    // order of saving and the order by start differ.
    earlier.start = localTime(2026, 3, 4, 7);
    earlier.end = localTime(2026, 3, 4, 9);
    runTask(m_store->saveAppointment(earlier));

    QList<InstallationAppointment> visible = m_store->appointmentsForVisibleOrders();
    ASSERT_EQ(visible.size(), 2);
    EXPECT_EQ(visible[0].orderId, QStringLiteral("o2"));

    // This removes o1 from the account's list. Reading merely leaves its appointment out; in the
    // test above it is a sync pass that deletes such a record.
    m_account.orders.removeFirst();
    visible = m_store->appointmentsForVisibleOrders();
    ASSERT_EQ(visible.size(), 1);
    EXPECT_EQ(visible[0].orderId, QStringLiteral("o2"));
    EXPECT_FALSE(m_store->appointmentForOrder(QStringLiteral("o1")).has_value());
    EXPECT_EQ(m_store->records().size(), 2) << "stays stored";

    m_account.canRead = false;
    EXPECT_TRUE(m_store->appointmentsForVisibleOrders().isEmpty());
    // Without the right to read, the store reports nothing pending, whatever the queue holds.
    EXPECT_EQ(m_store->pendingCount(), 0);
    EXPECT_FALSE(m_store->hasPendingFor(QStringLiteral("o2")));
}

TEST_F(TestInstallationStore, AReadBeforeTheAccountIsKnownKeepsTheRestoredOutbox)
{
    runTask(m_store->saveAppointment(appointment()));
    const Json block = m_store->toJson();

    InstallationAccount startup;
    startup.orders = m_account.orders;
    // This is the state at startup: the data file has been read, but neither the company nor the
    // user is known yet.
    startup.company.reset();
    startup.user.reset();
    auto restored = makeInstallationStore(startup);
    EXPECT_TRUE(restored->restoreFromJson(block).isEmpty());
    EXPECT_EQ(restored->pendingCount(), 0) << "no company, no access";
    // The result is not needed. The call is made because a read at this moment must not take an
    // unknown account for a different one and clear the restored queue.
    restored->appointmentsForVisibleOrders();
    startup.company = QStringLiteral("c1");
    EXPECT_EQ(restored->pendingCount(), 1) << "the user is not known yet";
    startup.user = QStringLiteral("u1");
    EXPECT_EQ(restored->pendingCount(), 1);
    // The block is the same as before the restart, so the reads on the way changed nothing in it.
    EXPECT_EQ(restored->toJson(), block);

    // Another account, once known, empties it.
    startup.user = QStringLiteral("u2");
    // The call that asks for the count is also the one that notices the new user: the store
    // compares the account when it is read and drops the data of another one.
    EXPECT_EQ(restored->pendingCount(), 0);
    EXPECT_TRUE(restored->records().isEmpty());
    EXPECT_EQ(restored->principal(), QStringLiteral("u2"));
}

TEST_F(TestInstallationStore, RestoreLeavesOutWhatCannotBeReadAndNamesIt)
{
    const Json good = appointment().withRevision(1).toJson();
    Json badStatus = good;
    badStatus["status"] = "postponed";
    Json laterSameOrder = good;
    laterSameOrder["crew"] = "Ekipa C";
    const Json entry{{"orderId", "o1"}, {"base", 0}, {"mutation", "m1"}, {"record", good}};
    // Three parts are unreadable: the record with the unknown status, the entry that has just an
    // order id, and the plain string. They make the three problems; the second appointment for the
    // same order is not one of them.
    const Json block{{"company", "c1"},
                     {"principal", "u1"},
                     {"records", Json::array({good, badStatus, laterSameOrder})},
                     {"outbox", Json::array({entry, Json{{"orderId", "o1"}}, "zepsuty"})}};
    const QStringList problems = m_store->restoreFromJson(block);
    ASSERT_EQ(problems.size(), 3) << problems.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("records[1]")));
    ASSERT_EQ(m_store->records().size(), 1);
    // Of two readable records for one order the later one wins, here Ekipa C over Ekipa A.
    EXPECT_EQ(m_store->records()[0].crew, QStringLiteral("Ekipa C"));
    ASSERT_EQ(m_store->outbox().size(), 1);
    // The entry is kept exactly as it was read, although its record names a different crew than
    // the appointment that won.
    EXPECT_EQ(m_store->outbox()[0], entry);
}

TEST_F(TestInstallationStore, TakingTheServerCopyNeedsRightsAndTheComparedRevision)
{
    runTask(m_store->saveAppointment(appointment()));
    // Returns the message of the failure, or a fixed text in brackets if the server's copy was
    // taken.
    const auto failure = [this](qint64 revision) {
        try {
            runTask(m_store->useServerVersion(QStringLiteral("o1"), revision));
        } catch (const AppError& error) {
            return error.message();
        }
        return QStringLiteral("(pobrano)");
    };
    m_account.canEdit = false;
    EXPECT_EQ(failure(1), QStringLiteral("Brak dostępu."));
    m_account.canEdit = true;
    // Without a backend the read fails and nothing changes.
    EXPECT_NE(failure(1), QStringLiteral("(pobrano)"));
    // The queued save may be given up only once the server's copy has been read, so after a failed
    // read the entry is still there.
    EXPECT_EQ(m_store->outbox().size(), 1);
}

TEST_F(TestInstallationStore, AFailedActionOnTheChainDoesNotStopTheNext)
{
    // Both actions append to this list through a reference, so it is declared before them and
    // outlives them.
    QList<int> ran;
    auto first = m_store->runSerialized([&ran]() -> QCoro::Task<void> {
        ran.append(1);
        throw StateError(QStringLiteral("pierwsza"));
        // The statement is not reached, but it makes the lambda a coroutine. The exception is then
        // kept in the task instead of leaving the call that starts it.
        co_return;
    });
    // The second action is added before the result of the first has been looked at, so the chain
    // has to get past the failure by itself.
    auto second = m_store->runSerialized([&ran]() -> QCoro::Task<void> {
        ran.append(2);
        co_return;
    });
    // The failure reaches whoever waits for the first task, and the second one finishes without
    // it.
    EXPECT_THROW(runTask(std::move(first)), StateError);
    runTask(std::move(second));
    EXPECT_EQ(ran, (QList<int>{1, 2}));
}

TEST_F(TestInstallationStore, SignOutForgetsEverything)
{
    // This save fills what the checks below look at: a record, a queued entry and the message of
    // the failed pass.
    runTask(m_store->saveAppointment(appointment()));
    m_store->clearAfterSignOut();
    // The company and the user are forgotten along with the data, so the next account does not
    // meet those of the previous one.
    EXPECT_FALSE(m_store->company().has_value());
    EXPECT_FALSE(m_store->principal().has_value());
    EXPECT_TRUE(m_store->records().isEmpty());
    EXPECT_TRUE(m_store->outbox().isEmpty());
    EXPECT_FALSE(m_store->syncMessage().has_value());
}

} // namespace
} // namespace tinctoria::test
