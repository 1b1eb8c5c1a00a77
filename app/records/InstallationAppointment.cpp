/*
 * Checks, compares and converts installation appointments. A row is first reshaped into the local
 * map and then read by the same code as local data, so both sources obey the same rules. Times are
 * turned to local on reading and to UTC on writing, while comparisons work on the instants
 * themselves. Reading checks the shape of the data but does not call validate(), so the rules on
 * names, duration and text lengths apply where a caller asks for them.
 */
#include "records/InstallationAppointment.h"

#include "base/Errors.h"

#include <QDateTime>

#include <cmath>

namespace tinctoria {

namespace {

// The first factor is widened because a day is 86,400,000,000 microseconds, more than a 32-bit int
// can hold.
constexpr qint64 microsPerDay = qint64(86'400) * 1'000'000;
constexpr qint64 longestInstallation = 7 * microsPerDay;

int localYear(const Instant& moment) { return moment.toLocal().toDateTime().date().year(); }

Instant requireTime(const Json& map, std::string_view key)
{
    // A text without a zone mark is local time; both forms are held locally.
    return json::requireInstant(map, key).toLocal();
}

// A missing or null revision reads as 0, the value of an appointment never stored on the backend.
// Text and booleans reach the throw at the end.
qint64 wholeRevision(const Json& map)
{
    const Json value = json::valueOrNull(map, "revision");
    if (value.is_null())
        return 0;
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        // 3.5 fails the truncation test and is refused. The bound stays below 2^53 (about
        // 9.007e15), so each accepted double stands for one exact integer and the cast cannot
        // overflow.
        const double number = value.get<double>();
        // 3.0 is the whole number a writer that keeps every number as a double made of 3.
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 9.0e15)
            return qint64(number);
    }
    throw FormatError(QStringLiteral("revision: oczekiwano liczby całkowitej"));
}

QString localText(const Instant& moment)
{
    return moment.toLocal().toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

} // namespace

QString label(InstallationStatus status)
{
    switch (status) {
    case InstallationStatus::planned:
        return QStringLiteral("Umówiony");
    case InstallationStatus::inProgress:
        return QStringLiteral("W trakcie");
    case InstallationStatus::done:
        return QStringLiteral("Wykonany");
    case InstallationStatus::cancelled:
        return QStringLiteral("Anulowany");
    }
    // Reached just for a value outside the enumeration; a new member needs its own case above or
    // it shows as an empty text.
    return {};
}

bool isClosed(InstallationStatus status)
{
    switch (status) {
    case InstallationStatus::planned:
    case InstallationStatus::inProgress:
        return false;
    case InstallationStatus::done:
    case InstallationStatus::cancelled:
        return true;
    }
    return false;
}

void InstallationAppointment::validate() const
{
    if (customerName.trimmed().isEmpty() || address.trimmed().isEmpty())
        throw StateError(QStringLiteral("Wpisz klienta oraz adres montażu."));
    // Elapsed time is measured, not wall-clock time: seven calendar days across the autumn clock
    // change last 169 hours and are refused. Since the end must follow the start, one lower and
    // one upper year bound cover both moments.
    const qint64 length = end.microsSinceEpoch() - start.microsSinceEpoch();
    if (length <= 0 || length > longestInstallation || localYear(start) < 2000 || localYear(end) > 2100)
        throw StateError(
            QStringLiteral("Koniec musi być późniejszy od początku; montaż może trwać maksymalnie 7 dni."));
    // Lengths are counted in UTF-16 units on the untrimmed texts, so surrounding blanks use up the
    // limit.
    if (customerName.size() > 200 || address.size() > 500 || phone.size() > 60 || crew.size() > 200
        || notes.size() > 4000)
        throw StateError(
            QStringLiteral("Skróć opis: klient i ekipa do 200 znaków, adres do 500, telefon do 60, uwagi do 4000."));
}

bool InstallationAppointment::conflictsWith(const InstallationAppointment& other) const
{
    // The order id is compared first so that an edited appointment does not collide with its own
    // stored copy.
    if (orderId == other.orderId || isClosed(status) || isClosed(other.status))
        return false;
    const QString ownCrew = crew.trimmed().toLower();
    if (ownCrew.isEmpty() || ownCrew != other.crew.trimmed().toLower())
        return false;
    // Strict comparisons let one job start as another ends: 8–10 and 10–12 do not conflict, 8–10
    // and 9–12 do.
    return start < other.end && end > other.start;
}

// An appointment ending exactly at `now` is not yet overdue.
bool InstallationAppointment::isOverdue(const Instant& now) const { return !isClosed(status) && end < now; }

QString InstallationAppointment::timeRangeText() const
{
    return localText(start) + QStringLiteral(" – ") + localText(end);
}

InstallationAppointment InstallationAppointment::withRevision(qint64 newRevision) const
{
    InstallationAppointment copy = *this;
    copy.revision = newRevision;
    return copy;
}

Json InstallationAppointment::toDetails() const
{
    json::MapBuilder map(8);
    map.add("customerName", json::value(customerName));
    map.add("address", json::value(address));
    map.add("start", json::value(start.toUtc().toIso()));
    map.add("end", json::value(end.toUtc().toIso()));
    map.add("phone", json::value(phone));
    map.add("crew", json::value(crew));
    map.add("notes", json::value(notes));
    map.add("status", json::value(name(status)));
    return map.take();
}

Json InstallationAppointment::toJson() const
{
    json::MapBuilder map(10);
    map.add("orderId", json::value(orderId));
    Json details = toDetails();
    // The eight details are moved between the order id and the revision, so a key added to
    // toDetails() reaches the local form as well.
    for (auto it = details.begin(); it != details.end(); ++it)
        map.add(it.key(), std::move(it.value()));
    map.add("revision", revision);
    return map.take();
}

InstallationAppointment InstallationAppointment::fromJson(const Json& map)
{
    json::requireMap(map, "installation");
    InstallationAppointment out;
    out.orderId = json::requireString(map, "orderId");
    out.customerName = json::requireString(map, "customerName");
    out.address = json::requireString(map, "address");
    out.start = requireTime(map, "start");
    out.end = requireTime(map, "end");
    out.phone = json::optString(map, "phone");
    out.crew = json::optString(map, "crew");
    out.notes = json::optString(map, "notes");
    const QString statusName = json::requireString(map, "status");
    // The match is exact and an unknown state fails, because a silent fallback could reopen a
    // closed appointment.
    const std::optional<InstallationStatus> status = fromName<InstallationStatus>(statusName);
    if (!status)
        throw FormatError(QStringLiteral("status: nieznany stan montażu ") + statusName);
    out.status = *status;
    out.revision = wholeRevision(map);
    return out;
}

InstallationAppointment InstallationAppointment::fromRow(const Json& row)
{
    json::requireMap(row, "installation_appointments");
    const Json details = json::valueOrNull(row, "details");
    // Null details become an empty map, so the failure then comes from the required keys that
    // fromJson looks for.
    Json map = details.is_null() ? Json::object() : json::requireMap(details, "details");
    const Json orderId = json::valueOrNull(row, "order_id");
    const Json revision = json::valueOrNull(row, "revision");
    // Both keys are overwritten even with null: a row without order_id fails although its details
    // name an order, and one without a revision reads as 0.
    map["orderId"] = orderId;
    map["revision"] = revision;
    return fromJson(map);
}

} // namespace tinctoria
