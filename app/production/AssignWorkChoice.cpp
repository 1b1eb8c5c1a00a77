/*
 * Works out whom an order can be assigned to and turns the sheet's chosen value back into a
 * member. eligibleAssignees makes the list first, and the other choices look ids up in that list,
 * so they must be given the filtered one and not all members.
 */
#include "production/AssignWorkChoice.h"

#include <algorithm>

namespace tinctoria {

namespace {

const OrderAssignee* findEligibleAssignee(const QString& id, const QList<OrderAssignee>& members)
{
    const auto found =
        std::find_if(members.cbegin(), members.cend(), [&id](const OrderAssignee& member) { return member.id == id; });
    // The pointer leads into the caller's list and holds only while that list lives unchanged.
    return found == members.cend() ? nullptr : &*found;
}

} // namespace

QList<OrderAssignee> eligibleAssignees(const Order& order, const QList<OrderAssignee>& members)
{
    if (!order.isInternal)
        return members;
    QList<OrderAssignee> eligible;
    for (const OrderAssignee& member : members) {
        if (member.canInternal)
            eligible.append(member);
    }
    return eligible;
}

QString initialAssigneeChoice(const QString& currentAssigneeId, const QList<OrderAssignee>& eligible)
{
    return findEligibleAssignee(currentAssigneeId, eligible) ? currentAssigneeId : QString();
}

bool previousAssigneeUnavailable(const QString& currentAssigneeId, const QList<OrderAssignee>& eligible)
{
    // An order without an assignee gives false, as nobody has been lost.
    return !currentAssigneeId.isEmpty() && !findEligibleAssignee(currentAssigneeId, eligible);
}

QString assigneeEntryText(const OrderAssignee& member)
{
    return member.canEdit ? member.name : member.name + QStringLiteral(" — tylko podgląd");
}

AssigneeChoice chooseAssignee(const QString& value, const QList<OrderAssignee>& eligible)
{
    AssigneeChoice choice;
    // Leaving both fields empty is how unassigning is told apart from a refusal.
    if (value.isEmpty())
        return choice;
    // The member is copied, so the choice outlives the list.
    if (const OrderAssignee* member = findEligibleAssignee(value, eligible))
        choice.member = *member;
    else
        choice.refusal = QStringLiteral("Wybierz osobę z zespołu lakierni.");
    return choice;
}

} // namespace tinctoria
