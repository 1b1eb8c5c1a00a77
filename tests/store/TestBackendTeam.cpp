// The team against the local backend: rights a manager may not take or give, worker invitations from creation to
// activation, and the company menu reaching another member.

#include "support/RunTask.h"
#include "support/TwoSidedStoreTest.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "base/Errors.h"
#include "base/Ids.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace tinctoria::test {
namespace {

// Each test plays several devices against one server. The stores from otherDevice() share nothing
// with each other but that server, and memberRow() reads the database directly, so a check on a
// row does not depend on what a store holds in memory.
class TestBackendTeam : public TwoSidedStoreTest {
protected:
    // A store on another device: a data file of its own.
    AppStore& otherDevice()
    {
        auto* client = new BackendClient(BackendSettings{server().baseUrl(), server().apiKey()});
        // The counter goes up before it is used, so the first device gets device-1.json and the
        // second device-2.json. Two stores on one file would see each other's data without the
        // server.
        const QString file = m_otherDevice.filePath(QStringLiteral("device-%1.json").arg(++m_devices));
        return keep(makeAppStore(file, client));
    }

    Json memberRow(const Person& person)
    {
        // The first row is taken without looking at the size of the result, so the person must
        // already be a member of the company.
        return server()
            .sql(QStringLiteral("select role, can_view_prices, can_view_statistics from company_members "
                                "where company_id = $1::uuid and user_id = $2::uuid"),
                 {utf8(m_companyId), utf8(person.id)})
            .at(0);
    }

    // A manager allowed to manage the team and the stock, without the price and statistics rights, signed in.
    AppStore& signedInManager(const Person& manager)
    {
        // The membership has to exist before the sign-in and the sync below, because the store
        // learns its company and rights from the server.
        addMember(m_companyId, manager, QStringLiteral("manager"),
                  Json{{"can_manage_employees", true},
                       {"can_manage_inventory", true},
                       {"can_view_prices", false},
                       {"can_view_statistics", false}});
        AppStore& store = otherDevice();
        signIn(store, manager);
        syncOnce(store);
        // This cannot be an ASSERT, which returns without a value and so does not compile in a
        // method that returns a reference. A mismatch is recorded and the test runs on.
        EXPECT_EQ(store.data().companyId, m_companyId);
        return store;
    }

    // Sends a row update straight to the backend, as a modified client would.
    static std::exception_ptr sendUpdate(AppStore& store, const QString& company, const QString& userId, Json values)
    {
        // Null means that the request raised no error, not that a row changed: an update whose
        // filters match no visible row succeeds as well. Tests that expect no change therefore
        // read the row back with memberRow().
        try {
            runTask(store.backend()
                        .from(QStringLiteral("company_members"))
                        .update(std::move(values))
                        .eq(QStringLiteral("company_id"), company)
                        .eq(QStringLiteral("user_id"), userId)
                        .execute());
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    // GoogleTest builds a new fixture for each test, so the directory and the numbering of its
    // files start afresh every time, and Qt deletes the directory with the fixture.
    QTemporaryDir m_otherDevice;
    int m_devices = 0;
};

TEST_F(TestBackendTeam, ManagerCannotRaiseOwnRightsNorGiveMoreThanTheirOwn)
{
    const Person manager = createPerson(QStringLiteral("manager"));
    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json::object());
    AppStore& store = signedInManager(manager);

    // Their own row: the policy hides it from the update, so nothing changes.
    sendUpdate(store, m_companyId, manager.id, Json{{"can_view_prices", true}, {"can_view_statistics", true}});
    // The outcome of the request is ignored on purpose, since an update that touches no row is no
    // error. The values in the table are the proof.
    EXPECT_EQ(memberRow(manager).at("can_view_prices"), false);
    EXPECT_EQ(memberRow(manager).at("can_view_statistics"), false);

    // Another member with a right the manager lacks: refused.
    EXPECT_NE(sendUpdate(store, m_companyId, worker.id, Json{{"can_view_prices", true}}), nullptr);
    EXPECT_EQ(memberRow(worker).at("can_view_prices"), false);

    // The owner's row and the owner role: untouched.
    sendUpdate(store, m_companyId, m_ownerId, Json{{"can_view_prices", false}});
    EXPECT_EQ(memberRow(m_owner).at("role"), "owner");
    EXPECT_NE(sendUpdate(store, m_companyId, worker.id, Json{{"role", "owner"}}), nullptr);
    EXPECT_EQ(memberRow(worker).at("role"), "worker");

    // Within the manager's own rights the change goes through.
    MemberRights rights;
    // Inventory is a right signedInManager() gives the manager, so passing it on stays within
    // their own. With canViewPrices set here instead, the change would be one the manager may not
    // make.
    rights.canManageInventory = true;
    // This goes through the store's own method, which reports a refusal as text. An empty optional
    // means that the change was accepted.
    EXPECT_EQ(runTask(store.updateCompanyMember(worker.id, QStringLiteral("worker"), rights)), std::nullopt);
}

TEST_F(TestBackendTeam, InvitationsCannotCarryTheOwnerRoleNorRightsBeyondTheInviters)
{
    const Person manager = createPerson(QStringLiteral("manager"));
    AppStore& store = signedInManager(manager);
    // The rights are left at their defaults, so the role alone is the reason for the refusal. The
    // second attempt turns this round: an allowed role with one right too many.
    EXPECT_THROW(runTask(store.createStaffInvite(QStringLiteral("owner"), MemberRights{})), BackendError);
    MemberRights prices;
    prices.canViewPrices = true;
    EXPECT_THROW(runTask(store.createStaffInvite(QStringLiteral("worker"), prices)), BackendError);
    // The count is taken over the whole company, so it covers both attempts: a refusal that still
    // left a row behind would show here.
    EXPECT_EQ(server()
                  .sql(QStringLiteral("select count(*)::int as n from company_invites where company_id = $1::uuid"),
                       {utf8(m_companyId)})[0]
                  .at("n"),
              0);
}

TEST_F(TestBackendTeam, InviteIsCreatedListedActivatedAndNoLongerOpen)
{
    AppStore& owner = keep(makeStore());
    seedDataFile(owner);
    signIn(owner);
    MemberRights all;
    all.canViewStatistics = all.canViewPrices = all.canManageCustomers = all.canManageInventory = all.canEditOrders =
        all.canManageInternalProduction = all.canManageEmployees = true;
    const QString code = runTask(owner.createStaffInvite(QStringLiteral("manager"), all));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-HJ-NP-Z2-9]{10}$")).match(code).hasMatch())
        << code.toStdString();

    const Json open = runTask(owner.backend()
                                  .from(QStringLiteral("company_invites"))
                                  .select(QStringLiteral("code,role,can_view_prices,used_at"))
                                  .eq(QStringLiteral("code"), code)
                                  .execute());
    // This stops the test on a missing row, as the lines below index the first one.
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].at("role"), "manager");
    EXPECT_EQ(open[0].at("can_view_prices"), true);
    EXPECT_TRUE(open[0].at("used_at").is_null());

    AppStore& worker = otherDevice();
    // No sign-in comes before this call on the new device: the code by itself leads to the
    // membership and its role.
    EXPECT_EQ(
        runTask(worker.activateStaffCode(code, QStringLiteral("Jan Kowalski"), QStringLiteral("482913"), true, true)),
        std::nullopt);
    EXPECT_EQ(worker.data().memberRole, QStringLiteral("manager"));

    const QList<Json> members = runTask(owner.listCompanyMembersForManagement());
    ASSERT_EQ(members.size(), 2);
    // The owner is expected first and the new member second. The invitation code stays on the
    // member's row as their login code.
    EXPECT_EQ(members[1].at("staff_login_code"), utf8(code));
    EXPECT_EQ(members[1].at("display_name"), "Jan Kowalski");
    const Json used = server().sql(
        QStringLiteral("select used_at is not null as used from company_invites where code = $1"), {utf8(code)});
    EXPECT_EQ(used[0].at("used"), true);

    // A used code does not make a second account.
    AppStore& second = otherDevice();
    // This device has a data file of its own, so the refusal cannot come from anything the first
    // activation stored locally.
    EXPECT_NE(
        runTask(second.activateStaffCode(code, QStringLiteral("Ktoś Inny"), QStringLiteral("111111"), true, true)),
        std::nullopt);
}

TEST_F(TestBackendTeam, HiddenMenuPageReachesTheServerAndAnotherMember)
{
    AppStore& owner = keep(makeStore());
    seedDataFile(owner);
    signIn(owner);
    MenuPreferences menu;
    // withPageVisible() returns a changed copy, so without the assignment the menu would stay as
    // it was.
    menu = menu.withPageVisible(4, false);
    EXPECT_EQ(runTask(owner.saveMenuPreferences(menu)), std::nullopt);
    const Json row = server().sql(QStringLiteral("select menu_preferences from companies where id = $1::uuid"),
                                  {utf8(m_companyId)})[0];
    // The stored JSON is parsed before it is compared, so the order of its keys or its spacing
    // does not matter.
    EXPECT_EQ(MenuPreferences::fromJson(row.at("menu_preferences")), menu);

    const Person worker = createPerson(QStringLiteral("worker"));
    addMember(m_companyId, worker, QStringLiteral("worker"), Json::object());
    AppStore& other = otherDevice();
    signIn(other, worker);
    // The worker joins after the menu was saved and starts from a separate data file, so the
    // hidden page can reach this store through the server alone.
    syncOnce(other);
    EXPECT_FALSE(other.data().menuPreferences.isPageVisible(4));
}

} // namespace
} // namespace tinctoria::test
