/*
 * Builds the key from the customer id when there is one, otherwise from the walk-in name and the
 * ASCII digits of the phone: "600-100 200" gives "600100200".
 */
#include "tracking/OrderCustomerKey.h"

namespace tinctoria {

QString orderCustomerKey(const Order& order)
{
    if (!order.customerId.isEmpty())
        return QStringLiteral("customer:") + order.customerId;
    QString digits;
    digits.reserve(order.walkInPhone.size());
    for (const QChar c : order.walkInPhone) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return QStringLiteral("walkin:") + order.walkInName.trimmed().toLower() + QLatin1Char(':') + digits;
}

} // namespace tinctoria
