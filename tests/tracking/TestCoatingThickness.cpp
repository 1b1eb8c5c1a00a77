// Readings typed into the measurement form and the texts of a recorded measurement.

#include "support/TestSupport.h"

#include "support/LocalZone.h"
#include "tracking/CoatingThickness.h"

#include <optional>

namespace tinctoria {
namespace {

// The single message expected for text that is not a number, for a number outside 0 to 100 000,
// and for a blank reading, so the validator test and the form test compare against the same
// wording.
const QString micronsError = QStringLiteral("Podaj 0–100 000 µm.");

// Builds a measurement whose id, inspector and time are fixed, so that only the readings and
// limits differ between cases. The exact titles and subtitles expected below depend on these fixed
// values. A limit that is left out stays nullopt, which means no limit on that side rather than
// zero.
CoatingMeasurement measured(std::initializer_list<double> readings, std::optional<double> minimum = std::nullopt,
                            std::optional<double> maximum = std::nullopt)
{
    CoatingMeasurement measurement;
    measurement.id = QStringLiteral("6f1c1a52-5d0e-4a8e-9a55-0c3f2b7d9e11");
    measurement.inspector = QStringLiteral("Ola");
    measurement.measuredAt = *Instant::fromLocalFields(2026, 3, 2, 9, 5);
    // Raised before each use, so places count from 1: readings {82.5, 77.5} become "Punkt 1" and
    // "Punkt 2".
    int place = 0;
    for (const double microns : readings)
        measurement.points.append({QStringLiteral("Punkt %1").arg(++place), microns});
    measurement.minimum = minimum;
    measurement.maximum = maximum;
    return measurement;
}

TEST(TestCoatingThickness, ReadingsTakeACommaOrAPointAndStayWithinTheGaugeRange)
{
    // An empty parsed value means the text must not give a finite number; passes is the
    // validator's verdict when blanks are not allowed.
    struct Row {
        const char* typed;
        std::optional<double> parsed;
        bool passes;
    };
    // Parsing and the range check are separate steps: "100000,01" and "-1" parse to their values
    // and are refused only by the validator, while "12,5 µm" already fails to parse because of the
    // unit.
    const Row rows[] = {
        {"12,5", 12.5, true},         {" 12.5 ", 12.5, true},           {"0", 0.0, true},
        {"100000", 100000.0, true},   {"100000,01", 100000.01, false},  {"-1", -1.0, false},
        {"abc", std::nullopt, false}, {"12,5 µm", std::nullopt, false}, {"inf", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const Row& row : rows) {
        const QString typed = QString::fromUtf8(row.typed);
        const std::optional<double> parsed = parseMicrons(typed);
        // Rows with a number need exactly that number. Rows without one accept either no value or
        // a non-finite one, so "inf" may parse to infinity as long as the validator below still
        // refuses it.
        if (row.parsed && std::isfinite(*row.parsed)) {
            ASSERT_TRUE(parsed.has_value()) << row.typed;
            EXPECT_DOUBLE_EQ(*parsed, *row.parsed) << row.typed;
        } else if (!row.parsed) {
            EXPECT_TRUE(!parsed || !std::isfinite(*parsed)) << row.typed;
        }
        EXPECT_EQ(micronsValidator(typed, false), row.passes ? std::nullopt : std::optional(micronsError)) << row.typed;
    }
    // The range fields may stay blank; a reading may not.
    EXPECT_EQ(micronsValidator(QStringLiteral("  "), true), std::nullopt);
    EXPECT_EQ(micronsValidator(QStringLiteral("  "), false), micronsError);
    // Allowing a blank does not loosen the range for text that is present.
    EXPECT_EQ(micronsValidator(QStringLiteral("-1"), true), micronsError);
}

// The remark and the range line appear once at least one limit is given. A single reading outside
// is enough for "Poza podanym zakresem", and a reading equal to a limit counts as inside.
TEST(TestCoatingThickness, RangeLineAndRemarkFollowTheLimitsGiven)
{
    test::LocalZone zone;
    struct Row {
        const char* name;
        CoatingMeasurement measurement;
        QString subtitle;
        std::optional<QString> rangeLine;
    };
    // With a maximum of 80, the readings 70 and 85 average 77.5, which would pass; the expected
    // remark is still "Poza", so each reading must be compared and not the average.
    const Row rows[] = {
        {"no limits", measured({82.5, 77.5}), QStringLiteral("2 pkt • Ola"), std::nullopt},
        {"only a maximum, one reading above it", measured({70, 85}, std::nullopt, 80),
         QStringLiteral("2 pkt • Ola • Poza podanym zakresem"),
         QStringLiteral("Wymagany zakres: bez minimum – 80,00 µm")},
        {"only a minimum, every reading above it", measured({70, 85}, 60),
         QStringLiteral("2 pkt • Ola • W podanym zakresie"),
         QStringLiteral("Wymagany zakres: 60,00 – bez maksimum µm")},
        {"a reading below the minimum", measured({59.99}, 60, 120),
         QStringLiteral("1 pkt • Ola • Poza podanym zakresem"), QStringLiteral("Wymagany zakres: 60,00 – 120,00 µm")},
        {"readings on both limits", measured({60, 120}, 60, 120), QStringLiteral("2 pkt • Ola • W podanym zakresie"),
         QStringLiteral("Wymagany zakres: 60,00 – 120,00 µm")},
    };
    for (const Row& row : rows) {
        const CoatingMeasurementText text = describeCoatingMeasurement(row.measurement);
        EXPECT_EQ(text.subtitle, row.subtitle) << row.name;
        // Gathers every range line instead of stopping at the first, so a line printed twice fails
        // just as a missing one does. Without limits the list must stay empty.
        QStringList ranges;
        for (const QString& line : text.details) {
            if (line.startsWith(QStringLiteral("Wymagany zakres")))
                ranges.append(line);
        }
        EXPECT_EQ(ranges, row.rangeLine ? QStringList{*row.rangeLine} : QStringList()) << row.name;
    }
}

TEST(TestCoatingThickness, CardShowsTheAverageLowestHighestAndEachPlace)
{
    test::LocalZone zone;
    // The average is (80 + 90 + 100) / 3 = 90. Only a maximum is set, so the range line has to
    // spell out the absent minimum.
    CoatingMeasurement measurement = measured({80, 90, 100}, std::nullopt, 95);
    measurement.device = QStringLiteral("Elcometer 456");
    measurement.notes = QStringLiteral("Brama po stronie zawiasów");
    const CoatingMeasurementText text = describeCoatingMeasurement(measurement);
    EXPECT_EQ(text.title, QStringLiteral("02.03.2026 09:05 • Średnia 90,00 µm"));
    // Compares the whole list, so the order counts and an extra line fails: lowest and highest,
    // range, gauge, each place in the order measured, and the notes last.
    EXPECT_EQ(text.details, (QStringList{QStringLiteral("Minimum: 80,00 µm • Maksimum: 100,00 µm"),
                                         QStringLiteral("Wymagany zakres: bez minimum – 95,00 µm"),
                                         QStringLiteral("Miernik: Elcometer 456"), QStringLiteral("Punkt 1: 80,00 µm"),
                                         QStringLiteral("Punkt 2: 90,00 µm"), QStringLiteral("Punkt 3: 100,00 µm"),
                                         QStringLiteral("Uwagi: Brama po stronie zawiasów")}));
}

// Saving has two stages: checkCoatingThicknessFields judges each field by itself, then
// buildCoatingMeasurement compares the limits with each other and makes the measurement.
TEST(TestCoatingThickness, FieldsAreCheckedAndAMinimumAboveTheMaximumStopsTheSave)
{
    CoatingThicknessFields fields;
    fields.inspector = QStringLiteral("  ");
    // Each row has one fault in a different column. The error lists run parallel to the points, so
    // the blank place is reported at index 0 of places and the "x" at index 1 of readings, with
    // nullopt for the sound cells.
    fields.points = {{QStringLiteral(" "), QStringLiteral("12,5")}, {QStringLiteral("Rama"), QStringLiteral("x")}};
    fields.minimum = QStringLiteral("-3");
    const CoatingThicknessErrors errors = checkCoatingThicknessFields(fields);
    EXPECT_TRUE(errors.any());
    EXPECT_EQ(errors.inspector, QStringLiteral("Podaj osobę wykonującą pomiar."));
    EXPECT_EQ(errors.places, (QList<std::optional<QString>>{QStringLiteral("Opisz miejsce pomiaru."), std::nullopt}));
    EXPECT_EQ(errors.readings, (QList<std::optional<QString>>{std::nullopt, micronsError}));
    EXPECT_EQ(errors.minimum, micronsError);
    // The maximum was left blank, which is allowed for a limit, so it has no error.
    EXPECT_EQ(errors.maximum, std::nullopt);

    CoatingThicknessFields good;
    good.inspector = QStringLiteral(" Ola ");
    good.device = QStringLiteral(" ");
    good.points = {{QStringLiteral(" Rama "), QStringLiteral(" 12.5 ")}};
    good.minimum = QStringLiteral("90");
    good.maximum = QStringLiteral("80");
    // 90 and 80 are each valid alone, so the field check passes even though the minimum is above
    // the maximum. The refusal comes from the build step, as a message and no measurement.
    EXPECT_FALSE(checkCoatingThicknessFields(good).any());
    const Instant at = *Instant::fromLocalFields(2026, 3, 2, 9, 5);
    const CoatingMeasurementDraft refused = buildCoatingMeasurement(good, QStringLiteral("id"), at);
    EXPECT_EQ(refused.message, QStringLiteral("Minimum nie może być większe od maksimum."));
    EXPECT_FALSE(refused.measurement.has_value());

    // Without a maximum there is nothing for the minimum of 90 to exceed, so the same fields now
    // build.
    good.maximum.clear();
    const CoatingMeasurementDraft built = buildCoatingMeasurement(good, QStringLiteral("id"), at);
    ASSERT_TRUE(built.measurement.has_value());
    // The built values are trimmed: " Ola " becomes "Ola", a device of one space becomes empty,
    // and " 12.5 " becomes the number 12.5.
    EXPECT_EQ(built.measurement->inspector, QStringLiteral("Ola"));
    EXPECT_EQ(built.measurement->device, QString());
    EXPECT_EQ(built.measurement->points, (QList<CoatingMeasurementPoint>{{QStringLiteral("Rama"), 12.5}}));
    EXPECT_EQ(built.measurement->minimum, 90.0);
    EXPECT_EQ(built.measurement->maximum, std::nullopt);
    EXPECT_EQ(built.measurement->measuredAt, at);
}

TEST(TestCoatingThickness, ANewPointIsNamedAfterTheRowsItMakes)
{
    EXPECT_EQ(CoatingThicknessFields().points.size(), 1);
    EXPECT_EQ(CoatingThicknessFields().points.first().place, QStringLiteral("Punkt 1"));
    // Three rows, the second removed: the next one is "Punkt 3" again, beside the old third one.
    EXPECT_EQ(CoatingThicknessFields::newPointPlace(2), QStringLiteral("Punkt 3"));
    // The argument is the number of rows present before adding, and the name uses that number plus
    // one.
    EXPECT_EQ(CoatingThicknessFields::newPointPlace(1), QStringLiteral("Punkt 2"));
}

} // namespace
} // namespace tinctoria
