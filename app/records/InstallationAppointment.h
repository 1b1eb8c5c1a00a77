#pragma once

#include "base/Instant.h"
#include "base/Json.h"
#include "records/NamedEnums.h"

#include <QString>

namespace tinctoria {

// "Umówiony", "W trakcie", "Wykonany", "Anulowany".
QString label(InstallationStatus status);
// Done and cancelled appointments are closed: they neither collide with a crew's other work nor run late.
bool isClosed(InstallationStatus status);

// The date on which a product of the workshop's own production is installed at a customer's site; at most one per
// order, keyed by the order's id. Start and end are held in local time and stored in UTC.
struct InstallationAppointment {
    QString orderId;
    QString customerName;
    QString address;
    Instant start;
    Instant end;
    QString phone;
    QString crew; // empty: not yet assigned
    QString notes;
    InstallationStatus status = InstallationStatus::planned;
    // The backend revision the appointment is based on; 0 for one never stored there.
    qint64 revision = 0;

    // Throws StateError with the Polish text shown to the user: names, then the time range, then the lengths.
    void validate() const;
    // Whether saving this appointment books its crew twice against `other` (another order, both open, the same
    // non-empty crew ignoring blanks around it and letter case, intervals overlapping by more than a touch).
    bool conflictsWith(const InstallationAppointment& other) const;
    // Open and ended before `now`.
    bool isOverdue(const Instant& now) const;
    // "dd.MM.yyyy HH:mm – dd.MM.yyyy HH:mm" in local time.
    QString timeRangeText() const;
    InstallationAppointment withRevision(qint64 newRevision) const;

    // {"orderId", "customerName", "address", "start", "end", "phone", "crew", "notes", "status", "revision"}, the
    // times as UTC ISO texts.
    Json toJson() const;
    // The local form without "orderId" and "revision": what the backend keeps as the row's details.
    Json toDetails() const;
    // Throws FormatError for a missing or mistyped required key, an unreadable time, an unknown status or a
    // revision that is not a whole number.
    static InstallationAppointment fromJson(const Json& map);
    // A row {order_id, revision, details}: the row's order and revision win over any inside the details.
    static InstallationAppointment fromRow(const Json& row);

    bool operator==(const InstallationAppointment&) const = default;
};

} // namespace tinctoria
