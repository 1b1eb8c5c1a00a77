/*
 * Checks how a staff member's role and rights are chosen, read from a stored row and shown in the
 * staff list, plus how the signed-in user's name is picked. Choices are passed by value through
 * withProfile and withFlag, so a test builds one up step by step and inspects the result.
 */
#include "support/TestSupport.h"

#include "account/MemberAccess.h"
#include "store/AppStoreRules.h"

namespace tinctoria::test {
namespace {

// Turns on the seven rights by hand, giving the manager preset something independent to be
// compared with.
MemberRights allRights()
{
    MemberRights rights;
    rights.canViewStatistics = rights.canViewPrices = rights.canManageCustomers = rights.canManageInventory =
        rights.canEditOrders = rights.canManageInternalProduction = rights.canManageEmployees = true;
    return rights;
}

TEST(MemberAccess, ProfilesSetTheirPresetsAndDiscardHandEdits)
{
    const AccessChoice manager = withProfile(QStringLiteral("manager"));
    EXPECT_EQ(manager.role, QStringLiteral("manager"));
    EXPECT_EQ(manager.rights, allRights());

    AccessChoice edited = withFlag(manager, MemberFlag::Prices, false);
    edited = withFlag(edited, MemberFlag::Customers, false);
    const AccessChoice worker = withProfile(QStringLiteral("worker"));
    EXPECT_EQ(worker.role, QStringLiteral("worker"));
    // Counting the flags that are on, together with the two named checks below, proves that the
    // worker preset grants those two rights and no other listed one.
    int on = 0;
    for (MemberFlag flag : memberFlagsInOrder())
        on += memberFlag(worker.rights, flag) ? 1 : 0;
    EXPECT_EQ(on, 2);
    EXPECT_TRUE(worker.rights.canManageCustomers);
    EXPECT_TRUE(worker.rights.canEditOrders);
    // An owner role can never come out of the dialog.
    EXPECT_EQ(withProfile(QStringLiteral("owner")).role, QStringLiteral("worker"));
}

// Own production depends on order editing. Switching editing off clears the production right and
// locks its flag, and a request to set it is ignored until editing is back on.
TEST(MemberAccess, OwnProductionNeedsOrderEditing)
{
    AccessChoice choice = withProfile(QStringLiteral("manager"));
    choice = withFlag(choice, MemberFlag::EditOrders, false);
    EXPECT_FALSE(choice.rights.canManageInternalProduction);
    EXPECT_FALSE(memberFlagEditable(choice, MemberFlag::InternalProduction));
    EXPECT_FALSE(withFlag(choice, MemberFlag::InternalProduction, true).rights.canManageInternalProduction);
    choice = withFlag(choice, MemberFlag::EditOrders, true);
    EXPECT_TRUE(withFlag(choice, MemberFlag::InternalProduction, true).rights.canManageInternalProduction);
}

TEST(MemberAccess, MissingRoleAndFlagsCountAsANewWorker)
{
    // The row has no role and a single flag: the role falls back to worker, and the absent rights
    // stay off instead of taking the worker preset.
    const AccessChoice choice = accessFromMemberRow(Json{{"user_id", "abc"}, {"can_view_prices", true}});
    EXPECT_EQ(choice.role, QStringLiteral("worker"));
    MemberRights expected;
    expected.canViewPrices = true;
    EXPECT_EQ(choice.rights, expected);
}

TEST(MemberAccess, StaffRows)
{
    const QString me = QStringLiteral("me-0000001");
    // The owner's row offers no actions at all.
    const StaffRow owner = staffRowFor(Json{{"user_id", "own-1"}, {"role", "owner"}}, me);
    EXPECT_EQ(owner.title, QStringLiteral("Właściciel"));
    EXPECT_EQ(owner.subtitle, QStringLiteral("Właściciel • pełny dostęp"));
    EXPECT_FALSE(owner.canChangeAccess || owner.canRemove || owner.canCopyCode);

    // A name of spaces counts as no name, so the title uses the first six characters of the user
    // id: "7f3e9a12-aaaa" gives "7f3e9a". Without a login code there is nothing to copy.
    const StaffRow anonymous = staffRowFor(Json{{"user_id", "7f3e9a12-aaaa"}, {"display_name", "  "}}, me);
    EXPECT_EQ(anonymous.title, QStringLiteral("Pracownik 7f3e9a"));
    EXPECT_EQ(anonymous.subtitle, QStringLiteral("Pracownik"));
    EXPECT_TRUE(anonymous.canChangeAccess && anonymous.canRemove);
    EXPECT_FALSE(anonymous.canCopyCode);

    // The name is trimmed, and the login code adds a second subtitle line.
    const StaffRow coded = staffRowFor(
        Json{{"user_id", "x"}, {"role", "manager"}, {"display_name", " Jan "}, {"staff_login_code", "ABCDEFGH23"}}, me);
    EXPECT_EQ(coded.title, QStringLiteral("Jan"));
    EXPECT_EQ(coded.subtitle, QStringLiteral("Kierownik\nKod logowania: ABCDEFGH23"));
    EXPECT_TRUE(coded.canCopyCode);

    // The row whose id equals `me` is the viewer's own: access can be changed, but the viewer
    // can't remove themselves.
    const StaffRow self = staffRowFor(Json{{"user_id", me.toStdString()}, {"role", "manager"}}, me);
    EXPECT_EQ(self.title, QStringLiteral("Twoje konto"));
    EXPECT_TRUE(self.canChangeAccess);
    EXPECT_FALSE(self.canRemove);
}

TEST(MemberAccess, SignedInDisplayName)
{
    // The name passed in wins over the JSON fields.
    EXPECT_EQ(rules::signedInDisplayName(QStringLiteral("Ala"), Json{{"full_name", "Other"}}, false),
              QStringLiteral("Ala"));
    // " A " is passed over, and the full name is used with its spaces trimmed.
    EXPECT_EQ(rules::signedInDisplayName(QString(), Json{{"display_name", " A "}, {"full_name", " Jan Kos "}}, false),
              QStringLiteral("Jan Kos"));
    // A number is turned into text, while a null further down counts as no name.
    EXPECT_EQ(rules::signedInDisplayName(QString(), Json{{"name", 42}}, false), QStringLiteral("42"));
    // With no usable name, the last argument picks the fallback: the owner's title when true, the
    // plain worker's when false.
    EXPECT_EQ(rules::signedInDisplayName(QString(), Json::object(), true), QStringLiteral("Właściciel lakierni"));
    EXPECT_EQ(rules::signedInDisplayName(QString(), Json{{"name", nullptr}}, false), QStringLiteral("Pracownik"));
}

} // namespace
} // namespace tinctoria::test
