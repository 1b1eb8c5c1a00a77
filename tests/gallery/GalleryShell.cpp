// The screens of the way in and the shared views.

#include "GalleryFixture.h"

#include "register/ui/AccountantPortalScreen.h"
#include "shell/BrandColors.h"
#include "shell/ui/BrandStripe.h"
#include "shell/ui/CompanySetupScreen.h"
#include "shell/ui/EmptyStateView.h"
#include "shell/ui/IconChip.h"
#include "shell/ui/LegalDocuments.h"
#include "shell/ui/LoginScreen.h"
#include "shell/ui/PageLayout.h"
#include "shell/ui/StaffDetachedScreen.h"
#include "shell/ui/SyncErrorBanner.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria::test {
namespace {

class GalleryShell : public GalleryFixture {};

// Finishes at once and touches nothing. It gives the accountant's screen a sign-out to hold
// without ending any session.
QCoro::Task<void> noSignOut() { co_return; }

TEST_F(GalleryShell, Login)
{
    // No button is clicked, so this is the form the screen opens with on the store as the fixture
    // left it.
    render(QStringLiteral("login-worker"), [this] { return new LoginScreen(*m_store); });
    render(QStringLiteral("login-worker-activation"), [this] {
        auto* screen = new LoginScreen(*m_store);
        // The link switches the form to activation before the fields are filled; click runs the
        // connected slots at once, so the next line already works on the switched form. The
        // lookups go by object name and findChild returns null when nothing matches, so renaming
        // one of these widgets in the screen means changing it here too.
        screen->findChild<QPushButton*>(QStringLiteral("login-mode-link"))->click();
        screen->findChild<QLineEdit*>(QStringLiteral("login-staff-code"))->setText(QStringLiteral("K7M2PQ9XWD"));
        screen->findChild<QLineEdit*>(QStringLiteral("login-staff-name"))->setText(QStringLiteral("Łukasz Żółkiewski"));
        screen->findChild<QCheckBox*>(QStringLiteral("login-terms"))->setChecked(true);
        return screen;
    });
    render(QStringLiteral("login-owner-signup"), [this] {
        auto* screen = new LoginScreen(*m_store);
        // The role is picked first, then the link, so the link acts on the owner's form and leads
        // to sign-up instead of the worker's activation.
        screen->findChild<QPushButton*>(QStringLiteral("login-role-owner"))->click();
        screen->findChild<QPushButton*>(QStringLiteral("login-mode-link"))->click();
        return screen;
    });
    // A failed worker sign-in shows its reason under the form.
    runTask(m_store->signInStaff(QStringLiteral("K7M2PQ9XWD"), QStringLiteral("123"), true));
    // This screen is created after the failed attempt, so the reason it shows comes from the store
    // and not from anything entered in the form.
    render(QStringLiteral("login-worker-error"), [this] { return new LoginScreen(*m_store); });

    // The saved address is loaded last, after the worker's views are done, because the store is
    // shared by the whole test. No role button is clicked afterwards: the owner's form follows
    // from the loaded data.
    loadWorkshop(Json{{"savedLoginEmail", "anna.wisniewska@lakiernia-orzel.pl"}});
    render(QStringLiteral("login-owner"), [this] { return new LoginScreen(*m_store); });
}

TEST_F(GalleryShell, CompanySetup)
{
    render(QStringLiteral("company-setup"), [this] {
        auto* screen = new CompanySetupScreen(*m_store);
        // The name is filled in but not submitted, so the view stays on the form.
        screen->findChild<QLineEdit*>(QStringLiteral("company-setup-name"))->setText(QStringLiteral("Lakiernia Żuraw"));
        return screen;
    });
}

TEST_F(GalleryShell, StaffDetached)
{
    render(QStringLiteral("staff-detached"), [this] { return new StaffDetachedScreen(*m_store); });
}

TEST_F(GalleryShell, AccountantPortal)
{
    const QList<Json> companies{
        Json{{"company", "c1"}, {"name", "Lakiernia Proszkowa Orzeł"}, {"validUntil", "2026-12-31"}},
        Json{{"company", "c2"}, {"name", "Malarnia Śląska sp. z o.o."}, {"validUntil", "2027-03-15"}},
    };
    // The companies are copied into the callable, while the backend is taken from the store when
    // render calls it.
    render(QStringLiteral("accountant-portal"),
           [this, companies] { return new AccountantPortalScreen(m_store->backend(), companies, &noSignOut); });
}

TEST_F(GalleryShell, LegalDocument)
{
    render(QStringLiteral("legal-document"), [] {
        auto* host = new QWidget;
        host->resize(1280, 720);
        const LegalDocument document = privacyPolicy();
        QDialog* dialog = showLegalDocument(host, document.text, document.title, document.version);
        // The dialog was opened over the host, and Qt deletes children with their parent, so it
        // must be detached before the host is deleted below. The Qt::Widget flag also drops its
        // dialog window type, leaving a plain widget.
        dialog->setParent(nullptr, Qt::Widget);
        // With this attribute on, closing the dialog would delete it while the caller still holds
        // the returned pointer.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        delete host;
        return dialog;
    });
}

TEST_F(GalleryShell, SharedViews)
{
    render(QStringLiteral("shared-views"), [] {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        column->addWidget(new BrandStripe);
        column->addWidget(new SyncErrorBanner(
            QStringLiteral("Brak połączenia. Zmiany pozostają zapisane na urządzeniu i oczekują na synchronizację."),
            [] {}));
        // The second banner gets no callback, unlike the one above, so both forms of the banner
        // stand in one view.
        column->addWidget(new SyncErrorBanner(QStringLiteral("Nie udało się zsynchronizować danych.")));
        column->addWidget(new EmptyStateView(QStringLiteral("inbox"),
                                             QStringLiteral("Brak zleceń. Najpierw dodaj klienta, następnie przyjmij "
                                                            "elementy.")));
        auto* navy = new QWidget;
        // Asks Qt to paint the background from the style sheet on this bare widget.
        navy->setAttribute(Qt::WA_StyledBackground, true);
        navy->setObjectName(QStringLiteral("navy"));
        // The selector names this one object; a plain background rule would cascade to the chips
        // inside it.
        navy->setStyleSheet(QStringLiteral("QWidget#navy { background: #171E26; }"));
        auto* chips = new QHBoxLayout(navy);
        chips->setContentsMargins(16, 16, 16, 16);
        chips->addWidget(new IconChip(QStringLiteral("business"), QStringLiteral("Instalacja")));
        chips->addWidget(new IconChip(QStringLiteral("person"), QStringLiteral("Szkolenie")));
        chips->addWidget(new IconChip(QStringLiteral("inbox"), QStringLiteral("Klienci i farby")));
        // The stretch takes up the spare width, so the chips keep their own size at the left edge.
        chips->addStretch(1);
        chips->setSpacing(8);
        column->addWidget(navy);
        auto* action = new QPushButton(QStringLiteral("Dodaj klienta"));
        // The property is set before the button is first shown, so a style rule that selects on it
        // applies without polishing the button again.
        action->setProperty("variant", QStringLiteral("filled"));
        return new PageLayout(QStringLiteral("Wspólne widoki"),
                              QStringLiteral("Układ strony, pusty stan, baner błędu "
                                             "synchronizacji i etykiety."),
                              body, action);
    });
}

} // namespace
} // namespace tinctoria::test
