/*
 * Checks one purchase row, reads its common values once and keeps the whole object beside them.
 * The data is filled first and then held through a pointer to const, so copies can share it. Plain
 * days and full timestamps end on the same microsecond scale and can be compared with each other.
 */
#include "einvoicing/PurchaseInvoiceMeta.h"

#include "einvoicing/EinvoicingTexts.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace tinctoria {

namespace {

// A present-day Julian day of about 2,460,000 times this is some 2.1e17, well within qint64.
constexpr qint64 microsPerDay = 86'400'000'000;

// "yyyy-MM-dd" of a real day, read digit by digit.
std::optional<QDate> plainDay(const QString& text)
{
    // The length is tested first, so the fixed positions below exist.
    if (text.size() != 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part) {
        for (int i = starts[part]; i < starts[part] + lengths[part]; ++i) {
            const QChar c = text.at(i);
            if (c < u'0' || c > u'9')
                return std::nullopt;
            parts[part] = parts[part] * 10 + (c.unicode() - u'0');
        }
    }
    const QDate day(parts[0], parts[1], parts[2]);
    // A day such as "2025-02-30" is none here and goes on to the general parser.
    if (!day.isValid())
        return std::nullopt;
    return day;
}

QString textOf(const Json& row, std::string_view key)
{
    const auto it = row.find(key);
    return it == row.end() ? QString() : json::textForm(*it);
}

} // namespace

bool isKsefNumber(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{10}-\\d{8}-[A-Fa-f0-9]{12}-[A-Fa-f0-9]{2}$"));
    return pattern.match(text).hasMatch();
}

qint64 PurchaseInvoiceMeta::wallClockOf(const Instant& moment)
{
    const QDateTime local = moment.toLocal().toDateTime();
    // QDateTime holds whole milliseconds, so the microseconds below them are added from the moment
    // itself. One second after local midnight is the day's value plus 1,000,000.
    return local.date().toJulianDay() * microsPerDay + qint64(local.time().msecsSinceStartOfDay()) * 1000
           + moment.microsWithinMilli();
}

PurchaseInvoiceMeta PurchaseInvoiceMeta::fromJson(Json object)
{
    json::requireMap(object, "purchase row");
    auto data = std::make_shared<Data>();
    data->ksefNumber = textOf(object, "ksefNumber");
    if (!isKsefNumber(data->ksefNumber))
        throw StateError(einvoicingText::invalidKsefNumber());
    data->invoiceNumber = textOf(object, "invoiceNumber");
    data->issueDate = textOf(object, "issueDate");
    data->seller = textOf(object, "seller");
    data->sellerNip = textOf(object, "sellerNip");
    data->currency = textOf(object, "currency");
    data->grossAmount = textOf(object, "grossAmount");
    // Issue dates are nearly always plain days: those are read without the general parser and its zone work.
    if (const std::optional<QDate> day = plainDay(data->issueDate)) {
        data->issueWallClock = day->toJulianDay() * microsPerDay;
    } else if (!data->issueDate.isEmpty()) {
        // A date that cannot be read leaves the wall clock empty; the row is still accepted.
        if (const std::optional<Instant> moment = Instant::parseIso(data->issueDate))
            data->issueWallClock = wallClockOf(*moment);
    }
    // Moved only now, because the reads above need the object.
    data->row = std::move(object);
    PurchaseInvoiceMeta meta;
    meta.m_data = std::move(data);
    return meta;
}

QString PurchaseInvoiceMeta::text(std::string_view key) const { return textOf(m_data->row, key); }

} // namespace tinctoria
