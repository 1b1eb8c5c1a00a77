/*
 * Turns an order and its workspace into the finished Polish lines of the work log panel. The work
 * and place lines are always filled, while reason, check and last change stay unset when there is
 * nothing to show.
 */
#include "production/WorkLogText.h"

#include <QDateTime>

namespace tinctoria {

WorkLogText describeWorkLog(const Order& order, const OrderWorkspace& workspace)
{
    WorkLogText text;
    // Nothing recorded on an order past its work says so, instead of "Do rozpoczęcia" on a painted order.
    if (workspace.workStatus == WorkProgress::pending && order.status != OrderStatus::accepted)
        text.work = QStringLiteral("Praca: Nie rejestrowano przebiegu");
    else
        text.work = QStringLiteral("Praca: ") + label(workspace.workStatus);
    text.held = workspace.workStatus == WorkProgress::hold;
    // Set for every held order, even when the reason itself is empty.
    if (text.held)
        text.reason = QStringLiteral("Powód: ") + workspace.holdReason;
    text.place = QStringLiteral("Miejsce: ")
                 + (workspace.location.isEmpty() ? QStringLiteral("nie podano") : workspace.location);
    // One unconfirmed point leaves the whole line out; partial checks are not reported.
    if (workspace.colorOk && workspace.quantityOk && workspace.packingOk)
        text.check = QStringLiteral("Kontrola: kolor, kompletność i pakowanie potwierdzone");
    // The time is shown only next to a name; a time without a name produces no line.
    if (!workspace.updatedName.isEmpty()) {
        QString last = QStringLiteral("Ostatnia zmiana: ") + workspace.updatedName;
        if (workspace.updatedAt)
            last += QStringLiteral(" • ")
                    + workspace.updatedAt->toLocal().toDateTime().toString(QStringLiteral("dd.MM HH:mm"));
        text.lastChange = last;
    }
    return text;
}

} // namespace tinctoria
