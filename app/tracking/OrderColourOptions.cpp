#include "tracking/OrderColourOptions.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace tinctoria {

namespace {

// What the comparison looks at, taken once per text: the sort below would otherwise match the pattern again for
// every comparison.
struct ColourKey {
    std::optional<int> ralNumber;
    QString lower;

    explicit ColourKey(const QString& text)
        : lower(text.toLower())
    {
        static const QRegularExpression pattern(QStringLiteral(R"(\bRAL\s*(\d{4})\b)"),
                                                QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = pattern.match(text);
        if (match.hasMatch())
            ralNumber = match.capturedView(1).toInt();
    }
};

int compareKeys(const ColourKey& a, const ColourKey& b)
{
    if (a.ralNumber && b.ralNumber)
        return *a.ralNumber < *b.ralNumber ? -1 : (*a.ralNumber > *b.ralNumber ? 1 : 0);
    if (a.ralNumber)
        return -1;
    if (b.ralNumber)
        return 1;
    return a.lower.compare(b.lower);
}

// Thousands of orders share a few colours: a text already trimmed is kept as it is (its data shared, not copied), and
// the colour just added is not looked up again.
void addTrimmed(QSet<QString>& into, const QString& whole, QStringView text, QString& last)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed == last)
        return;
    last = trimmed.size() == whole.size() ? whole : trimmed.toString();
    into.insert(last);
}

} // namespace

int compareColourOptions(const QString& a, const QString& b) { return compareKeys(ColourKey(a), ColourKey(b)); }

QStringList orderColourOptions(const QList<Order>& orders, bool ownProduction, const OrderListFilter& filter)
{
    QSet<QString> colours;
    QString last;
    for (const Order& order : orders) {
        if (order.isInternal != ownProduction)
            continue;
        if (!order.items.isEmpty()) {
            for (const OrderItem& item : order.items)
                addTrimmed(colours, item.ralColor, item.ralColor, last);
        } else {
            for (const QStringView part : QStringView(order.ralColor).split(QLatin1Char(',')))
                addTrimmed(colours, order.ralColor, part, last);
        }
    }
    if (filter.color)
        colours.insert(*filter.color);

    QList<std::pair<QString, ColourKey>> options;
    options.reserve(colours.size());
    for (const QString& colour : std::as_const(colours))
        options.append({colour, ColourKey(colour)});
    // The set has no order of its own: sort by text first so that colours comparing equal keep a stable order.
    std::sort(options.begin(), options.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::stable_sort(options.begin(), options.end(),
                     [](const auto& a, const auto& b) { return compareKeys(a.second, b.second) < 0; });
    QStringList out;
    out.reserve(options.size());
    for (const auto& option : std::as_const(options))
        out.append(option.first);
    return out;
}

} // namespace tinctoria
