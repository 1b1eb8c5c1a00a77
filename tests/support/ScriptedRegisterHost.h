#pragma once
// A stand-in for the invoice register's screen: it answers the register's dialogs as a test scripts them and
// records what was asked.

#include "invoices/store/AdvanceDialogState.h"
#include "invoices/store/InvoiceBundle.h"
#include "invoices/store/PaymentDialogState.h"
#include "register/InvoiceRegisterHost.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace tinctoria::test {

class ScriptedRegisterHost : public InvoiceRegisterHost {
public:
    std::optional<QString> documentKind;
    std::optional<Order> pickedOrder;
    std::function<std::optional<Invoice>(const InvoiceEditorInputs&)> editor = [](const InvoiceEditorInputs&) {
        return std::optional<Invoice>();
    };
    // What the test does in an open advance or payment dialog before it closes; nothing by default.
    std::function<QCoro::Task<void>(AdvanceDialogState&)> onAdvance;
    std::function<QCoro::Task<void>(PaymentDialogState&)> onPayment;
    // The bundle dialog's answer from the choice it was opened with; cancelled by default.
    std::function<std::optional<QStringList>(BundleChoice&)> onBundle = [](BundleChoice&) {
        return std::optional<QStringList>();
    };
    std::optional<DateRange> pickedRange;
    int chooserShown = 0;
    QList<QList<Order>> offeredOrders;
    QList<InvoiceEditorInputs> editorsShown;
    // The draft id and figures of each advance dialog, the document, refund flag and limit of each payment dialog.
    QList<std::pair<QString, AdvanceFigures>> advancesShown;
    struct PaymentShown {
        QString documentId;
        bool refund = false;
        qint64 limit = 0;
        QString amountText;
    };
    QList<PaymentShown> paymentsShown;
    QList<QList<Order>> bundlesShown;
    // What each date-range picker was opened with: the first day, the preset and the last day.
    struct RangeAsked {
        QDate first;
        std::optional<DateRange> initial;
        QDate last;
    };
    QList<RangeAsked> rangesAsked;
    QStringList snacks;
    // Each send panel opened: the company, the document and the function's address.
    struct SendPanelShown {
        QString companyId;
        Invoice document;
        QString functionAddress;
    };
    QList<SendPanelShown> sendPanelsShown;
    bool topMost = true;
    // Each details dialog: the document and its history rows.
    QList<std::pair<Invoice, QList<Json>>> detailsShown;
    QList<PaymentReminderRequest> remindersShown;
    // The answer to "Usunąć szkic?" and how often it was asked.
    bool deleteDraftAnswer = false;
    int deletionsAsked = 0;

    QCoro::Task<std::optional<QString>> chooseNewDocument() override
    {
        ++chooserShown;
        std::optional<QString> kind = documentKind;
        co_return kind;
    }
    QCoro::Task<std::optional<Order>> pickOrder(QList<Order> orders) override
    {
        offeredOrders.append(orders);
        std::optional<Order> picked = pickedOrder;
        co_return picked;
    }
    QCoro::Task<std::optional<Invoice>> showEditor(InvoiceEditorInputs inputs) override
    {
        editorsShown.append(inputs);
        co_return editor(inputs);
    }
    QCoro::Task<void> showAdvanceDialog(AdvanceDialogState& state) override
    {
        advancesShown.append({state.draftId(), state.figures()});
        if (onAdvance) {
            QCoro::Task<void> acting = onAdvance(state);
            co_await std::move(acting);
        }
    }
    QCoro::Task<void> showPaymentDialog(PaymentDialogState& state) override
    {
        paymentsShown.append({state.document().id, state.refund(), state.limit(), state.amountText()});
        if (onPayment) {
            QCoro::Task<void> acting = onPayment(state);
            co_await std::move(acting);
        }
    }
    QCoro::Task<std::optional<QStringList>> chooseBundleOrders(BundleChoice& choice) override
    {
        bundlesShown.append(choice.candidates());
        co_return onBundle(choice);
    }
    QCoro::Task<std::optional<DateRange>> pickDateRange(QDate first, std::optional<DateRange> initial,
                                                        QDate last) override
    {
        rangesAsked.append({first, initial, last});
        co_return pickedRange;
    }
    QCoro::Task<void> showKsefSendPanel(QString companyId, Invoice document, QString functionAddress,
                                        KsefSendPanelServices) override
    {
        sendPanelsShown.append({companyId, document, functionAddress});
        co_return;
    }
    QCoro::Task<void> showDocumentDetails(Invoice document, QList<Json> history) override
    {
        detailsShown.append({document, history});
        co_return;
    }
    QCoro::Task<void> showReminder(PaymentReminderRequest request) override
    {
        remindersShown.append(request);
        co_return;
    }
    QCoro::Task<bool> confirmDraftDeletion() override
    {
        ++deletionsAsked;
        co_return deleteDraftAnswer;
    }
    void showSnack(const QString& text) override { snacks.append(text); }
    bool isTopMost() const override { return topMost; }
};

} // namespace tinctoria::test
