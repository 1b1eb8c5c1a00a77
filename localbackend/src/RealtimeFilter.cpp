/*
 * Parses the text filter of a subscription into column, operator and values, and later tests
 * changed rows against it. parse() refuses text it cannot read in full, so a filter it returns has
 * a column, a known operator and at least one value. matches() turns the row's field into text and
 * compares it with those values through one shared three-way comparison, which the operators read
 * by its sign.
 */
#include "RealtimeFilter.h"

namespace tinctoria {

namespace {

std::optional<RealtimeFilter::Op> opFromName(const QString& name)
{
    using Op = RealtimeFilter::Op;
    if (name == u"eq") {
        return Op::Eq;
    }
    if (name == u"neq") {
        return Op::Neq;
    }
    if (name == u"lt") {
        return Op::Lt;
    }
    if (name == u"lte") {
        return Op::Lte;
    }
    if (name == u"gt") {
        return Op::Gt;
    }
    if (name == u"gte") {
        return Op::Gte;
    }
    if (name == u"in") {
        return Op::In;
    }
    return std::nullopt;
}

// JSON null, arrays and objects have no comparable text. They give none, so matches() fails for
// them even with neq.
std::optional<QString> valueText(const nlohmann::ordered_json& value)
{
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (value.is_number()) {
        return QString::fromStdString(value.dump());
    }
    return std::nullopt;
}

// Numbers compare as numbers when both sides are numbers, everything else as text.
int compareValues(const QString& left, const QString& right)
{
    // "10" against "9" gives 1 as numbers, while as text "10" would sort first. If just one side
    // is a number, both are compared as text.
    bool leftIsNumber = false;
    bool rightIsNumber = false;
    const double l = left.toDouble(&leftIsNumber);
    const double r = right.toDouble(&rightIsNumber);
    if (leftIsNumber && rightIsNumber) {
        return l < r ? -1 : (l > r ? 1 : 0);
    }
    return left.compare(right);
}

} // namespace

std::optional<RealtimeFilter> RealtimeFilter::parse(const QString& text)
{
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0) {
        return std::nullopt;
    }
    // The first dot after the equals sign ends the operator, so later dots stay in the value:
    // "price=gte.1.5" gives gte and "1.5".
    const qsizetype dot = text.indexOf(u'.', equals + 1);
    if (dot < 0) {
        return std::nullopt;
    }
    const auto op = opFromName(text.mid(equals + 1, dot - equals - 1));
    if (!op) {
        return std::nullopt;
    }
    RealtimeFilter filter;
    filter.column = text.left(equals).trimmed();
    filter.op = *op;
    const QString value = text.mid(dot + 1);
    if (filter.op == Op::In) {
        // "id=in.(a, b)" loses its brackets, splits at the comma and yields "a" and "b" after
        // trimming.
        if (!value.startsWith(u'(') || !value.endsWith(u')')) {
            return std::nullopt;
        }
        for (const QString& item : value.mid(1, value.size() - 2).split(u',')) {
            filter.values.append(item.trimmed());
        }
    } else {
        filter.values.append(value);
    }
    // A column made of spaces passes the position check above but is empty once trimmed.
    if (filter.column.isEmpty()) {
        return std::nullopt;
    }
    return filter;
}

bool RealtimeFilter::matches(const nlohmann::ordered_json& row) const
{
    if (!row.is_object()) {
        return false;
    }
    const auto found = row.find(column.toStdString());
    if (found == row.end()) {
        return false;
    }
    const auto text = valueText(*found);
    if (!text) {
        return false;
    }
    switch (op) {
    case Op::Eq:
        return compareValues(*text, values.value(0)) == 0;
    case Op::Neq:
        return compareValues(*text, values.value(0)) != 0;
    case Op::Lt:
        return compareValues(*text, values.value(0)) < 0;
    case Op::Lte:
        return compareValues(*text, values.value(0)) <= 0;
    case Op::Gt:
        return compareValues(*text, values.value(0)) > 0;
    case Op::Gte:
        return compareValues(*text, values.value(0)) >= 0;
    case Op::In:
        for (const QString& value : values) {
            if (compareValues(*text, value) == 0) {
                return true;
            }
        }
        return false;
    }
    return false;
}

} // namespace tinctoria
