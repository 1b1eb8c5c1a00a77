#pragma once

#include "base/Instant.h"
#include "records/Customer.h"
#include "records/InstallationAppointment.h"
#include "records/Order.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

namespace tinctoria {

// The installation editor's form without its widgets: what is chosen and typed, and the rules that fill and change
// it. The editor screen shows it and hands it back.
struct InstallationEditorForm {
    std::optional<QString> orderId;
    qint64 revision = 0;
    InstallationStatus status = InstallationStatus::planned;
    Instant start;
    Instant end;
    QString customerName;
    QString address;
    QString phone;
    QString crew;
    QString notes;

    // A new form: tomorrow at 08:00 local time, two hours long.
    static InstallationEditorForm startingAt(const Instant& now);

    // Fills the form from the order, its stored appointment and its customer (none when the member may not see
    // customers). Every field is replaced, so choosing another order drops what was typed; without an appointment the
    // times stay.
    void prefill(const Order& order, const std::optional<InstallationAppointment>& appointment,
                 const std::optional<Customer>& customer);
    // The picked day and time as the start (the end keeps the length) or as the end alone.
    void applyPickedDateTime(bool isStart, QDate day, QTime time);
    // The appointment to save: the texts trimmed. Requires an order.
    InstallationAppointment appointment() const;
};

// The visible appointments whose crew the appointment would book twice.
QList<InstallationAppointment> crewConflicts(const InstallationAppointment& appointment,
                                             const QList<InstallationAppointment>& visible);
// The overlap warning's text.
QString crewConflictText(const InstallationAppointment& appointment, const QList<InstallationAppointment>& conflicts);
// The six lines of an appointment in the comparison.
QString installationSummary(const InstallationAppointment& appointment);
// The comparison's text: this device's copy, the server's one ("Brak zapisu" when there is none), and the warning.
QString installationComparisonText(const InstallationAppointment& local,
                                   const std::optional<InstallationAppointment>& server);
// The order dialog's text: item, quantity and area, colour, status and notes.
QString installationOrderText(const Order& order);
// "Montaż: dd.MM HH:mm · <status>", or "Umów montaż" without an appointment.
QString installationTileText(const std::optional<InstallationAppointment>& appointment);

} // namespace tinctoria
