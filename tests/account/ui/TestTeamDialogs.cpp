// The member access dialog, the staff list and the invitation code sheet, offscreen.

#include "support/RunTask.h"
#include "support/StoreFixture.h"

#include "account/ui/InviteWorker.h"
#include "account/ui/MemberAccessDialog.h"
#include "account/ui/StaffListDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tinctoria::test {
namespace {

class TestTeamDialogs : public AppStoreFixture {
protected:
    // The object name ends in the flag's number, so the enum's values are part of what ties a
    // switch to its flag. The callers use the result without a null check.
    static QCheckBox* flagSwitch(const QWidget& dialog, MemberFlag flag)
    {
        return dialog.findChild<QCheckBox*>(QStringLiteral("memberFlag-%1").arg(static_cast<int>(flag)));
    }

    // Keeps the order of the buttons, so comparing the list checks their sequence as well as their
    // presence.
    static QStringList tooltips(const QWidget& row)
    {
        QStringList out;
        for (const QToolButton* button : row.findChildren<QToolButton*>())
            out.append(button->toolTip());
        return out;
    }
};

TEST_F(TestTeamDialogs, NewInvitationStartsAsAWorkerAndProfilesReset)
{
    // No member row means a new invitation; with a row, the same dialog edits that member, as the
    // next test shows.
    MemberAccessDialog dialog(std::nullopt);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dostęp nowego pracownika"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("memberAccessConfirm"))->text(),
              QStringLiteral("Utwórz zaproszenie"));
    EXPECT_EQ(dialog.choice(), AccessChoice{});

    auto* profile = dialog.findChild<QComboBox*>(QStringLiteral("memberAccessProfile"));
    profile->setCurrentIndex(1);
    // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test sends it itself.
    Q_EMIT profile->activated(1);
    EXPECT_EQ(dialog.choice().role, QStringLiteral("manager"));
    for (MemberFlag flag : memberFlagsInOrder())
        EXPECT_TRUE(flagSwitch(dialog, flag)->isChecked()) << memberFlagTitle(flag).toStdString();

    // Internal production depends on editing orders: without the latter its switch goes off and
    // cannot be turned on.
    flagSwitch(dialog, MemberFlag::EditOrders)->click();
    EXPECT_FALSE(flagSwitch(dialog, MemberFlag::InternalProduction)->isChecked());
    EXPECT_FALSE(flagSwitch(dialog, MemberFlag::InternalProduction)->isEnabled());

    // Going back to the worker profile drops the changes made by hand: order editing, switched off
    // above, is on again and prices are off.
    profile->setCurrentIndex(0);
    Q_EMIT profile->activated(0);
    EXPECT_EQ(dialog.choice(), AccessChoice{});
    EXPECT_TRUE(flagSwitch(dialog, MemberFlag::EditOrders)->isChecked());
    EXPECT_TRUE(flagSwitch(dialog, MemberFlag::Customers)->isChecked());
    EXPECT_FALSE(flagSwitch(dialog, MemberFlag::Prices)->isChecked());
}

TEST_F(TestTeamDialogs, EditingARowWithoutRoleShowsAWorker)
{
    // The row names no role, so the profile falls back to the worker, but the prices flag from the
    // row is kept over the profile's own setting.
    MemberAccessDialog dialog(Json{{"user_id", "u-2"}, {"can_view_prices", true}});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Uprawnienia pracownika"));
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("memberAccessConfirm"))->text(), QStringLiteral("Zapisz"));
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("memberAccessProfile"))->currentText(),
              QStringLiteral("Pracownik"));
    EXPECT_TRUE(flagSwitch(dialog, MemberFlag::Prices)->isChecked());
}

TEST_F(TestTeamDialogs, StaffListRowsAndTheirActions)
{
    signIn(*m_store); // the signed-in user is "user-1"
    StaffListDialog empty(*m_store, {});
    processPendingEvents();
    ASSERT_NE(empty.findChild<QLabel*>(QStringLiteral("staffListEmpty")), nullptr);

    // The rows cover three cases: the owner, who gets no actions; the signed-in user, whose access
    // can be changed but who cannot be removed here; and a worker with a login code, who gets all
    // three actions.
    StaffListDialog list(*m_store, {Json{{"user_id", "owner-1"}, {"role", "owner"}},
                                    Json{{"user_id", "user-1"}, {"role", "manager"}},
                                    Json{{"user_id", "7f3e9a12-0000"}, {"staff_login_code", "ABCDEFGH23"}}});
    processPendingEvents();
    // Row names count from zero in the order of the list handed in.
    const auto* ownerRow = list.findChild<QWidget*>(QStringLiteral("staffRow-0"));
    const auto* selfRow = list.findChild<QWidget*>(QStringLiteral("staffRow-1"));
    const auto* workerRow = list.findChild<QWidget*>(QStringLiteral("staffRow-2"));
    ASSERT_TRUE(ownerRow && selfRow && workerRow);
    EXPECT_TRUE(tooltips(*ownerRow).isEmpty());
    EXPECT_EQ(tooltips(*selfRow), QStringList{QStringLiteral("Zmień dostęp")});
    EXPECT_EQ(tooltips(*workerRow), (QStringList{QStringLiteral("Kopiuj kod logowania"), QStringLiteral("Zmień dostęp"),
                                                 QStringLiteral("Usuń z zespołu")}));
    // Without a name the title takes the first six characters of the user id: "7f3e9a12-0000"
    // gives "7f3e9a". The user's own row says so instead of showing an id.
    EXPECT_EQ(workerRow->findChild<QLabel*>(QStringLiteral("staffRowTitle"))->text(),
              QStringLiteral("Pracownik 7f3e9a"));
    EXPECT_EQ(selfRow->findChild<QLabel*>(QStringLiteral("staffRowTitle"))->text(), QStringLiteral("Twoje konto"));
}

TEST_F(TestTeamDialogs, CodeSheetShowsTheCode)
{
    InviteCodeSheet sheet(QStringLiteral("ABCDEFGH23"));
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Kod dla pracownika"));
    // The code is shown exactly as given, with no spaces or grouping added.
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("inviteCode"))->text(), QStringLiteral("ABCDEFGH23"));
}

} // namespace
} // namespace tinctoria::test
