/*
 * Converts between a signed count of microseconds since 1970 and calendar fields or ISO text.
 * QDateTime does the calendar and time zone work but holds only milliseconds, so the microseconds
 * are added after each conversion in and split off before each conversion out. The UTC flag never
 * changes the count; it selects the zone in which the fields are shown.
 */
#include "base/Instant.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace tinctoria {

qint64 floorDiv(qint64 a, qint64 b)
{
    // Division truncates towards zero: -1500 / 1000 gives -1 with a remainder, and the differing
    // signs lower it to -2.
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

namespace {

QString pad(qint64 value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

} // namespace

Instant Instant::fromMicrosSinceEpoch(qint64 micros, bool utc)
{
    Instant out;
    out.m_micros = micros;
    out.m_utc = utc;
    return out;
}

Instant Instant::fromDateTime(const QDateTime& dateTime)
{
    // A fixed offset also counts as UTC, since the moment is the same; a named time zone falls to
    // local.
    const bool utc = dateTime.timeSpec() == Qt::UTC || dateTime.timeSpec() == Qt::OffsetFromUTC;
    return fromMicrosSinceEpoch(dateTime.toMSecsSinceEpoch() * 1000, utc);
}

std::optional<Instant> Instant::fromLocalFields(int year, int month, int day, int hour, int minute, int second,
                                                int micro)
{
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid() || micro < 0 || micro > 999'999)
        return std::nullopt;
    const QDateTime dt(date, time, Qt::LocalTime);
    return fromMicrosSinceEpoch(dt.toMSecsSinceEpoch() * 1000 + micro, false);
}

std::optional<Instant> Instant::parseIso(QStringView text)
{
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction, 8 the whole zone mark and 9 to
    // 11 its sign, hours and minutes. The year may take up to six digits, but in "20240501" it
    // backs off to four so that month and day still match. A zone mark is accepted only after a
    // time.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto match = pattern.match(text.trimmed().toString());
    if (!match.hasMatch())
        return std::nullopt;
    const int year = match.capturedView(1).toInt();
    const int month = match.capturedView(2).toInt();
    const int day = match.capturedView(3).toInt();
    const int hour = match.capturedView(4).isEmpty() ? 0 : match.capturedView(4).toInt();
    const int minute = match.capturedView(5).isEmpty() ? 0 : match.capturedView(5).toInt();
    const int second = match.capturedView(6).isEmpty() ? 0 : match.capturedView(6).toInt();
    int micro = 0;
    if (!match.capturedView(7).isEmpty()) {
        // Digits past the sixth are cut, not rounded, and shorter fractions are filled up: "5"
        // becomes 500000 microseconds.
        QString fraction = match.captured(7).left(6);
        while (fraction.size() < 6)
            fraction += QLatin1Char('0');
        micro = fraction.toInt();
    }
    // The pattern checks only digit counts, so month 13 or hour 25 is turned away here.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    const bool hasZone = !match.capturedView(8).isEmpty();
    if (!hasZone) {
        const QDateTime local(date, time, Qt::LocalTime);
        return fromMicrosSinceEpoch(local.toMSecsSinceEpoch() * 1000 + micro, false);
    }
    int offsetSeconds = 0;
    if (!match.capturedView(9).isEmpty()) {
        const int hours = match.capturedView(10).toInt();
        const int minutes = match.capturedView(11).isEmpty() ? 0 : match.capturedView(11).toInt();
        offsetSeconds = (hours * 60 + minutes) * 60;
        if (match.capturedView(9) == u"-")
            offsetSeconds = -offsetSeconds;
    }
    // The fields are read as if they were UTC and the offset is then subtracted: 10:20:30+02:00
    // becomes 08:20:30 UTC.
    const QDateTime utc(date, time, Qt::UTC);
    const qint64 micros = (utc.toMSecsSinceEpoch() - qint64(offsetSeconds) * 1000) * 1000 + micro;
    return fromMicrosSinceEpoch(micros, true);
}

QDateTime Instant::toDateTime() const
{
    // Flooring keeps the remainder in 0..999 before 1970 too: -1 microsecond is millisecond -1
    // plus 999 microseconds.
    const qint64 ms = floorDiv(m_micros, 1000);
    return m_utc ? QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())
                 : QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

int Instant::microsWithinMilli() const { return int(m_micros - floorDiv(m_micros, 1000) * 1000); }

QString Instant::toIso() const
{
    const QDateTime dt = toDateTime();
    const QDate date = dt.date();
    const QTime time = dt.time();
    const int year = date.year();
    QString yearText;
    // Years outside four digits get a sign and six digits, a form parseIso also reads: 12024
    // becomes "+012024".
    if (year >= 0 && year <= 9999)
        yearText = pad(year, 4);
    else
        yearText = (year < 0 ? QStringLiteral("-") : QStringLiteral("+")) + pad(qAbs(year), 6);
    QString out = yearText + QLatin1Char('-') + pad(date.month(), 2) + QLatin1Char('-') + pad(date.day(), 2)
                  + QLatin1Char('T') + pad(time.hour(), 2) + QLatin1Char(':') + pad(time.minute(), 2) + QLatin1Char(':')
                  + pad(time.second(), 2) + QLatin1Char('.') + pad(time.msec(), 3);
    // The three digits follow the milliseconds directly, so .123 with 45 microseconds reads
    // ".123045".
    if (const int micro = microsWithinMilli(); micro != 0)
        out += pad(micro, 3);
    if (m_utc)
        out += QLatin1Char('Z');
    return out;
}

} // namespace tinctoria
