/*
 * Turns stored texts into enumeration members and members into the Polish texts shown on screen.
 * The JSON readers first reduce a value to a text or nothing, then hand a text to the matching
 * text reader, so both routes give the same result. Unreadable input yields a fixed fallback
 * instead of an error. The Polish texts are for display; the stored form comes from name().
 */
#include "records/NamedEnums.h"

namespace tinctoria {

namespace {

// An empty result means "not a text", which lets callers tell a null or a number from an empty
// string.
std::optional<QString> enumText(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    return json::qstr(value.get<std::string>());
}

} // namespace

// Comparison is exact, so "Painted" reads as accepted. The older names are why this reader cannot
// simply use fromName().
OrderStatus orderStatusFromText(QStringView text)
{
    // Earlier versions tracked finer stages; all of them mean "painted and waiting for the customer".
    if (text == u"painted" || text == u"coating" || text == u"quality" || text == u"ready")
        return OrderStatus::painted;
    if (text == u"collected")
        return OrderStatus::collected;
    return OrderStatus::accepted;
}

OrderStatus enums::orderStatusFromValue(const Json& value)
{
    const auto text = enumText(value);
    // The view points into the local `text`, which outlives the call.
    return text ? orderStatusFromText(QStringView(*text)) : OrderStatus::accepted;
}

WorkProgress workProgressFromText(QStringView text) { return fromName(text, WorkProgress::pending); }

WorkProgress enums::workProgressFromValue(const Json& value)
{
    const auto text = enumText(value);
    return text ? workProgressFromText(QStringView(*text)) : WorkProgress::pending;
}

PaintCategory paintCategoryFromName(QStringView text) { return fromName(text, PaintCategory::powder); }

PaintCategory enums::paintCategoryFromValue(const Json& value)
{
    const auto text = enumText(value);
    return text ? paintCategoryFromName(QStringView(*text)) : PaintCategory::powder;
}

QString label(OrderStatus status)
{
    switch (status) {
    case OrderStatus::accepted:
        return QStringLiteral("Przyjęte");
    case OrderStatus::painted:
        return QStringLiteral("Pomalowane");
    case OrderStatus::collected:
        return QStringLiteral("Odebrane");
    }
    // Unreachable for declared members; a member added without a case would show as an empty text.
    return {};
}

QString label(WorkProgress progress)
{
    switch (progress) {
    case WorkProgress::pending:
        return QStringLiteral("Do rozpoczęcia");
    case WorkProgress::running:
        return QStringLiteral("W trakcie");
    case WorkProgress::hold:
        return QStringLiteral("Wstrzymane");
    case WorkProgress::done:
        return QStringLiteral("Praca zakończona");
    }
    return {};
}

// The groups carry alphabetical order in the enumeration, which says nothing about the order of a
// report.
QString title(DailyOrderGroup group)
{
    switch (group) {
    case DailyOrderGroup::collected:
        return QStringLiteral("Wydane dzisiaj");
    case DailyOrderGroup::overdue:
        return QStringLiteral("Opóźnione zlecenia");
    case DailyOrderGroup::painted:
        return QStringLiteral("Pomalowane dzisiaj");
    case DailyOrderGroup::received:
        return QStringLiteral("Przyjęte dzisiaj");
    case DailyOrderGroup::tomorrow:
        return QStringLiteral("Termin realizacji jutro");
    case DailyOrderGroup::unpaid:
        return QStringLiteral("Niezapłacone zlecenia");
    case DailyOrderGroup::waiting:
        return QStringLiteral("Czeka na malowanie");
    }
    return {};
}

} // namespace tinctoria
