#pragma once
// One invoice for several unpaid orders of one customer: which orders may go on it, how its lines are named, and
// the choice in its dialog.

#include "base/Json.h"
#include "invoices/model/Invoice.h"
#include "records/Order.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace tinctoria {

// Between 2 and 50 orders go on one invoice.
inline constexpr qsizetype minBundleOrders = 2;
inline constexpr qsizetype maxBundleOrders = 50;

// The orders an issued document other than a proforma already names, by "orderId" or among its extras' "orders":
// found in one pass over the register, so that the question for each of many orders is a lookup.
class BundleInvoicedOrders {
public:
    explicit BundleInvoicedOrders(const QList<Invoice>& documents);
    bool contains(const QString& orderId) const { return m_invoiced.contains(orderId); }

private:
    QSet<QString> m_invoiced;
};

// Not internal, nothing paid, a gross revenue above 0, and no issued document but a proforma names it.
bool isBundleCandidate(const Order& order, const BundleInvoicedOrders& invoiced);
bool isBundleCandidate(const Order& order, const QList<Invoice>& documents);
// The candidates among the orders, in their order.
QList<Order> bundleCandidates(const QList<Order>& orders, const QList<Invoice>& documents);

// The order's gross revenue in grosze, rounded half away from zero.
qint64 orderGrossMinorUnits(const Order& order);
// The line named after its order: "<order number> — <line name>".
InvoiceLine bundleLineFromOrder(const Order& order, const InvoiceLine& line);

// What the draft for the chosen orders carries: their lines, each named after its order, the extras' "orders"
// ({id, number, gross}) and the notes naming them. Throws StateError when the lines' net and VAT do not come to the
// orders' gross revenue to the grosz. `linesOf` gives each order's default invoice lines.
struct BundleDraftParts {
    QList<InvoiceLine> lines;
    Json extras;
    QString notes;
};
BundleDraftParts bundleDraftParts(const QList<Order>& chosen, const QList<QList<InvoiceLine>>& linesOf);

// The bundle dialog's choice: one customer, and the ticked orders among that customer's candidates.
class BundleChoice {
public:
    explicit BundleChoice(QList<Order> candidates);

    // Every candidate, of every customer.
    const QList<Order>& candidates() const noexcept { return m_candidates; }
    const std::optional<QString>& customerId() const noexcept { return m_customerId; }
    // Choosing a customer unticks every order.
    void chooseCustomer(const QString& customerId);
    // The candidates of the chosen customer, none before one is chosen.
    QList<Order> customerOrders() const;
    bool isTicked(const QString& orderId) const { return m_ticked.contains(orderId); }
    void setTicked(const QString& orderId, bool ticked);
    qsizetype tickedCount() const { return m_ticked.size(); }
    // "Przygotuj fakturę" with 2 to 50 orders ticked.
    bool canPrepare() const;
    // The ticked ids in candidate order.
    QStringList tickedIds() const;

private:
    QList<Order> m_candidates;
    std::optional<QString> m_customerId;
    QSet<QString> m_ticked;
};

} // namespace tinctoria
