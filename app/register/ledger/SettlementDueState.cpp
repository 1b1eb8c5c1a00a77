/*
 * Turns a ledger row and a day into the labels, bucket and colour shown for it. The cases are
 * tried in a fixed order and the first that fits returns: review, settled, no usable due date,
 * then the day count. The direction and bucket texts double as filter values in
 * SettlementsLedgerState, so a changed text has to change there too.
 */
#include "register/ledger/SettlementDueState.h"

namespace tinctoria {

std::optional<QDate> ledgerDueDay(const std::optional<QString>& dueDate)
{
    if (!dueDate || dueDate->size() != 10)
        return std::nullopt;
    const QDate day = QDate::fromString(*dueDate, Qt::ISODate);
    // Writing the day back and comparing keeps just the exact "yyyy-MM-dd" form.
    if (!day.isValid() || day.toString(Qt::ISODate) != *dueDate)
        return std::nullopt;
    return day;
}

SettlementDueState settlementDueState(const SettlementEntry& row, const QDate& today)
{
    SettlementDueState state;
    state.isSettled = row.remaining.isZero() && !row.needsReview;
    if (const std::optional<QDate> due = ledgerDueDay(row.dueDate))
        state.daysToDue = today.daysTo(*due);

    // A negative remainder turns the money's way round: a sale with -5000 left is "Do zapłaty", a
    // purchase with -5000 left "Do otrzymania".
    if (state.isSettled)
        state.directionLabel =
            row.isPurchase ? QStringLiteral("Zakup rozliczony") : QStringLiteral("Sprzedaż rozliczona");
    else if ((!row.isPurchase && !row.remaining.isNegative()) || (row.isPurchase && row.remaining.isNegative()))
        state.directionLabel = QStringLiteral("Do otrzymania");
    else
        state.directionLabel = QStringLiteral("Do zapłaty");

    if (row.needsReview) {
        state.bucket = QStringLiteral("Do sprawdzenia");
        state.statusText = QStringLiteral("Wymaga sprawdzenia");
        state.colour = SettlementColour::Grey;
        return state;
    }
    if (state.isSettled) {
        state.bucket = QStringLiteral("Rozliczone");
        state.statusText = QStringLiteral("Zapłacona / rozliczona");
        state.colour = state.daysToDue ? SettlementColour::Green : SettlementColour::Grey;
        return state;
    }
    if (!state.daysToDue) {
        state.bucket = QStringLiteral("Bez terminu");
        state.statusText = QStringLiteral("Termin nieustalony");
        state.colour = SettlementColour::Grey;
        return state;
    }
    const qint64 days = *state.daysToDue;
    if (days < 0) {
        state.bucket = QStringLiteral("Po terminie");
        state.statusText = QString::number(-days) + QStringLiteral(" dni po terminie");
        state.colour = SettlementColour::Red;
    } else if (days == 0) {
        state.bucket = QStringLiteral("Dzisiaj");
        state.statusText = QStringLiteral("Termin dzisiaj");
        state.colour = SettlementColour::Amber;
    } else {
        // Bucket and colour have different limits: 3 days is amber and 4 days green, both within
        // the 7-day bucket, while 8 days falls into the later one.
        state.bucket = days <= 7 ? QStringLiteral("Najbliższe 7 dni") : QStringLiteral("Późniejsze");
        state.statusText = QString::number(days) + QStringLiteral(" dni do terminu");
        state.colour = days <= 3 ? SettlementColour::Amber : SettlementColour::Green;
    }
    return state;
}

} // namespace tinctoria
