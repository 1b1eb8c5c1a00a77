// Money on sales documents through the register's dialogs against the local backend: a proforma paid and then
// advanced, an overpayment refunded, a payment retried after its answer was lost, two orders on one invoice whose
// payment reaches both, and a monthly cycle that yields each draft once. Each test ends by comparing the register
// with the server's rows.

#include "support/InvoiceFixtures.h"
#include "support/RegisterBackendFixture.h"

#include "base/StartDetached.h"
#include "invoices/store/AdvanceDialogState.h"
#include "invoices/store/RecurringCycle.h"
#include "invoices/store/RecurringInvoicesState.h"
#include "invoices/ui/editor/InvoiceEditorScreen.h"
#include "register/ui/AdvanceDialog.h"
#include "register/ui/BundleDialog.h"
#include "register/ui/NewDocumentChooser.h"
#include "register/ui/PaymentDialog.h"
#include "register/ui/RecurringInvoicesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace tinctoria {
namespace {

using test::control;
using test::press;
using test::typeInto;

// Expected when the server has done the work but its answer never came. The dialog cannot know the
// outcome, so the text asks for a refresh and does not claim that the operation failed.
const QString offlineText = QStringLiteral("Brak połączenia. Szkice pozostają zapisane lokalnie. Odśwież dane po "
                                           "połączeniu z internetem, aby sprawdzić wynik operacji.");

// Amounts are whole hundredths of a złoty: 100000 in a payload is 1000.00 in an amount field. The
// helpers reload the register around each action, because a document's revision changes with every
// payment or issue and a command should start from the latest one.
class TestBackendRegisterDocuments : public test::RegisterBackendFixture {
protected:
    // An issued document of one gross line, made through the register's store.
    Invoice issued(InvoiceRegisterScreen& screen, const QString& kind, qint64 gross,
                   const QString& issueDate = QString())
    {
        Invoice draft = screen.state().newDraft(kind);
        json::MapBuilder overlay(5);
        overlay.add("buyer", test::partyMap("Ferrum Konstrukcje Stalowe Sp. z o.o.",
                                            "ul. Przemysłowa 14, 02-232 Warszawa", "5261041727"));
        // The line is priced gross with a quantity of one, so the document's gross total is
        // exactly the amount passed in and no rounding of the 23% tax can shift it.
        overlay.add("lines", invoiceLinesToJson({test::invoiceLine(QStringLiteral("Malowanie proszkowe"), 1000, gross,
                                                                   QStringLiteral("23"), QStringLiteral("gross"))}));
        // Without a date the draft keeps the dates it was made with. With one, issue, sale and due
        // date all take it, which the recurring test uses to place its source in the past.
        if (!issueDate.isEmpty()) {
            overlay.add("issueDate", json::value(issueDate));
            overlay.add("saleDate", json::value(issueDate));
            overlay.add("dueDate", json::value(issueDate));
        }
        const Invoice document =
            test::runTask(screen.state().invoiceStore()->saveOrIssue(draft.copyWith(overlay.take()), true));
        // The reload puts the new document on the register's list, where held() and command() look
        // for it.
        test::runTask(screen.state().reload());
        return document;
    }

    // The document as the register holds it now.
    static Invoice held(InvoiceRegisterScreen& screen, const QString& id)
    {
        for (const Invoice& document : screen.state().documents()) {
            if (document.id == id)
                return document;
        }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded and an empty invoice returned. The test goes on, and later checks on that
        // invoice may fail as well.
        ADD_FAILURE() << "no document " << id.toStdString();
        return {};
    }

    // Runs the document action on the document as the server holds it now and gives the dialog it opens.
    template<typename Dialog>
    Dialog* command(InvoiceRegisterScreen& screen, const char* key, const QString& id)
    {
        // The order matters: earlier work finishes, the reload fetches the current revision, and
        // only then is the document looked up. The command runs detached because it does not end
        // while its dialog waits for the user.
        settle();
        test::runTask(screen.state().reload());
        startDetached(screen.state().runCommand(QString::fromLatin1(key), held(screen, id)), &screen);
        return test::waitForWindow<Dialog>();
    }

    // Presses the dialog's button and waits until it closed or its work ended with a message; the message.
    static QString pressAndWait(QDialog* dialog, const char* button, const char* error)
    {
        // The button counts as the sign of work in progress: the wait ends when it is enabled
        // again or when the dialog is hidden or deleted. An empty result therefore means that the
        // dialog closed, and a text means that it stayed open with that message. The pointer is
        // tested first because a successful action may delete the dialog.
        QPointer<QDialog> alive = dialog;
        press(dialog, button);
        test::waitUntil(
            [&] { return !alive || !alive->isVisible() || control<QPushButton>(alive, button)->isEnabled(); },
            std::chrono::seconds(30));
        return alive && alive->isVisible() ? control<QLabel>(alive, error)->text() : QString();
    }

    Json serverPayload(const QString& id) const
    {
        // The payload is fetched as text and parsed here. A missing row gives a null value, on
        // which at() throws, so a test that may meet a missing document checks is_object() first.
        const Json rows = server().sql(
            QStringLiteral("select payload::text as payload from sales_invoices where id = $1::uuid"), {utf8(id)});
        return rows.empty() ? Json() : Json::parse(rows[0].at("payload").get<std::string>());
    }

    // Both sides hold the same documents with the same numbers, states and payments.
    void expectSidesAgree(InvoiceRegisterScreen& screen)
    {
        settle();
        ASSERT_TRUE(test::waitUntil([&] { return !screen.state().loading(); }));
        test::runTask(screen.state().reload());
        const Json rows = server().sql(QStringLiteral("select payload::text as payload from sales_invoices where "
                                                      "company_id = $1::uuid"),
                                       {utf8(m_companyId)});
        // With equal counts, finding each server row in the register is enough to show that
        // neither side has a document the other lacks. A difference ends this helper but not the
        // calling test.
        ASSERT_EQ(qsizetype(rows.size()), screen.state().documents().size());
        for (const Json& row : rows) {
            const Invoice remote = Invoice::fromJson(Json::parse(row.at("payload").get<std::string>()));
            const Invoice local = held(screen, remote.id);
            EXPECT_EQ(local.number, remote.number);
            EXPECT_EQ(local.state, remote.state);
            EXPECT_EQ(local.payments, remote.payments) << remote.id.toStdString();
            // An equal revision shows that the register holds the server's latest version, and not
            // an older one that happens to match in the other fields.
            EXPECT_EQ(local.revision, remote.revision);
        }
    }

    // The order goes straight into the table, past the device, so the device has to sync before
    // its dialogs can offer it. The amount is passed as text and cast to numeric, which avoids
    // floating point.
    QString insertOrder(const QString& customer, const char* number, const char* gross)
    {
        const QString id = newId();
        server().sql(QStringLiteral("insert into orders (id, company_id, order_number, customer_id, revenue_gross) "
                                    "values ($1::uuid, $2::uuid, $3, $4::uuid, $5::numeric)"),
                     {utf8(id), utf8(m_companyId), number, utf8(customer), gross});
        return id;
    }
};

TEST_F(TestBackendRegisterDocuments, AProformaIsPaidThenAdvancedAndItsReceiptsMoveToTheAdvance)
{
    InvoiceRegisterScreen& screen = showRegister(*m_device);
    const Invoice proforma = issued(screen, QStringLiteral("proforma"), 100000);
    ASSERT_FALSE(proforma.number.isEmpty());

    // No money has been received yet, so the advance command opens the payment dialog instead,
    // with a hint to record the payment first. The same command opens the advance dialog further
    // down, once there is a payment to assign.
    auto* payment = command<PaymentDialog>(screen, "advance", proforma.id);
    ASSERT_NE(payment, nullptr);
    EXPECT_EQ(test::snackText(screen), QStringLiteral("Najpierw dodaj otrzymaną wpłatę na proformie. Następnie wybierz "
                                                      "„Wystaw zaliczkową”."));
    // The field proposes the whole outstanding amount, 1000.00. The test replaces it with 600 so
    // that the proforma is paid only in part.
    EXPECT_EQ(control<QLineEdit>(payment, "payment-amount")->text(), QStringLiteral("1000.00"));
    typeInto(control<QLineEdit>(payment, "payment-amount"), QStringLiteral("600"));
    EXPECT_EQ(pressAndWait(payment, "payment-save", "payment-error"), QString());
    const Json paid = serverPayload(proforma.id).at("payments");
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].at("amount"), 60000);
    settle();

    auto* advance = command<AdvanceDialog>(screen, "advance", proforma.id);
    ASSERT_NE(advance, nullptr);
    EXPECT_EQ(control<QLabel>(advance, "advance-available")->text(),
              QStringLiteral("Wpłaty do przypisania: 600,00 zł"));
    EXPECT_EQ(control<QLineEdit>(advance, "advance-amount")->text(), QStringLiteral("600.00"));
    // Switching to percent does not convert the 600.00 already in the field; it proposes 30. That
    // is 30% of the proforma's 1000,00 zł, so the advance comes to 300,00 zł and uses half of the
    // money received.
    control<QRadioButton>(advance, "advance-mode-percent")->click();
    EXPECT_EQ(control<QLineEdit>(advance, "advance-amount")->text(), QStringLiteral("30"));
    EXPECT_FALSE(control<QPushButton>(advance, "advance-issue")->isEnabled()) << "waits for the tick";
    control<QCheckBox>(advance, "advance-confirmed")->click();
    EXPECT_EQ(pressAndWait(advance, "advance-issue", "advance-error"), QString());

    settle();
    test::runTask(screen.state().reload());
    // The dialog does not hand back the new document, so it is found by its kind. The proforma is
    // the only other document here, so there is just one match.
    const auto found = std::find_if(screen.state().documents().cbegin(), screen.state().documents().cend(),
                                    [](const Invoice& document) { return document.kind == u"advance"; });
    ASSERT_NE(found, screen.state().documents().cend());
    const Invoice issuedAdvance = *found;
    EXPECT_EQ(issuedAdvance.state, QStringLiteral("issued"));
    EXPECT_TRUE(issuedAdvance.number.startsWith(QStringLiteral("ZAL/")));
    EXPECT_EQ(issuedAdvance.grossTotal(), 30000);
    const Json moved = serverPayload(issuedAdvance.id).at("payments");
    ASSERT_EQ(moved.size(), 1u);
    // The moved payment's id is built from the advance's id and the original payment's id, which
    // ties the amount on the advance to the receipt it came from.
    EXPECT_EQ(moved[0].at("id").get<std::string>(),
              "advance-" + utf8(issuedAdvance.id) + "-" + paid[0].at("id").get<std::string>());
    EXPECT_EQ(moved[0].at("amount"), 30000);
    const Invoice afterwards = held(screen, proforma.id);
    // Of the 600,00 zł received, 300,00 zł went to the advance, which leaves 300,00 zł for a
    // further one. The proforma's settled amount must come to 300,00 zł as well, so the moved part
    // is not counted twice.
    EXPECT_EQ(advanceFigures(afterwards, screen.state().documents()).available, 30000);
    EXPECT_EQ(screen.state().proformaSettledAmount(afterwards), 30000);
    expectSidesAgree(screen);
}

TEST_F(TestBackendRegisterDocuments, AnOverpaymentIsRefundedUpToWhatWasPaidTooMuch)
{
    InvoiceRegisterScreen& screen = showRegister(*m_device);
    const Invoice invoice = issued(screen, QStringLiteral("invoice"), 50000);
    auto* payment = command<PaymentDialog>(screen, "pay", invoice.id);
    ASSERT_NE(payment, nullptr);
    EXPECT_EQ(control<QLabel>(payment, "payment-limit")->text(), QStringLiteral("Pozostało: 500,00 zł"));
    // The payment dialog accepts more than the remaining 500,00 zł. The surplus of 120,00 zł is
    // what the next step refunds.
    typeInto(control<QLineEdit>(payment, "payment-amount"), QStringLiteral("620"));
    EXPECT_EQ(pressAndWait(payment, "payment-save", "payment-error"), QString());
    settle();

    // The command is the same as before, but the document is now overpaid, so the dialog opens as
    // a refund and proposes 62000 − 50000 = 12000, shown as 120.00.
    auto* refund = command<PaymentDialog>(screen, "pay", invoice.id);
    ASSERT_NE(refund, nullptr);
    EXPECT_EQ(control<QLabel>(refund, "dialog-title")->text(), QStringLiteral("Zarejestruj zwrot"));
    EXPECT_EQ(control<QLineEdit>(refund, "payment-amount")->text(), QStringLiteral("120.00"));
    // One hundredth above the surplus is enough to be refused. The dialog stays open after the
    // message, so the same pointer is used for the corrected amount. The decimal comma is accepted
    // although the field itself shows a point.
    typeInto(control<QLineEdit>(refund, "payment-amount"), QStringLiteral("120,01"));
    EXPECT_EQ(pressAndWait(refund, "payment-save", "payment-error"),
              QStringLiteral("Podaj poprawną kwotę. Zwrot nie może przekraczać salda do zwrotu."));
    typeInto(control<QLineEdit>(refund, "payment-amount"), QStringLiteral("120"));
    EXPECT_EQ(pressAndWait(refund, "payment-save", "payment-error"), QString());
    const Json payments = serverPayload(invoice.id).at("payments");
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[0].at("amount"), 62000);
    // A refund is stored as a payment with a negative amount, so the sum of the payments is again
    // the invoice total: 62000 − 12000 = 50000.
    EXPECT_EQ(payments[1].at("amount"), -12000);
    expectSidesAgree(screen);
}

TEST_F(TestBackendRegisterDocuments, APaymentRetriedAfterItsAnswerWasLostIsAppliedOnce)
{
    InvoiceRegisterScreen& screen = showRegister(*m_device);
    const Invoice invoice = issued(screen, QStringLiteral("invoice"), 50000);
    auto* payment = command<PaymentDialog>(screen, "pay", invoice.id);
    ASSERT_NE(payment, nullptr);
    // The drop is armed after the dialog has opened and for a single call to this path, so it hits
    // the save and not the loading before it. The server commits the payment and only the answer
    // is lost.
    server().dropNextAfterCommit(1, QStringLiteral("/rest/v1/rpc/invoice_action"));
    EXPECT_EQ(pressAndWait(payment, "payment-save", "payment-error"), offlineText);
    // The same dialog sends the same operation again until one answer arrives; the server applies it once.
    QString message = pressAndWait(payment, "payment-save", "payment-error");
    // Two outcomes are accepted. Either the second press closes the dialog at once, or it reports
    // that the earlier save was recovered, and then one more press must close it. The counts below
    // must be the same on both ways.
    if (!message.isEmpty()) {
        EXPECT_EQ(message, QStringLiteral("Odzyskano poprzedni zapis. Odśwież dokument przed kolejną zmianą."));
        EXPECT_EQ(pressAndWait(payment, "payment-save", "payment-error"), QString());
    }
    // The amount was never typed, so the single payment is the proposed full 50000. A second
    // application would show as another entry here.
    const Json payments = serverPayload(invoice.id).at("payments");
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].at("amount"), 50000);
    // The history is counted apart from the payload, because a retry could leave the payments
    // right and still write a second event.
    const Json events = server().sql(QStringLiteral("select count(*)::int as n from invoice_events where invoice_id = "
                                                    "$1::uuid and event = 'payment'"),
                                     {utf8(invoice.id)});
    EXPECT_EQ(events[0].at("n"), 1);
    expectSidesAgree(screen);
}

TEST_F(TestBackendRegisterDocuments, TwoOrdersShareOneInvoiceAndItsPaymentReachesBoth)
{
    const QString customer = newId();
    server().sql(QStringLiteral("insert into customers (id, company_id, name, tax_id, address) values ($1::uuid, "
                                "$2::uuid, 'Ferrum Konstrukcje Stalowe Sp. z o.o.', '5261041727', "
                                "'ul. Przemysłowa 14, 02-232 Warszawa')"),
                 {utf8(customer), utf8(m_companyId)});
    const QString first = insertOrder(customer, "ZL/2026/0101", "100");
    const QString second = insertOrder(customer, "ZL/2026/0102", "50");
    // The customer and the orders exist only on the server so far. The sync must come after the
    // inserts and before the register is used, or the bundle dialog would have no orders to offer.
    syncOnce(*m_device);
    InvoiceRegisterScreen& screen = showRegister(*m_device);

    // The test presses a button of the desk layout, so it stops here if the screen came up narrow.
    ASSERT_TRUE(screen.isWide());
    ASSERT_TRUE(test::waitUntil([&] { return control<QPushButton>(&screen, "invoice-desk-new")->isEnabled(); }));
    press(&screen, "invoice-desk-new");
    auto* chooser = test::waitForWindow<NewDocumentChooser>();
    ASSERT_NE(chooser, nullptr);
    press(chooser, "new-document-bundle");
    auto* bundle = test::waitForWindow<BundleDialog>();
    ASSERT_NE(bundle, nullptr);
    auto* customers = control<QComboBox>(bundle, "bundle-customer");
    customers->setCurrentIndex(customers->findData(customer));
    // Selecting by code does not emit activated(), so it is emitted by hand. The events are then
    // processed so that this customer's order boxes are in place before they are looked up by
    // order id.
    emit customers->activated(customers->currentIndex());
    test::processPendingEvents();
    control<QCheckBox>(bundle, QStringLiteral("bundle-order-%1").arg(first).toLatin1().constData())->click();
    EXPECT_FALSE(control<QPushButton>(bundle, "bundle-prepare")->isEnabled()) << "one order is no bundle";
    control<QCheckBox>(bundle, QStringLiteral("bundle-order-%1").arg(second).toLatin1().constData())->click();
    press(bundle, "bundle-prepare");
    auto* editor = test::waitForWindow<InvoiceEditorScreen>();
    ASSERT_NE(editor, nullptr);
    // One line per order, named after it, in the order the store lists the orders.
    QStringList names{control<QLineEdit>(editor, "editor-line-0-name")->text(),
                      control<QLineEdit>(editor, "editor-line-1-name")->text()};
    // Sorting makes the check independent of the order in which the lines were added, and the two
    // numbers differ in their last digit, so each name has a fixed place afterwards.
    names.sort();
    EXPECT_TRUE(names.at(0).startsWith(QStringLiteral("ZL/2026/0101 — "))) << names.at(0).toStdString();
    EXPECT_TRUE(names.at(1).startsWith(QStringLiteral("ZL/2026/0102 — "))) << names.at(1).toStdString();
    ASSERT_TRUE(issueInEditor(editor));
    settle();
    test::runTask(screen.state().reload());
    ASSERT_EQ(screen.state().documents().size(), 1);
    const Invoice invoice = screen.state().documents().first();
    // Orders of 100 and 50 złoty give one invoice of 150,00 zł, and both stay linked to it through
    // the extras, which the payment below needs in order to reach them.
    EXPECT_EQ(invoice.grossTotal(), 15000);
    EXPECT_EQ(invoice.extras.at("orders").size(), 2u);

    auto* payment = command<PaymentDialog>(screen, "pay", invoice.id);
    ASSERT_NE(payment, nullptr);
    typeInto(control<QLineEdit>(payment, "payment-amount"), QStringLiteral("100,00"));
    EXPECT_EQ(pressAndWait(payment, "payment-save", "payment-error"), QString());
    // The amount is read as text, so the comparison is on the exact decimals the server stored and
    // not on a rounded floating-point value.
    const auto paidOn = [&](const QString& order) {
        return text(server()
                        .sql(QStringLiteral("select amount_paid::text as paid from orders where id = $1::uuid"),
                             {utf8(order)})[0]
                        .at("paid"));
    };
    // The payment of 100,00 zł is shared in proportion to the orders' values: 100 × 100/150 =
    // 66.67 and 100 × 50/150 = 33.33. Rounded to two places, the parts still add up to 100.00.
    EXPECT_EQ(paidOn(first), QStringLiteral("66.67"));
    EXPECT_EQ(paidOn(second), QStringLiteral("33.33"));
    expectSidesAgree(screen);
    // The device learns of the new amounts through a later pull, so this waits for it. The order
    // is tested for null before its amount is read.
    ASSERT_TRUE(
        test::waitUntil([&] { return m_device->orderById(first) && m_device->orderById(first)->amountPaid > 0; }));
    EXPECT_DOUBLE_EQ(m_device->orderById(first)->amountPaid, 66.67) << "the device pulled the orders again";
}

TEST_F(TestBackendRegisterDocuments, AMonthlyCycleYieldsEachDraftOnce)
{
    InvoiceRegisterScreen& screen = showRegister(*m_device);
    // The last day of January is chosen on purpose, because the months that follow are shorter or
    // of equal length, so the cycle has to fit day 31 into each of them.
    const Invoice source = issued(screen, QStringLiteral("invoice"), 24600, QStringLiteral("2025-01-31"));
    chooseMenuEntry(screen, "invoice-tool-recurring");
    auto* dialog = test::waitForWindow<RecurringInvoicesDialog>();
    ASSERT_NE(dialog, nullptr);
    test::processPendingEvents();
    press(dialog, QStringLiteral("recurring-add-%1").arg(source.id).toLatin1().constData());
    test::processPendingEvents();
    // A month after 31 January has no day 31, so the next date falls on the last day of February
    // 2025, the 28th.
    EXPECT_EQ(control<QLabel>(dialog, "recurring-title-0")->text(),
              source.number + QStringLiteral(" · kolejna: 2025-02-28"));
    QPointer<RecurringInvoicesDialog> alive = dialog;
    press(dialog, "recurring-save");
    // This waits until the dialog is deleted and not just hidden, because the same window type is
    // awaited again below and the old one must not be found in its place.
    ASSERT_TRUE(test::waitUntil([&] { return !alive; }));
    ASSERT_EQ(serverSettings().at("recurringInvoices").size(), 1u);
    settle();

    chooseMenuEntry(screen, "office-recurring");
    dialog = test::waitForWindow<RecurringInvoicesDialog>();
    ASSERT_NE(dialog, nullptr);
    test::processPendingEvents();
    // The second date is 31 March and not 28 March: the day comes from the source document's 31st,
    // so the short February does not pull the later dates forward.
    const QStringList days{QStringLiteral("2025-02-28"), QStringLiteral("2025-03-31")};
    for (const QString& day : days) {
        // There is one cycle, so its row stays at 0. Each press prepares one draft and moves the
        // cycle on, which is why the same button gives a different day the second time.
        press(dialog, "recurring-prepare-0");
        ASSERT_TRUE(test::waitUntil([&] { return !dialog->state().busy(); }, std::chrono::seconds(30)));
        EXPECT_EQ(test::snackText(screen), QStringLiteral("Szkic gotowy na liście faktur. Sprawdź dane przed "
                                                          "wystawieniem."));
        // The draft's id follows from the company, the source and the day, so the test can work it
        // out without searching. The same three values always lead to the same document.
        const Json draft = serverPayload(recurringDraftId(m_companyId, source.id, day));
        ASSERT_TRUE(draft.is_object()) << day.toStdString();
        EXPECT_EQ(draft.at("state"), "draft");
        EXPECT_EQ(draft.at("issueDate"), utf8(day));
        EXPECT_EQ(draft.at("extras").at("recurringSource"), utf8(source.id));
        // The dialog gets to process its pending events before the next turn of the loop looks up
        // the button in its row again.
        test::processPendingEvents();
    }
    const Json cycle = serverSettings().at("recurringInvoices")[0];
    // After 28 February and 31 March the next date is the last day of April, the 30th, and the
    // sequence has reached 3.
    EXPECT_EQ(cycle.at("next"), "2025-04-30");
    EXPECT_EQ(cycle.at("sequence"), 3);
    // The source invoice is issued and so is not counted. Two drafts for two presses means that no
    // day was skipped or prepared twice.
    const Json drafts = server().sql(QStringLiteral("select count(*)::int as n from sales_invoices where company_id = "
                                                    "$1::uuid and state = 'draft'"),
                                     {utf8(m_companyId)});
    EXPECT_EQ(drafts[0].at("n"), 2) << "each day's draft once";
    // The dialog is closed first, so that both sides are compared with no window of the register
    // left open.
    dialog->reject();
    expectSidesAgree(screen);
}

} // namespace
} // namespace tinctoria
