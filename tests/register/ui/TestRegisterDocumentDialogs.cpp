// The register's document dialogs offscreen, each over its state: the advance dialog's modes and tick, the payment
// dialog's texts, the bundle dialog's choice, the recurring dialog's rows, and the desk's actions menu.

#include "support/RegisterScreenFixture.h"
#include "support/TestSupport.h"
#include "support/WidgetDriving.h"

#include "base/StartDetached.h"
#include "invoices/store/AdvanceDialogState.h"
#include "invoices/store/InvoiceBundle.h"
#include "invoices/store/InvoiceRegisterStateBase.h"
#include "invoices/store/PaymentDialogState.h"
#include "invoices/store/RecurringCycle.h"
#include "invoices/store/RecurringInvoicesState.h"
#include "register/ui/AdvanceDialog.h"
#include "register/ui/BundleDialog.h"
#include "register/ui/InvoiceRegisterScreen.h"
#include "register/ui/PaymentDialog.h"
#include "register/ui/PaymentReminderDialog.h"
#include "register/ui/RecurringInvoicesDialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace tinctoria {
namespace {

using test::control;
using test::invoiceLine;
using test::paymentEntry;
using test::press;
using test::typeInto;

// Drives the invoice dialogs and the register screen by finding widgets through their object
// names, acting on them, then comparing texts, enabled states and the state objects behind them.
// The dialog tests build a state or choice by hand and put the dialog straight over it. The screen
// tests first keep invoices on the device, then show the register with a set of services, where
// outputs such as saving a file or opening a link can be replaced by recording lambdas. Work that
// finishes later is awaited by processing pending events or waiting for a window or condition
// before the next check.
class TestRegisterDocumentDialogs : public test::RegisterScreenFixture {
protected:
    // An issued proforma with money already received. Amounts are in hundredths and quantity in
    // thousandths: 1000 is one unit, 100000 is 1000,00 zł gross, and the payment of 60000 is
    // 600,00 zł. The tests count on the 400,00 zł left between the two, so changing either number
    // changes their expected texts.
    static Invoice proforma()
    {
        Invoice document = companyDraft(QStringLiteral("1e2f3a4b-5c6d-4e7f-8a9b-0c1d2e3f4a5b"));
        document.kind = QStringLiteral("proforma");
        document.state = QStringLiteral("issued");
        document.number = QStringLiteral("PF/0001/2026");
        document.lines = {
            invoiceLine(QStringLiteral("Malowanie"), 1000, 100000, QStringLiteral("23"), QStringLiteral("gross"))};
        document.payments = Json::array({paymentEntry(QStringLiteral("p-1"), 60000)});
        return document;
    }
};

// Walks the dialog through amount mode, percent mode and back, because each switch must replace
// the value in the one shared amount field and withdraw the confirmation.
TEST_F(TestRegisterDocumentDialogs, TheAdvanceModesResetTheAmountAndTheTick)
{
    const Invoice source = proforma();
    AdvanceDialogState state(source, QStringLiteral("draft-1"), {source}, m_invoices);
    AdvanceDialog dialog(state);
    dialog.show();
    EXPECT_EQ(control<QLabel>(&dialog, "advance-proforma")->text(),
              QStringLiteral("PF/0001/2026 · Ferrum Konstrukcje Stalowe Sp. z o.o."));
    EXPECT_EQ(control<QLabel>(&dialog, "advance-value")->text(), QStringLiteral("Wartość: 1000,00 zł"));
    auto* amount = control<QLineEdit>(&dialog, "advance-amount");
    auto* issue = control<QPushButton>(&dialog, "advance-issue");
    auto* tick = control<QCheckBox>(&dialog, "advance-confirmed");
    // The field starts from the 600,00 zł paid on the proforma, not from its 1000,00 zł value. It
    // uses a dot and no currency, unlike the label above.
    EXPECT_EQ(amount->text(), QStringLiteral("600.00"));
    EXPECT_EQ(amount->accessibleName(), QStringLiteral("Zaliczka brutto PLN"));
    // Issuing is gated by the confirmation tick alone here: the amount is already filled in, yet
    // the button stays off until the tick is set.
    EXPECT_FALSE(issue->isEnabled());
    tick->click();
    EXPECT_TRUE(issue->isEnabled());
    control<QRadioButton>(&dialog, "advance-mode-percent")->click();
    // Percent mode brings its own starting value. It does not convert the previous amount, since
    // 600 of 1000 would give 60.
    EXPECT_EQ(amount->text(), QStringLiteral("30"));
    EXPECT_FALSE(tick->isChecked());
    EXPECT_FALSE(issue->isEnabled());
    EXPECT_EQ(amount->accessibleName(), QStringLiteral("Procent wartości transakcji"));
    tick->click();
    // The tick is set first so that the edit has something to clear. The value is typed with a
    // decimal comma and lies just above the 100 percent limit.
    typeInto(amount, QStringLiteral("100,5"));
    EXPECT_FALSE(tick->isChecked()) << "an edit asks for the tick again";
    tick->click();
    // The button does not judge the value, so an out-of-range percent can be pressed once ticked.
    // The range is checked on the press, and the refusal appears in the dialog's error label.
    press(&dialog, "advance-issue");
    EXPECT_EQ(control<QLabel>(&dialog, "advance-error")->text(),
              QStringLiteral("Podaj poprawną kwotę lub procent od 0 do 100."));
    control<QRadioButton>(&dialog, "advance-mode-amount")->click();
    // Going back restores the starting amount, so the rejected 100,5 does not leak into the other
    // mode.
    EXPECT_EQ(amount->text(), QStringLiteral("600.00"));
}

TEST_F(TestRegisterDocumentDialogs, ThePaymentDialogSaysWhatItRecords)
{
    Invoice cashOnDelivery = companyDraft();
    cashOnDelivery.state = QStringLiteral("issued");
    cashOnDelivery.method = QStringLiteral("Pobranie");
    // With an order id set, the dialog carries the order note, and the cash-on-delivery method
    // above brings the warning. Both are looked up below as present or absent widgets.
    cashOnDelivery.orderId = test::invoiceOrder;
    {
        // The second argument chooses between recording a payment (false) and a refund (true). The
        // date is passed in, so the date button's text does not depend on the day the test runs.
        PaymentDialogState state(cashOnDelivery, false, {cashOnDelivery}, m_invoices, {}, QDate(2026, 3, 15));
        PaymentDialog dialog(state);
        dialog.show();
        EXPECT_EQ(control<QLabel>(&dialog, "dialog-title")->text(), QStringLiteral("Zarejestruj wpłatę"));
        EXPECT_EQ(control<QLabel>(&dialog, "payment-limit")->text(), QStringLiteral("Pozostało: 123,00 zł"));
        EXPECT_NE(control<QLabel>(&dialog, "payment-cod-warning"), nullptr);
        EXPECT_NE(control<QLabel>(&dialog, "payment-order-note"), nullptr);
        EXPECT_EQ(control<QPushButton>(&dialog, "payment-date")->text(), QStringLiteral("15.03.2026"));
        EXPECT_EQ(control<QPushButton>(&dialog, "payment-save")->text(), QStringLiteral("Zapisz wpłatę"));
    }
    const Invoice open = proforma();
    // In refund mode the limit is the 600,00 zł received and not assigned, rather than the 400,00
    // zł still to pay.
    PaymentDialogState refund(open, true, {open}, m_invoices, {}, QDate(2026, 3, 15));
    PaymentDialog dialog(refund);
    dialog.show();
    EXPECT_EQ(control<QLabel>(&dialog, "dialog-title")->text(), QStringLiteral("Zarejestruj zwrot"));
    EXPECT_EQ(control<QLabel>(&dialog, "payment-limit")->text(),
              QStringLiteral("Nieprzypisana wpłata do zwrotu: 600,00 zł"));
    EXPECT_EQ(control<QLabel>(&dialog, "payment-cod-warning"), nullptr);
    EXPECT_EQ(control<QPushButton>(&dialog, "payment-save")->text(), QStringLiteral("Zapisz zwrot"));
}

TEST_F(TestRegisterDocumentDialogs, TheBundleDialogTicksOrdersOfOneCustomer)
{
    Order first = test::invoiceableGate();
    // The copies differ from the first order only in what matters here: the second keeps the
    // customer and gets its own id, while the foreign one also moves to another customer. Ids must
    // be distinct because the row checkboxes are named after them.
    Order second = first;
    second.id = QStringLiteral("second");
    second.number = QStringLiteral("ZL/2026/0044");
    Order foreign = first;
    foreign.id = QStringLiteral("foreign");
    foreign.customerId = QStringLiteral("another");
    BundleChoice choice({first, second, foreign});
    Customer another;
    another.id = QStringLiteral("another");
    another.name = QStringLiteral("Bramy i Ogrodzenia Łukasz Żak");
    Customer empty;
    empty.id = QStringLiteral("empty");
    empty.name = QStringLiteral("Klient bez zleceń");
    BundleDialog dialog(choice, {test::invoiceBuyer(), another, empty});
    dialog.show();
    auto* customers = control<QComboBox>(&dialog, "bundle-customer");
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal
    // is sent by hand after the index is set. Events are then processed so that the order rows
    // match the new customer before any lookup.
    const auto chooseCustomer = [&](const QString& id) {
        customers->setCurrentIndex(customers->findData(id));
        emit customers->activated(customers->currentIndex());
        test::processPendingEvents();
    };
    chooseCustomer(test::invoiceCustomer);
    auto* prepare = control<QPushButton>(&dialog, "bundle-prepare");
    auto* row = control<QCheckBox>(&dialog, ("bundle-order-" + test::invoiceOrder.toStdString()).c_str());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(), QStringLiteral("ZL/2026/0042\nBrama przesuwna · 691,88 zł brutto"));
    // Orders of other customers get no row at all, so the lookup gives null rather than a hidden
    // checkbox.
    EXPECT_EQ(control<QCheckBox>(&dialog, "bundle-order-foreign"), nullptr);
    row->click();
    // One order does not make a bundle: prepare stays off after the first tick and comes on with
    // the second.
    EXPECT_FALSE(prepare->isEnabled());
    control<QCheckBox>(&dialog, "bundle-order-second")->click();
    EXPECT_TRUE(prepare->isEnabled());
    chooseCustomer(QStringLiteral("another"));
    // Changing the customer drops the two ticks already made, which keeps orders of different
    // customers from meeting in one bundle.
    EXPECT_EQ(choice.tickedCount(), 0);
    EXPECT_FALSE(prepare->isEnabled());
    // This customer still has the foreign order, so the empty notice stays hidden. The notice
    // always exists and is only shown or hidden, which is why isHidden is checked rather than
    // null.
    EXPECT_TRUE(control<QLabel>(&dialog, "bundle-empty")->isHidden());
    chooseCustomer(QStringLiteral("empty"));
    EXPECT_FALSE(control<QLabel>(&dialog, "bundle-empty")->isHidden());
}

TEST_F(TestRegisterDocumentDialogs, ThePausedCycleCannotPrepareAndNoCandidateIsSaid)
{
    InvoiceRegisterStateBase holder(*m_store, m_invoices.get());
    Invoice source = companyDraft();
    source.state = QStringLiteral("issued");
    source.number = QStringLiteral("FV/0007/2026");
    Json cycle = newRecurringCycle(source, test::invoiceCompany);
    // The cycle is paused before the settings reach the holder, so the dialog opens with preparing
    // already blocked.
    cycle["paused"] = true;
    Json settings = test::invoiceSettings();
    settings["recurringInvoices"] = Json::array({cycle});
    holder.setHeldSettings(settings);
    RecurringInvoicesContext context;
    context.companyId = test::invoiceCompany;
    context.documents = {source};
    RecurringInvoicesDialog dialog(holder, context);
    dialog.show();
    test::processPendingEvents();
    EXPECT_EQ(control<QLabel>(&dialog, "recurring-title-0")->text(),
              QStringLiteral("FV/0007/2026 · kolejna: 2026-04-15"));
    EXPECT_FALSE(control<QPushButton>(&dialog, "recurring-prepare-0")->isEnabled());
    control<QCheckBox>(&dialog, "recurring-paused-0")->click();
    test::processPendingEvents();
    // The button is looked up again after the click instead of being held from before, so the
    // check also stands if the rows are rebuilt. Clearing the pause is enough to allow preparing.
    EXPECT_TRUE(control<QPushButton>(&dialog, "recurring-prepare-0")->isEnabled());
    auto* months = control<QComboBox>(&dialog, "recurring-months-0");
    // Index 2 is the twelve-month choice. As with the customer list, activated has to be emitted
    // by hand, and the result is read from the dialog's state rather than from the combo.
    months->setCurrentIndex(2);
    emit months->activated(2);
    EXPECT_EQ(dialog.state().cycles().first().at("months"), 12);
    EXPECT_EQ(control<QLabel>(&dialog, "recurring-no-candidates"), nullptr);

    // The same holder is used again, and only the context changes: it has no documents, so there
    // is nothing that could be repeated and the hint appears.
    RecurringInvoicesContext none;
    none.companyId = test::invoiceCompany;
    RecurringInvoicesDialog empty(holder, none);
    empty.show();
    test::processPendingEvents();
    EXPECT_EQ(control<QLabel>(&empty, "recurring-no-candidates")->text(),
              QStringLiteral("Najpierw wystaw zwykłą fakturę bez zlecenia, którą chcesz powtarzać."));
}

TEST_F(TestRegisterDocumentDialogs, TheDesksActionsMenuOffersTheMoneyOfTheSelectedDocument)
{
    const Invoice open = proforma();
    Invoice draft = companyDraft();
    draft.kind = QStringLiteral("proforma");
    keepOnDevice({open, draft});
    InvoiceRegisterScreen& screen = showRegister(services());
    screen.resize(1280, 800);
    // Both documents are proformas, so the screen is moved to their workspace before either is
    // selected.
    screen.state().selectWorkspace(QStringLiteral("Proformy"));
    test::processPendingEvents();
    // Selects a document and returns the object names of its menu actions in menu order. A missing
    // or hidden button gives an empty list, so the comparison fails readably instead of following
    // a null pointer. QStringList equality also makes the order of actions part of the check.
    const auto offered = [&](const Invoice& document) {
        screen.state().select(document.id);
        test::processPendingEvents();
        auto* more = screen.findChild<QToolButton*>(QStringLiteral("invoice-actions-") + document.id);
        QStringList names;
        if (!more || !more->isVisible())
            return names;
        for (QAction* action : more->menu()->actions())
            names.append(action->objectName());
        return names;
    };
    EXPECT_EQ(offered(draft),
              (QStringList{"invoice-action-view", "invoice-action-edit", "invoice-action-pdf", "invoice-action-print",
                           "invoice-action-share", "invoice-action-ksef", "invoice-action-delete"}));
    // Once issued, the document loses edit and delete and gains the money actions. The refund is
    // on offer because 600,00 zł is unassigned, and pay because 400,00 zł is still open.
    EXPECT_EQ(offered(open),
              (QStringList{"invoice-action-view", "invoice-action-pdf", "invoice-action-print", "invoice-action-share",
                           "invoice-action-ksef", "invoice-action-refund_unallocated", "invoice-action-pay",
                           "invoice-action-copy", "invoice-action-advance", "invoice-action-final"}));

    auto* more = screen.findChild<QToolButton*>(QStringLiteral("invoice-actions-") + open.id);
    ASSERT_NE(more, nullptr);
    more->menu()->findChild<QAction*>(QStringLiteral("invoice-action-pay"))->trigger();
    // Triggering the action does not hand back a dialog, so the test waits for the window to
    // appear before reading it.
    auto* payment = test::waitForWindow<PaymentDialog>();
    ASSERT_NE(payment, nullptr);
    // The proposed payment is what remains: 1000,00 minus 600,00 gives 400.00.
    EXPECT_EQ(control<QLineEdit>(payment, "payment-amount")->text(), QStringLiteral("400.00"));
}

TEST_F(TestRegisterDocumentDialogs, TheDeskRunsOnlyWhatTheMenuOffersAndSavesTheRealPdf)
{
    Invoice invoice = companyDraft(QStringLiteral("3d4e5f6a-0000-4000-8000-000000000001"));
    invoice.state = QStringLiteral("issued");
    invoice.number = QStringLiteral("FV/7/2026");
    InvoiceRegisterServices withOutputs = services();
    QList<std::pair<QString, QByteArray>> saved;
    // Stands in for the real save: it records the name and bytes and returns the name as the saved
    // one. The list is captured by reference, so it must outlive every call.
    withOutputs.outputs.saveDocumentsFile = [&saved](QString name, QByteArray bytes) {
        saved.append({name, bytes});
        return name;
    };
    keepOnDevice({invoice});
    InvoiceRegisterScreen& screen = showRegister(withOutputs);
    screen.resize(1280, 800);
    screen.state().select(invoice.id);
    test::processPendingEvents();
    auto* edit = control<QPushButton>(&screen, "desk-command-edit");
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(edit->toolTip(), QStringLiteral("Edytować można szkic. Wystawiony dokument popraw korektą."));
    EXPECT_EQ(control<QPushButton>(&screen, "desk-command-pay")->text(), QStringLiteral("Dodaj płatność"));
    // The advance button exists on the desk but is hidden for an ordinary invoice, while edit
    // above stays visible and disabled, with a tooltip giving the reason.
    EXPECT_FALSE(screen.findChild<QPushButton*>(QStringLiteral("desk-command-advance"))->isVisible());
    press(&screen, "desk-command-pdf");
    // Waits for both the saved bytes and the end of the command, because the snack is read right
    // after and the save alone does not prove that the command has finished.
    ASSERT_TRUE(test::waitUntil([&] { return !saved.isEmpty() && !screen.state().acting(); }));
    // Slashes in the document number cannot stay in a file name, so FV/7/2026 becomes FV_7_2026.
    EXPECT_EQ(saved.first().first, QStringLiteral("FV_7_2026.pdf"));
    EXPECT_TRUE(saved.first().second.startsWith("%PDF-")) << "the document's own PDF";
    EXPECT_EQ(test::snackText(screen), QStringLiteral("PDF zapisany: FV_7_2026.pdf"));

    // Nothing selected: every command waits for a row.
    screen.state().select(std::nullopt);
    test::processPendingEvents();
    auto* view = control<QPushButton>(&screen, "desk-command-view");
    EXPECT_FALSE(view->isEnabled());
    EXPECT_EQ(view->toolTip(), QStringLiteral("Najpierw zaznacz dokument w tabeli."));
}

TEST_F(TestRegisterDocumentDialogs, TheReminderChecksTheRecipientAndCopiesTheMessage)
{
    Invoice due = companyDraft(QStringLiteral("3d4e5f6a-0000-4000-8000-000000000002"));
    due.state = QStringLiteral("issued");
    due.number = QStringLiteral("FV/8/2026");
    QList<QUrl> opened;
    InvoiceRegisterServices withLinks = services();
    // Records the link and returns false, which plays a device where nothing could open it. That
    // answer leads to the snack about the missing mail program.
    withLinks.outputs.openLink = [&opened](const QUrl& url) {
        opened.append(url);
        return false;
    };
    keepOnDevice({due});
    InvoiceRegisterScreen& screen = showRegister(withLinks);
    // The command is started detached because it opens a dialog that the test must itself operate;
    // waiting for the command here would leave nobody to press the buttons.
    startDetached(screen.state().runCommand(QStringLiteral("remind"), screen.state().documents().first()), &screen);
    auto* dialog = test::waitForWindow<PaymentReminderDialog>();
    ASSERT_NE(dialog, nullptr);
    const QString message = control<QLabel>(dialog, "reminder-message")->text();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Dzień dobry, przypominamy o płatności za dokument FV/8/2026.")));
    // The domain has no dot, so the address is refused before any link is opened. The later count
    // of exactly one opened link confirms it.
    typeInto(control<QLineEdit>(dialog, "reminder-email"), QStringLiteral("jan@ferrum"));
    press(dialog, "reminder-email-send");
    EXPECT_EQ(test::snackText(screen), QStringLiteral("Podaj poprawny adres e-mail."));
    typeInto(control<QLineEdit>(dialog, "reminder-email"), QStringLiteral("jan@ferrum.pl"));
    press(dialog, "reminder-email-send");
    EXPECT_EQ(test::snackText(screen), QStringLiteral("Brak programu pocztowego. Skopiuj treść."));
    ASSERT_EQ(opened.size(), 1);
    // The link is compared in encoded form: the at sign becomes %40, the dash in the subject
    // %E2%80%94, and each slash of the number %2F, so none of them can be read as part of the
    // link's structure.
    EXPECT_TRUE(opened.first().toEncoded().startsWith(
        "mailto:jan%40ferrum.pl?subject=Przypomnienie%20%E2%80%94%20FV%2F8%2F2026"));
    typeInto(control<QLineEdit>(dialog, "reminder-phone"), QStringLiteral("12 345"));
    press(dialog, "reminder-sms");
    EXPECT_EQ(test::snackText(screen), QStringLiteral("Podaj poprawny numer telefonu."));
    press(dialog, "reminder-copy");
    EXPECT_EQ(test::snackText(screen), QStringLiteral("Skopiowano treść."));
    // The clipboard must hold the same text that was read from the label at the start, so the
    // failed attempts in between have not altered the message.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), message);
    EXPECT_TRUE(dialog->isVisible()) << "none of them closes the dialog";
    press(dialog, "reminder-close");
}

} // namespace
} // namespace tinctoria
