/*
 * Checks that moments are assigned to local calendar days and that days keep their true length
 * when the clocks change. Each test sets up the zone before it builds any local time, then asks a
 * LocalDays made for one chosen "now" about other dates.
 */
#include "support/TestSupport.h"

#include "support/LocalZone.h"
#include "support/OrderListSupport.h"
#include "tracking/LocalDays.h"

namespace tinctoria {
namespace {

using test::localAt;
using test::LocalZone;
using test::utcAt;

// Spring forward on 29 March 2026 (02:00 → 03:00) and fall back on 25 October 2026 (03:00 → 02:00) in Warsaw.
TEST(TestLocalDays, DaysAroundClockChangesAreCalendarDays)
{
    LocalZone zone;
    const LocalDays days(localAt(2026, 3, 28, 12));
    EXPECT_EQ(days.today(), QDate(2026, 3, 28));
    EXPECT_EQ(days.tomorrow(), QDate(2026, 3, 29));
    // Seven calendar days after 28 March, counted across the clock change.
    EXPECT_EQ(days.weekLimit(), QDate(2026, 4, 4));
    // The short day lasts 23 hours, the long one 25.
    EXPECT_EQ(days.startOf(QDate(2026, 3, 30)) - days.startOf(QDate(2026, 3, 29)), 23LL * 3600 * 1000000);
    // Differences between instants are in microseconds, hence the factor of 1000000 on the
    // seconds.
    EXPECT_EQ(days.startOf(QDate(2026, 10, 26)) - days.startOf(QDate(2026, 10, 25)), 25LL * 3600 * 1000000);
}

TEST(TestLocalDays, MomentsTakeTheirLocalDay)
{
    LocalZone zone;
    // Today in summer time: a guess from today's offset is an hour off for moments in winter time.
    const LocalDays days(localAt(2026, 7, 1, 12));
    struct Row {
        const char* name;
        Instant moment;
        QDate day;
    };
    // Warsaw is one hour ahead of UTC in winter, so 23:30 UTC on 9 March is 00:30 on the 10th,
    // while 22:59:59 is still 23:59:59 on the 9th. In summer it is two hours, so 22:30 UTC on 1
    // July falls on the 2nd.
    const Row rows[] = {
        {"UTC evening is the next local day in winter", utcAt("2026-03-09T23:30:00Z"), QDate(2026, 3, 10)},
        {"UTC evening is the same local day earlier", utcAt("2026-03-09T22:59:59Z"), QDate(2026, 3, 9)},
        {"local midnight opens its day", localAt(2026, 3, 10), QDate(2026, 3, 10)},
        {"the last second of a day", localAt(2026, 3, 10, 23, 59, 59), QDate(2026, 3, 10)},
        {"after the spring change", localAt(2026, 3, 29, 23, 30), QDate(2026, 3, 29)},
        {"just past midnight after the spring change", localAt(2026, 3, 30, 0, 30), QDate(2026, 3, 30)},
        {"the repeated hour of the autumn change", utcAt("2026-10-25T01:30:00Z"), QDate(2026, 10, 25)},
        {"late on the long day", localAt(2026, 10, 25, 23, 30), QDate(2026, 10, 25)},
        {"summer UTC evening", utcAt("2026-07-01T22:30:00Z"), QDate(2026, 7, 2)},
        {"long ago", localAt(1999, 12, 31, 23, 59), QDate(1999, 12, 31)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(days.dayOf(row.moment), row.day) << row.name;
}

} // namespace
} // namespace tinctoria
