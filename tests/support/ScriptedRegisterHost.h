#pragma once
// A stand-in for the invoice register's screen: it answers the register's dialogs as a test scripts them and
// records what was asked.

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
    std::optional<DateRange> pickedRange;
    int chooserShown = 0;
    QList<QList<Order>> offeredOrders;
    QList<InvoiceEditorInputs> editorsShown;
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

    QCoro::Task<std::optional<QString>> chooseNewDocument() override
    {
        ++chooserShown;
        co_return documentKind;
    }
    QCoro::Task<std::optional<Order>> pickOrder(QList<Order> orders) override
    {
        offeredOrders.append(orders);
        co_return pickedOrder;
    }
    QCoro::Task<std::optional<Invoice>> showEditor(InvoiceEditorInputs inputs) override
    {
        editorsShown.append(inputs);
        co_return editor(inputs);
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
    void showSnack(const QString& text) override { snacks.append(text); }
    bool isTopMost() const override { return topMost; }
};

} // namespace tinctoria::test
