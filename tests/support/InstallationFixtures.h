/*
 * Builds minimal records for the tests from a few arguments, with fixed values for the rest. A
 * test passes times from localTime to appointmentAt and ties the appointment to an order by giving
 * both the same id.
 */
#pragma once
// Appointments and own-production orders for the installation tests: local times built from fields, so the tests
// read like the calendar.

#include "base/Instant.h"
#include "records/InstallationAppointment.h"
#include "records/Order.h"

#include <QString>

namespace tinctoria::test {

// The fields must form a valid local time, because the result is dereferenced unchecked.
inline Instant localTime(int year, int month, int day, int hour = 0, int minute = 0)
{
    return *Instant::fromLocalFields(year, month, day, hour, minute);
}

// Start and end are stored as given, with no check of their order.
inline InstallationAppointment appointmentAt(const QString& orderId, const Instant& start, const Instant& end,
                                             const QString& crew = {},
                                             InstallationStatus status = InstallationStatus::planned)
{
    InstallationAppointment appointment;
    appointment.orderId = orderId;
    appointment.customerName = QStringLiteral("Jan Kowalski");
    appointment.address = QStringLiteral("ul. Polna 1, Łódź");
    appointment.start = start;
    appointment.end = end;
    appointment.crew = crew;
    appointment.status = status;
    return appointment;
}

// An empty number is derived from the id, so "7" gives "PW/7".
inline Order internalOrder(const QString& id, const QString& number = {}, const QString& item = {})
{
    Order order;
    order.id = id;
    order.number = number.isEmpty() ? QStringLiteral("PW/") + id : number;
    order.itemName = item.isEmpty() ? QStringLiteral("Brama przesuwna") : item;
    order.quantity = 1;
    order.isInternal = true;
    return order;
}

} // namespace tinctoria::test
