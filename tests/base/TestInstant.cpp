/*
 * Checks how Instant converts between microsecond counts, ISO texts, local calendar fields and
 * QDateTime, and how Clock hands out a fixed time. Most expectations are offsets from one moment,
 * which reads 10:20:30 in UTC and 12:20:30 in Warsaw, so mixing up the zones shows as a two-hour
 * error. The fixture holds the local zone during a test and releases the fixed clock after it.
 */
#include "support/TestSupport.h"

#include "support/LocalZone.h"

#include "base/Clock.h"
#include "base/Instant.h"

using namespace tinctoria;

namespace {

// Local time in Warsaw (+01:00 in winter, +02:00 in summer) so local and UTC texts differ.
class TestInstant : public ::testing::Test {
protected:
    // The fixed time is shared through Clock's static functions and outlives a test, so it is
    // released here even when a failed ASSERT ends the test early.
    void TearDown() override { Clock::setFixed(std::nullopt); }

private:
    // As a fixture member it exists before the test body starts and goes away after it, because
    // GoogleTest builds a new fixture for each test.
    test::LocalZone m_zone;
};

// 2024-05-01T10:20:30Z
constexpr qint64 mayFirstUtcMicros = 1'714'558'830'000'000;

struct IsoCase {
    qint64 micros;
    // Chooses the zone in which the moment is written: true gives UTC with a "Z", false gives
    // local time without a mark.
    bool utc;
    const char* expected;
};

class TestInstantToIso : public TestInstant, public ::testing::WithParamInterface<IsoCase> {};

TEST_P(TestInstantToIso, WritesMillisecondsAndMicrosOnlyWhenPresent)
{
    const IsoCase& c = GetParam();
    const Instant instant = Instant::fromMicrosSinceEpoch(c.micros, c.utc);
    EXPECT_EQ(instant.toIso(), QString::fromLatin1(c.expected));
    // What is written reads back as the same moment and zone flag.
    EXPECT_EQ(Instant::parseIso(instant.toIso()), instant);
}

// Six digits appear only when the count is not a whole number of milliseconds: 123'000 gives
// ".123", 7 gives ".000007". Moments before 1970 must round down to the earlier second: -1 is
// 23:59:59 plus 999'999 microseconds, while truncation towards zero would leave second 0 with a
// negative fraction.
INSTANTIATE_TEST_SUITE_P(Moments, TestInstantToIso,
                         ::testing::Values(IsoCase{mayFirstUtcMicros, true, "2024-05-01T10:20:30.000Z"},
                                           IsoCase{mayFirstUtcMicros + 123'000, true, "2024-05-01T10:20:30.123Z"},
                                           IsoCase{mayFirstUtcMicros + 123'456, true, "2024-05-01T10:20:30.123456Z"},
                                           IsoCase{mayFirstUtcMicros + 7, true, "2024-05-01T10:20:30.000007Z"},
                                           IsoCase{mayFirstUtcMicros, false, "2024-05-01T12:20:30.000"},
                                           IsoCase{mayFirstUtcMicros + 123'456, false, "2024-05-01T12:20:30.123456"},
                                           IsoCase{0, true, "1970-01-01T00:00:00.000Z"},
                                           IsoCase{-1, true, "1969-12-31T23:59:59.999999Z"},
                                           IsoCase{-1000, true, "1969-12-31T23:59:59.999Z"}));

struct ParseCase {
    const char* text;
    qint64 micros;
    // The expected flag, true for any text with a zone mark, even one such as +02:00, and false
    // for a text without one.
    bool utc;
};

class TestInstantParse : public TestInstant, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(TestInstantParse, ReadsZonesAndFractions)
{
    const ParseCase& c = GetParam();
    const auto parsed = Instant::parseIso(QString::fromLatin1(c.text));
    // Stops here on failure, because the lines below read through the optional.
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->microsSinceEpoch(), c.micros) << c.text;
    EXPECT_EQ(parsed->isUtc(), c.utc) << c.text;
}

// An offset is subtracted to reach UTC: 08:50:30 at -01:30 is 10:20:30. For the date alone,
// 12:20:30 local lies 44'430 seconds after midnight, which is what is taken off. The January case
// has the winter offset of one hour, so its count is 23:00 UTC on the 14th.
INSTANTIATE_TEST_SUITE_P(
    Texts, TestInstantParse,
    ::testing::Values(ParseCase{"2024-05-01T10:20:30Z", mayFirstUtcMicros, true},
                      ParseCase{"2024-05-01T10:20:30.123456Z", mayFirstUtcMicros + 123'456, true},
                      ParseCase{"2024-05-01T10:20:30.1Z", mayFirstUtcMicros + 100'000, true},
                      // Digits beyond the microseconds are dropped.
                      ParseCase{"2024-05-01T10:20:30.1234569Z", mayFirstUtcMicros + 123'456, true},
                      ParseCase{"2024-05-01T12:20:30+02:00", mayFirstUtcMicros, true},
                      ParseCase{"2024-05-01 12:20:30+02", mayFirstUtcMicros, true},
                      ParseCase{"2024-05-01T08:50:30-0130", mayFirstUtcMicros, true},
                      ParseCase{"2024-05-01T10:20:30.123+00:00", mayFirstUtcMicros + 123'000, true},
                      // Without a zone mark the text is local (Warsaw summer time, +02:00).
                      ParseCase{"2024-05-01T12:20:30", mayFirstUtcMicros, false},
                      ParseCase{"20240501T122030", mayFirstUtcMicros, false},
                      // A date alone is local midnight: 22:00 UTC the day before.
                      ParseCase{"2024-05-01", mayFirstUtcMicros - (12 * 3600 + 20 * 60 + 30) * 1'000'000LL, false},
                      ParseCase{"2024-01-15T00:00:00", 1'705'273'200'000'000, false}));

TEST_F(TestInstant, ParseRejectsImpossibleDatesAndGarbage)
{
    for (const char* text :
         {"2023-02-29", "2024-02-30", "2024-13-01", "2024-00-10", "2024-04-31T10:00:00Z", "2024-05-01T25:00:00Z",
          "2024-05-01T10:61:00Z", "2024-05-01T10:20:30X", "1.05.2024", "", "jutro", "2024-05-01T"}) {
        EXPECT_EQ(Instant::parseIso(QString::fromLatin1(text)), std::nullopt) << text;
    }
    // The leap day is accepted in 2024, so the refusal of 2023-02-29 above depends on the year.
    EXPECT_TRUE(Instant::parseIso(u"2024-02-29").has_value());
}

TEST_F(TestInstant, LocalFieldsAndConversions)
{
    // The last argument counts microseconds within the second, so 250 is a quarter of a
    // millisecond.
    const auto local = Instant::fromLocalFields(2024, 5, 1, 12, 20, 30, 250);
    ASSERT_TRUE(local.has_value());
    EXPECT_FALSE(local->isUtc());
    EXPECT_EQ(local->microsSinceEpoch(), mayFirstUtcMicros + 250);
    EXPECT_EQ(local->toUtc().toIso(), QStringLiteral("2024-05-01T10:20:30.000250Z"));
    EXPECT_EQ(local->toUtc().toLocal(), *local);
    EXPECT_TRUE(local->isSameMoment(local->toUtc()));
    EXPECT_NE(*local, local->toUtc()); // same moment, different zone flag
    EXPECT_EQ(local->microsWithinMilli(), 250);
    // QTime resolves only milliseconds, so the 250 microseconds do not show here;
    // microsWithinMilli gives the part that is lost.
    EXPECT_EQ(local->toDateTime().time(), QTime(12, 20, 30));

    EXPECT_EQ(Instant::fromLocalFields(2023, 2, 29), std::nullopt);
    EXPECT_EQ(Instant::fromLocalFields(2024, 5, 1, 24), std::nullopt);
    // A million microseconds is one past the largest fraction, 999'999, and is refused instead of
    // carried into the next second.
    EXPECT_EQ(Instant::fromLocalFields(2024, 5, 1, 0, 0, 0, 1'000'000), std::nullopt);
}

TEST_F(TestInstant, FromDateTimeKeepsTheZoneFlag)
{
    // Both QDateTime values name the same moment, so the two results differ only in the zone flag.
    const QDateTime utc(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::UTC);
    EXPECT_EQ(Instant::fromDateTime(utc), Instant::fromMicrosSinceEpoch(mayFirstUtcMicros, true));
    const QDateTime local(QDate(2024, 5, 1), QTime(12, 20, 30), Qt::LocalTime);
    EXPECT_EQ(Instant::fromDateTime(local), Instant::fromMicrosSinceEpoch(mayFirstUtcMicros, false));
}

TEST_F(TestInstant, OrderComparesTheMomentOnly)
{
    const Instant earlier = Instant::fromMicrosSinceEpoch(mayFirstUtcMicros, false);
    // One microsecond later but flagged UTC. Comparing the written times would order them wrongly,
    // since 12:20:30 local reads later than 10:20:30.000001.
    const Instant later = Instant::fromMicrosSinceEpoch(mayFirstUtcMicros + 1, true);
    EXPECT_LT(earlier, later);
    EXPECT_EQ(earlier.addSecs(2).microsSinceEpoch(), mayFirstUtcMicros + 2'000'000);
    EXPECT_FALSE(earlier.addSecs(2).isUtc());
}

TEST_F(TestInstant, ClockCanBeFixedAndAdvanced)
{
    Clock::setFixed(Instant::fromMicrosSinceEpoch(mayFirstUtcMicros, false));
    // The clock was fixed with a local instant, yet each reader gives its own zone flag; only the
    // moment comes from the fixed value.
    EXPECT_EQ(Clock::nowUtc(), Instant::fromMicrosSinceEpoch(mayFirstUtcMicros, true));
    EXPECT_EQ(Clock::nowLocal(), Instant::fromMicrosSinceEpoch(mayFirstUtcMicros, false));
    Clock::advanceMicros(1500);
    // 1500 microseconds are 1 millisecond and 500 microseconds, hence the six digits.
    EXPECT_EQ(Clock::nowUtc().toIso(), QStringLiteral("2024-05-01T10:20:30.001500Z"));
    Clock::setFixed(std::nullopt);
    // With the fixed time released the real clock answers, which is past May 2024 on a machine
    // whose date is set.
    EXPECT_GT(Clock::nowUtc().microsSinceEpoch(), mayFirstUtcMicros);
    EXPECT_TRUE(Clock::nowUtc().isUtc());
}

} // namespace
