#pragma once

#include "einvoicing/KsefSendPanelState.h"
#include "invoices/editor/InvoiceEditorInputs.h"
#include "invoices/model/Invoice.h"
#include "records/Order.h"
#include "register/PaymentReminder.h"
#include "register/RegisterView.h"
#include "register/ledger/SettlementsLedgerState.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

class AdvanceDialogState;
class BundleChoice;
class PaymentDialogState;

// What the invoice register's state asks of its screen: the dialogs and floating messages, which need widgets.
class InvoiceRegisterHost {
public:
    virtual ~InvoiceRegisterHost() = default;

    // "Wystaw dokument": the chosen entry's key, none when dismissed.
    virtual QCoro::Task<std::optional<QString>> chooseNewDocument() = 0;
    // "Wybierz zlecenie" over the orders: the chosen one, none when dismissed.
    virtual QCoro::Task<std::optional<Order>> pickOrder(QList<Order> orders) = 0;
    // The document editor as a modal dialog: the stored document it closed with, none otherwise.
    virtual QCoro::Task<std::optional<Invoice>> showEditor(InvoiceEditorInputs inputs) = 0;
    // The date-range picker between the two days, preset with a range (none: nothing chosen yet); the chosen
    // range, none when cancelled.
    virtual QCoro::Task<std::optional<DateRange>> pickDateRange(QDate first, std::optional<DateRange> initial,
                                                                QDate last) = 0;
    // The send and status panel of a document as a page over the register, built with the company, the
    // "ksef-production" address and the panel's services; completes when the page has been closed.
    virtual QCoro::Task<void> showKsefSendPanel(QString companyId, Invoice document, QString functionAddress,
                                                KsefSendPanelServices services) = 0;
    // A floating message for 4 seconds.
    virtual void showSnack(const QString& text) = 0;
    // Nothing (a dialog, another page) lies over the register.
    virtual bool isTopMost() const = 0;

    // The document dialogs, each completing when it has closed; a screen without them shows nothing.
    // "Wystaw fakturę zaliczkową" over the dialog's state.
    virtual QCoro::Task<void> showAdvanceDialog(AdvanceDialogState&) { co_return; }
    // "Zarejestruj wpłatę" / "Zarejestruj zwrot" over the dialog's state.
    virtual QCoro::Task<void> showPaymentDialog(PaymentDialogState&) { co_return; }
    // "Jedna faktura do kilku zleceń": the ticked order ids, none when cancelled.
    virtual QCoro::Task<std::optional<QStringList>> chooseBundleOrders(BundleChoice&) { co_return std::nullopt; }
    // The settlements ledger as a page over the register, completing when it has been closed.
    virtual QCoro::Task<void> showSettlementsLedger(SettlementsLedgerState::Inputs) { co_return; }
    // A received document opened from the ledger (its payments page or its preview), completing when closed;
    // `canRead` is the ledger's access check, asked again by the page.
    virtual QCoro::Task<void> showLedgerPurchasePage(LedgerPurchasePage, std::function<bool()>) { co_return; }
    // The details of a document with its history rows.
    virtual QCoro::Task<void> showDocumentDetails(Invoice, QList<Json>) { co_return; }
    // "Przygotuj przypomnienie" for the message.
    virtual QCoro::Task<void> showReminder(PaymentReminderRequest) { co_return; }
    // "Usunąć szkic?": true only for "Usuń szkic".
    virtual QCoro::Task<bool> confirmDraftDeletion() { co_return false; }
};

} // namespace tinctoria
