// The account page as the owner and as a worker sees it, and the dialogs it opens.

#include "GalleryFixture.h"

#include "account/ui/AccountDeletionDialog.h"
#include "account/ui/AccountPage.h"
#include "account/ui/CompanySettingsDialog.h"
#include "account/ui/InviteWorker.h"
#include "account/ui/MemberAccessDialog.h"
#include "account/ui/MenuSettingsDialog.h"
#include "account/ui/SmsTemplateDialog.h"
#include "account/ui/StaffListDialog.h"

namespace tinctoria::test {
namespace {

// Adds nothing to the base fixture; it only gives these tests a suite name of their own. Each
// factory below runs twice, once for the wide and once for the narrow picture, so it must return a
// new widget on every call.
class GalleryAccount : public GalleryFixture {};

TEST_F(GalleryAccount, OwnerPage)
{
    signIn(*m_store);
    loadWorkshop(
        Json{{"legalAcceptedTermsVersion", "1.5-2026-11-15"}, {"legalAcceptedPrivacyVersion", "1.4-2026-11-15"}});
    render(QStringLiteral("account-owner"), [this] { return createAccountPage(*m_store, nullptr); });
}

TEST_F(GalleryAccount, WorkerPage)
{
    // The extra keys are written over the defaults of loadWorkshop, so "worker" replaces "owner"
    // here while the company and member names stay as they are.
    loadWorkshop(Json{{"memberRole", "worker"}, {"canManageEmployees", false}});
    render(QStringLiteral("account-worker"), [this] { return createAccountPage(*m_store, nullptr); });
}

TEST_F(GalleryAccount, DeletionConfirmation)
{
    render(QStringLiteral("account-deletion-confirmation"), [] { return new AccountDeletionDialog; });
}

TEST_F(GalleryAccount, StaffList)
{
    signIn(*m_store);
    loadWorkshop();
    render(QStringLiteral("account-staff-list"), [this] {
        // The rows differ in what they leave out: the owner has no display name, the manager has a
        // name but no login code, the worker has both, and the last row carries nothing but a user
        // id, so the picture shows how the list copes with absent fields.
        return new StaffListDialog(
            *m_store, {Json{{"user_id", "owner-1"}, {"role", "owner"}},
                       Json{{"user_id", "5b1c2d3e-1111"}, {"role", "manager"}, {"display_name", "Łukasz Żółkiewski"}},
                       Json{{"user_id", "9a8b7c6d-2222"},
                            {"role", "worker"},
                            {"display_name", "Grzegorz Ślusarczyk"},
                            {"staff_login_code", "KX7P2MQR9T"}},
                       Json{{"user_id", "7f3e9a12-3333"}}});
    });
}

TEST_F(GalleryAccount, StaffListEmpty)
{
    render(QStringLiteral("account-staff-list-empty"), [this] { return new StaffListDialog(*m_store, {}); });
}

TEST_F(GalleryAccount, MemberAccess)
{
    // Without a member the dialog opens for a new one; the second picture passes an existing
    // worker whose can_edit_orders is explicitly false.
    render(QStringLiteral("account-member-access-new"), [] { return new MemberAccessDialog(std::nullopt); });
    render(QStringLiteral("account-member-access-edit"), [] {
        return new MemberAccessDialog(Json{{"user_id", "u-2"}, {"role", "worker"}, {"can_edit_orders", false}});
    });
}

TEST_F(GalleryAccount, InviteCode)
{
    render(QStringLiteral("account-invite-code"), [] { return new InviteCodeSheet(QStringLiteral("KX7P2MQR9T")); });
}

TEST_F(GalleryAccount, MenuAppearance)
{
    loadWorkshop(Json{{"menuPreferences", Json{{"hidden_pages", Json::array({4, 14})}}}});
    render(QStringLiteral("account-menu-appearance"), [this] { return new MenuSettingsDialog(*m_store); });
}

TEST_F(GalleryAccount, CompanySettings)
{
    loadWorkshop(Json{{"powderKgPerM2", 0.25}, {"powderKgPerWheel", 0.35}});
    render(QStringLiteral("account-company-settings"), [this] { return new CompanySettingsDialog(*m_store, nullptr); });
}

TEST_F(GalleryAccount, SmsTemplate)
{
    loadWorkshop();
    // The template is read from the store inside the factory, after loadWorkshop has filled it,
    // and is read again for the second size.
    render(QStringLiteral("account-sms-template"),
           [this] { return new SmsTemplateDialog(m_store->data().readySmsTemplate); });
}

} // namespace
} // namespace tinctoria::test
