// Whom the assign sheet offers, what it starts on, and whom a chosen value names.

#include "support/TestSupport.h"

#include "production/AssignWorkChoice.h"

namespace tinctoria {
namespace {

// The third value is false for someone who may only view, which adds "tylko podgląd" to the
// entry's text. The fourth is the right to own production, which decides who is offered an
// internal order.
const OrderAssignee ala{QStringLiteral("u-ala"), QStringLiteral("Ala"), true, false};
const OrderAssignee jan{QStringLiteral("u-jan"), QStringLiteral("Jan"), true, true};
const OrderAssignee ewa{QStringLiteral("u-ewa"), QStringLiteral("Ewa"), false, true};

// An internal order is the workshop's own production; the id and number play no part in the
// choice.
Order choiceOrder(bool internal)
{
    Order order;
    order.id = QStringLiteral("o-1");
    order.number = QStringLiteral("ZL/2026/0001");
    order.isInternal = internal;
    return order;
}

TEST(TestAssignWorkChoice, OwnProductionOffersOnlyThoseWhoMayWorkOnIt)
{
    const QList<OrderAssignee> team{ala, jan, ewa};
    EXPECT_EQ(eligibleAssignees(choiceOrder(false), team), team);
    // Ewa stays although she may only view: the filter looks at the own-production right alone and
    // keeps the team's order.
    EXPECT_EQ(eligibleAssignees(choiceOrder(true), team), (QList<OrderAssignee>{jan, ewa}));
    EXPECT_EQ(assigneeEntryText(jan), QStringLiteral("Jan"));
    EXPECT_EQ(assigneeEntryText(ewa), QStringLiteral("Ewa — tylko podgląd"));
}

TEST(TestAssignWorkChoice, AnAssigneeTheSheetCannotOfferStartsItOnUnassignedWithAWarning)
{
    // Only Jan is left in this list. Ala is in the team but not on offer, so she must be handled
    // like someone who has left.
    const QList<OrderAssignee> internalTeam = eligibleAssignees(choiceOrder(true), {ala, jan});
    struct Row {
        const char* name;
        QString current;
        QString start;
        bool warned;
    };
    const Row rows[] = {
        {"nobody assigned", QString(), QString(), false},
        {"an eligible assignee", jan.id, jan.id, false},
        {"an assignee without the own-production right", ala.id, QString(), true},
        {"an assignee no longer in the team", QStringLiteral("u-gone"), QString(), true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(initialAssigneeChoice(row.current, internalTeam), row.start) << row.name;
        // The starting value alone cannot tell the cases apart: it is empty both when nobody was
        // assigned and when the assignee is unavailable. Only the second case warns, so the user
        // knows that saving would drop somebody.
        EXPECT_EQ(previousAssigneeUnavailable(row.current, internalTeam), row.warned) << row.name;
    }
}

TEST(TestAssignWorkChoice, OnlyTheEmptyValueUnassignsAndAValueWithoutAMemberIsRefused)
{
    const QList<OrderAssignee> team{ala, jan};
    const AssigneeChoice none = chooseAssignee(QString(), team);
    // No member and no refusal together mean "unassign". A caller has to look at the refusal
    // first, because a refused choice has no member either.
    EXPECT_FALSE(none.member.has_value());
    EXPECT_FALSE(none.refusal.has_value());
    const AssigneeChoice chosen = chooseAssignee(jan.id, team);
    EXPECT_EQ(chosen.member, jan);
    EXPECT_FALSE(chosen.refusal.has_value());
    // A stale list (the member left, the list failed to load) must not take the order away from its assignee.
    for (const QList<OrderAssignee>& members : {team, QList<OrderAssignee>()}) {
        const AssigneeChoice stale = chooseAssignee(QStringLiteral("u-gone"), members);
        EXPECT_FALSE(stale.member.has_value());
        EXPECT_EQ(stale.refusal, QStringLiteral("Wybierz osobę z zespołu lakierni."));
    }
}

} // namespace
} // namespace tinctoria
