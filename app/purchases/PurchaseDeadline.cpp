/*
 * Turns a deadline state and its day count into the Polish text shown to the user.
 */
#include "purchases/PurchaseDeadline.h"

namespace tinctoria {

QString PurchaseDeadline::label() const
{
    // A missing count reads as 0, so soon without days gives "Termin dzisiaj".
    const int count = days.value_or(0);
    switch (state) {
    case PurchaseDeadlineState::onTime:
        return QStringLiteral("Płatność w terminie");
    case PurchaseDeadlineState::soon:
        if (count == 0)
            return QStringLiteral("Termin dzisiaj");
        return count == 1 ? QStringLiteral("1 dzień do terminu")
                          : QString::number(count) + QStringLiteral(" dni do terminu");
    case PurchaseDeadlineState::overdue:
        // Overdue counts are negative and shown without the sign: -1 gives "1 dzień po terminie",
        // -10 gives "10 dni po terminie".
        return count == -1 ? QStringLiteral("1 dzień po terminie")
                           : QString::number(-count) + QStringLiteral(" dni po terminie");
    case PurchaseDeadlineState::settled:
        return QStringLiteral("Rozliczona");
    case PurchaseDeadlineState::refund:
        return QStringLiteral("Zwrot / nadpłata");
    case PurchaseDeadlineState::unknown:
        return QStringLiteral("Termin nieustalony");
    case PurchaseDeadlineState::reportedPaid:
        return QStringLiteral("Zapłata wg wystawcy");
    }
    // Reached only by a value outside the listed states; without a default branch, compilers can
    // warn when a new state lacks its text.
    return {};
}

} // namespace tinctoria
