/*
 * Checks how a payment entry is validated and stored, and how a list of entries turns into a
 * balance, a status text and a deadline. Small builders supply a valid basis and valid fields, and
 * each test changes just what it is about. An entry carries the basis it was made on, and the
 * balance refuses entries whose amount or currency differs from the basis it is computed for, so
 * the same basis has to go to both. The deadline is asked of a computed balance and takes the
 * current moment as an argument, which keeps the results independent of the day the tests run.
 */
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "base/Formatting.h"
#include "purchases/PurchasePaymentBalance.h"
#include "purchases/PurchasePaymentEntry.h"
#include "support/LocalZone.h"

#include <functional>

using namespace tinctoria;
using test::runTask;

namespace test_purchase_payment_entry {

// Three different ids in hyphenated form, because entries that share an id are treated as one. The
// second is in capitals, so tests that use it also show that letter case does not make an id
// invalid.
const QString firstId = QStringLiteral("0b7f3e0a-1c2d-4e5f-8a9b-0c1d2e3f4a5b");
const QString secondId = QStringLiteral("1C2D3E4F-5A6B-4C7D-8E9F-A0B1C2D3E4F5");
const QString thirdId = QStringLiteral("2d3e4f5a-6b7c-4d8e-9fa0-b1c2d3e4f5a6");

// The default is a positive document of 100.00 PLN due on 2025-03-24. A negative gross makes a
// correction, and nullopt for the date means that no due date is known.
PurchasePaymentBasis basis(const char* gross = "100.00", const char* currency = "PLN",
                           std::optional<QString> due = QStringLiteral("2025-03-24"))
{
    return PurchasePaymentBasis::init(QString::fromLatin1(gross), QString::fromLatin1(currency), due);
}

// Leaves the method at its default, which the event row below shows to be "bank", and the
// reference, the note and the flags untouched. The amount is passed as typed, so a test can use a
// comma or spaces.
PurchasePaymentEntry::Fields fields(const QString& id, const char* kind, const char* amount,
                                    const PurchasePaymentBasis& on = basis())
{
    PurchasePaymentEntry::Fields f;
    f.id = id;
    f.kind = QString::fromLatin1(kind);
    f.amount = QString::fromUtf8(amount);
    f.paidOn = QStringLiteral("2025-03-12");
    f.basis = on;
    return f;
}

// Goes through create(), so it throws when the fields are not valid. Pass the basis explicitly
// whenever the balance is computed on something other than the default one.
PurchasePaymentEntry entry(const QString& id, const char* kind, const char* amount,
                           const PurchasePaymentBasis& on = basis())
{
    return PurchasePaymentEntry::create(fields(id, kind, amount, on));
}

// A reversal moves no money of its own: its amount is zero, it names the entry it withdraws, and
// it needs a reason in the note.
PurchasePaymentEntry reversal(const QString& id, const QString& reverses)
{
    PurchasePaymentEntry::Fields f = fields(id, "reversal", "0.00");
    f.method = QStringLiteral("other");
    f.reverses = reverses;
    f.note = QStringLiteral("Pomyłka");
    return PurchasePaymentEntry::create(f);
}

// One change to an otherwise valid payment and the message it should cause. The change works on
// the fields before create() sees them.
struct EntryCase {
    const char* name;
    std::function<void(PurchasePaymentEntry::Fields&)> change;
    const char16_t* message; // nullptr: valid
};

class TestPurchasePaymentEntryRules : public ::testing::TestWithParam<EntryCase> {};

// The starting fields are valid, so a message can be put down to the change the case makes. A
// nullptr message expects "<no error>", the text thrownMessage gives when nothing was thrown.
TEST_P(TestPurchasePaymentEntryRules, ValidatesInOrder)
{
    PurchasePaymentEntry::Fields f = fields(firstId, "payment", "10,00");
    GetParam().change(f);
    const QString message = test::thrownMessage([&] { PurchasePaymentEntry::create(f); });
    EXPECT_EQ(message, GetParam().message ? QString::fromUtf16(GetParam().message) : QStringLiteral("<no error>"));
}

// The first message covers fields of the wrong form: id, kind, date, method or length. The second
// covers rules between fields, such as the sign of the amount, a zero basis or a reversal without
// a reason.
constexpr const char16_t* invalid = u"Nieprawidłowy wpis płatności.";
constexpr const char16_t* notPositive = u"Kwota musi być dodatnia; wycofanie wpisu wymaga przyczyny.";

// BadId is firstId without its hyphens, and BadDate is a day that February does not have. The
// pairs 500 and 501 for the note, and 100 and 101 for the reference, sit on both sides of the
// longest length allowed. Case names become part of the test names, so they must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Entries, TestPurchasePaymentEntryRules,
    ::testing::Values(EntryCase{"Valid", [](auto&) {}, nullptr},
                      EntryCase{"AmountFirst",
                                [](auto& f) {
                                    // Two digits after the space are not a group of three. The id
                                    // is wrong as well, yet the message is the one about the
                                    // amount, which shows that the amount is checked before the
                                    // id.
                                    f.amount = QStringLiteral("12 34");
                                    f.id = QStringLiteral("x");
                                },
                                u"Nieprawidłowe grupowanie cyfr kwoty."},
                      EntryCase{"BadId", [](auto& f) { f.id = QStringLiteral("0b7f3e0a1c2d4e5f8a9b0c1d2e3f4a5b"); },
                                invalid},
                      EntryCase{"BadKind", [](auto& f) { f.kind = QStringLiteral("gift"); }, invalid},
                      EntryCase{"BadDate", [](auto& f) { f.paidOn = QStringLiteral("2025-02-30"); }, invalid},
                      EntryCase{"MethodLabelNotKey", [](auto& f) { f.method = QStringLiteral("Przelew"); }, invalid},
                      EntryCase{"Note500", [](auto& f) { f.note = QString(500, u'n'); }, nullptr},
                      EntryCase{"Note501", [](auto& f) { f.note = QString(501, u'n'); }, invalid},
                      EntryCase{"Reference100", [](auto& f) { f.reference = QString(100, u'r'); }, nullptr},
                      EntryCase{"Reference101", [](auto& f) { f.reference = QString(101, u'r'); }, invalid},
                      EntryCase{"ZeroPayment", [](auto& f) { f.amount = QStringLiteral("0"); }, notPositive},
                      EntryCase{"NegativeRefund",
                                [](auto& f) {
                                    f.kind = QStringLiteral("refund");
                                    // The kind already gives the direction, so a refund is entered
                                    // as a positive amount and a minus sign is refused.
                                    f.amount = QStringLiteral("-5");
                                },
                                notPositive},
                      EntryCase{"PaymentOnZeroBasis",
                                [](auto& f) {
                                    // The payment itself is still 10,00; it is refused because a
                                    // document of zero leaves nothing to pay.
                                    f.basis = PurchasePaymentBasis::init(QStringLiteral("0"), QStringLiteral("PLN"),
                                                                         std::nullopt);
                                },
                                notPositive},
                      EntryCase{"PaymentThatReverses", [](auto& f) { f.reverses = secondId; }, notPositive},
                      EntryCase{"ReversalReasonTooShort",
                                [](auto& f) {
                                    f.kind = QStringLiteral("reversal");
                                    f.amount = QStringLiteral("0.00");
                                    f.reverses = secondId;
                                    // The length is taken after trimming: six characters here, but
                                    // two that count, which is too short.
                                    f.note = QStringLiteral("  ab  ");
                                },
                                notPositive},
                      EntryCase{"ReversalWithReason",
                                [](auto& f) {
                                    f.kind = QStringLiteral("reversal");
                                    f.amount = QStringLiteral("0.00");
                                    f.reverses = secondId;
                                    // Three characters remain after trimming, the shortest reason
                                    // shown to pass.
                                    f.note = QStringLiteral(" abc ");
                                },
                                nullptr},
                      EntryCase{"ReversalWithAmount",
                                [](auto& f) {
                                    // The amount is left at 10,00 from the starting fields. With a
                                    // target and a long enough reason in place, that amount is
                                    // what gets the reversal refused.
                                    f.kind = QStringLiteral("reversal");
                                    f.reverses = secondId;
                                    f.note = QStringLiteral("abc");
                                },
                                notPositive}),
    [](const auto& info) { return std::string(info.param.name); });

// An entry is normalised once, when it is created: "1 234,5" is stored as "1234.50". Writing it to
// an event row and reading it back must then give the same payload text.
TEST(TestPurchasePaymentEntry, StoresAmountsNormalisedAndRoundTripsItsEventRow)
{
    PurchasePaymentEntry::Fields f = fields(firstId, "payment", "1 234,5", basis("1 234,50"));
    f.reference = QStringLiteral("PRZ/1");
    f.note = QStringLiteral("Zapłata przelewem");
    const PurchasePaymentEntry made = PurchasePaymentEntry::create(f);
    EXPECT_EQ(made.amount(), QStringLiteral("1234.50"));
    // Compares the exact bytes, so the order of the keys matters along with their values. The
    // basis is written flat into the payload, and created_at and actor_id stay null in a row made
    // on the device.
    EXPECT_EQ(json::dump(made.toEventRow()),
              QByteArray(R"({"event_id":"0b7f3e0a-1c2d-4e5f-8a9b-0c1d2e3f4a5b","payload":{"grossAmount":"1234.50",)"
                         R"("currency":"PLN","dueDate":"2025-03-24","kind":"payment","amount":"1234.50",)"
                         R"("paidOn":"2025-03-12","method":"bank","reference":"PRZ/1","note":"Zapłata przelewem",)"
                         R"("reverses":null,"allowDuplicate":false,"allowOverpayment":false},"created_at":null,)"
                         R"("actor_id":null})"));
    const PurchasePaymentEntry read = PurchasePaymentEntry::fromEventRow(made.toEventRow());
    EXPECT_EQ(read.payloadText(), made.payloadText());
    EXPECT_TRUE(read.copyWith(true, true).allowOverpayment());
    Json row = made.toEventRow();
    // A text "true" is not a boolean. It is read as false without an error, so a malformed flag
    // cannot grant the permission.
    row["payload"]["allowDuplicate"] = "true";
    row["created_at"] = "2025-03-12T10:00:00Z";
    const PurchasePaymentEntry fromServer = PurchasePaymentEntry::fromEventRow(row);
    EXPECT_FALSE(fromServer.allowDuplicate());
    EXPECT_EQ(fromServer.createdAt(), QStringLiteral("2025-03-12T10:00:00Z"));
    // Reading a row applies the same rule to the method as create() does: the displayed name is
    // refused where the key, such as "bank", is needed.
    row["payload"]["method"] = "Przelew";
    EXPECT_EQ(test::thrownMessage([&] { PurchasePaymentEntry::fromEventRow(row); }), QString::fromUtf16(invalid));
}

// A negative gross is allowed, since corrections need it. The currency must be in capitals and the
// date must exist in the calendar. An amount that mixes a comma and a point fails with the
// amount's own message instead of the general one.
TEST(TestPurchasePaymentBasis, RefusesCurrenciesAndDatesThatAreNotReal)
{
    EXPECT_EQ(basis("-80").grossAmount(), QStringLiteral("-80.00"));
    EXPECT_EQ(test::thrownMessage([] { basis("10", "pln"); }), QStringLiteral("Nieprawidłowe dane rozliczenia."));
    EXPECT_EQ(test::thrownMessage([] { basis("10", "PLN", QStringLiteral("2025-02-30")); }),
              QStringLiteral("Nieprawidłowe dane rozliczenia."));
    EXPECT_EQ(test::thrownMessage([] { basis("1,234.56"); }),
              QStringLiteral("Podaj kwotę do 14 cyfr i maksymalnie dwóch miejsc po przecinku."));
}

// Turns a sum in minor units into decimal text, so that expectations read as amounts: 10000
// becomes "100.00".
QString money(const BigInteger& value) { return formatMinorUnitsBig(value); }

// Settled is payments minus refunds, here 60 + 50 - 10 = 100, and remaining is the gross minus
// settled. The amount due and the amount to recover are the two sides of remaining, and neither
// goes below zero.
TEST(TestPurchasePaymentBalance, PaymentsMinusRefundsAgainstTheBasis)
{
    const QList<PurchasePaymentEntry> history = {
        entry(firstId, "payment", "60.00"), entry(secondId, "payment", "50.00"), entry(thirdId, "refund", "10.00")};
    const PurchasePaymentBalance settled = PurchasePaymentBalance::compute(basis(), history);
    EXPECT_EQ(money(settled.settled()), QStringLiteral("100.00"));
    EXPECT_EQ(money(settled.remaining()), QStringLiteral("0.00"));
    EXPECT_EQ(money(settled.amountDue()), QStringLiteral("0.00"));
    EXPECT_EQ(money(settled.amountToRecover()), QStringLiteral("0.00"));
    EXPECT_EQ(settled.statusText(), QStringLiteral("Rozliczona"));

    // Dropping the refund leaves 110 settled against 100. Remaining is -10, which appears as 10.00
    // to recover while the amount due stays at zero.
    const PurchasePaymentBalance overpaid = PurchasePaymentBalance::compute(basis(), history.mid(0, 2));
    EXPECT_EQ(money(overpaid.remaining()), QStringLiteral("-10.00"));
    EXPECT_EQ(money(overpaid.amountDue()), QStringLiteral("0.00"));
    EXPECT_EQ(money(overpaid.amountToRecover()), QStringLiteral("10.00"));
    EXPECT_EQ(overpaid.statusText(), QStringLiteral("Nadpłata"));

    // On a correction the signs turn: a refund of 20 makes settled -20, so remaining is -50 -
    // (-20) = -30 and 30.00 is still to be recovered.
    const PurchasePaymentBasis correction = basis("-50.00");
    const PurchasePaymentBalance refunded =
        PurchasePaymentBalance::compute(correction, {entry(firstId, "refund", "20.00", correction)});
    EXPECT_EQ(money(refunded.settled()), QStringLiteral("-20.00"));
    EXPECT_EQ(money(refunded.amountToRecover()), QStringLiteral("30.00"));
    EXPECT_EQ(refunded.statusText(), QStringLiteral("Częściowy zwrot"));
}

// Of the four entries the repeated first one counts once and the cash payment is withdrawn by the
// reversal. That leaves 50.00, where a plain sum of the payments would give 130.00.
TEST(TestPurchasePaymentBalance, ReversalsWithdrawAndDuplicatesCountOnce)
{
    PurchasePaymentEntry::Fields cash = fields(secondId, "payment", "30.00");
    cash.method = QStringLiteral("cash");
    const QList<PurchasePaymentEntry> history = {entry(firstId, "payment", "50.00"), PurchasePaymentEntry::create(cash),
                                                 entry(firstId, "payment", "50.00"), reversal(thirdId, secondId)};
    const PurchasePaymentBalance balance = PurchasePaymentBalance::compute(basis(), history);
    EXPECT_EQ(money(balance.settled()), QStringLiteral("50.00"));
    // Cash disappears together with the withdrawn payment, and the reversal's own method, "other",
    // is not listed either.
    EXPECT_EQ(balance.methods(), QStringList{QStringLiteral("bank")});
    EXPECT_TRUE(balance.hasEntries());
    EXPECT_EQ(balance.statusText(), QStringLiteral("Częściowo rozliczona"));

    // A repeated id is accepted only with the same data. With 50.00 and 51.00 under one id there
    // is no telling which is right, so the computation throws instead of choosing.
    EXPECT_EQ(test::thrownMessage([&] {
                  PurchasePaymentBalance::compute(
                      basis(), {entry(firstId, "payment", "50.00"), entry(firstId, "payment", "51.00")});
              }),
              QStringLiteral("Sprzeczne dane tego samego wpisu."));
    // The entry is valid by itself, but it was made on a basis in EUR, and amounts in two
    // currencies cannot be added up.
    EXPECT_EQ(test::thrownMessage([&] {
                  PurchasePaymentBalance::compute(basis(),
                                                  {entry(firstId, "payment", "50.00", basis("100.00", "EUR"))});
              }),
              QStringLiteral("Niezgodna waluta lub kwota dokumentu w historii."));
    // Another due date still counts.
    EXPECT_NO_THROW(PurchasePaymentBalance::compute(
        basis(), {entry(firstId, "payment", "50.00", basis("100.00", "PLN", QStringLiteral("2025-04-30")))}));
}

// For a correction of -50 the text depends on how the refunds compare with 50: none, exactly 50,
// or more. With 60 refunded, remaining turns to +10, and that must be described as a refund above
// the correction, not as a debt. The last check is an ordinary document with no entries.
TEST(TestPurchasePaymentBalance, StatusTextsOfCorrections)
{
    const PurchasePaymentBasis correction = basis("-50.00");
    const std::pair<QList<PurchasePaymentEntry>, const char16_t*> cases[] = {
        {{}, u"Oczekuje zwrotu"},
        {{entry(firstId, "refund", "50.00", correction)}, u"Rozliczona"},
        {{entry(firstId, "refund", "60.00", correction)}, u"Zwrot powyżej kwoty korekty"},
    };
    for (const auto& [entries, text] : cases)
        EXPECT_EQ(PurchasePaymentBalance::compute(correction, entries).statusText(), QString::fromUtf16(text));
    EXPECT_EQ(PurchasePaymentBalance::compute(basis(), {}).statusText(), QStringLiteral("Nierozliczona"));
}

// One balance seen at one moment. The gross and the optional payment build the balance; now and
// issuerPaid are what the deadline is asked with.
struct DeadlineCase {
    const char* name;
    const char* now; // local date-time
    const char* gross;
    std::optional<const char*> due;
    const char* paid; // nullptr: no entry
    bool issuerPaid;
    PurchaseDeadlineState state;
    // Negative after the due date and 0 on the day itself. It is empty in the states that do not
    // count days, such as settled or refund.
    std::optional<int> days;
    const char16_t* label;
};

class TestPurchaseDeadline : public ::testing::TestWithParam<DeadlineCase> {};

// The difference is taken between calendar dates, not in blocks of 24 hours. From 23:30 on 25
// October to the start of 29 October, whole blocks would give 3 days and the state soon; the
// calendar gives 4 and onTime.
TEST_P(TestPurchaseDeadline, CountsCalendarDaysToTheDueDate)
{
    // Has to live as long as the test, because the moments are written without an offset and are
    // read as local time.
    const test::LocalZone zone;
    const DeadlineCase& c = GetParam();
    const PurchasePaymentBasis on =
        basis(c.gross, "PLN", c.due ? std::optional<QString>(QString::fromLatin1(*c.due)) : std::nullopt);
    QList<PurchasePaymentEntry> entries;
    // The entry is made on the same basis as the balance, or compute() would refuse it.
    if (c.paid)
        entries.append(entry(firstId, "payment", c.paid, on));
    // The parsed moment is dereferenced without a check, so each case must give a valid date and
    // time.
    const PurchaseDeadline deadline = PurchasePaymentBalance::compute(on, entries)
                                          .deadline(*Instant::parseIso(QString::fromLatin1(c.now)), c.issuerPaid);
    EXPECT_EQ(deadline.state, c.state);
    EXPECT_EQ(deadline.days, c.days);
    EXPECT_EQ(deadline.label(), QString::fromUtf16(c.label));
}

// Soon covers 0 to 3 days and onTime starts at 4; one minute past midnight after the due date is
// already overdue. The balance comes before the calendar: a document paid in full is settled even
// six days late, and a correction or an overpayment is a refund. The issuer's statement counts
// while there is no own entry; after an own payment of 40 the days are counted again.
INSTANTIATE_TEST_SUITE_P(
    Days, TestPurchaseDeadline,
    ::testing::Values(DeadlineCase{"Tomorrow", "2025-03-23T09:00:00", "100", "2025-03-24", nullptr, false,
                                   PurchaseDeadlineState::soon, 1, u"1 dzień do terminu"},
                      DeadlineCase{"InThreeDays", "2025-03-21T09:00:00", "100", "2025-03-24", nullptr, false,
                                   PurchaseDeadlineState::soon, 3, u"3 dni do terminu"},
                      DeadlineCase{"InFourDays", "2025-03-20T09:00:00", "100", "2025-03-24", nullptr, false,
                                   PurchaseDeadlineState::onTime, 4, u"Płatność w terminie"},
                      DeadlineCase{"LastMinuteOfTheDay", "2025-03-24T23:59:00", "100", "2025-03-24", nullptr, false,
                                   PurchaseDeadlineState::soon, 0, u"Termin dzisiaj"},
                      DeadlineCase{"Yesterday", "2025-03-25T00:01:00", "100", "2025-03-24", nullptr, false,
                                   PurchaseDeadlineState::overdue, -1, u"1 dzień po terminie"},
                      DeadlineCase{"TenDaysAgo", "2025-04-03T12:00:00", "100", "2025-03-24", nullptr, false,
                                   PurchaseDeadlineState::overdue, -10, u"10 dni po terminie"},
                      // The night the clocks go forward is 23 hours long: still one day.
                      DeadlineCase{"AcrossTheSpringClockChange", "2025-03-30T00:30:00", "100", "2025-03-31", nullptr,
                                   false, PurchaseDeadlineState::soon, 1, u"1 dzień do terminu"},
                      DeadlineCase{"AcrossTheAutumnClockChange", "2025-10-25T23:30:00", "100", "2025-10-29", nullptr,
                                   false, PurchaseDeadlineState::onTime, 4, u"Płatność w terminie"},
                      DeadlineCase{"Settled", "2025-03-30T09:00:00", "100", "2025-03-24", "100", false,
                                   PurchaseDeadlineState::settled, std::nullopt, u"Rozliczona"},
                      DeadlineCase{"Correction", "2025-03-20T09:00:00", "-120", "2025-03-24", nullptr, false,
                                   PurchaseDeadlineState::refund, std::nullopt, u"Zwrot / nadpłata"},
                      DeadlineCase{"Overpaid", "2025-03-20T09:00:00", "100", "2025-03-24", "110", false,
                                   PurchaseDeadlineState::refund, std::nullopt, u"Zwrot / nadpłata"},
                      DeadlineCase{"IssuerSaysPaid", "2025-03-30T09:00:00", "100", "2025-03-24", nullptr, true,
                                   PurchaseDeadlineState::reportedPaid, std::nullopt, u"Zapłata wg wystawcy"},
                      DeadlineCase{"OwnPaymentOutweighsTheIssuer", "2025-03-21T09:00:00", "100", "2025-03-24", "40",
                                   true, PurchaseDeadlineState::soon, 3, u"3 dni do terminu"},
                      DeadlineCase{"NoDueDate", "2025-03-21T09:00:00", "100", std::nullopt, nullptr, false,
                                   PurchaseDeadlineState::unknown, std::nullopt, u"Termin nieustalony"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace test_purchase_payment_entry
