/*
 * Turns customer and order records into the short texts shown for a customer. The functions keep
 * no state and read only their arguments, so callers pass the order count in.
 */
#include "customers/CustomerCardText.h"

#include <QTextBoundaryFinder>

namespace tinctoria {

QList<Order> ordersOfCustomer(const QList<Order>& orders, const QString& customerId)
{
    QList<Order> out;
    for (const Order& order : orders) {
        if (order.customerId == customerId)
            out.append(order);
    }
    return out;
}

// Returns separate lines and leaves the joining to the caller; customerSearchSubtitle joins its
// parts itself and has neither address nor order count.
QStringList customerCardLines(const Customer& customer, int orderCount)
{
    QStringList lines;
    if (!customer.phone.isEmpty())
        lines.append(customer.phone);
    if (!customer.email.isEmpty())
        lines.append(customer.email);
    if (!customer.taxId.isEmpty())
        lines.append(QStringLiteral("NIP ") + customer.taxId);
    if (!customer.address.isEmpty())
        lines.append(customer.address);
    lines.append(QStringLiteral("%1 zleceń").arg(orderCount));
    return lines;
}

QString customerSearchSubtitle(const Customer& customer)
{
    QStringList parts;
    if (!customer.phone.isEmpty())
        parts.append(customer.phone);
    if (!customer.email.isEmpty())
        parts.append(customer.email);
    if (!customer.taxId.isEmpty())
        parts.append(QStringLiteral("NIP ") + customer.taxId);
    return parts.join(QStringLiteral(" • "));
}

QString customerInitial(const QString& name)
{
    if (name.isEmpty())
        return QString();
    // A grapheme can take several UTF-16 units, such as a letter with a combining accent or a
    // surrogate pair; taking one unit would cut it apart.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    // toNextBoundary gives -1 when it finds no boundary; one unit is taken then.
    return name.left(end > 0 ? end : 1).toUpper();
}

} // namespace tinctoria
