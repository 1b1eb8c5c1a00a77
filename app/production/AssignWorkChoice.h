#pragma once
// The choices of the assign sheet ("Przydziel pracownika"): who may take the order, what the sheet starts on, and
// whom a chosen value names.

#include "records/Order.h"
#include "records/OrderAssignee.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

// Every loaded member for a customer order; for own production only those who may work on it.
QList<OrderAssignee> eligibleAssignees(const Order& order, const QList<OrderAssignee>& members);
// The current assignee when they are eligible, else "" ("Nieprzydzielone").
QString initialAssigneeChoice(const QString& currentAssigneeId, const QList<OrderAssignee>& eligible);
// The order has an assignee the sheet cannot offer: "Poprzednia osoba nie jest dostępna. Wybierz nowy przydział.".
bool previousAssigneeUnavailable(const QString& currentAssigneeId, const QList<OrderAssignee>& eligible);
// The member's entry: the name, with " — tylko podgląd" for one who may not edit orders.
QString assigneeEntryText(const OrderAssignee& member);

// Whom the chosen value names. Only "" unassigns: a value without an eligible member behind it (a list that
// changed or failed to load) is refused with "Wybierz osobę z zespołu lakierni." rather than taking the order away
// from its assignee.
struct AssigneeChoice {
    std::optional<OrderAssignee> member;
    std::optional<QString> refusal;
};
AssigneeChoice chooseAssignee(const QString& value, const QList<OrderAssignee>& eligible);

} // namespace tinctoria
