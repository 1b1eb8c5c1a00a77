/*
 * Selects orders that can be billed together and builds the parts of their common invoice draft.
 * BundleInvoicedOrders collects the ids of invoiced orders in one pass over the documents, and the
 * candidate checks look orders up there. BundleChoice then holds the picked customer and the
 * ticked orders, and bundleDraftParts turns the chosen orders into lines, extras and notes. The
 * "orders" list it writes into the extras has the form BundleInvoicedOrders reads, so both must
 * change together.
 */
#include "invoices/store/InvoiceBundle.h"

#include "base/Errors.h"
#include "base/MoneyUnits.h"

namespace tinctoria {

BundleInvoicedOrders::BundleInvoicedOrders(const QList<Invoice>& documents)
{
    m_invoiced.reserve(documents.size());
    for (const Invoice& document : documents) {
        // Looked up in place: a copy of every document's list would cost more than the whole search.
        const bool listsOrders = document.extras.is_object() && !document.extras.empty();
        // Drafts, other unissued documents and proformas leave their orders free to be bundled.
        if ((document.orderId.isEmpty() && !listsOrders) || document.state != u"issued" || document.kind == u"proforma")
            continue;
        if (!document.orderId.isEmpty())
            m_invoiced.insert(document.orderId);
        if (!listsOrders)
            continue;
        // A document can name its order in orderId, its bundled orders in this list, or both, and
        // all of them count as invoiced.
        const auto orders = document.extras.find("orders");
        if (orders == document.extras.end() || !orders->is_array())
            continue;
        for (const Json& entry : *orders) {
            if (!entry.is_object())
                continue;
            const auto id = entry.find("id");
            // get_ref throws on a value of another type, so the string test has to come first.
            if (id != entry.end() && id->is_string())
                m_invoiced.insert(json::qstr(id->get_ref<const std::string&>()));
        }
    }
}

bool isBundleCandidate(const Order& order, const BundleInvoicedOrders& invoiced)
{
    // Any payment, however small, rules an order out, and so does a gross of zero or less.
    return !order.isInternal && order.amountPaid == 0.0 && order.revenueGross > 0 && !invoiced.contains(order.id);
}

// Goes through all documents for a single order; for a series of orders, build the index once and
// use the other overload.
bool isBundleCandidate(const Order& order, const QList<Invoice>& documents)
{
    return isBundleCandidate(order, BundleInvoicedOrders(documents));
}

QList<Order> bundleCandidates(const QList<Order>& orders, const QList<Invoice>& documents)
{
    const BundleInvoicedOrders invoiced(documents);
    QList<Order> candidates;
    candidates.reserve(orders.size());
    for (const Order& order : orders) {
        if (isBundleCandidate(order, invoiced))
            candidates.append(order);
    }
    return candidates;
}

qint64 orderGrossMinorUnits(const Order& order) { return moneyToMinorUnits(order.revenueGross); }

InvoiceLine bundleLineFromOrder(const Order& order, const InvoiceLine& line)
{
    InvoiceLine named = line;
    named.name = order.number + QStringLiteral(" — ") + line.name;
    return named;
}

BundleDraftParts bundleDraftParts(const QList<Order>& chosen, const QList<QList<InvoiceLine>>& linesOf)
{
    BundleDraftParts parts;
    qint64 ordersGross = 0;
    Json orders = Json::array();
    QStringList numbers;
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        const Order& order = chosen.at(i);
        // Lines belong to orders by position. value() gives an empty list when linesOf is shorter,
        // and the sum check below then refuses the bundle unless the amounts still agree.
        for (const InvoiceLine& line : linesOf.value(i))
            parts.lines.append(bundleLineFromOrder(order, line));
        const qint64 gross = orderGrossMinorUnits(order);
        ordersGross += gross;
        json::MapBuilder entry(3);
        entry.add("id", json::value(order.id));
        entry.add("number", json::value(order.number));
        entry.add("gross", gross);
        orders.push_back(entry.take());
        numbers.append(order.number);
    }
    const InvoiceLine::Amounts sum = sumOfLineAmounts(parts.lines);
    // The sums must agree to the minor unit: orders of 10000 and 5000 need lines with net plus VAT
    // of exactly 15000, and 14999 is refused. Both sides are integers, so no tolerance is
    // involved.
    if (sum.net + sum.vat != ordersGross)
        throw StateError(QStringLiteral("Stawki VAT lub zaokrąglenia nie zgadzają się z kwotami zleceń. Rozlicz je "
                                        "osobno po sprawdzeniu wycen."));
    json::MapBuilder extras(1);
    extras.add("orders", std::move(orders));
    parts.extras = extras.take();
    parts.notes = QStringLiteral("Zlecenia: ") + numbers.join(QStringLiteral(", "))
                  + QStringLiteral(". Wpłaty i zwroty rozdzielane proporcjonalnie do wartości zleceń.");
    return parts;
}

BundleChoice::BundleChoice(QList<Order> candidates)
    : m_candidates(std::move(candidates))
{
}

void BundleChoice::chooseCustomer(const QString& customerId)
{
    // The ticks are cleared with every choice, even of the same customer, so that orders of two
    // customers never end up in one bundle through a switch.
    m_customerId = customerId;
    m_ticked.clear();
}

QList<Order> BundleChoice::customerOrders() const
{
    QList<Order> orders;
    // Until a customer is chosen the list stays empty instead of showing everyone's orders.
    if (!m_customerId)
        return orders;
    for (const Order& order : m_candidates) {
        if (order.customerId == *m_customerId)
            orders.append(order);
    }
    return orders;
}

void BundleChoice::setTicked(const QString& orderId, bool ticked)
{
    if (ticked)
        m_ticked.insert(orderId);
    else
        m_ticked.remove(orderId);
}

bool BundleChoice::canPrepare() const
{
    // Both bounds are inclusive. Ticking an order twice counts once, because the ids are kept as a
    // set.
    return m_ticked.size() >= minBundleOrders && m_ticked.size() <= maxBundleOrders;
}

QStringList BundleChoice::tickedIds() const
{
    QStringList ids;
    // Walking the candidates instead of the set gives the ids a stable order, that of the
    // candidate list, and leaves out ticked ids that are no candidates.
    for (const Order& order : m_candidates) {
        if (m_ticked.contains(order.id))
            ids.append(order.id);
    }
    return ids;
}

} // namespace tinctoria
