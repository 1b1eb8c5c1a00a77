// The accountant pages: the owner's grants, the accountant's portal with a workshop's documents, the package
// preview and the period picker. Their answers come from a scripted server.

#include "GalleryFixture.h"

#include "support/AccountantFixtures.h"
#include "support/ScriptedHttpServer.h"

#include "backend/BackendClient.h"
#include "invoices/ui/DatePickerDialog.h"
#include "register/ui/AccountantPortalScreen.h"
#include "register/ui/accountant/AccountantAccessScreen.h"
#include "register/ui/accountant/AccountantPackagePreviewDialog.h"
#include "register/ui/period/DateRangePickerDialog.h"
#include "shell/ui/ConfirmDialog.h"

#include <QComboBox>
#include <QLineEdit>

#include <memory>

namespace tinctoria::test {
namespace {

// Gives each test its own scripted server and a client pointed at it. A test sets the responder
// first and only then renders, because the screens ask for their data themselves; the settle step
// passed to render holds the picture back until the answer has reached the screen's state.
class GalleryAccountant : public GalleryFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first, as the override would otherwise replace it. The server is a
        // member and so already exists, which lets the client take its base URL here.
        GalleryFixture::SetUp();
        m_backend = std::make_unique<BackendClient>(BackendSettings{m_server.baseUrl(), QStringLiteral("klucz")});
    }

    // Three documents, dated 1, 4 and 9 December 2026: one accepted, one still processing, and a
    // correction for which no status is passed. The portal test waits for exactly three, so a
    // change in their number has to be made there too.
    static QList<Json> workshopDocuments()
    {
        Invoice correction = issuedInvoice(QStringLiteral("d-3"), QStringLiteral("KOR/0001/12/2026"),
                                           QStringLiteral("2026-12-09"), QStringLiteral("correction"));
        // A long buyer name with Polish letters and quotation marks, and an empty last value, to
        // show how a row deals with both.
        correction.buyer = partyMap("Przedsiębiorstwo Handlowo-Usługowe „Żuraw” Łukasz Gęślą", "ul. Źródlana 3", "");
        return {portalDocument(issuedInvoice(QStringLiteral("d-1"), QStringLiteral("FV/0001/12/2026"),
                                             QStringLiteral("2026-12-01")),
                               QStringLiteral("accepted")),
                portalDocument(issuedInvoice(QStringLiteral("d-2"), QStringLiteral("FV/0002/12/2026"),
                                             QStringLiteral("2026-12-04")),
                               QStringLiteral("processing")),
                portalDocument(correction)};
    }

    // Declared before the client, so it is destroyed after it: the client never outlives the
    // server it talks to.
    ScriptedHttpServer m_server;
    std::unique_ptr<BackendClient> m_backend;
};

TEST_F(GalleryAccountant, GrantsScreen)
{
    // Every request gets this same answer, whatever its path, so both sizes of the picture load
    // the same two grants. The first has no revocation time; the second was revoked before its
    // last valid day.
    m_server.responder = [](const ReceivedRequest&) {
        return ScriptedReply{
            200, R"([{"email":"anna.kowalczyk@biuro-rachunkowe.pl","valid_until":"2027-03-18","revoked_at":null},)"
                 R"({"email":"ksiegowosc@zielinska-wspolnicy.pl","valid_until":"2026-11-30",)"
                 R"("revoked_at":"2026-11-02T09:15:00+00:00"}])"};
    };
    render(
        QStringLiteral("accountant-access"),
        [this] {
            auto* screen = new AccountantAccessScreen(
                *m_backend, QStringLiteral("firma-1"), [] { return true; }, nullptr);
            screen->findChild<QLineEdit*>(QStringLiteral("accountant-access-email"))
                ->setText(QStringLiteral("anna.kowalczyk@biuro-rachunkowe.pl"));
            return screen;
        },
        [](QWidget& widget) {
            // The cast is unchecked and relies on the factory above returning this very type.
            auto& screen = static_cast<AccountantAccessScreen&>(widget);
            // The state must hold both grants before the picture is taken; the events processed
            // afterwards let the widgets catch up with the state.
            waitUntil([&] { return screen.state().grants().size() == 2; });
            processPendingEvents();
        });
    render(QStringLiteral("accountant-access-denied"), [this] {
        // The callback now answers false, which is the only difference from the screen above;
        // there is no settle step, as this picture waits for no grants.
        return new AccountantAccessScreen(
            *m_backend, QStringLiteral("firma-1"), [] { return false; }, nullptr);
    });
}

TEST_F(GalleryAccountant, GrantConfirmations)
{
    // The owner reads what a grant allows, or what a revocation cannot undo, before anything is sent.
    const QString email = QStringLiteral("anna.kowalczyk@biuro-rachunkowe.pl");
    const std::optional<Instant> endDay = Instant::fromLocalFields(2027, 3, 19);
    // Leaves the test if the date could not be formed, so the dereference in the loop is reached
    // only with a value.
    ASSERT_TRUE(endDay.has_value());
    // One pass for granting and one for revoking; the flag picks the file name, the title and the
    // content together, so the three cannot drift apart. The factory may capture by reference
    // because render calls it before returning.
    for (const bool enabled : {true, false}) {
        render(enabled ? QStringLiteral("accountant-access-confirm-grant")
                       : QStringLiteral("accountant-access-confirm-revoke"),
               [&] {
                   ConfirmAnswers answers;
                   answers.confirmText = QStringLiteral("Potwierdź");
                   return new ConfirmDialog(nullptr, QStringLiteral("accountant-access-confirm"),
                                            AccountantAccessState::confirmTitle(enabled), QString(),
                                            AccountantAccessState::confirmContent(email, enabled, *endDay), answers);
               });
    }
}

TEST_F(GalleryAccountant, PortalWithDocuments)
{
    m_server.responder = [](const ReceivedRequest&) {
        return ScriptedReply{200, portalPage(workshopDocuments(), true)};
    };
    const QList<Json> companies{
        grantedCompany(QStringLiteral("c1"), QStringLiteral("Lakiernia Proszkowa Orzeł"), QStringLiteral("2027-03-18")),
        grantedCompany(QStringLiteral("c2"), QStringLiteral("Malarnia Śląska sp. z o.o."),
                       QStringLiteral("2027-01-31")),
    };
    render(
        QStringLiteral("accountant-portal-documents"),
        [this, companies] {
            auto* screen = new AccountantPortalScreen(*m_backend, companies, []() -> QCoro::Task<void> { co_return; });
            screen->findChild<QComboBox*>(QStringLiteral("accountant-portal-company"))->setCurrentIndex(0);
            return screen;
        },
        [](QWidget& widget) {
            auto& screen = static_cast<AccountantPortalScreen&>(widget);
            // Both conditions are needed: a screen that has not begun loading also reports that it
            // is not loading, and the count of three tells that state from a finished load.
            waitUntil([&] { return !screen.state().loading() && screen.state().documents().size() == 3; });
            processPendingEvents();
        });
}

TEST_F(GalleryAccountant, PackagePreview)
{
    AccountantPackageWork work;
    // The period spans the three workshop documents and the purchase dated 3 December, so
    // everything in the preview falls inside it.
    work.period = {QDate(2026, 12, 1), QDate(2026, 12, 19)};
    work.includePurchases = true;
    PackagePurchases purchases;
    purchases.rows = {PurchaseInvoiceMeta::fromJson(Json{{"ksefNumber", "5261041727-20261203-0A1B2C3D4E5F-7A"},
                                                         {"invoiceNumber", "FS/1287/12/2026"},
                                                         {"issueDate", "2026-12-03"},
                                                         {"grossAmount", "4182.30"},
                                                         {"currency", "PLN"}})};
    work.purchases = purchases;
    QList<Invoice> documents;
    // A portal document wraps the invoice in an outer object; the preview takes plain invoices, so
    // each is unwrapped here.
    for (const Json& document : workshopDocuments())
        documents.append(Invoice::fromJson(document.at("invoice")));
    render(QStringLiteral("accountant-package-preview"),
           [&work, documents] { return new AccountantPackagePreviewDialog(nullptr, work, documents); });

    // Same period and documents, but purchases is left unset and a note says why, so the preview
    // has to explain the gap instead of listing rows.
    AccountantPackageWork unopened;
    unopened.period = work.period;
    unopened.purchasesNote = QStringLiteral("Zakupy niedostępne: sprawdź NIP i pobrane dokumenty w zakładce Zakupy.");
    render(QStringLiteral("accountant-package-preview-no-purchases"),
           [&unopened, documents] { return new AccountantPackagePreviewDialog(nullptr, unopened, documents); });
}

TEST_F(GalleryAccountant, PeriodPicker)
{
    // The grants page picks the last day of access in the shared day picker.
    render(QStringLiteral("accountant-access-until-picker"), [] {
        // The middle date, 19 March 2027, is the same day the grant confirmation uses as its end
        // day, and it lies between the other two.
        return new DatePickerDialog(nullptr, QDate(2026, 12, 19), QDate(2027, 3, 19), QDate(2027, 12, 20), QString(),
                                    QString(), QString());
    });
    render(QStringLiteral("date-range-picker"), [] {
        return new DateRangePickerDialog(nullptr, QDate(2020, 1, 1), DateRange{QDate(2026, 12, 1), QDate(2026, 12, 19)},
                                         QDate(2026, 12, 19), QString());
    });
}

} // namespace
} // namespace tinctoria::test
