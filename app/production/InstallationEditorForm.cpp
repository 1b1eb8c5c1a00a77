/*
 * Carries an installation appointment through its editor and words the texts shown around it. A
 * form begins with startingAt, is filled by prefill, follows the date pickers through
 * applyPickedDateTime and becomes a record again in appointment(). The remaining functions find
 * appointments that clash and build the conflict question, the comparison with the server and the
 * order texts.
 */
#include "production/InstallationEditorForm.h"

#include "base/Errors.h"

#include <QDateTime>

namespace tinctoria {

namespace {

Instant localAt(QDate day, QTime time)
{
    return *Instant::fromLocalFields(day.year(), day.month(), day.day(), time.hour(), time.minute());
}

} // namespace

InstallationEditorForm InstallationEditorForm::startingAt(const Instant& now)
{
    InstallationEditorForm form;
    // The proposal is tomorrow at 08:00 for two hours: opened on 10 May at 15:30, the form runs
    // from 08:00 to 10:00 on 11 May.
    form.start = localAt(now.toLocal().toDateTime().date().addDays(1), QTime(8, 0));
    form.end = form.start.addSecs(2 * 3600);
    return form;
}

void InstallationEditorForm::prefill(const Order& order, const std::optional<InstallationAppointment>& appointment,
                                     const std::optional<Customer>& customer)
{
    orderId = order.id;
    // A new appointment starts at revision 0; an existing one keeps its number, which
    // appointment() hands back unchanged.
    revision = appointment ? appointment->revision : 0;
    // An existing appointment's own text wins even when it is empty, so a phone cleared there is
    // not filled in again from the customer. The customer's data serves new appointments only, and
    // without a customer the text is empty.
    const auto pick = [&](QString InstallationAppointment::*own, QString Customer::*fallback) {
        if (appointment)
            return (*appointment).*own;
        return customer ? (*customer).*fallback : QString();
    };
    customerName = pick(&InstallationAppointment::customerName, &Customer::name);
    address = pick(&InstallationAppointment::address, &Customer::address);
    phone = pick(&InstallationAppointment::phone, &Customer::phone);
    crew = appointment ? appointment->crew : QString();
    notes = appointment ? appointment->notes : QString();
    status = appointment ? appointment->status : InstallationStatus::planned;
    // For a new appointment the times stay as they were, which keeps the proposal made by
    // startingAt.
    if (appointment) {
        start = appointment->start.toLocal();
        end = appointment->end.toLocal();
    }
}

void InstallationEditorForm::applyPickedDateTime(bool isStart, QDate day, QTime time)
{
    const Instant picked = localAt(day, time);
    if (isStart) {
        // The length is taken before the start is overwritten, so that the end can move along:
        // with 08:00 to 10:00, picking 13:30 as the start gives 13:30 to 15:30.
        const qint64 length = end.microsSinceEpoch() - start.microsSinceEpoch();
        start = picked;
        end = picked.addMicros(length);
    } else {
        // Picking an end leaves the start alone and so changes the length that later start changes
        // preserve.
        end = picked;
    }
}

InstallationAppointment InstallationEditorForm::appointment() const
{
    // Without a chosen order no record is made; callers have to expect the StateError.
    if (!orderId)
        throw StateError(QStringLiteral("Wybierz zlecenie produkcji własnej."));
    InstallationAppointment out;
    out.orderId = *orderId;
    // Texts are trimmed on the way out, while the form keeps them as typed.
    out.customerName = customerName.trimmed();
    out.address = address.trimmed();
    out.start = start;
    out.end = end;
    out.phone = phone.trimmed();
    out.crew = crew.trimmed();
    out.notes = notes.trimmed();
    out.status = status;
    out.revision = revision;
    return out;
}

QList<InstallationAppointment> crewConflicts(const InstallationAppointment& appointment,
                                             const QList<InstallationAppointment>& visible)
{
    QList<InstallationAppointment> conflicts;
    for (const InstallationAppointment& other : visible) {
        if (appointment.conflictsWith(other))
            conflicts.append(other);
    }
    return conflicts;
}

// Meant for at least one conflict: with an empty list the heading and the question would still
// appear, with nothing between them.
QString crewConflictText(const InstallationAppointment& appointment, const QList<InstallationAppointment>& conflicts)
{
    QStringList lines;
    for (const InstallationAppointment& other : conflicts)
        lines.append(other.customerName + QStringLiteral(" · ") + other.timeRangeText());
    return QStringLiteral("Ekipa „") + appointment.crew + QStringLiteral("” ma już montaż w tym czasie:\n")
           + lines.join(QLatin1Char('\n')) + QStringLiteral("\nZapisać mimo tego?");
}

QString installationSummary(const InstallationAppointment& appointment)
{
    // Empty texts still take up their line, so a missing phone does not shift the notes upwards.
    return QStringList{
        appointment.customerName,    appointment.address,
        appointment.timeRangeText(), label(appointment.status) + QStringLiteral(" · ") + appointment.crew,
        appointment.phone,           appointment.notes}
        .join(QLatin1Char('\n'));
}

QString installationComparisonText(const InstallationAppointment& local,
                                   const std::optional<InstallationAppointment>& server)
{
    // The server's side may be absent, and the text then says that there is no record instead of
    // showing an empty summary.
    return QStringLiteral("Na tym urządzeniu:\n") + installationSummary(local) + QStringLiteral("\n\nNa serwerze:\n")
           + (server ? installationSummary(*server) : QStringLiteral("Brak zapisu"))
           + QStringLiteral("\n\nPobranie zapisu serwera zastąpi lokalne, niewysłane zmiany tego montażu.");
}

QString installationOrderText(const Order& order)
{
    // QString::number writes a dot whatever the locale, so it is swapped for the Polish comma:
    // 12.5 becomes "12,50".
    return order.itemName + QLatin1Char('\n') + QString::number(order.quantity) + QStringLiteral(" szt. · ")
           + QString::number(order.areaM2, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" m²\n")
           + order.ralColor + QStringLiteral("\nStatus: ") + label(order.status) + QLatin1Char('\n') + order.notes;
}

QString installationTileText(const std::optional<InstallationAppointment>& appointment)
{
    if (!appointment)
        return QStringLiteral("Umów montaż");
    // Converted to local time before formatting, so the tile shows the same clock time as the
    // editor.
    return QStringLiteral("Montaż: ")
           + appointment->start.toLocal().toDateTime().toString(QStringLiteral("dd.MM HH:mm")) + QStringLiteral(" · ")
           + label(appointment->status);
}

} // namespace tinctoria
