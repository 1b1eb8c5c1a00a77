/*
 * Works out how far a received invoice is settled and puts that into words and a deadline. compute
 * first reduces the history to distinct entries, then collects which ids are withdrawn, and only
 * then sums what still counts. The status text, the amounts and the deadline all follow from the
 * sign of the gross amount, of the settled sum and of the remainder, so those signs must keep
 * their meaning: payments add, refunds subtract.
 */
#include "purchases/PurchasePaymentBalance.h"

#include "purchases/PurchasePaymentMethod.h"

#include <QDate>
#include <QHash>
#include <QSet>

namespace tinctoria {

namespace {

// Inclusive limit: a due day 0 to 3 days ahead is soon, 4 days ahead is on time.
constexpr int soonWithinDays = 3;

} // namespace

PurchasePaymentBalance PurchasePaymentBalance::compute(const PurchasePaymentBasis& basis,
                                                       const QList<PurchasePaymentEntry>& entries)
{
    // Distinct entries in the order of their first occurrence; a later equal copy takes that place.
    QList<PurchasePaymentEntry> distinct;
    // Entry id to its index in distinct.
    QHash<QString, qsizetype> positions;
    distinct.reserve(entries.size());
    for (const PurchasePaymentEntry& entry : entries) {
        const auto known = positions.constFind(entry.id());
        if (known == positions.constEnd()) {
            positions.insert(entry.id(), distinct.size());
            distinct.append(entry);
            continue;
        }
        if (distinct.at(*known).payloadText() != entry.payloadText())
            throw StateError(QStringLiteral("Sprzeczne dane tego samego wpisu."));
        // Equal payloads can still differ in createdAt and actorId, which payloadText leaves out;
        // the later copy's values win.
        distinct[*known] = entry;
    }
    // Collected in a pass of its own, so an entry is left out of the sum wherever its reversal
    // stands in the list.
    QSet<QString> reversed;
    for (const PurchasePaymentEntry& entry : std::as_const(distinct)) {
        if (entry.reverses())
            reversed.insert(*entry.reverses());
    }
    PurchasePaymentBalance balance(basis);
    for (const PurchasePaymentEntry& entry : std::as_const(distinct)) {
        // Both amounts are normalised texts, so equal sums compare equal. Reversals are checked
        // too, while a different due date is accepted.
        if (entry.basis().grossAmount() != basis.grossAmount() || entry.basis().currency() != basis.currency())
            throw StateError(QStringLiteral("Niezgodna waluta lub kwota dokumentu w historii."));
        if (entry.isReversal() || reversed.contains(entry.id()))
            continue;
        balance.m_hasEntries = true;
        if (entry.isPayment()) {
            if (!balance.m_methods.contains(entry.method()))
                balance.m_methods.append(entry.method());
            balance.m_settled += entry.amountMinorUnits();
        } else {
            balance.m_settled -= entry.amountMinorUnits();
        }
    }
    // With a gross of 100.00, a payment of 120.00 and a refund of 5.00, settled is 11500 and the
    // remainder 10000 - 11500 = -1500, an overpayment.
    balance.m_remaining = basis.grossMinorUnits() - balance.m_settled;
    return balance;
}

BigInteger PurchasePaymentBalance::amountDue() const { return m_remaining.sign() > 0 ? m_remaining : BigInteger(); }

BigInteger PurchasePaymentBalance::amountToRecover() const
{
    return m_remaining.sign() < 0 ? -m_remaining : BigInteger();
}

QString PurchasePaymentBalance::statusText() const
{
    const int left = remaining().sign();
    if (left == 0)
        return QStringLiteral("Rozliczona");
    // A correction turns the signs round: for -80.00, a refund of 30.00 leaves -5000, a partial
    // refund, and one of 90.00 leaves +1000, more than the correction.
    if (m_basis.grossMinorUnits().sign() < 0) {
        if (left > 0)
            return QStringLiteral("Zwrot powyżej kwoty korekty");
        return m_settled.sign() < 0 ? QStringLiteral("Częściowy zwrot") : QStringLiteral("Oczekuje zwrotu");
    }
    if (left < 0)
        return QStringLiteral("Nadpłata");
    return m_settled.sign() > 0 ? QStringLiteral("Częściowo rozliczona") : QStringLiteral("Nierozliczona");
}

QString PurchasePaymentBalance::methodsText() const
{
    QStringList labels;
    labels.reserve(m_methods.size());
    for (const QString& key : m_methods)
        labels.append(purchasePaymentMethodLabel(key));
    return labels.join(QStringLiteral(" + "));
}

PurchaseDeadline PurchasePaymentBalance::deadline(const Instant& now, bool issuerPaid) const
{
    return deadline(now.toLocal().toDateTime().date(), issuerPaid);
}

PurchaseDeadline PurchasePaymentBalance::deadline(const QDate& today, bool issuerPaid) const
{
    // The order decides: a settled invoice needs no date, and money to get back comes before any
    // due day.
    if (m_remaining.isZero())
        return {PurchaseDeadlineState::settled, std::nullopt};
    if (m_basis.grossMinorUnits().sign() < 0 || m_remaining.sign() < 0)
        return {PurchaseDeadlineState::refund, std::nullopt};
    // The issuer's word counts only while there are no own counted entries; after a partial
    // payment the due day applies again.
    if (issuerPaid && !m_hasEntries)
        return {PurchaseDeadlineState::reportedPaid, std::nullopt};
    if (!m_basis.dueDay())
        return {PurchaseDeadlineState::unknown, std::nullopt};
    const int days = int(today.daysTo(*m_basis.dueDay()));
    if (days < 0)
        return {PurchaseDeadlineState::overdue, days};
    if (days > soonWithinDays)
        return {PurchaseDeadlineState::onTime, days};
    return {PurchaseDeadlineState::soon, days};
}

} // namespace tinctoria
