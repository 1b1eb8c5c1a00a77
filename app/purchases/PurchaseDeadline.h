#pragma once

#include "records/NamedEnums.h"

#include <QString>

#include <optional>

namespace tinctoria {

// PurchaseDeadlineState (of the shared vocabularies) says whether and when a received invoice must be paid:
// onTime (more than 3 days to the due date), soon (due today or within 3 days), overdue, settled (nothing remains),
// refund (a correction with a negative amount, or more than the amount was paid), unknown (no balance or no due
// date), reportedPaid (the issuer's XML says it is paid and the own register counts nothing).
struct PurchaseDeadline {
    PurchaseDeadlineState state = PurchaseDeadlineState::unknown;
    // Days from today to the due date (negative when overdue), for onTime, soon and overdue only.
    std::optional<int> days;

    // "Płatność w terminie", "Termin dzisiaj", "1 dzień do terminu", "3 dni do terminu", "1 dzień po terminie",
    // "10 dni po terminie", "Rozliczona", "Zwrot / nadpłata", "Termin nieustalony", "Zapłata wg wystawcy".
    QString label() const;

    bool operator==(const PurchaseDeadline&) const = default;
};

} // namespace tinctoria
