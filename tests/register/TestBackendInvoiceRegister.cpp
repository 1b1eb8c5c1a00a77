// The owner issues sales documents through the register's screens against the local backend: from an order, from
// scratch with the buyer looked up by NIP, in euro with a rate from a fixture NBP service, and a draft kept on the
// device while offline that reopens after a restart. Each test ends by comparing the register with the server's
// sales_invoices rows.

#include "support/RegisterBackendFixture.h"

#include "base/Clock.h"
#include "base/Formatting.h"
#include "invoices/editor/InvoiceEditorState.h"
#include "invoices/ui/editor/InvoiceEditorScreen.h"
#include "register/ui/InvoiceRegisterScreen.h"
#include "register/ui/NewDocumentChooser.h"
#include "register/ui/OrderInvoicesPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace tinctoria {
namespace {

using test::control;
using test::press;
using test::typeInto;

// Drives the register and editor widgets of the owner's device as a user would, and reads the
// stored rows by SQL, apart from the app's own calls. A test opens an editor from the register or
// an order, fills it, issues or saves it, and waits until the register has loaded before the two
// sides are compared. Requests and windows finish on the event loop, so each press that starts one
// is followed by a wait. Buyer and rate lookups have to end before their fields are checked.
class TestBackendInvoiceRegister : public test::RegisterBackendFixture {
protected:
    // Goes through the chooser to an open editor. Returns null when a window does not appear, so
    // callers assert the result before using it.
    InvoiceEditorScreen* newInvoice(InvoiceRegisterScreen& screen)
    {
        // The desk of the wide register has its own "Nowa faktura".
        const char* button = screen.isWide() ? "invoice-desk-new" : "invoice-register-new";
        // EXPECT and not ASSERT, since gtest's ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_TRUE(test::waitUntil([&] { return control<QPushButton>(&screen, button)->isEnabled(); }));
        press(&screen, button);
        auto* chooser = test::waitForWindow<NewDocumentChooser>();
        if (!chooser)
            return nullptr;
        press(chooser, "new-document-invoice");
        return test::waitForWindow<InvoiceEditorScreen>();
    }

    // The company's rows of sales_invoices as the server holds them: id, state, number, order and gross payload.
    Json serverRows() const
    {
        // The payload comes as text so that it can be parsed and read with Invoice::fromJson like
        // any other document. A missing order turns into an empty string, which text() can be
        // compared with.
        return server().sql(QStringLiteral("select id::text, state, number, coalesce(order_id::text, '') as order_id, "
                                           "payload::text as payload from sales_invoices where company_id = $1::uuid "
                                           "order by updated_at"),
                            {utf8(m_companyId)});
    }

    // Both sides hold the same documents with the same numbers and states.
    void expectSidesAgree(const InvoiceRegisterState& state) const
    {
        // Call this only once the register has finished loading, or the counts may differ for a
        // moment. An ASSERT that fails here leaves this helper but not the test that called it.
        const Json rows = serverRows();
        // Equal counts, together with each server row being found by its id, rule out a document
        // that only the device holds.
        ASSERT_EQ(qsizetype(rows.size()), state.documents().size());
        for (const Json& row : rows) {
            const Invoice server = Invoice::fromJson(json::parse(text(row.at("payload")).toUtf8()));
            // Matched by id because the rows come ordered by their update time, which need not be
            // the register's order.
            const auto local = std::find_if(state.documents().cbegin(), state.documents().cend(),
                                            [&](const Invoice& document) { return document.id == server.id; });
            // The checks below dereference the iterator, so a missing document has to stop here.
            ASSERT_NE(local, state.documents().cend()) << server.id.toStdString();
            EXPECT_EQ(local->number, server.number);
            EXPECT_EQ(local->state, server.state);
            EXPECT_EQ(local->lines, server.lines);
            // A stale copy on the device could still agree in number and state; the revision would
            // give it away.
            EXPECT_EQ(local->revision, server.revision);
        }
    }
};

TEST_F(TestBackendInvoiceRegister, TheOwnerIssuesAnInvoiceFromAnOrder)
{
    const QString orderId = insertOrder();
    const std::optional<Order> order = m_device->orderById(orderId);
    ASSERT_TRUE(order);
    QWidget window;
    window.resize(1280, 860);
    window.show();
    // The QPointer turns null if the page is destroyed on its own, which the end of the test
    // depends on.
    QPointer<OrderInvoicesPage> page = new OrderInvoicesPage(*m_device, *order, true, &window, services());
    page->resize(window.size());
    // Opening the page for this order leads straight to the editor, with no button or chooser in
    // between.
    page->open();
    auto* editor = test::waitForWindow<InvoiceEditorScreen>();
    ASSERT_NE(editor, nullptr);
    // Nothing has been typed yet: the buyer, the line and the total come from the order.
    EXPECT_EQ(control<QLineEdit>(editor, "editor-buyerName")->text(),
              QStringLiteral("Ferrum Konstrukcje Stalowe Sp. z o.o."));
    EXPECT_EQ(control<QLineEdit>(editor, "editor-line-0-name")->text(),
              QStringLiteral("Malowanie proszkowe — Brama przesuwna"));
    EXPECT_EQ(control<QLabel>(editor, "editor-gross")->text(), QStringLiteral("Razem brutto: 691,88 zł"));
    ASSERT_TRUE(issueInEditor(editor));

    InvoiceRegisterState& state = page->screen().state();
    ASSERT_TRUE(test::waitUntil([&] { return !state.loading() && state.documents().size() == 1; }));
    const Json rows = serverRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(text(rows[0].at("state")), QStringLiteral("issued"));
    EXPECT_EQ(text(rows[0].at("order_id")), orderId);
    // The number is not known beforehand, so the test only asks that there is one, then expects
    // the table to show the same.
    EXPECT_FALSE(text(rows[0].at("number")).isEmpty());
    // Amounts are whole hundredths: the 691,88 zł shown in the editor is 69188 here.
    EXPECT_EQ(state.documents().first().grossTotal(), 69188);
    auto* table = control<QTableView>(page, "invoice-register-table");
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), text(rows[0].at("number")));
    expectSidesAgree(state);
    test::closeOpenDialogs();
    // The page is tested first because state refers into it and must not be touched once the page
    // is gone.
    EXPECT_TRUE(test::waitUntil([&] { return !page || (!state.loading() && !state.acting()); }));
    // Deleting null does nothing, so this also holds when the page has already gone. Otherwise the
    // page goes before the window that is its parent.
    delete page.data();
}

TEST_F(TestBackendInvoiceRegister, TheOwnerIssuesAnInvoiceFromScratchWithTheBuyerLookedUp)
{
    InvoiceRegisterScreen& screen = showRegister(*m_device);
    InvoiceEditorScreen* editor = newInvoice(screen);
    ASSERT_NE(editor, nullptr);
    typeInto(control<QLineEdit>(editor, "editor-buyerNip"), "6772354876");
    press(editor, "editor-lookup-nip");
    // The lookup answers later; until it ends the name and address may still be blank.
    ASSERT_TRUE(test::waitUntil([&] { return !editor->state().lookupRunning(); }));
    EXPECT_EQ(control<QLineEdit>(editor, "editor-buyerName")->text(), QStringLiteral("Bramy i Ogrodzenia Łukasz Żak"));
    EXPECT_EQ(control<QLineEdit>(editor, "editor-buyerAddress")->text(),
              QStringLiteral("ul. Zakopiańska 102, 30-418 Kraków"));
    typeInto(control<QLineEdit>(editor, "editor-line-0-name"), "Malowanie balustrady");
    typeInto(control<QLineEdit>(editor, "editor-line-0-price"), "250");
    ASSERT_TRUE(issueInEditor(editor));
    ASSERT_TRUE(test::waitUntil([&] { return !screen.state().loading() && screen.state().documents().size() == 1; }));
    const Invoice issued = screen.state().documents().first();
    EXPECT_EQ(issued.state, QStringLiteral("issued"));
    EXPECT_EQ(issued.buyer.at("nip"), "6772354876");
    // 250 net with the quantity and tax rate left as the editor set them gives 307,50 gross, a
    // factor of 1.23.
    EXPECT_EQ(issued.grossTotal(), 30750);
    // The register selects the document that was just issued.
    EXPECT_EQ(screen.state().selectedId(), issued.id);
    expectSidesAgree(screen.state());
}

TEST_F(TestBackendInvoiceRegister, TheRegistrysAnswersAreCheckedAgainstTheNumberAskedFor)
{
    InvoiceRegisterScreen& screen = showRegister(*m_device);
    InvoiceEditorScreen* editor = newInvoice(screen);
    ASSERT_NE(editor, nullptr);
    // Returns the error on screen, or an empty string when there is none. The label is read only
    // while visible, since a hidden one may still hold the text of an earlier lookup.
    const auto lookup = [&](const char* nip) {
        typeInto(control<QLineEdit>(editor, "editor-buyerNip"), QString::fromLatin1(nip));
        press(editor, "editor-lookup-nip");
        EXPECT_TRUE(test::waitUntil([&] { return !editor->state().lookupRunning(); }));
        return control<QLabel>(editor, "editor-error")->isVisible() ? control<QLabel>(editor, "editor-error")->text()
                                                                    : QString();
    };
    // Typed by hand so that the failed lookups have something they could wrongly overwrite.
    typeInto(control<QLineEdit>(editor, "editor-buyerName"), "Wpisane ręcznie");
    // Nine digits where a NIP has ten: the number looked up last in this test without its final
    // digit.
    EXPECT_EQ(lookup("526104172"), QStringLiteral("Wpisz poprawny NIP, aby pobrać dane firmy."));
    // The registry answers this number with the record of the company that took it over.
    EXPECT_EQ(lookup("7251801126"), QStringLiteral("Nie udało się pobrać danych firmy. Twoje wpisy pozostały "
                                                   "zachowane — możesz uzupełnić je ręcznie."));
    EXPECT_EQ(control<QLineEdit>(editor, "editor-buyerName")->text(), QStringLiteral("Wpisane ręcznie"));
    // The number asked for stays in the field and is not swapped for that of the other company.
    EXPECT_EQ(control<QLineEdit>(editor, "editor-buyerNip")->text(), QStringLiteral("7251801126"));
    // A lookup that succeeds also takes away the error left by the one before.
    EXPECT_EQ(lookup("5261041727"), QString());
    // Unlike a failed lookup, a good answer does replace the name typed by hand.
    EXPECT_EQ(control<QLineEdit>(editor, "editor-buyerName")->text(),
              QStringLiteral("Ferrum Konstrukcje Stalowe Sp. z o.o."));
    EXPECT_TRUE(serverRows().empty()) << "a lookup stores nothing";
}

TEST_F(TestBackendInvoiceRegister, TheOwnerIssuesAEuroInvoiceAtAFixtureNbpRate)
{
    const QDate today = Clock::nowLocal().toDateTime().date();
    // Dated from the same clock as the app, so the test does not depend on the day it runs.
    const QString quoted = formatDateIso(today.addDays(-1));
    // Queued before the editor asks. The rate service is a scripted server of its own, separate
    // from the backend.
    m_lookups.enqueue({200, R"({"table":"A","code":"EUR","rates":[{"no":"050/A/NBP/2026","effectiveDate":")"
                                + quoted.toLatin1() + R"(","mid":4.2512}]})"});
    InvoiceRegisterScreen& screen = showRegister(*m_device);
    InvoiceEditorScreen* editor = newInvoice(screen);
    ASSERT_NE(editor, nullptr);
    typeInto(control<QLineEdit>(editor, "editor-buyerName"), "Metallbau Schmidt GmbH");
    typeInto(control<QLineEdit>(editor, "editor-buyerAddress"), "Hauptstraße 5, 01067 Dresden");
    typeInto(control<QLineEdit>(editor, "editor-line-0-price"), "200");
    // The currency box is hidden until these options are opened.
    press(editor, "editor-more-options-toggle");
    auto* currency = control<QComboBox>(editor, "editor-currency");
    ASSERT_TRUE(currency->isVisible());
    currency->setCurrentIndex(currency->findText("EUR"));
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // to play the user.
    emit currency->activated(currency->currentIndex());
    test::processPendingEvents();
    press(editor, "editor-fetch-rate");
    ASSERT_TRUE(test::waitUntil([&] { return !editor->state().lookupRunning(); }));
    EXPECT_EQ(control<QLabel>(editor, "editor-rate")->text(),
              QStringLiteral("Kurs: 4.2512 PLN · 050/A/NBP/2026 · ") + quoted);
    // Exactly one request: the rate is fetched on the button, not a second time by the change of
    // currency.
    ASSERT_EQ(m_lookups.received().size(), 1);
    // Only the start of the path is pinned; what follows the currency code is left open.
    EXPECT_TRUE(m_lookups.received().first().target.startsWith("/api/exchangerates/rates/a/EUR/"));
    control<QCheckBox>(editor, "editor-fx-confirmed")->click();
    test::processPendingEvents();
    // 200 net at the same factor of 1.23 is 246, shown in the invoice's currency and not in zloty.
    EXPECT_EQ(control<QLabel>(editor, "editor-gross")->text(), QStringLiteral("Razem brutto: 246,00 EUR"));
    ASSERT_TRUE(issueInEditor(editor));

    ASSERT_TRUE(test::waitUntil([&] { return !screen.state().loading() && screen.state().documents().size() == 1; }));
    const Invoice issued = screen.state().documents().first();
    EXPECT_EQ(issued.state, QStringLiteral("issued"));
    EXPECT_EQ(issued.currency(), QStringLiteral("EUR"));
    // The rate is kept as a whole number of millionths: 4.2512 × 1 000 000 = 4251200.
    EXPECT_EQ(issued.fxRateMicros(), 4251200);
    EXPECT_EQ(issued.extras.at("fxTable"), "050/A/NBP/2026");
    EXPECT_EQ(screen.state().currency(), QStringLiteral("EUR"));
    expectSidesAgree(screen.state());
}

TEST_F(TestBackendInvoiceRegister, AnOfflineDraftReopensAfterARestartAndReachesTheServerOnline)
{
    // The device without a connection: the draft stays on it.
    AppStore& offline =
        keep(makeAppStore(m_folder.filePath(QStringLiteral("device.json")),
                          new BackendClient(BackendSettings{server().closedPortUrl(), server().apiKey()})));
    // The server can't be reached, so the company can only come from the device's own files.
    test::runTask(offline.loadLocalData());
    ASSERT_EQ(offline.data().companyId, m_companyId);
    QString draftId;
    {
        InvoiceRegisterScreen& screen = showRegister(offline);
        InvoiceEditorScreen* editor = newInvoice(screen);
        ASSERT_NE(editor, nullptr);
        typeInto(control<QLineEdit>(editor, "editor-buyerName"), "Jan Nowak");
        typeInto(control<QLineEdit>(editor, "editor-buyerAddress"), "ul. Krótka 1, 30-001 Kraków");
        typeInto(control<QLineEdit>(editor, "editor-line-0-price"), "80");
        // Taken before the save, because the editor is destroyed once it has saved.
        draftId = editor->state().document().id;
        QPointer<InvoiceEditorScreen> alive = editor;
        press(editor, "editor-save-draft");
        // The editor going away is the sign that the save went through.
        ASSERT_TRUE(test::waitUntil([&] { return !alive; }));
        ASSERT_TRUE(test::waitUntil([&] { return screen.state().documents().size() == 1; }));
        EXPECT_TRUE(screen.state().documents().first().pendingSync);
        // Work still under way is let finish before the register is released. The reference screen
        // is dead after the reset, which is why the block ends here.
        settle();
        m_screen.reset();
    }
    EXPECT_TRUE(serverRows().empty());

    // A restart: a new register over the same files, now with a connection.
    InvoiceRegisterScreen& screen = showRegister(*m_device);
    auto* table = control<QTableView>(&screen, "invoice-register-table");
    // The server holds no rows at this point, so this one can only come from the files on the
    // device.
    ASSERT_TRUE(test::waitUntil([&] { return table->model()->rowCount() == 1; }));
    EXPECT_EQ(table->model()->index(0, 1).data().toString(), QStringLiteral("Jan Nowak"));
    // The draft is selected in the table and finished from its "Więcej".
    screen.state().select(draftId);
    // The row's button is looked up right after the selection, so the table first gets its events
    // handled.
    test::processPendingEvents();
    auto* more = screen.findChild<QToolButton*>(QStringLiteral("invoice-actions-") + draftId);
    ASSERT_NE(more, nullptr);
    QAction* finish = more->menu()->findChild<QAction*>(QStringLiteral("invoice-action-edit"));
    ASSERT_NE(finish, nullptr);
    finish->trigger();
    auto* editor = test::waitForWindow<InvoiceEditorScreen>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->state().document().id, draftId);
    // The price typed as 80 comes back as 80,0: it was stored as a number and formatted anew.
    EXPECT_EQ(control<QLineEdit>(editor, "editor-line-0-price")->text(), QStringLiteral("80,0"));
    QPointer<InvoiceEditorScreen> alive = editor;
    // This save goes through the store that has a connection.
    press(editor, "editor-save-draft");
    ASSERT_TRUE(test::waitUntil([&] { return !alive; }));
    ASSERT_TRUE(test::waitUntil([&] { return serverRows().size() == 1 && !screen.state().loading(); }));
    EXPECT_EQ(text(serverRows()[0].at("state")), QStringLiteral("draft"));
    // The same id and a single row show that the draft was carried over and not stored as a second
    // document.
    EXPECT_EQ(text(serverRows()[0].at("id")), draftId);
    // A separate wait, because the row can be on the server before the device has cleared its
    // mark.
    ASSERT_TRUE(test::waitUntil(
        [&] { return !screen.state().documents().isEmpty() && !screen.state().documents().first().pendingSync; }));
    expectSidesAgree(screen.state());
}

} // namespace
} // namespace tinctoria
