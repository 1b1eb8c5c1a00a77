/*
 * Builds the register's advance, payment, bundle and recurring-invoice dialogs on fixed sample
 * data and passes each to the fixture's render under its own name. A test first prepares its
 * documents, then gives render a callable that creates the dialog's state, brings it to the wanted
 * condition and returns the dialog. The dialogs take their state by reference, so that state has
 * to outlive them: it becomes the dialog's child, is deleted on the dialog's destroyed signal, or
 * is a local of the test body.
 */
#include "GalleryFixture.h"

#include "support/InvoiceEditorFixture.h"

#include "invoices/store/AdvanceDialogState.h"
#include "invoices/store/InvoiceBundle.h"
#include "invoices/store/InvoiceRegisterStateBase.h"
#include "invoices/store/PaymentDialogState.h"
#include "invoices/store/RecurringCycle.h"
#include "invoices/store/RecurringInvoicesState.h"
#include "register/ui/AdvanceDialog.h"
#include "register/ui/BundleDialog.h"
#include "register/ui/PaymentDialog.h"
#include "register/ui/RecurringInvoicesDialog.h"

#include <QComboBox>

namespace tinctoria::test {
namespace {

// The register's document dialogs over a workshop with a proforma part paid, an overpaid invoice, unpaid orders of
// two customers and an invoice that repeats every month.
class GalleryRegisterDocuments : public GalleryFixture {
protected:
    static constexpr const char* companyId = "8a1f4c52-5d0e-4a8e-9a55-0c3f2b7d9e11";

    void SetUp() override
    {
        // The base set-up has to come first because loadWorkshop is the fixture's own helper and
        // works on what the fixture has prepared.
        GalleryFixture::SetUp();
        loadWorkshop();
    }

    // Returns a fresh copy on each call, so a test can change its document without touching
    // another's. The single payment of 400000 stands against a line priced 1230000, which leaves
    // the document part paid.
    static Invoice proforma()
    {
        Invoice document = sampleInvoice(QStringLiteral("2b3c4d5e-6f7a-4b8c-9d0e-1f2a3b4c5d6e"),
                                         QStringLiteral("proforma"), QString::fromLatin1(companyId));
        document.state = QStringLiteral("issued");
        document.number = QStringLiteral("PF/0012/2026");
        document.buyer =
            partyMap("Ferrum Konstrukcje Stalowe Sp. z o.o.", "ul. Przemysłowa 14, 02-232 Warszawa", "5261041727");
        document.lines = {invoiceLine(QStringLiteral("Malowanie konstrukcji hali"), 1000, 1230000, QStringLiteral("23"),
                                      QStringLiteral("gross"))};
        document.payments = Json::array({paymentEntry(QStringLiteral("w-1"), 400000)});
        return document;
    }

    // Nothing here marks the order as unpaid: the fields not set keep the defaults of Order. The
    // item name goes through fromUtf8 because it may hold a dash or Polish letters, which
    // fromLatin1 would split into one character per byte; the id, number and customer passed in
    // are plain ASCII.
    static Order unpaid(const char* id, const char* number, const char* item, double gross, const char* customer)
    {
        Order order;
        order.id = QString::fromLatin1(id);
        order.number = QString::fromLatin1(number);
        order.itemName = QString::fromUtf8(item);
        order.revenueGross = gross;
        order.customerId = QString::fromLatin1(customer);
        return order;
    }
};

TEST_F(GalleryRegisterDocuments, AdvanceDialogByAmountAndByPercent)
{
    const Invoice source = proforma();
    render(QStringLiteral("register-advance-amount"), [source] {
        auto* state = new AdvanceDialogState(source, QStringLiteral("draft-1"), {source}, nullptr);
        auto* dialog = new AdvanceDialog(*state);
        // The state must exist before the dialog, so it can only be made its child afterwards. Qt
        // deletes children in the base destructor, after the dialog's own destructor has run, so
        // the reference held by the dialog stays valid until then.
        state->setParent(dialog);
        return dialog;
    });
    render(QStringLiteral("register-advance-percent"), [source] {
        auto* state = new AdvanceDialogState(source, QStringLiteral("draft-1"), {source}, nullptr);
        // Percent mode is switched on before the text is entered, so 40 is typed as a percentage
        // and not as a sum.
        state->setPercent(true);
        state->setAmountText(QStringLiteral("40"));
        state->setConfirmed(true);
        // The submission runs to its end before the dialog is built, so the dialog opens on
        // whatever state the submission leaves behind.
        runTask(state->submit());
        auto* dialog = new AdvanceDialog(*state);
        state->setParent(dialog);
        return dialog;
    });
}

TEST_F(GalleryRegisterDocuments, PaymentAndRefundDialogs)
{
    Invoice invoice = sampleInvoice(QStringLiteral("f1"), QStringLiteral("invoice"), QString::fromLatin1(companyId));
    invoice.state = QStringLiteral("issued");
    invoice.number = QStringLiteral("FV/0031/2026");
    invoice.orderId = QStringLiteral("order-1");
    invoice.method = QStringLiteral("Pobranie");
    render(QStringLiteral("register-payment"), [invoice] {
        // The day is passed in as a fixed date, so the view doesn't change with the day on which
        // the tests run.
        auto* state = new PaymentDialogState(invoice, false, {invoice}, nullptr, {}, QDate(2026, 3, 15));
        auto* dialog = new PaymentDialog(*state);
        state->setParent(dialog);
        return dialog;
    });
    // The copy keeps the number, order and issued state of the invoice above; just the method and
    // the payments differ.
    Invoice overpaid = invoice;
    overpaid.method = QStringLiteral("Przelew");
    overpaid.payments = Json::array({paymentEntry(QStringLiteral("p-1"), 24300)});
    render(QStringLiteral("register-refund"), [overpaid] {
        auto* state = new PaymentDialogState(overpaid, false, {overpaid}, nullptr, {}, QDate(2026, 3, 15));
        // The amount is written with a decimal comma, as Polish users type it, and is submitted
        // before the dialog is created.
        state->setAmountText(QStringLiteral("120,01"));
        runTask(state->submit());
        auto* dialog = new PaymentDialog(*state);
        state->setParent(dialog);
        return dialog;
    });
    const Invoice open = proforma();
    render(QStringLiteral("register-refund-unassigned"), [open] {
        // The second argument is true here and false in the two views above; the document is the
        // proforma with its one payment entry.
        auto* state = new PaymentDialogState(open, true, {open}, nullptr, {}, QDate(2026, 3, 15));
        auto* dialog = new PaymentDialog(*state);
        state->setParent(dialog);
        return dialog;
    });
}

TEST_F(GalleryRegisterDocuments, BundleDialogWithOneOrderTicked)
{
    Customer ferrum = invoiceBuyer();
    Customer other;
    // This id has to equal the customer id given to order o-3 below, or that order would belong to
    // neither customer.
    other.id = QStringLiteral("customer-2");
    other.name = QStringLiteral("Bramy i Ogrodzenia Łukasz Żak — Zakład Ślusarsko-Spawalniczy");
    // Orders o-1 and o-2 share one customer id and o-3 carries the other, so the choice has two
    // buyers to tell apart. The first buyer's orders come to 691.88 + 1250.00 = 1941.88, of which
    // the ticked o-1 makes up 691.88.
    const QList<Order> candidates{
        unpaid("o-1", "ZL/2026/0101", "Brama przesuwna", 691.88, "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d"),
        unpaid("o-2", "ZL/2026/0102", "Balustrady schodowe — 14 szt.", 1250.00, "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d"),
        unpaid("o-3", "ZL/2026/0103", "Felgi aluminiowe 17\"", 480.00, "customer-2"),
    };
    render(QStringLiteral("register-bundle"), [candidates, ferrum, other] {
        auto* choice = new BundleChoice(candidates);
        // The customer is chosen before the tick, so the tick lands on an order within a choice
        // already narrowed to one buyer.
        choice->chooseCustomer(ferrum.id);
        choice->setTicked(QStringLiteral("o-1"), true);
        auto* dialog = new BundleDialog(*choice, {ferrum, other});
        auto* box = dialog->findChild<QComboBox*>(QStringLiteral("bundle-customer"));
        box->setCurrentIndex(0);
        // The choice is tied to the dialog by signal instead of by parent. QObject emits destroyed
        // from its base destructor, after the BundleDialog destructor has finished, so the choice
        // is still there while the dialog tears itself down.
        QObject::connect(dialog, &QObject::destroyed, [choice] { delete choice; });
        return dialog;
    });
    render(QStringLiteral("register-bundle-none"), [candidates, ferrum, other] {
        auto* choice = new BundleChoice({});
        auto* dialog = new BundleDialog(*choice, {ferrum, other});
        auto* box = dialog->findChild<QComboBox*>(QStringLiteral("bundle-customer"));
        box->setCurrentIndex(1);
        // QComboBox emits activated on a user's pick and not from setCurrentIndex, so the signal
        // is raised by hand for the dialog to treat entry 1 as chosen by the user.
        emit box->activated(1);
        QObject::connect(dialog, &QObject::destroyed, [choice] { delete choice; });
        return dialog;
    });
}

TEST_F(GalleryRegisterDocuments, RecurringInvoicesDialog)
{
    // Both holders below get a raw pointer to this store, so it is declared before them and is
    // destroyed after them.
    auto invoices = std::make_shared<InvoiceStore>(m_dir.filePath(QStringLiteral("support/invoices/gallery.json")),
                                                   QString::fromLatin1(companyId), m_store->backend());
    InvoiceRegisterStateBase holder(*m_store, invoices.get());
    Invoice monthly = sampleInvoice(QStringLiteral("4d5e6f7a-8b9c-4d0e-9f1a-2b3c4d5e6f7a"), QStringLiteral("invoice"),
                                    QString::fromLatin1(companyId));
    monthly.state = QStringLiteral("issued");
    monthly.number = QStringLiteral("FV/0007/2026");
    // February has no 31st, so a monthly repeat counted from this date meets the end of a shorter
    // month at its first step.
    monthly.issueDate = QStringLiteral("2026-01-31");
    Invoice other = monthly;
    other.id = QStringLiteral("5e6f7a8b-9c0d-4e1f-8a2b-3c4d5e6f7a8b");
    other.number = QStringLiteral("FV/0011/2026");
    other.buyer = partyMap("Bramy i Ogrodzenia Łukasz Żak", "ul. Zakopiańska 102, 30-418 Kraków", "6772354876");
    // The cycle is created in the usual way and then two keys are overwritten, so the list shows a
    // paused cycle of three months beside the untouched one of the first invoice.
    Json paused = newRecurringCycle(other, QString::fromLatin1(companyId));
    paused["months"] = 3;
    paused["paused"] = true;
    Json settings = invoiceSettings();
    // Only the recurringInvoices key is replaced; the other sample settings stay as they were. The
    // settings must be handed to the holder before the dialog is built over it.
    settings["recurringInvoices"] = Json::array({newRecurringCycle(monthly, QString::fromLatin1(companyId)), paused});
    holder.setHeldSettings(settings);
    // This invoice gets its own id, number and buyer but no cycle in the settings, so the dialog
    // also knows a document that doesn't repeat yet. Its buyer has an empty last field where the
    // others carry a tax number.
    Invoice candidate = monthly;
    candidate.id = QStringLiteral("6f7a8b9c-0d1e-4f2a-8b3c-4d5e6f7a8b9c");
    candidate.number = QStringLiteral("FV/0014/2026");
    candidate.buyer = partyMap("Metallbau Schmidt GmbH", "Hauptstraße 5, 01067 Dresden", "");
    // Capturing by reference makes the dialog work on this very holder, so the holder has to live
    // for as long as the dialog uses it.
    render(QStringLiteral("register-recurring"), [&] {
        RecurringInvoicesContext context;
        context.companyId = QString::fromLatin1(companyId);
        context.documents = {monthly, other, candidate};
        return new RecurringInvoicesDialog(holder, context);
    });
    // A second holder without held settings, together with a context without documents, gives the
    // empty view; reusing the first would bring its two cycles along.
    InvoiceRegisterStateBase empty(*m_store, invoices.get());
    render(QStringLiteral("register-recurring-empty"), [&] {
        RecurringInvoicesContext context;
        context.companyId = QString::fromLatin1(companyId);
        return new RecurringInvoicesDialog(empty, context);
    });
}

} // namespace
} // namespace tinctoria::test
