/*
 * Checks how VAT amounts become PLN and, separately, the check of Polish account numbers. A rate
 * is held in millionths of a PLN per currency unit, and one conversion function does the exact
 * multiplication, rounding and range check. The document tests then show what is converted as one
 * amount: the VAT of one rate, and for a correction the replacement and original lines each on
 * their own.
 */
#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"

#include "invoices/model/InvoicePlnVat.h"
#include "invoices/model/PolishAccountNumber.h"

namespace tinctoria {
namespace {

using test::invoiceLine;
using test::sampleInvoice;

TEST(TestInvoicePlnVat, ConversionRoundsHalfAwayFromZero)
{
    // 1234 at 4,2153 is 5201,68, so 5202. The pair 499999 and 500000 lies just below and exactly
    // on a half, and -1 shows that a half moves away from zero. The last row is the largest result
    // accepted.
    const struct {
        qint64 amount;
        qint64 rate;
        qint64 expected;
    } cases[] = {
        {1234, 4215300, 5202}, {-1234, 4215300, -5202}, {0, 4215300, 0}, {1, 499999, 0},
        {1, 500000, 1},        {-1, 500000, -1},        {7, 1000000, 7}, {9000000000000000, 1000000, 9000000000000000}};
    for (const auto& c : cases)
        EXPECT_EQ(convertMinorUnitsByRateMicros(c.amount, c.rate), c.expected) << c.amount << " at " << c.rate;

    // Products far beyond 64 bits are exact; only the result is bounded.
    for (qint64 amount :
         {qint64(9000000000000001), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}) {
        try {
            // The first amount is one above the bound and needs a rate of exactly 1 to stay there.
            // The two extreme amounts take a rate just under 100000, which puts their results far
            // outside 64 bits.
            convertMinorUnitsByRateMicros(amount, amount == 9000000000000001 ? 1000000 : 99999999999);
            ADD_FAILURE() << "no refusal of " << amount;
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Kwota po przeliczeniu przekracza bezpieczny zakres."));
        }
    }
}

TEST(TestInvoicePlnVat, PlnDocumentKeepsItsVat)
{
    Invoice document = sampleInvoice("a");
    document.lines = {invoiceLine("a", 1500, 1999), invoiceLine("b", 1000, 12300, "8", "gross"),
                      invoiceLine("c", 1000, 700, "zw")};
    // A rate without a currency must have no effect: VAT at 23 stays 690 and is not multiplied by
    // 4. A rate that no line uses gives 0.
    document.extras = {{"fxRateMicros", 4000000}};
    EXPECT_EQ(invoiceVatTotalInPln(document), document.vatTotal());
    EXPECT_EQ(vatInPlnForRate(document, "23"), 690);
    EXPECT_EQ(vatInPlnForRate(document, "5"), 0);
}

TEST(TestInvoicePlnVat, ForeignDocumentConvertsEachRateOnItsOwn)
{
    Invoice document = sampleInvoice("a");
    document.extras = {{"currency", "EUR"}, {"fxRateMicros", 4215300}};
    // VAT 1,23 EUR at 23 and 0,41 EUR at 8: 5,18 PLN and 1,73 PLN, rounded per rate.
    document.lines = {invoiceLine("a", 1000, 535, "23"), invoiceLine("b", 1000, 512, "8")};
    // 535 at 23 % is 123,05, so 123, and 123 x 4,2153 = 518,48 gives 518. 512 at 8 % is 40,96, so
    // 41, which gives 172,83 and then 173. The total is the sum of these rounded parts.
    EXPECT_EQ(document.vatTotal(), 123 + 41);
    EXPECT_EQ(vatInPlnForRate(document, "23"), 518);
    EXPECT_EQ(vatInPlnForRate(document, "8"), 173);
    EXPECT_EQ(invoiceVatTotalInPln(document), 518 + 173);
}

TEST(TestInvoicePlnVat, ForeignCorrectionConvertsReplacementAndOriginalSeparately)
{
    Invoice correction = sampleInvoice("k", "correction");
    correction.extras = {{"currency", "EUR"}, {"fxRateMicros", 4000000}};
    correction.originalLines = {invoiceLine("a", 1000, 34783, "23")};    // VAT 80,00 EUR
    correction.replacementLines = {invoiceLine("a", 1000, 43478, "23")}; // VAT 100,00 EUR
    correction.lines = {invoiceLine("a", 1000, -34783, "23"), invoiceLine("a", 1000, 43478, "23")};
    // The conversions below rest on these two amounts, so the test stops here if they differ. At a
    // rate of 4 they become 40000 and 32000, and the difference is 8000.
    ASSERT_EQ(correction.originalLines[0].vatAmount(), 8000);
    ASSERT_EQ(correction.replacementLines[0].vatAmount(), 10000);
    EXPECT_EQ(vatInPlnForRate(correction, "23"), 8000);
    EXPECT_EQ(invoiceVatTotalInPln(correction), 8000);
    EXPECT_EQ(invoiceVatTotalInPln(sampleInvoice("e").copyWith({{"lines", Json::array()}})), 0);
}

TEST(TestPolishAccountNumber, IbanCheckOnTwentySixDigits)
{
    // The PL prefix is optional, may be in lower case and counts once only. Spaces and tabs are
    // ignored but dashes are not. Changing the last digit from 4 to 5 breaks the checksum, and 25
    // digits are too few.
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"PL61 1090 1014 0000 0712 1981 2874", true},
        {"61109010140000071219812874", true},
        {"pl61 1090 1014 0000 0712 1981 2874", true},
        {"  PL61\t1090 1014 0000 0712 1981 2874 ", true},
        {"PL61 1090 1014 0000 0712 1981 2875", false},
        {"PL61-1090-1014-0000-0712-1981-2874", false},
        {"PL61 1090 1014 0000 0712 1981 287", false},
        {"PLPL61109010140000071219812874", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidPolishAccountNumber(QString::fromUtf8(c.text)), c.valid) << c.text;
}

} // namespace
} // namespace tinctoria
