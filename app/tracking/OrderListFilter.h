#pragma once

#include "base/Json.h"
#include "records/NamedEnums.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

namespace tinctoria {

// The conditions of an order list: what the search field, the date chips, the stage and colour selectors and the
// "Własne filtry" sheet chose. An immutable value, kept in the user's view file and in named saved filters.
struct OrderListFilter {
    QString query;
    OrderDateFilter date = OrderDateFilter::all;
    std::optional<OrderStatus> status;
    std::optional<QString> color;
    std::optional<QString> customerKey; // orderCustomerKey of the wanted customer
    OrderKindFilter kind = OrderKindFilter::all;
    OrderPaymentFilter payment = OrderPaymentFilter::all;
    std::optional<QString> acceptedBy;
    OrderRangeDateField rangeField = OrderRangeDateField::received;
    std::optional<QDate> from; // calendar days, both inclusive
    std::optional<QDate> to;

    bool operator==(const OrderListFilter&) const = default;

    // The fields copyWith may replace; an unset member keeps the current value. The optional conditions can also
    // be cleared, and a set clear flag wins over a value given for the same field.
    struct Changes {
        std::optional<QString> query;
        std::optional<OrderDateFilter> date;
        std::optional<OrderStatus> status;
        std::optional<QString> color;
        std::optional<QString> customerKey;
        std::optional<OrderKindFilter> kind;
        std::optional<OrderPaymentFilter> payment;
        std::optional<QString> acceptedBy;
        std::optional<OrderRangeDateField> rangeField;
        std::optional<QDate> from;
        std::optional<QDate> to;
        bool clearStatus = false;
        bool clearColor = false;
        bool clearCustomerKey = false;
        bool clearAcceptedBy = false;
        bool clearFrom = false;
        bool clearTo = false;
    };
    OrderListFilter copyWith(const Changes& changes) const;

    // Anything that narrows the list: search text, chip, stage, colour or a condition of the sheet. The sort does
    // not count.
    bool hasActiveConditions() const;
    // 0 to 5, shown on the button as "Własne filtry (<n>)": customer, kind, payment, accepted-by, date range.
    int advancedConditionCount() const;
    // Both bounds set and "from" after "to": such a range matches nothing.
    bool hasInvertedRange() const;

    // {query, date, status, color, customerKey, kind, payment, acceptedBy, rangeField, from, to}
    Json toJson() const;
    // Never fails: a missing, empty or mistyped value, or a name no member has, reads as the default.
    static OrderListFilter fromJson(const Json& map);
};

// A stored date bound: "yyyy-MM-dd" as the view files write it, or an ISO date-time (taken as its local calendar
// day). Anything else gives none.
std::optional<QDate> parseFilterDate(QStringView text);

} // namespace tinctoria
