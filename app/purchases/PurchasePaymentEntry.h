#pragma once

#include "base/BigInteger.h"
#include "base/Json.h"
#include "purchases/PurchasePaymentBasis.h"

#include <QString>

#include <optional>

namespace tinctoria {

// One entry of the workshop's own payment history of a received invoice: a payment to the supplier, a refund from
// the supplier, or a reversal that withdraws an earlier entry. Immutable; every way of making one validates it.
class PurchasePaymentEntry {
public:
    // What an entry is made of, with the defaults of a new entry made on this device.
    struct Fields {
        QString id;
        QString kind;   // "payment", "refund", "reversal"
        QString amount; // as typed or stored; normalised by the entry
        QString paidOn; // "yyyy-MM-dd"
        QString note;
        std::optional<PurchasePaymentBasis> basis;
        QString method = QStringLiteral("bank");
        QString reference;
        std::optional<QString> reverses;
        std::optional<QString> createdAt;
        std::optional<QString> actorId;
        bool allowDuplicate = false;
        bool allowOverpayment = false;
    };

    // Validates in this order: the amount ("parseMoneyAmount"'s messages); the id, kind, date, method and lengths
    // ("Nieprawidłowy wpis płatności."); the amount against the kind ("Kwota musi być dodatnia; wycofanie wpisu
    // wymaga przyczyny.").
    static PurchasePaymentEntry create(Fields fields);
    // {"event_id", "payload", "created_at", "actor_id"}; the entry is validated like a new one.
    static PurchasePaymentEntry fromEventRow(const Json& row);

    // The payload map, keys in their fixed order: the basis keys, then "kind", "amount", "paidOn", "method",
    // "reference", "note", "reverses", "allowDuplicate", "allowOverpayment".
    Json toJson() const;
    Json toEventRow() const;
    // The compact text of the payload: two entries of one id are the same entry exactly when these are equal.
    QByteArray payloadText() const;

    PurchasePaymentEntry copyWith(bool allowDuplicate, bool allowOverpayment) const;

    const QString& id() const noexcept { return m_fields.id; }
    const QString& kind() const noexcept { return m_fields.kind; }
    bool isReversal() const { return m_fields.kind == u"reversal"; }
    bool isPayment() const { return m_fields.kind == u"payment"; }
    bool isRefund() const { return m_fields.kind == u"refund"; }
    // Normalised ("120.00").
    const QString& amount() const noexcept { return m_fields.amount; }
    const BigInteger& amountMinorUnits() const noexcept { return m_amount; }
    const QString& paidOn() const noexcept { return m_fields.paidOn; }
    const QString& method() const noexcept { return m_fields.method; }
    const QString& reference() const noexcept { return m_fields.reference; }
    const QString& note() const noexcept { return m_fields.note; }
    const std::optional<QString>& reverses() const noexcept { return m_fields.reverses; }
    const std::optional<QString>& createdAt() const noexcept { return m_fields.createdAt; }
    const std::optional<QString>& actorId() const noexcept { return m_fields.actorId; }
    const PurchasePaymentBasis& basis() const { return *m_fields.basis; }
    bool allowDuplicate() const noexcept { return m_fields.allowDuplicate; }
    bool allowOverpayment() const noexcept { return m_fields.allowOverpayment; }

private:
    explicit PurchasePaymentEntry(Fields fields, BigInteger amount)
        : m_fields(std::move(fields))
        , m_amount(std::move(amount))
    {
    }

    Fields m_fields;
    BigInteger m_amount;
};

} // namespace tinctoria
