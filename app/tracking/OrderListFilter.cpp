/*
 * Edits, counts and stores the conditions of a list. copyWith applies a set of changes to a copy,
 * and toJson and fromJson use the same keys, so a new field has to be added to all three. Reading
 * goes through nonEmptyText, which makes missing, mistyped and empty values look alike; enumValue
 * and dateValue then turn the text into a typed value or its default.
 */
#include "tracking/OrderListFilter.h"

#include "base/Formatting.h"

#include <string_view>

namespace tinctoria {

namespace {

// Only the empty text counts as absent: a text of spaces is returned as it is. A null fails the
// string test, so an unset bound or stage written by toJson reads back as unset.
std::optional<QString> nonEmptyText(const Json& map, std::string_view key)
{
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string())
        return std::nullopt;
    QString text = json::qstr(it->get<std::string>());
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

template<enums::Named E>
E enumValue(const Json& map, std::string_view key, E fallback)
{
    const std::optional<QString> text = nonEmptyText(map, key);
    return text ? fromName<E>(*text, fallback) : fallback;
}

std::optional<QDate> dateValue(const Json& map, std::string_view key)
{
    const std::optional<QString> text = nonEmptyText(map, key);
    return text ? parseFilterDate(*text) : std::nullopt;
}

Json dateJson(const std::optional<QDate>& day) { return day ? json::value(isoDateString(*day)) : Json(nullptr); }

template<typename T>
void takeChange(T& field, const std::optional<T>& change)
{
    if (change)
        field = *change;
}

// The clear flag is tested first, so it wins over a value. Without it an unset change could not be
// told from a wish to empty the field.
template<typename T>
void takeOptional(std::optional<T>& field, const std::optional<T>& change, bool clear)
{
    if (clear)
        field.reset();
    else if (change)
        field = *change;
}

} // namespace

std::optional<QDate> parseFilterDate(QStringView text)
{
    const std::optional<Instant> parsed = Instant::parseIso(text);
    if (!parsed)
        return std::nullopt;
    // The day is taken after the change to local time: 23:30 UTC on 5 March is 6 March where local
    // time is one hour ahead.
    return parsed->toLocal().toDateTime().date();
}

OrderListFilter OrderListFilter::copyWith(const Changes& c) const
{
    OrderListFilter out = *this;
    takeChange(out.query, c.query);
    takeChange(out.date, c.date);
    takeOptional(out.status, c.status, c.clearStatus);
    takeOptional(out.color, c.color, c.clearColor);
    takeOptional(out.customerKey, c.customerKey, c.clearCustomerKey);
    takeChange(out.kind, c.kind);
    takeChange(out.payment, c.payment);
    takeOptional(out.acceptedBy, c.acceptedBy, c.clearAcceptedBy);
    takeChange(out.rangeField, c.rangeField);
    takeOptional(out.from, c.from, c.clearFrom);
    takeOptional(out.to, c.to, c.clearTo);
    return out;
}

bool OrderListFilter::hasActiveConditions() const
{
    // Spaces alone in the search field do not count as a condition. The range field is not looked
    // at here or in the count below, since it only says which date the bounds apply to.
    return !query.trimmed().isEmpty() || date != OrderDateFilter::all || status || color
           || advancedConditionCount() > 0;
}

int OrderListFilter::advancedConditionCount() const
{
    // The two bounds count as one condition, whether one or both are set: a customer with "from"
    // and "to" gives 2, not 3.
    return int(customerKey.has_value()) + int(kind != OrderKindFilter::all) + int(payment != OrderPaymentFilter::all)
           + int(acceptedBy.has_value()) + int(from || to);
}

// Equal bounds are a valid range of one day, and a range with one open end cannot be inverted.
bool OrderListFilter::hasInvertedRange() const { return from && to && *from > *to; }

Json OrderListFilter::toJson() const
{
    Json out = Json::object();
    out["query"] = json::value(query);
    out["date"] = json::value(name(date));
    out["status"] = status ? json::value(name(*status)) : Json(nullptr);
    out["color"] = json::value(color);
    out["customerKey"] = json::value(customerKey);
    out["kind"] = json::value(name(kind));
    out["payment"] = json::value(name(payment));
    out["acceptedBy"] = json::value(acceptedBy);
    out["rangeField"] = json::value(name(rangeField));
    out["from"] = dateJson(from);
    out["to"] = dateJson(to);
    return out;
}

OrderListFilter OrderListFilter::fromJson(const Json& map)
{
    OrderListFilter out;
    // A value that is not an object gives the default filter, before any key is looked up.
    if (!map.is_object())
        return out;
    out.query = nonEmptyText(map, "query").value_or(QString());
    out.date = enumValue(map, "date", out.date);
    // The stage is optional and has no "all" member like the date chip, so no fallback is passed
    // here.
    if (const std::optional<QString> status = nonEmptyText(map, "status"))
        out.status = fromName<OrderStatus>(*status);
    out.color = nonEmptyText(map, "color");
    out.customerKey = nonEmptyText(map, "customerKey");
    out.kind = enumValue(map, "kind", out.kind);
    out.payment = enumValue(map, "payment", out.payment);
    out.acceptedBy = nonEmptyText(map, "acceptedBy");
    out.rangeField = enumValue(map, "rangeField", out.rangeField);
    out.from = dateValue(map, "from");
    out.to = dateValue(map, "to");
    return out;
}

} // namespace tinctoria
