/*
 * Checks the text that tells how far a deadline is from now, in whole local calendar days. Each
 * row pairs a moment with a deadline and the Polish text expected, covering midnight, late and
 * future deadlines, both clock changes and a deadline given in UTC.
 */
#include "support/TestSupport.h"

#include "orders/DeadlineDistance.h"
#include "support/LocalZone.h"
#include "support/OrderListSupport.h"

namespace tinctoria {
namespace {

using test::localAt;
using test::LocalZone;

TEST(TestDeadlineDistance, CountsCalendarDaysNotHours)
{
    LocalZone zone;
    struct Row {
        const char* name;
        Instant now;
        Instant deadline;
        const char* text;
    };
    // Dividing elapsed hours by 24 would fail here: two minutes across midnight count as one day,
    // and 28 March 23:30 to 30 March 00:15 counts as two although the lost hour leaves only 23 h
    // 45 min between them.
    const Row rows[] = {
        {"a minute before midnight, tomorrow starts in two minutes", localAt(2026, 5, 11, 23, 59),
         localAt(2026, 5, 12, 0, 1), "Termin jutro"},
        {"just after midnight, yesterday evening is one day late", localAt(2026, 5, 12, 0, 1),
         localAt(2026, 5, 11, 23, 59), "Po terminie o 1 dni"},
        {"earlier the same day", localAt(2026, 5, 12, 18), localAt(2026, 5, 12, 8), "Termin dzisiaj"},
        {"late tonight", localAt(2026, 5, 12, 8), localAt(2026, 5, 12, 23, 30), "Termin dzisiaj"},
        {"five days on", localAt(2026, 5, 12, 23), localAt(2026, 5, 17, 1), "Termin za 5 dni"},
        {"ten days late", localAt(2026, 5, 12, 9), localAt(2026, 5, 2, 16), "Po terminie o 10 dni"},
        {"across the spring clock change", localAt(2026, 3, 28, 23, 30), localAt(2026, 3, 30, 0, 15),
         "Termin za 2 dni"},
        {"across the autumn clock change", localAt(2026, 10, 24, 0, 30), localAt(2026, 10, 26, 23, 45),
         "Termin za 2 dni"},
        {"a deadline held in UTC counts by its local day", localAt(2026, 5, 12, 10),
         test::utcAt("2026-05-12T22:30:00Z"), "Termin jutro"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(formatDeadlineDistance(row.deadline, row.now), QString::fromUtf8(row.text)) << row.name;
}

} // namespace
} // namespace tinctoria
