#pragma once
// How a ledger row stands on a given day: settled or not, which way the money goes, how many days to its due date,
// its bucket of the schedule and the status chip's text and colour.

#include "register/ledger/SettlementEntry.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tinctoria {

enum class SettlementColour { Grey, Green, Amber, Red };

struct SettlementDueState {
    bool isSettled = false;
    // Calendar days from `today` to the due date; none without a real "yyyy-MM-dd" due date.
    std::optional<qint64> daysToDue;
    QString directionLabel;
    QString bucket;
    QString statusText;
    SettlementColour colour = SettlementColour::Grey;
};

// Days are counted between calendar dates, so the hour of the day and a change of the clock do not move a row.
SettlementDueState settlementDueState(const SettlementEntry& row, const QDate& today);

// The due date when it is a real calendar date written "yyyy-MM-dd".
std::optional<QDate> ledgerDueDay(const std::optional<QString>& dueDate);

} // namespace tinctoria
