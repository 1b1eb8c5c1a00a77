#pragma once
// Orders for list tests, described by the fields lists look at, and printers of the list's values. Local moments are
// built when the order is, so a test builds its orders after choosing its zone (LocalZone).

#include "base/Clock.h"
#include "base/Instant.h"
#include "records/Order.h"
#include "tracking/OrderListView.h"

#include <ostream>

#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

namespace tinctoria {

inline void PrintTo(const OrderListFilter& filter, std::ostream* os)
{
    *os << json::dump(filter.toJson()).toStdString();
}
inline void PrintTo(const SavedOrderFilter& saved, std::ostream* os)
{
    *os << json::dump(saved.toJson()).toStdString();
}
inline void PrintTo(const OrderListView& view, std::ostream* os) { *os << json::dump(view.toJson()).toStdString(); }

} // namespace tinctoria

namespace tinctoria::test {

// A local wall-clock moment; an impossible one throws.
inline Instant localAt(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return Instant::fromLocalFields(year, month, day, hour, minute, second).value();
}

// Fixes the clock for one test and lets it run again afterwards, however the test ends.
class FixedClock {
public:
    explicit FixedClock(const Instant& now) { Clock::setFixed(now); }
    ~FixedClock() { Clock::setFixed(std::nullopt); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

inline Instant utcAt(const char* isoText) { return Instant::parseIso(QString::fromLatin1(isoText)).value(); }

inline OrderItem listItem(const QString& name, const QString& ralColor, double areaM2 = 1.0)
{
    OrderItem item;
    item.name = name;
    item.quantity = 1;
    item.areaM2 = areaM2;
    item.ralColor = ralColor;
    return item;
}

// An accepted customer order with the given number and reception time; the rest is set by the test.
inline Order listOrder(const QString& number, const Instant& receivedAt, const QString& id = {})
{
    Order order;
    order.id = id.isEmpty() ? QStringLiteral("id-") + number : id;
    order.number = number;
    order.receivedAt = receivedAt;
    order.itemName = QStringLiteral("Elementy");
    return order;
}

inline Order withItems(Order order, std::initializer_list<OrderItem> items)
{
    order.items = QList<OrderItem>(items);
    order.areaM2 = 0;
    for (const OrderItem& item : items)
        order.areaM2 += item.areaM2;
    if (order.items.size() == 1)
        order.itemName = order.items.first().name;
    return order;
}

} // namespace tinctoria::test
