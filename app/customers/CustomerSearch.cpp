/*
 * Filters customers by a typed query. The query is normalised and classified once, then each
 * customer is tested against the prepared forms.
 */
#include "customers/CustomerSearch.h"

#include "customers/NipInput.h"

#include <QRegularExpression>

namespace tinctoria {

namespace {

bool looksLikeNumber(const QString& query)
{
    static const QRegularExpression numberPattern(QStringLiteral("^[\\d\\s-]+$"));
    // A query such as "- -" fits the pattern but has no digits; an empty digit string is contained
    // in every NIP and would match everyone.
    return numberPattern.match(query).hasMatch() && !nipDigits(query).isEmpty();
}

bool matches(const Customer& customer, const QString& query, bool numberQuery, const QString& queryDigits)
{
    // The query must already be in lower case; only the customer's side is lowered here.
    if (customer.name.toLower().contains(query))
        return true;
    // Digits are compared with digits, so "456-78" finds "123-456-78-90" through "45678".
    if (numberQuery && nipDigits(customer.taxId).contains(queryDigits))
        return true;
    return customer.phone.toLower().contains(query) || customer.email.toLower().contains(query);
}

} // namespace

QList<Customer> matchingCustomers(const QList<Customer>& customers, const QString& query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return customers;
    const bool numberQuery = looksLikeNumber(q);
    const QString queryDigits = nipDigits(q);
    QList<Customer> found;
    for (const Customer& customer : customers) {
        if (matches(customer, q, numberQuery, queryDigits))
            found.append(customer);
    }
    return found;
}

} // namespace tinctoria
