#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

namespace tinctoria {

// a / b rounded towards minus infinity (b > 0), so times before 1970 fall into the right millisecond and day.
qint64 floorDiv(qint64 a, qint64 b);

// A moment with microsecond precision that remembers whether it is held in UTC or in local time.
// Stored texts depend on that flag: a UTC moment is written with a trailing "Z", a local one without
// any zone mark, both as the wall-clock time of their own zone.
class Instant {
public:
    Instant() = default;

    static Instant fromMicrosSinceEpoch(qint64 micros, bool utc);
    static Instant fromDateTime(const QDateTime& dateTime); // UTC when the QDateTime is UTC, else local
    // Local wall-clock time; invalid calendar values give none.
    static std::optional<Instant> fromLocalFields(int year, int month, int day, int hour = 0, int minute = 0,
                                                  int second = 0, int micro = 0);

    // ISO 8601 as the backend and our files write it: "2024-05-01", "2024-05-01T10:20:30.123456Z",
    // "2024-05-01 10:20:30+02:00", "20240501T102030". A text with a zone mark gives a UTC moment; without one,
    // local time. Impossible dates or times give none.
    static std::optional<Instant> parseIso(QStringView text);

    qint64 microsSinceEpoch() const noexcept { return m_micros; }
    bool isUtc() const noexcept { return m_utc; }
    Instant toUtc() const { return fromMicrosSinceEpoch(m_micros, true); }
    Instant toLocal() const { return fromMicrosSinceEpoch(m_micros, false); }
    Instant addMicros(qint64 micros) const { return fromMicrosSinceEpoch(m_micros + micros, m_utc); }
    Instant addSecs(qint64 secs) const { return addMicros(secs * 1'000'000); }

    // Millisecond QDateTime in the instant's own zone (UTC or local).
    QDateTime toDateTime() const;
    // The microseconds beyond the last whole millisecond, 0..999.
    int microsWithinMilli() const;

    // "yyyy-MM-ddTHH:mm:ss.mmm", three more digits only when the microseconds are not zero, and "Z" for UTC.
    QString toIso() const;

    // Equal when both the moment and the zone flag are equal; order compares the moment only.
    bool operator==(const Instant&) const = default;
    std::strong_ordering operator<=>(const Instant& other) const { return m_micros <=> other.m_micros; }
    bool isSameMoment(const Instant& other) const { return m_micros == other.m_micros; }

private:
    qint64 m_micros = 0;
    bool m_utc = true;
};

} // namespace tinctoria
