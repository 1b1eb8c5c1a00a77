/*
 * Checks the rules of an installation appointment: validation, crew collisions, overdue state and
 * its JSON forms. Appointments come from a shared helper, then single fields are changed. Tests
 * that build local times first create a zone object and keep it for the whole test, since expected
 * texts and instants depend on it. Validation reports one message for the first broken rule, so
 * the order of its checks is tested too. The last tests cover the stored form, which includes
 * order and revision, and the row form, which keeps them in columns beside the details.
 */
#include "support/InstallationFixtures.h"
#include "support/LocalZone.h"
#include "support/TestSupport.h"

#include "base/Errors.h"
#include "records/InstallationAppointment.h"

namespace tinctoria {
namespace {

using test::appointmentAt;
using test::localTime;

const QString namesMissing = QStringLiteral("Wpisz klienta oraz adres montażu.");
const QString badRange = QStringLiteral("Koniec musi być późniejszy od początku; montaż może trwać maksymalnie 7 dni.");
const QString tooLong =
    QStringLiteral("Skróć opis: klient i ekipa do 200 znaków, adres do 500, telefon do 60, uwagi do 4000.");

// The validation's message, or empty when the appointment passes.
QString validationMessage(const InstallationAppointment& appointment)
{
    // Only StateError counts as a rejection. Any other exception leaves this function and fails
    // the calling test.
    try {
        appointment.validate();
    } catch (const StateError& error) {
        return error.message();
    }
    return {};
}

// Each change works on a new valid appointment, so rows are independent and may stand in any
// order.
struct ValidationRow {
    const char* name;
    std::function<void(InstallationAppointment&)> change;
    QString expected; // empty: accepted
};

TEST(TestInstallationAppointment, ValidationChecksNamesRangeAndLengthsInThatOrder)
{
    // The zone must exist before the first localTime call and outlive the uses of its results.
    test::LocalZone zone;
    const Instant start = localTime(2026, 3, 5, 9, 30);
    // Each x is one UTF-16 unit, so the length equals what the limits count. The emoji rows below
    // take two units per character: 100 make 200 and pass, 101 make 202 and fail.
    const auto text = [](int length) { return QString(length, QLatin1Char('x')); };
    const ValidationRow rows[] = {
        {"plain", [](InstallationAppointment&) {}, {}},
        {"seven days", [&](InstallationAppointment& a) { a.end = start.addSecs(7 * 86400); }, {}},
        {"seven days and a minute", [&](InstallationAppointment& a) { a.end = start.addSecs(7 * 86400 + 60); },
         badRange},
        {"end equals start", [&](InstallationAppointment& a) { a.end = start; }, badRange},
        {"end before start", [&](InstallationAppointment& a) { a.end = start.addSecs(-60); }, badRange},
        {"start in 1999",
         [](InstallationAppointment& a) {
             // The span is three hours and the end lies in 2000, so only the year of the start can
             // break the range rule.
             a.start = localTime(1999, 12, 31, 23, 0);
             a.end = localTime(2000, 1, 1, 2, 0);
         },
         badRange},
        {"end in 2101",
         [](InstallationAppointment& a) {
             // The start is still in 2100 and the span is three hours; the end alone crosses the
             // upper bound.
             a.start = localTime(2100, 12, 31, 22, 0);
             a.end = localTime(2101, 1, 1, 1, 0);
         },
         badRange},
        {"last hours of 2100",
         [](InstallationAppointment& a) {
             // The counterpart of the row above: the same evening passes when the end stays within
             // 2100.
             a.start = localTime(2100, 12, 31, 20, 0);
             a.end = localTime(2100, 12, 31, 23, 0);
         },
         {}},
        {"customer 200", [&](InstallationAppointment& a) { a.customerName = text(200); }, {}},
        {"customer 201", [&](InstallationAppointment& a) { a.customerName = text(201); }, tooLong},
        {"address 500", [&](InstallationAppointment& a) { a.address = text(500); }, {}},
        {"address 501", [&](InstallationAppointment& a) { a.address = text(501); }, tooLong},
        {"phone 60", [&](InstallationAppointment& a) { a.phone = text(60); }, {}},
        {"phone 61", [&](InstallationAppointment& a) { a.phone = text(61); }, tooLong},
        {"crew 200", [&](InstallationAppointment& a) { a.crew = text(200); }, {}},
        {"crew 201", [&](InstallationAppointment& a) { a.crew = text(201); }, tooLong},
        {"notes 4000", [&](InstallationAppointment& a) { a.notes = text(4000); }, {}},
        {"notes 4001", [&](InstallationAppointment& a) { a.notes = text(4001); }, tooLong},
        // Counted in UTF-16 units: a character outside the basic plane counts twice.
        {"customer 100 emoji",
         [](InstallationAppointment& a) { a.customerName = QString::fromUtf8("😀").repeated(100); },
         {}},
        {"customer 101 emoji",
         [](InstallationAppointment& a) { a.customerName = QString::fromUtf8("😀").repeated(101); }, tooLong},
        {"customer of spaces", [](InstallationAppointment& a) { a.customerName = QStringLiteral("   "); },
         namesMissing},
        {"address empty", [](InstallationAppointment& a) { a.address.clear(); }, namesMissing},
        // Names come first: an empty customer with a bad range reports the names.
        {"names before range",
         [&](InstallationAppointment& a) {
             a.customerName.clear();
             a.end = start;
         },
         namesMissing},
        {"range before lengths",
         [&](InstallationAppointment& a) {
             // Both the notes and the range are wrong here, and the range message must win.
             a.notes = text(4001);
             a.end = start;
         },
         badRange},
    };
    for (const ValidationRow& row : rows) {
        // The base lasts two hours. Rows that change only the end keep this start, so seven days
        // exactly passes and one more minute fails.
        InstallationAppointment appointment = appointmentAt(QStringLiteral("o1"), start, start.addSecs(2 * 3600));
        row.change(appointment);
        EXPECT_EQ(validationMessage(appointment), row.expected) << row.name;
    }
}

// The own appointment is fixed at 10 to 12 for order o1; the hours here place the other one on the
// same day.
struct ConflictRow {
    const char* name;
    int otherStartHour;
    int otherEndHour;
    const char* ownCrew;
    const char* otherCrew;
    InstallationStatus ownStatus;
    InstallationStatus otherStatus;
    const char* otherOrder;
    bool conflicts;
};

// A collision needs all of these at once: different orders, both appointments open, the same
// nonempty crew name after trimming and ignoring case, and overlapping times.
TEST(TestInstallationAppointment, ACrewCollidesOnlyWhenOpenNamedAlikeAndOverlapping)
{
    test::LocalZone zone;
    using S = InstallationStatus;
    // Against 10 to 12, the hours 11 to 13 overlap. 12 to 14 only touches, so one job may start
    // the moment another ends. Two blank crews are equal as text but trim to nothing and do not
    // collide. A closed state on either side is enough to rule out a conflict.
    const ConflictRow rows[] = {
        {"overlap, crews differ in case and blanks", 11, 13, " Ekipa A ", "ekipa a", S::planned, S::inProgress, "o2",
         true},
        {"touching", 12, 14, "Ekipa A", "ekipa a", S::planned, S::planned, "o2", false},
        {"other crew", 11, 13, "Ekipa A", "Ekipa B", S::planned, S::planned, "o2", false},
        {"empty crew", 11, 13, "  ", "  ", S::planned, S::planned, "o2", false},
        {"other cancelled", 11, 13, "Ekipa A", "Ekipa A", S::planned, S::cancelled, "o2", false},
        {"own done", 11, 13, "Ekipa A", "Ekipa A", S::done, S::planned, "o2", false},
        {"same order", 11, 13, "Ekipa A", "Ekipa A", S::planned, S::planned, "o1", false},
        {"inside", 10, 11, "Ekipa A", "Ekipa A", S::planned, S::planned, "o2", true},
    };
    for (const ConflictRow& row : rows) {
        const InstallationAppointment own =
            appointmentAt(QStringLiteral("o1"), localTime(2026, 3, 5, 10), localTime(2026, 3, 5, 12),
                          QString::fromUtf8(row.ownCrew), row.ownStatus);
        const InstallationAppointment other =
            appointmentAt(QString::fromLatin1(row.otherOrder), localTime(2026, 3, 5, row.otherStartHour),
                          localTime(2026, 3, 5, row.otherEndHour), QString::fromUtf8(row.otherCrew), row.otherStatus);
        EXPECT_EQ(own.conflictsWith(other), row.conflicts) << row.name;
    }
}

TEST(TestInstallationAppointment, OverdueMeansOpenAndEnded)
{
    test::LocalZone zone;
    // Noon lies between the two ends used below, 11:00 and 13:00.
    const Instant now = localTime(2026, 3, 5, 12);
    // Looping over the enum's values brings each listed status into the check, with the expected
    // result taken from isClosed.
    for (const InstallationStatus status : allValues<InstallationStatus>()) {
        const InstallationAppointment ended =
            appointmentAt(QStringLiteral("o1"), localTime(2026, 3, 5, 8), localTime(2026, 3, 5, 11), {}, status);
        EXPECT_EQ(ended.isOverdue(now), !isClosed(status)) << name(status).toStdString();
        // The copy differs only in its end, which is after now, so no status can make it overdue.
        InstallationAppointment running = ended;
        running.end = localTime(2026, 3, 5, 13);
        EXPECT_FALSE(running.isOverdue(now));
    }
    EXPECT_EQ(label(InstallationStatus::inProgress), QStringLiteral("W trakcie"));
}

TEST(TestInstallationAppointment, LocalFormWritesUtcWithMicrosecondsOnlyWhenPresent)
{
    test::LocalZone zone;
    InstallationAppointment appointment =
        appointmentAt(QStringLiteral("o1"), localTime(2026, 3, 5, 9, 30), localTime(2026, 3, 5, 11), "Ekipa A");
    appointment.revision = 3;
    const Json written = appointment.toJson();
    // In March the zone is one hour ahead of UTC, so 09:30 is written as 08:30Z. The exact text
    // also fixes the key order and shows that empty fields are written.
    EXPECT_EQ(json::dump(written),
              QByteArray(R"({"orderId":"o1","customerName":"Jan Kowalski","address":"ul. Polna 1, Łódź",)"
                         R"("start":"2026-03-05T08:30:00.000Z","end":"2026-03-05T10:00:00.000Z","phone":"",)"
                         R"("crew":"Ekipa A","notes":"","status":"planned","revision":3})"));
    EXPECT_EQ(InstallationAppointment::fromJson(written), appointment);
    // The text for people shows local time, unlike the stored UTC form.
    EXPECT_EQ(appointment.timeRangeText(), QStringLiteral("05.03.2026 09:30 – 05.03.2026 11:00"));

    // 250 microseconds do not fit in three decimals, so the start gets six digits, 000250, while
    // the untouched end keeps three.
    appointment.start = appointment.start.addMicros(250);
    EXPECT_EQ(appointment.toJson()["start"], "2026-03-05T08:30:00.000250Z");
    EXPECT_EQ(appointment.toJson()["end"], "2026-03-05T10:00:00.000Z");

    // A UTC text is shown at the local time of that instant.
    const InstallationAppointment read = InstallationAppointment::fromJson(
        Json::parse(R"({"orderId":"o2","customerName":"A","address":"B","start":"2026-07-01T06:00:00Z",)"
                    R"("end":"2026-07-01T08:00:00.000Z","status":"inProgress","phone":null})"));
    // In July the zone is two hours ahead, so 06:00Z reads as 08:00. The start has no fraction
    // here, which the reader accepts as well.
    EXPECT_EQ(read.start.toDateTime().toString(QStringLiteral("HH:mm")), QStringLiteral("08:00"));
    // An absent revision reads as 0 and a null phone as empty text.
    EXPECT_EQ(read.revision, 0);
    EXPECT_TRUE(read.phone.isEmpty());
}

TEST(TestInstallationAppointment, ReadingRefusesMissingAndMistypedValues)
{
    const Json good =
        Json::parse(R"({"orderId":"o1","customerName":"A","address":"B","start":"2026-03-05T08:00:00.000Z",)"
                    R"("end":"2026-03-05T10:00:00.000Z","status":"planned","revision":2})");
    EXPECT_NO_THROW(InstallationAppointment::fromJson(good));
    // Each pair replaces one value of the valid object. A crew may be absent, as in that object,
    // but not a number, and the status must be a known name.
    const std::pair<const char*, Json> broken[] = {
        {"orderId", nullptr},    {"customerName", 5}, {"start", "wczoraj"}, {"end", nullptr},
        {"status", "postponed"}, {"revision", 2.5},   {"revision", "2"},    {"crew", 7},
    };
    for (const auto& [key, value] : broken) {
        Json changed = good;
        changed[key] = value;
        // The value is part of the message because the key revision occurs twice.
        EXPECT_THROW(InstallationAppointment::fromJson(changed), FormatError) << key << value.dump();
    }
    Json whole = good;
    // A real number without a fractional part is accepted as a revision, unlike 2.5 above.
    whole["revision"] = 4.0;
    EXPECT_EQ(InstallationAppointment::fromJson(whole).revision, 4);
}

TEST(TestInstallationAppointment, ARowTakesItsOrderAndRevisionOverTheDetails)
{
    // The details hold a different order and revision on purpose, so the test shows that the
    // columns win.
    const Json row = Json::parse(R"({"order_id":"o7","revision":5,"details":{"orderId":"x","revision":1,)"
                                 R"("customerName":"A","address":"B","start":"2026-03-05T08:00:00.000Z",)"
                                 R"("end":"2026-03-05T10:00:00.000Z","status":"done"}})");
    const InstallationAppointment read = InstallationAppointment::fromRow(row);
    EXPECT_EQ(read.orderId, QStringLiteral("o7"));
    EXPECT_EQ(read.revision, 5);
    EXPECT_EQ(read.status, InstallationStatus::done);
    // Leaving both keys out of the details keeps the columns as their single source when a row is
    // written.
    EXPECT_FALSE(read.toDetails().contains("orderId"));
    EXPECT_FALSE(read.toDetails().contains("revision"));
    // The details must be an object; an empty list is refused, not read as an appointment without
    // values.
    EXPECT_THROW(InstallationAppointment::fromRow(Json::parse(R"({"order_id":"o7","revision":1,"details":[]})")),
                 FormatError);
}

} // namespace
} // namespace tinctoria
