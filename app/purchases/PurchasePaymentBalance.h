#pragma once

#include "base/BigInteger.h"
#include "base/Instant.h"
#include "purchases/PurchaseDeadline.h"
#include "purchases/PurchasePaymentBasis.h"
#include "purchases/PurchasePaymentEntry.h"

#include <QList>
#include <QStringList>

namespace tinctoria {

// The own settlement of one received invoice: its basis against the entries of its history that still count.
class PurchasePaymentBalance {
public:
    // Walks the history in order. The same id twice counts once when both payloads are equal and fails with
    // "Sprzeczne dane tego samego wpisu." otherwise; an entry of another amount or currency than the basis fails
    // with "Niezgodna waluta lub kwota dokumentu w historii."; reversals and the entries they withdraw do not count.
    static PurchasePaymentBalance compute(const PurchasePaymentBasis& basis,
                                          const QList<PurchasePaymentEntry>& entries);

    const PurchasePaymentBasis& basis() const noexcept { return m_basis; }
    // Payments minus refunds, in minor units.
    const BigInteger& settled() const noexcept { return m_settled; }
    // At least one payment or refund counted.
    bool hasEntries() const noexcept { return m_hasEntries; }
    // The method keys of the counted payments, in the order first met.
    const QStringList& methods() const noexcept { return m_methods; }

    // Gross minus settled; negative when more was paid.
    const BigInteger& remaining() const noexcept { return m_remaining; }
    BigInteger amountDue() const;
    BigInteger amountToRecover() const;

    // "Rozliczona", "Nadpłata", "Częściowo rozliczona", "Nierozliczona", or for a correction to be refunded
    // "Zwrot powyżej kwoty korekty", "Częściowy zwrot", "Oczekuje zwrotu".
    QString statusText() const;
    // The method labels joined by " + ".
    QString methodsText() const;
    // Whether and when the invoice must be paid, seen on the calendar day of `now`; `issuerPaid` is the XML's own
    // word that it is paid. Days are counted between calendar dates, so the hour and a clock change do not matter.
    PurchaseDeadline deadline(const Instant& now, bool issuerPaid) const;
    // The same seen on the local day `today`.
    PurchaseDeadline deadline(const QDate& today, bool issuerPaid) const;

private:
    explicit PurchasePaymentBalance(PurchasePaymentBasis basis)
        : m_basis(std::move(basis))
    {
    }

    PurchasePaymentBasis m_basis;
    BigInteger m_settled;
    BigInteger m_remaining;
    bool m_hasEntries = false;
    QStringList m_methods;
};

} // namespace tinctoria
