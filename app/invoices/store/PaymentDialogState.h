#pragma once

#include "invoices/model/Invoice.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tinctoria {

class InvoiceStore;

// What an unconverted proforma holds of received money not yet taken up by advances or refunds (minor units); 0 for
// any other document and when the receipts cannot be read.
qint64 proformaSettledAmount(const Invoice& document, const QList<Invoice>& documents);

// The payment or refund dialog of one document: the amount (preset to what is due, or for a refund to what may be
// returned), an optional note and the day, and one operation id made when the dialog opens, so that saving again
// after a lost answer repeats the same operation rather than recording a second payment.
class PaymentDialogState : public QObject {
    Q_OBJECT
public:
    // `refreshAll` pulls the workshop's data again after a recorded payment, which counts on the linked order too.
    PaymentDialogState(Invoice document, bool refundUnallocated, const QList<Invoice>& documents,
                       std::shared_ptr<InvoiceStore> store, std::function<QCoro::Task<void>()> refreshAll, QDate today,
                       QObject* parent = nullptr);

    const Invoice& document() const noexcept { return m_document; }
    bool refund() const noexcept { return m_refund; }
    bool unassigned() const noexcept { return m_unassigned; }
    // The preset amount; for a refund also the most that may be returned.
    qint64 limit() const noexcept { return m_limit; }
    const QString& amountText() const noexcept { return m_amountText; }
    void setAmountText(const QString& text) { m_amountText = text; }
    const QString& noteText() const noexcept { return m_noteText; }
    void setNoteText(const QString& text) { m_noteText = text; }
    QDate date() const noexcept { return m_date; }
    void setDate(QDate date);
    // The days the date picker offers: from the document's issue date, or today when that lies ahead, to today.
    QDate firstDay() const;
    QDate lastDay() const noexcept { return m_today; }
    const QString& operationId() const noexcept { return m_operationId; }
    bool busy() const noexcept { return m_busy; }
    const std::optional<QString>& errorText() const noexcept { return m_error; }

    // "Zapisz wpłatę" / "Zapisz zwrot": true once recorded (the dialog closes); a refusal sets the error line.
    QCoro::Task<bool> submit();

signals:
    void changed();

private:
    Invoice m_document;
    bool m_unassigned;
    bool m_refund;
    qint64 m_limit;
    std::shared_ptr<InvoiceStore> m_store;
    std::function<QCoro::Task<void>()> m_refreshAll;
    QDate m_today;
    QString m_amountText;
    QString m_noteText;
    QDate m_date;
    QString m_operationId;
    bool m_busy = false;
    std::optional<QString> m_error;
};

} // namespace tinctoria
