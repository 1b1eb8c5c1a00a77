// The accountant screens offscreen: the owner's grants page (its rows, the confirmation, the end-day picker and who
// sees it at all), the accountant's portal (company, cards, pages, the PDF save through the save dialog, "Wyloguj"
// only where the root gave a sign-out), the package preview and the period picker. The server is a scripted one.

#include "support/AccountantFixtures.h"
#include "support/FakeFileDialogs.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include "backend/BackendClient.h"
#include "base/Clock.h"
#include "invoices/ui/DatePickerDialog.h"
#include "register/ui/AccountantPortalScreen.h"
#include "register/ui/accountant/AccountantAccessScreen.h"
#include "register/ui/accountant/AccountantPackagePreviewDialog.h"
#include "register/ui/period/DateRangePickerDialog.h"
#include "shell/ui/ConfirmDialog.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace tinctoria {
namespace {

using test::control;
using test::issuedInvoice;
using test::portalDocument;
using test::portalPage;
using test::press;
using test::ReceivedRequest;
using test::ScriptedHttpServer;
using test::twoGrants;

// Where a test needs the server, it queues a reply before the step that consumes it, waits for the
// screen's state to change, then processes pending events before reading the widgets. A reply
// queued out of turn would answer the wrong request.
class TestAccountantScreens : public ::testing::Test {
protected:
    // The clock is fixed before a screen exists, since screens derive default dates from it: 15
    // June 2026 gives the grant end 2026-09-13 and a portal period starting on 1 June. The window
    // is shown because isVisible() on a child is true only when its parents are visible too.
    void SetUp() override
    {
        Clock::setFixed(Instant::fromLocalFields(2026, 6, 15, 10, 0));
        m_backend = std::make_unique<BackendClient>(BackendSettings{m_server.baseUrl(), QStringLiteral("klucz")});
        m_window.resize(1000, 760);
        m_window.show();
    }
    // Runs before the fixture's members are destroyed, so a dialog left open by a failed ASSERT is
    // closed while backend and window still exist. Clearing the fixed time keeps it from carrying
    // over into other tests.
    void TearDown() override
    {
        test::closeOpenDialogs();
        Clock::setFixed(std::nullopt);
    }

    // Matches by prefix, so a target followed by a query string counts too.
    int requestsTo(const QByteArray& prefix) const
    {
        int count = 0;
        for (const ReceivedRequest& request : m_server.received())
            count += request.target.startsWith(prefix) ? 1 : 0;
        return count;
    }

    // Ownership is passed as a callback reading m_owner, so a test sets the flag before calling
    // this. The reply with the grants is queued beforehand as well, because an owner's screen
    // reads the list on opening. m_window is the parent and deletes the screen.
    AccountantAccessScreen* openGrants()
    {
        auto* screen = new AccountantAccessScreen(
            *m_backend, QStringLiteral("firma-1"), [this] { return m_owner; }, &m_window);
        screen->show();
        test::processPendingEvents();
        return screen;
    }

    // Searches the whole subtree and keeps the order in which findChildren returns the labels,
    // which the comparisons take as the order of the rows.
    static QStringList texts(QWidget* root, const char* name)
    {
        QStringList out;
        for (QLabel* label : root->findChildren<QLabel*>(QString::fromLatin1(name)))
            out.append(label->text());
        return out;
    }

    // Members are destroyed in reverse order, so the window with its screens goes before the
    // backend they refer to, and the backend before the server. Keep this order of declaration.
    ScriptedHttpServer m_server;
    std::unique_ptr<BackendClient> m_backend;
    QWidget m_window;
    bool m_owner = true;
};

TEST_F(TestAccountantScreens, ANonOwnerSeesOnlyThatTheyHaveNoRightAndNothingIsRead)
{
    m_owner = false;
    AccountantAccessScreen* screen = openGrants();
    EXPECT_TRUE(control(screen, "accountant-access-denied")->isVisible());
    EXPECT_EQ(control<QLabel>(screen, "accountant-access-denied")->text(), QStringLiteral("Brak uprawnień."));
    EXPECT_FALSE(control(screen, "accountant-access-email")->isVisible());
    EXPECT_FALSE(control(screen, "accountant-access-grant")->isVisible());
    // Another round of events gives a delayed read the chance to show up before the request log is
    // checked.
    test::processPendingEvents();
    EXPECT_TRUE(m_server.received().isEmpty());
}

TEST_F(TestAccountantScreens, GrantsShowTheirStateAndOnlyActiveOnesCanBeRevoked)
{
    m_server.enqueue({200, twoGrants});
    AccountantAccessScreen* screen = openGrants();
    ASSERT_TRUE(test::waitUntil([&] { return screen->state().grants().size() == 2; }));
    test::processPendingEvents();
    EXPECT_FALSE(control(screen, "accountant-access-denied")->isVisible());
    EXPECT_EQ(texts(screen, "accountant-grant-email"),
              (QStringList{QStringLiteral("ksiegowa@biuro.pl"), QStringLiteral("stara@biuro.pl")}));
    EXPECT_EQ(texts(screen, "accountant-grant-status"),
              (QStringList{QStringLiteral("Do 2026-09-30 · przyznany"), QStringLiteral("Do 2026-03-31 · cofnięty")}));
    EXPECT_NE(control(screen, "accountant-grant-0")->findChild<QPushButton*>(QStringLiteral("accountant-grant-revoke")),
              nullptr);
    EXPECT_EQ(control(screen, "accountant-grant-1")->findChild<QPushButton*>(QStringLiteral("accountant-grant-revoke")),
              nullptr);
    // No end day was chosen, so this is the default, 90 days after the fixed 15 June: 15 left in
    // June, 31 in July, 31 in August and 13 in September.
    EXPECT_EQ(control<QPushButton>(screen, "accountant-access-until")->text(), QStringLiteral("Dostęp do 2026-09-13"));

    // Revoking asks first; "Anuluj" sends nothing.
    control(screen, "accountant-grant-0")->findChild<QPushButton*>(QStringLiteral("accountant-grant-revoke"))->click();
    QDialog* confirm = test::waitForDialog("accountant-access-confirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(control<QLabel>(confirm, "confirm-informative")->text(),
              QStringLiteral("ksiegowa@biuro.pl\nNowe odczyty zostaną zablokowane. Wcześniej pobranych plików nie "
                             "można zdalnie usunąć."));
    press(confirm, "cancel");
    test::processPendingEvents();
    // Counts just the manage calls, as the log already holds the read of the list. Cancelling must
    // also leave the state idle again.
    EXPECT_EQ(requestsTo("/rest/v1/rpc/invoice_accountant_manage"), 0);
    EXPECT_FALSE(screen->state().busy());
}

TEST_F(TestAccountantScreens, AGrantIsConfirmedAsTypedAndSentTrimmed)
{
    m_server.enqueue({200, "[]"});
    AccountantAccessScreen* screen = openGrants();
    // The opening read has to reach the server before the next reply is queued, so that "[]"
    // answers the list and the 400 is left for the grant.
    ASSERT_TRUE(test::waitUntil([&] { return m_server.received().size() == 1; }));
    test::typeInto(control<QLineEdit>(screen, "accountant-access-email"), QStringLiteral(" ksiegowa@biuro.pl "));
    m_server.enqueue({400, R"({"code":"22023","message":"Nie znaleziono konta z potwierdzonym adresem e-mail."})"});
    press(screen, "accountant-access-grant");
    QDialog* confirm = test::waitForDialog("accountant-access-confirm");
    ASSERT_NE(confirm, nullptr);
    // The question repeats the address as typed, spaces included; trimming applies to the request,
    // as target_email below shows.
    EXPECT_TRUE(control<QLabel>(confirm, "confirm-informative")->text().startsWith(u" ksiegowa@biuro.pl \nOdczyt"));
    press(confirm, "confirm");
    ASSERT_TRUE(test::waitUntil([&] { return screen->state().message().has_value(); }));
    test::processPendingEvents();
    const ReceivedRequest sent = m_server.received().last();
    EXPECT_EQ(sent.target, QByteArray("/rest/v1/rpc/invoice_accountant_manage"));
    EXPECT_EQ(json::parse(sent.body).at("target_email"), "ksiegowa@biuro.pl");
    EXPECT_TRUE(control(screen, "accountant-access-message")->isVisible());
    EXPECT_EQ(control<QLabel>(screen, "accountant-access-message")->text(),
              QStringLiteral("Nie znaleziono konta z potwierdzonym adresem e-mail."));
    EXPECT_EQ(control<QLineEdit>(screen, "accountant-access-email")->text(), QStringLiteral(" ksiegowa@biuro.pl "))
        << "the field keeps its text";
}

TEST_F(TestAccountantScreens, TheEndDayPickerOffersTodayToAYearAhead)
{
    m_server.enqueue({200, "[]"});
    AccountantAccessScreen* screen = openGrants();
    press(screen, "accountant-access-until");
    auto* picker = test::waitForWindow<DatePickerDialog>();
    ASSERT_NE(picker, nullptr);
    auto* calendar = picker->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
    EXPECT_EQ(calendar->minimumDate(), QDate(2026, 6, 15));
    // 16 June 2027 is 366 days after the fixed today, one day more than a calendar year. The
    // preselected 13 September is the screen's default end day.
    EXPECT_EQ(calendar->maximumDate(), QDate(2027, 6, 16));
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 9, 13));
    calendar->setSelectedDate(QDate(2026, 12, 24));
    press(picker, "datePickerConfirm");
    // The chosen day reaches the button through the event loop, hence the wait instead of a direct
    // check.
    ASSERT_TRUE(test::waitUntil(
        [&] { return control<QPushButton>(screen, "accountant-access-until")->text() == u"Dostęp do 2026-12-24"; }));
}

class TestAccountantPortalScreen : public TestAccountantScreens {
protected:
    AccountantPortalScreen* openPortal(bool withSignOut)
    {
        // Left empty when no sign-out is wanted; the screen then creates no button for it, rather
        // than a hidden one.
        std::function<QCoro::Task<void>()> signOut;
        if (withSignOut)
            signOut = []() -> QCoro::Task<void> { co_return; };
        // The result contains the document's number, so a saved file can be traced to its
        // document. The document is a by-value parameter, which the coroutine's frame keeps for as
        // long as it runs.
        AccountantPortalServices services{&m_dialogs, [](Invoice document) -> QCoro::Task<QByteArray> {
                                              co_return "%PDF-1.7 " + document.number.toUtf8();
                                          }};
        auto* screen =
            new AccountantPortalScreen(*m_backend,
                                       {test::grantedCompany(QStringLiteral("firma-a"), QStringLiteral("Lakiernia A"),
                                                             QStringLiteral("2026-12-31")),
                                        test::grantedCompany(QStringLiteral("firma-b"), QStringLiteral("Lakiernia B"),
                                                             QStringLiteral("2026-07-01"))},
                                       signOut, services, &m_window);
        // The screen is not in a layout of m_window, so its size is set by hand.
        screen->resize(m_window.size());
        screen->show();
        test::processPendingEvents();
        return screen;
    }

    test::FakeFileDialogs m_dialogs;
};

TEST_F(TestAccountantPortalScreen, WylogujOnlyWhereTheRootGaveASignOut)
{
    EXPECT_NE(control(openPortal(true), "accountant-sign-out"), nullptr);
    EXPECT_EQ(control(openPortal(false), "accountant-sign-out"), nullptr);
}

TEST_F(TestAccountantPortalScreen, ACompanysDocumentsAreShownPageByPage)
{
    AccountantPortalScreen* screen = openPortal(true);
    auto* company = control<QComboBox>(screen, "accountant-portal-company");
    // No company is preselected although two are offered, so there is nothing to refresh and the
    // empty hint shows. The period is already filled in, from the first of the month to the fixed
    // today.
    EXPECT_EQ(company->currentIndex(), -1);
    EXPECT_EQ(company->itemText(1), QStringLiteral("Lakiernia B · do 2026-07-01"));
    EXPECT_TRUE(control(screen, "accountant-portal-empty")->isVisible());
    EXPECT_FALSE(control<QPushButton>(screen, "accountant-portal-refresh")->isEnabled());
    EXPECT_EQ(control<QPushButton>(screen, "accountant-portal-period")->text(),
              QStringLiteral("2026-06-01 – 2026-06-15"));

    // Queued before the company is chosen, because that choice starts the load. The trailing true
    // says more pages follow, which makes the "more" button appear. The second document has no
    // KSeF state and reads "brak potwierdzenia".
    m_server.enqueue(
        {200, portalPage({portalDocument(issuedInvoice(QStringLiteral("d-1"), QStringLiteral("FV/0001/06/2026"),
                                                       QStringLiteral("2026-06-02")),
                                         QStringLiteral("accepted")),
                          portalDocument(issuedInvoice(QStringLiteral("d-2"), QStringLiteral("FV/0002/06/2026"),
                                                       QStringLiteral("2026-06-03")))},
                         true)});
    company->setCurrentIndex(0);
    ASSERT_TRUE(test::waitUntil([&] { return screen->state().documents().size() == 2; }));
    test::processPendingEvents();
    EXPECT_EQ(texts(screen, "accountant-document-number"),
              (QStringList{QStringLiteral("FV/0001/06/2026"), QStringLiteral("FV/0002/06/2026")}));
    EXPECT_EQ(texts(screen, "accountant-document-details"),
              (QStringList{QStringLiteral("2026-06-02 · Klient Sp. z o.o.\nKSeF TEST: Przyjęta"),
                           QStringLiteral("2026-06-03 · Klient Sp. z o.o.\nKSeF TEST: brak potwierdzenia")}));
    EXPECT_FALSE(control(screen, "accountant-portal-empty")->isVisible());
    ASSERT_TRUE(control(screen, "accountant-portal-more")->isVisible());

    m_server.enqueue(
        {200, portalPage({portalDocument(issuedInvoice(QStringLiteral("d-3"), QStringLiteral("FV/0003/06/2026"),
                                                       QStringLiteral("2026-06-04")))},
                         false)});
    press(screen, "accountant-portal-more");
    // The next page is appended, not swapped in: 2 + 1 = 3 documents. Its trailing false takes the
    // button away.
    ASSERT_TRUE(test::waitUntil([&] { return screen->state().documents().size() == 3; }));
    test::processPendingEvents();
    EXPECT_EQ(texts(screen, "accountant-document-number").size(), 3);
    EXPECT_FALSE(control(screen, "accountant-portal-more")->isVisible());
    // Page numbers start at zero, so the second page is number 1.
    EXPECT_EQ(json::parse(m_server.received().last().body).at("page_number"), 1);
}

TEST_F(TestAccountantPortalScreen, ThePdfIsOfferedInTheSaveDialogUntilTheAccessIsRevoked)
{
    QTemporaryDir folder;
    m_dialogs.saveAnswer = folder.filePath(QStringLiteral("faktura.pdf"));
    AccountantPortalScreen* screen = openPortal(true);
    m_server.enqueue(
        {200, portalPage({portalDocument(issuedInvoice(QStringLiteral("d-1"), QStringLiteral("FV/0001/06/2026"),
                                                       QStringLiteral("2026-06-02")))},
                         false)});
    control<QComboBox>(screen, "accountant-portal-company")->setCurrentIndex(0);
    ASSERT_TRUE(test::waitUntil([&] { return screen->state().documents().size() == 1; }));
    test::processPendingEvents();

    // Saving first asks the server which companies are still granted. This reply lists firma-a, so
    // the save goes ahead; the empty list queued for the second click stands for a revoked access.
    m_server.enqueue({200, R"([{"company":"firma-a","name":"Lakiernia A","validUntil":"2026-12-31"}])"});
    auto* save = screen->findChild<QToolButton*>(QStringLiteral("accountant-document-pdf"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->toolTip(), QStringLiteral("Zapisz podgląd PDF"));
    save->click();
    // The file can exist before its bytes are complete, so the wait also requires that loading has
    // ended.
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(*m_dialogs.saveAnswer) && !screen->state().loading(); }));
    ASSERT_EQ(m_dialogs.saveRequests.size(), 1u);
    // The suggested name uses the document id; the slashes in the number would act as path
    // separators.
    EXPECT_EQ(m_dialogs.saveRequests[0].suggestedName, QStringLiteral("faktura-d-1.pdf"));
    QFile saved(*m_dialogs.saveAnswer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("%PDF-1.7 FV/0001/06/2026"));

    m_server.enqueue({200, "[]"});
    // The button is looked up afresh because the rows may have been rebuilt since the first save,
    // which would leave the earlier pointer dangling.
    screen->findChild<QToolButton*>(QStringLiteral("accountant-document-pdf"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return screen->state().message().has_value(); }));
    test::processPendingEvents();
    EXPECT_EQ(control<QLabel>(screen, "accountant-portal-message")->text(),
              QStringLiteral("Nie zapisano dokumentu. Odśwież dostęp."));
    // Once access is gone the documents are cleared from the screen. The count of save requests
    // stays at 1, so the access check comes before the question where to save.
    EXPECT_TRUE(texts(screen, "accountant-document-number").isEmpty());
    EXPECT_EQ(m_dialogs.saveRequests.size(), 1u);
}

TEST_F(TestAccountantScreens, ThePeriodPickerTakesAStartThenAnEnd)
{
    // The months are named in Polish on a machine set to another language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    DateRangePickerDialog picker(&m_window, QDate(2020, 1, 1), DateRange{QDate(2026, 6, 1), QDate(2026, 6, 15)},
                                 QDate(2026, 6, 15), QString());
    // The English default covers just the construction and is taken back at once, so it does not
    // reach other tests.
    QLocale::setDefault(QLocale::c());
    picker.show();
    auto* month = picker.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text().toLower(), QStringLiteral("czerwiec"));

    EXPECT_EQ(picker.range(), (DateRange{QDate(2026, 6, 1), QDate(2026, 6, 15)}));
    // The picker opened with a complete range, so this day begins a new one. Until an end is
    // chosen, range() is empty and confirming is disabled.
    picker.chooseDay(QDate(2026, 3, 10));
    EXPECT_EQ(picker.range(), std::nullopt);
    EXPECT_FALSE(control<QPushButton>(&picker, "dateRangePickerConfirm")->isEnabled());
    picker.chooseDay(QDate(2026, 2, 1)); // before the start: a new start
    EXPECT_EQ(picker.start(), QDate(2026, 2, 1));
    picker.chooseDay(QDate(2026, 7, 1)); // beyond the last day: ignored
    EXPECT_EQ(picker.range(), std::nullopt);
    // Completes the range from 1 February, which shows that the ignored 1 July left the start in
    // place.
    picker.chooseDay(QDate(2026, 4, 30));
    EXPECT_EQ(picker.range(), (DateRange{QDate(2026, 2, 1), QDate(2026, 4, 30)}));
    EXPECT_TRUE(control<QPushButton>(&picker, "dateRangePickerConfirm")->isEnabled());
    EXPECT_EQ(control<QLabel>(&picker, "dateRangePickerSummary")->text(), QStringLiteral("01.02.2026 – 30.04.2026"));
}

TEST_F(TestAccountantScreens, ThePackagePreviewCountsListsAndChangesTheRunsWork)
{
    // The dialog changes this object in place, as the includeSales check below shows, so it has to
    // outlive the dialog. The purchases note is shown beside a disabled box with a count of 0.
    AccountantPackageWork work;
    work.period = {QDate(2026, 3, 1), QDate(2026, 3, 31)};
    work.purchasesNote = QStringLiteral("Zakupy niedostępne: sprawdź NIP i pobrane dokumenty w zakładce Zakupy.");
    Invoice euro =
        issuedInvoice(QStringLiteral("d-2"), QStringLiteral("FV/0002/03/2026"), QStringLiteral("2026-03-20"));
    euro.extras = {{"currency", "EUR"}};
    // The proforma is dated inside the period and still left out: the sales label counts 2 and no
    // line shows PF/0001/03/2026. The euro invoice is counted and keeps its own currency in its
    // line.
    const QList<Invoice> documents = {
        issuedInvoice(QStringLiteral("d-1"), QStringLiteral("FV/0001/03/2026"), QStringLiteral("2026-03-02")), euro,
        issuedInvoice(QStringLiteral("d-3"), QStringLiteral("PF/0001/03/2026"), QStringLiteral("2026-03-05"),
                      QStringLiteral("proforma"))};
    // QPointer turns null if the dialog is deleted on closing, where a raw pointer would dangle.
    // open() returns at once, while exec() would hold the test until the dialog closed.
    QPointer<AccountantPackagePreviewDialog> dialog = new AccountantPackagePreviewDialog(&m_window, work, documents);
    dialog->open();
    test::processPendingEvents();
    EXPECT_EQ(control<QPushButton>(dialog, "accountant-package-period")->text(),
              QStringLiteral("2026-03-01 — 2026-03-31"));
    EXPECT_EQ(control<QCheckBox>(dialog, "accountant-package-sales")->text(),
              QStringLiteral("Sprzedaż · 2 dokumentów"));
    EXPECT_EQ(control<QCheckBox>(dialog, "accountant-package-purchases")->text(),
              QStringLiteral("Zakupy · 0 dokumentów"));
    EXPECT_FALSE(control(dialog, "accountant-package-purchases")->isEnabled());
    EXPECT_TRUE(control(dialog, "accountant-package-purchases-note")->isVisible());
    EXPECT_EQ(texts(dialog, "accountant-package-line"),
              (QStringList{QStringLiteral("Sprzedaż · FV/0001/03/2026 · 123,00 zł"),
                           QStringLiteral("Sprzedaż · FV/0002/03/2026 · 123,00 EUR")}));
    EXPECT_TRUE(control(dialog, "accountant-package-prepare")->isEnabled());

    // Unticking sales clears the flag in work and empties the lines. As purchases are disabled,
    // nothing is left to pack and preparing is disabled too.
    control<QCheckBox>(dialog, "accountant-package-sales")->click();
    test::processPendingEvents();
    EXPECT_FALSE(work.includeSales);
    EXPECT_TRUE(texts(dialog, "accountant-package-line").isEmpty());
    EXPECT_FALSE(control(dialog, "accountant-package-prepare")->isEnabled());
    EXPECT_EQ(control<QCheckBox>(dialog, "accountant-package-sales")->text(), QStringLiteral("Sprzedaż · 2 dokumentów"))
        << "the count stays whether or not the part is included";
    dialog->close();
}

} // namespace
} // namespace tinctoria
