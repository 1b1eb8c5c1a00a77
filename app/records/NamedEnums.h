#pragma once
// The closed vocabularies shared across the application. A member's name is its stored text form
// (order status column, workspace work status, powder category, saved filters), so the names below are
// part of the data format: never rename a member.

#include "base/Json.h"

#include <QString>
#include <QStringView>

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tinctoria {

enum class OrderStatus { accepted, painted, collected };
enum class WorkProgress { pending, running, hold, done };
enum class PaintCategory { powder, liquid, wheels, clearcoat };
enum class PaintLayer { primer, topcoat, clearcoat };
enum class InstallationStatus { planned, inProgress, done, cancelled };
enum class OrderDateFilter { all, today, tomorrow, week, overdue, withoutDeadline };
enum class OrderListSort { newest, oldest, deadlineSoonest, deadlineLatest };
enum class OrderKindFilter { all, general, wheels };
enum class OrderPaymentFilter { all, unpaid, partial, paid };
enum class OrderRangeDateField { received, deadline };
enum class StatisticsPeriod { day, week, month, quarter, year };
enum class PurchaseStatus { review, accepted, accountant, disputed };
enum class LineDemoScenario { production, colorChange, stoppage, offline };
enum class LineDemoConnection { opcua, json, vendorApi };
// The sets below have no meaningful order; members are alphabetical.
enum class NoticeReadFilter { all, read, unread };
enum class DailyOrderGroup { collected, overdue, painted, received, tomorrow, unpaid, waiting };
enum class PurchaseDeadlineState { onTime, overdue, refund, reportedPaid, settled, soon, unknown };
enum class InvoiceDeadlineState { converted, draft, onTime, overdue, refund, settled, soon };
enum class FarbekMood { answer, attention, greeting, offline, reading, success, thinking, waiting };
enum class WeatherKind { clear, cloudy, fog, partlyCloudy, rain, snow, storm, unknown };

namespace enums {

// One table per enumeration: its type name and the member names in declaration order.
template<typename E>
struct Table;

#define TINCTORIA_ENUM_TABLE(Type, ...)                                                                                \
    template<>                                                                                                         \
    struct Table<Type> {                                                                                               \
        static constexpr std::u16string_view type = u"" #Type;                                                         \
        static constexpr std::u16string_view names[] = {__VA_ARGS__};                                                  \
    };

TINCTORIA_ENUM_TABLE(OrderStatus, u"accepted", u"painted", u"collected")
TINCTORIA_ENUM_TABLE(WorkProgress, u"pending", u"running", u"hold", u"done")
TINCTORIA_ENUM_TABLE(PaintCategory, u"powder", u"liquid", u"wheels", u"clearcoat")
TINCTORIA_ENUM_TABLE(PaintLayer, u"primer", u"topcoat", u"clearcoat")
TINCTORIA_ENUM_TABLE(InstallationStatus, u"planned", u"inProgress", u"done", u"cancelled")
TINCTORIA_ENUM_TABLE(OrderDateFilter, u"all", u"today", u"tomorrow", u"week", u"overdue", u"withoutDeadline")
TINCTORIA_ENUM_TABLE(OrderListSort, u"newest", u"oldest", u"deadlineSoonest", u"deadlineLatest")
TINCTORIA_ENUM_TABLE(OrderKindFilter, u"all", u"general", u"wheels")
TINCTORIA_ENUM_TABLE(OrderPaymentFilter, u"all", u"unpaid", u"partial", u"paid")
TINCTORIA_ENUM_TABLE(OrderRangeDateField, u"received", u"deadline")
TINCTORIA_ENUM_TABLE(StatisticsPeriod, u"day", u"week", u"month", u"quarter", u"year")
TINCTORIA_ENUM_TABLE(PurchaseStatus, u"review", u"accepted", u"accountant", u"disputed")
TINCTORIA_ENUM_TABLE(LineDemoScenario, u"production", u"colorChange", u"stoppage", u"offline")
TINCTORIA_ENUM_TABLE(LineDemoConnection, u"opcua", u"json", u"vendorApi")
TINCTORIA_ENUM_TABLE(NoticeReadFilter, u"all", u"read", u"unread")
TINCTORIA_ENUM_TABLE(DailyOrderGroup, u"collected", u"overdue", u"painted", u"received", u"tomorrow", u"unpaid",
                     u"waiting")
TINCTORIA_ENUM_TABLE(PurchaseDeadlineState, u"onTime", u"overdue", u"refund", u"reportedPaid", u"settled", u"soon",
                     u"unknown")
TINCTORIA_ENUM_TABLE(InvoiceDeadlineState, u"converted", u"draft", u"onTime", u"overdue", u"refund", u"settled",
                     u"soon")
TINCTORIA_ENUM_TABLE(FarbekMood, u"answer", u"attention", u"greeting", u"offline", u"reading", u"success", u"thinking",
                     u"waiting")
TINCTORIA_ENUM_TABLE(WeatherKind, u"clear", u"cloudy", u"fog", u"partlyCloudy", u"rain", u"snow", u"storm", u"unknown")

#undef TINCTORIA_ENUM_TABLE

template<typename E>
concept Named = requires
{
    Table<E>::names;
};

template<Named E>
inline constexpr std::size_t count = std::size(Table<E>::names);

} // namespace enums

// Every member in declaration order (the order filter chips and name lookups walk).
template<enums::Named E>
constexpr std::array<E, enums::count<E>> allValues()
{
    std::array<E, enums::count<E>> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<E>(i);
    return out;
}

// The member's name, which is its stored text form: "painted".
template<enums::Named E>
QString name(E value)
{
    const std::u16string_view text = enums::Table<E>::names[static_cast<std::size_t>(value)];
    return QStringView(text.data(), qsizetype(text.size())).toString();
}

// Diagnostic form of a value: "WorkProgress.hold".
template<enums::Named E>
QString textForm(E value)
{
    const std::u16string_view type = enums::Table<E>::type;
    return QStringView(type.data(), qsizetype(type.size())).toString() + QLatin1Char('.') + name(value);
}

// The member whose name equals the text exactly (letter case included), or none.
template<enums::Named E>
std::optional<E> fromName(QStringView text)
{
    for (std::size_t i = 0; i < enums::count<E>; ++i) {
        const std::u16string_view candidate = enums::Table<E>::names[i];
        if (text == QStringView(candidate.data(), qsizetype(candidate.size())))
            return static_cast<E>(i);
    }
    return std::nullopt;
}

template<enums::Named E>
E fromName(QStringView text, E fallback)
{
    return fromName<E>(text).value_or(fallback);
}

// Readers of stored values with the fallbacks their owners fix. The Json forms take any value: a missing
// value (null) or one that is not a text reads as the fallback. They are templates only so that a text
// argument never converts to Json by accident.

// "painted", "coating", "quality" and "ready" (older stage names) read as painted, "collected" as collected,
// anything else as accepted.
OrderStatus orderStatusFromText(QStringView text);
WorkProgress workProgressFromText(QStringView text);   // unknown → pending
PaintCategory paintCategoryFromName(QStringView text); // unknown → powder

namespace enums {
OrderStatus orderStatusFromValue(const Json& value);
WorkProgress workProgressFromValue(const Json& value);
PaintCategory paintCategoryFromValue(const Json& value);
} // namespace enums

template<std::same_as<Json> J>
OrderStatus orderStatusFromText(const J& value)
{
    return enums::orderStatusFromValue(value);
}

template<std::same_as<Json> J>
WorkProgress workProgressFromText(const J& value)
{
    return enums::workProgressFromValue(value);
}

template<std::same_as<Json> J>
PaintCategory paintCategoryFromName(const J& value)
{
    return enums::paintCategoryFromValue(value);
}

// Short Polish texts shown in lists, cards and the daily report.
QString label(OrderStatus status);
QString label(WorkProgress progress);
QString title(DailyOrderGroup group);

} // namespace tinctoria
