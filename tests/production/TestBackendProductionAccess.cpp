// The owner's grants of access to the production centre against the local backend: the dialog's choice reaches the
// server, and the member's next synchronisation shows the centre to view or to edit, or not at all; nobody but the
// company's owner may grant.

#include "support/TwoSidedStoreTest.h"
#include "support/WidgetDriving.h"

#include "backend/RestQuery.h"
#include "base/StartDetached.h"
#include "production/ui/centre/ProductionAccessDialog.h"
#include "store/ProductionStore.h"

#include <QComboBox>

namespace tinctoria::test {
namespace {

// Checks each grant from two sides: the row in the server's table, and what the member's store
// reports once it has synchronised. SetUp leaves one worker without an access row, so a test
// starts from no access and creates whatever row it needs. A grant doesn't reach an open device by
// itself; syncProduction has to run on the worker's store before canRead or canEdit is asked.
// Refusals are caught and returned as text, and a bracketed phrase stands for a call that went
// through, so one comparison covers both outcomes.
class TestBackendProductionAccess : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        m_worker = createPerson(QStringLiteral("worker"));
        // The worker may edit orders but has no production row, so canRead() being false later
        // shows that the order right alone does not open the centre.
        addMember(m_companyId, m_worker, QStringLiteral("worker"), Json{{"can_edit_orders", true}});
    }

    // The server's row of the worker: none, or whether it may edit.
    std::optional<bool> serverGrant() const
    {
        // Three outcomes stand for the three levels: no row is nullopt, can_edit false is view
        // only, true is editing. Comparing the result with false therefore also demands a row,
        // because an empty optional is not equal to false.
        const Json rows = server().sql(QStringLiteral("select can_edit from business_production_access where "
                                                      "company_id = $1::uuid and user_id = $2::uuid"),
                                       {utf8(m_companyId), utf8(m_worker.id)});
        if (rows.empty())
            return std::nullopt;
        return rows[0].at("can_edit").get<bool>();
    }

    static void syncProduction(AppStore& store)
    {
        ProductionStore& production = store.productionWorkspace();
        // A synchronisation already under way may have read the server before the test's latest
        // change. Waiting for it to end makes the next sync() a fresh one that sees the change.
        EXPECT_TRUE(waitUntil([&] { return !production.isSyncBusy(); }, std::chrono::seconds(30)));
        runTask(production.sync());
    }

    AppStore& ownerDevice()
    {
        AppStore& owner = openDevice(m_owner, QStringLiteral("owner.json"));
        syncProduction(owner);
        return owner;
    }

    static QString refusalOf(AppStore& store, const Json& params)
    {
        try {
            // Calls the server's function directly and so passes by the check in
            // ProductionStore::setMemberAccess; the text returned is the server's own answer. Only
            // BackendError is turned into text, and another exception fails the test.
            runTask(store.backend().rpc(QStringLiteral("set_business_production_access"), params));
        } catch (const BackendError& error) {
            return error.message();
        }
        return QStringLiteral("(przyjęto)");
    }

    // The two flags together choose the level: true, false gives a row with can_edit false, and
    // true, true gives editing. setMemberAccess takes them in the same order after the user's id.
    Json grantParams(const QString& company, const QString& user, bool read, bool edit) const
    {
        return Json{
            {"target_company", utf8(company)}, {"target_user", utf8(user)}, {"allow_read", read}, {"allow_edit", edit}};
    }

    Person m_worker;
};

TEST_F(TestBackendProductionAccess, ViewOnlyReachesTheWorkersDeviceWhichThenReadsButCannotSave)
{
    AppStore& owner = ownerDevice();
    AppStore& worker = openDevice(m_worker, QStringLiteral("worker.json"));
    syncProduction(worker);
    // The worker has synchronised by now, so this false reflects the server's state rather than a
    // store that has not asked yet.
    EXPECT_FALSE(worker.productionWorkspace().canRead());

    // The owner chooses "Podgląd" for the worker in the dialog, as it lists the team.
    const QList<Json> members = runTask(owner.listCompanyMembersForManagement());
    // Team and access rows are loaded separately and joined by productionAccessRows. The worker
    // has no row yet, but still appears in the dialog, as "Brak dostępu".
    const QList<Json> granted = runTask(owner.productionWorkspace().loadAccessRows());
    QWidget page;
    page.show();
    auto* dialog =
        new ProductionAccessDialog(owner.productionWorkspace(), productionAccessRows(members, granted), &page);
    // The dialog deletes itself once closed, so neither it nor its combo box may be touched after
    // close(). If an ASSERT leaves the test earlier, the parent page deletes it instead.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    auto* level = dialog->findChild<QComboBox*>(QStringLiteral("access-level-") + m_worker.id);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->currentText(), QStringLiteral("Brak dostępu"));
    level->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is raised by hand to start the save.
    emit level->activated(1);
    // The save runs asynchronously. The row on the server and the notice on the page are awaited
    // separately, since the row can be there before the notice.
    ASSERT_TRUE(waitUntil([&] { return serverGrant().has_value(); }));
    EXPECT_EQ(serverGrant(), false);
    EXPECT_TRUE(waitUntil([&] { return snackText(page) == QStringLiteral("Uprawnienie zapisane."); }));
    dialog->close();

    syncProduction(worker);
    ProductionStore& workerCentre = worker.productionWorkspace();
    EXPECT_TRUE(workerCentre.canRead());
    EXPECT_FALSE(workerCentre.canEdit());
    const QString refusal = [&] {
        try {
            runTask(workerCentre.saveRecord(
                QStringLiteral("shift"),
                Json{{"day", "2026-05-04T06:00:00.000"}, {"name", "Ranna"}, {"author", "Ola"}}));
        } catch (const AppError& error) {
            // Comparing the message, not just the type, tells the missing right apart from another
            // AppError, such as one about the record's data.
            return error.message();
        }
        return QStringLiteral("(zapisano)");
    }();
    EXPECT_EQ(refusal, QStringLiteral("Brak dostępu do edycji Centrum produkcji."));

    // "Podgląd i edycja", then "Brak dostępu".
    runTask(owner.productionWorkspace().setMemberAccess(m_worker.id, true, true));
    // The worker already has a view-only row here, so this covers raising an existing grant:
    // serverGrant() goes from false to true.
    EXPECT_EQ(serverGrant(), true);
    syncProduction(worker);
    EXPECT_TRUE(workerCentre.canEdit());
    runTask(owner.productionWorkspace().setMemberAccess(m_worker.id, false, false));
    // Withdrawing both rights leaves no row at all, rather than a row that allows nothing.
    EXPECT_FALSE(serverGrant().has_value());
    syncProduction(worker);
    EXPECT_FALSE(workerCentre.canRead());

    // Reopened, the dialog shows what the server holds.
    const QList<ProductionAccessRow> rows = productionAccessRows(runTask(owner.listCompanyMembersForManagement()),
                                                                 runTask(owner.productionWorkspace().loadAccessRows()));
    // The company has an owner and a worker, yet one row is listed: the owner is left out, while
    // the worker stays even though the grant is gone.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].userId, m_worker.id);
    EXPECT_EQ(rows[0].level, ProductionAccessLevel::none);
}

TEST_F(TestBackendProductionAccess, OnlyTheCompanysOwnerMayGrant)
{
    AppStore& worker = openDevice(m_worker, QStringLiteral("worker.json"));
    // The device refuses before asking.
    const QString local = [&] {
        try {
            // The worker asks for a grant to themselves. A StateError is expected here, whereas
            // refusalOf catches the BackendError of a call that did reach the server.
            runTask(worker.productionWorkspace().setMemberAccess(m_worker.id, true, true));
        } catch (const StateError& error) {
            return error.message();
        }
        return QStringLiteral("(przyjęto)");
    }();
    EXPECT_EQ(local, QStringLiteral("Brak dostępu."));
    // And the server refuses the member who asks anyway.
    EXPECT_EQ(refusalOf(worker, grantParams(m_companyId, m_worker.id, true, true)),
              QStringLiteral("production_access_denied"));

    // Another company's owner cannot grant here, not even to a member of their own.
    const Person stranger = createPerson(QStringLiteral("stranger"));
    // The stranger owns a company too, so the refusal depends on which company is targeted and not
    // on lacking an owner's role.
    createCompany(stranger, QStringLiteral("Lakiernia Obca"));
    AppStore& other = openDevice(stranger, QStringLiteral("stranger.json"));
    EXPECT_EQ(refusalOf(other, grantParams(m_companyId, m_worker.id, true, false)),
              QStringLiteral("production_access_denied"));
    // Neither refused call left a row behind.
    EXPECT_FALSE(serverGrant().has_value());

    // The owner grants only to members of the company who are not its owner.
    AppStore& owner = ownerDevice();
    EXPECT_EQ(refusalOf(owner, grantParams(m_companyId, stranger.id, true, false)),
              QStringLiteral("production_member_not_found"));
    EXPECT_EQ(refusalOf(owner, grantParams(m_companyId, m_ownerId, true, false)),
              QStringLiteral("production_member_not_found"));
    // The same call with only the user changed is accepted, which shows that the two refusals
    // above came from the chosen person and not from the form of the parameters.
    EXPECT_EQ(refusalOf(owner, grantParams(m_companyId, m_worker.id, true, false)), QStringLiteral("(przyjęto)"));
    EXPECT_EQ(serverGrant(), false);
}

TEST_F(TestBackendProductionAccess, TheAccessRowsAreTheOwnersToRead)
{
    AppStore& owner = ownerDevice();
    // A row must exist before the worker tries to read, or the empty answer at the end would prove
    // nothing. It is even the worker's own row.
    runTask(owner.productionWorkspace().setMemberAccess(m_worker.id, true, false));
    EXPECT_EQ(runTask(owner.productionWorkspace().loadAccessRows()).size(), 1);

    AppStore& worker = openDevice(m_worker, QStringLiteral("worker.json"));
    const QString refusal = [&] {
        try {
            runTask(worker.productionWorkspace().loadAccessRows());
        } catch (const StateError& error) {
            return error.message();
        }
        return QStringLiteral("(przeczytano)");
    }();
    EXPECT_EQ(refusal, QStringLiteral("Brak dostępu."));
    // Through REST the member reads no row either.
    const Json rows = runTask(worker.backend().from(QStringLiteral("business_production_access")).select().execute());
    // The query succeeds with an empty list instead of failing, so the row is hidden from the
    // member rather than the request being rejected.
    EXPECT_TRUE(rows.empty());
}

} // namespace
} // namespace tinctoria::test
