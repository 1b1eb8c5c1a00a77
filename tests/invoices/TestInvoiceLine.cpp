/*
 * Checks one invoice line from its stored integers to what a user sees: amounts, JSON, validity,
 * rate codes and editable texts. Quantities are thousandths, prices are minor units and discounts
 * are hundredths of a percent. The lines come from invoiceLine, which takes name, quantity and
 * price, then VAT code, price mode and discount, defaulting to 23, net and none. The amount
 * getters refuse with StateError and the JSON reader with FormatError; range rules sit apart in
 * isValidInvoiceLine, so several tests can use lines it would turn down.
 */
#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"

#include "invoices/model/InvoiceLine.h"
#include "invoices/model/InvoiceLineText.h"
#include "invoices/model/VatRates.h"

namespace tinctoria {
namespace {

using test::invoiceLine;

// One worked example; the three expected amounts are in minor units, so 2999 means 29,99.
struct LineAmountCase {
    const char* what;
    InvoiceLine line;
    qint64 net;
    qint64 vat;
    qint64 gross;
};

// Holds no state. Each LineAmountCase becomes a test of its own, so one wrong row does not hide
// the others.
class TestInvoiceLineAmounts : public ::testing::TestWithParam<LineAmountCase> {};

TEST_P(TestInvoiceLineAmounts, NetVatAndGrossFollowThePriceMode)
{
    const LineAmountCase& c = GetParam();
    EXPECT_EQ(c.line.netAmount(), c.net) << c.what;
    EXPECT_EQ(c.line.vatAmount(), c.vat) << c.what;
    EXPECT_EQ(c.line.grossAmount(), c.gross) << c.what;
}

// The line value is rounded first and VAT is taken from the rounded net: 1500 x 1999 / 1000 =
// 2998,5 becomes 2999, and 23 % of that, 689,77, becomes 690. A gross line goes the other way:
// 1001 at 5 % gives a net of 1001 / 1,05 = 953, and VAT is the remaining 48. A discount comes off
// before VAT: 2000 less 12,5 % is 1750, with 140 VAT at 8 %.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, TestInvoiceLineAmounts,
    ::testing::Values(
        LineAmountCase{"1,5 x 19,99 net at 23", invoiceLine("a", 1500, 1999), 2999, 690, 3689},
        LineAmountCase{"123,00 gross at 23", invoiceLine("a", 1000, 12300, "23", "gross"), 10000, 2300, 12300},
        LineAmountCase{"2 x 10,00, 12,5 % off, at 8", invoiceLine("a", 2000, 1000, "8", "net", 1250), 1750, 140, 1890},
        LineAmountCase{"-123,45 at 23", invoiceLine("a", 1000, -12345), -12345, -2839, -15184},
        LineAmountCase{"exempt, net", invoiceLine("a", 1000, 12345, "zw"), 12345, 0, 12345},
        LineAmountCase{"exempt, gross", invoiceLine("a", 1000, 12345, "zw", "gross"), 12345, 0, 12345},
        LineAmountCase{"not subject, net", invoiceLine("a", 2000, 999, "np"), 1998, 0, 1998},
        LineAmountCase{"not subject, gross", invoiceLine("a", 2000, 999, "np", "gross"), 1998, 0, 1998},
        LineAmountCase{"whole discount", invoiceLine("a", 3000, 5000, "23", "net", 10000), 0, 0, 0},
        LineAmountCase{"whole discount, gross", invoiceLine("a", 3000, 5000, "8", "gross", 10000), 0, 0, 0},
        // Gross lines split exactly: net + VAT is always the discounted gross.
        LineAmountCase{"odd gross at 5", invoiceLine("a", 1000, 1001, "5", "gross"), 953, 48, 1001},
        // An unknown price mode counts as net.
        LineAmountCase{"other mode", invoiceLine("a", 1000, 1000, "23", "brutto"), 1000, 230, 1230}));

TEST(TestInvoiceLine, DiscountStepOfTheLargestValidLineDoesNotWrap)
{
    // 10^9 thousandths at 10^9 minor units: a value of 10^15, which the discount step multiplies by 10^4.
    const InvoiceLine line = invoiceLine("a", 1000000000, 1000000000, "23", "net", 0);
    // The product 10^19 is above the signed 64-bit maximum of about 9,22 x 10^18, so the
    // intermediate step needs a wider type even though the result fits again. A discount of 0 must
    // leave the value exactly as it was.
    EXPECT_EQ(line.lineValue(), 1000000000000000);
    EXPECT_EQ(line.grossBeforeVatSplit(), 1000000000000000);
    EXPECT_EQ(line.netAmount(), 1000000000000000);
    EXPECT_EQ(line.vatAmount(), 230000000000000);
    // One hundredth of a percent off keeps 9999 parts of 10000: -10^15 becomes -999900000000000.
    // The negative price checks the same step below zero.
    const InvoiceLine discounted = invoiceLine("a", 1000000000, -1000000000, "23", "gross", 1);
    EXPECT_EQ(discounted.grossBeforeVatSplit(), -999900000000000);
}

TEST(TestInvoiceLine, AmountsBeyondSixtyFourBitsAreRefusedNotWrapped)
{
    // Each row overflows at a different place. The first two are too large as plain quantity times
    // price, the second giving 10^22 after division by 1000. In the third a discount of -10000
    // doubles 9 x 10^18. In the last, net and VAT each fit, but their sum of about 11,07 x 10^18
    // does not.
    const InvoiceLine huge[] = {
        invoiceLine("a", 4000000000000000000, 4000000000000000000),
        invoiceLine("a", 1000000000000, 10000000000000),
        invoiceLine("a", 1000, 9000000000000000000, "23", "net", -10000),
        invoiceLine("a", 1000, 9000000000000000000, "23"),
    };
    for (const InvoiceLine& line : huge) {
        // Gross is asked for because it depends on all the earlier steps. Reaching ADD_FAILURE
        // means a wrapped number was returned as if it were an amount.
        try {
            (void)line.grossAmount();
            ADD_FAILURE() << "no refusal for " << line.quantity << " x " << line.price;
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Kwota pozycji przekracza bezpieczny zakres."));
        }
    }
}

TEST(TestInvoiceLine, JsonHasSevenKeysInOrderAndReadsDefaults)
{
    const InvoiceLine line = invoiceLine("Brama", 1500, 1999, "8", "gross", 250);
    const Json written = line.toJson();
    // The comparison is on the dumped text, so key order counts as well as the values.
    EXPECT_EQ(json::dump(written), R"({"name":"Brama","quantity":1500,"unit":"szt.","price":1999,"vat":"8",)"
                                   R"("discountBps":250,"priceMode":"gross"})");
    EXPECT_EQ(InvoiceLine::fromJson(written), line);

    // Only discountBps and priceMode may be absent; they fall back to 0 and net. An explicit null
    // must read the same as a missing key.
    const InvoiceLine minimal =
        InvoiceLine::fromJson(Json::parse(R"({"name":"x","quantity":1000,"unit":"szt.","price":100,"vat":"23"})"));
    EXPECT_EQ(minimal.discountBps, 0);
    EXPECT_EQ(minimal.priceMode, QStringLiteral("net"));
    const InvoiceLine nulls = InvoiceLine::fromJson(Json::parse(
        R"({"name":"x","quantity":1000,"unit":"szt.","price":100,"vat":"23","discountBps":null,"priceMode":null})"));
    EXPECT_EQ(nulls, minimal);
}

TEST(TestInvoiceLine, ReaderRefusesRealsMissingKeysAndWrongTypes)
{
    // Numbers must be JSON integers: 1000.0 is refused although it is whole, because its type is
    // real. 18446744073709551615 is 2^64 - 1, an integer that does not fit qint64. The other rows
    // have text for a number, a number for text, a missing required key, or an array instead of an
    // object.
    const char* refused[] = {
        R"({"name":"x","quantity":1000.0,"unit":"szt.","price":100,"vat":"23"})",
        R"({"name":"x","quantity":1000,"unit":"szt.","price":1.5,"vat":"23"})",
        R"({"name":"x","quantity":1000,"unit":"szt.","price":100,"vat":"23","discountBps":10.0})",
        R"({"name":"x","quantity":"1000","unit":"szt.","price":100,"vat":"23"})",
        R"({"name":"x","quantity":1000,"unit":"szt.","price":100,"vat":23})",
        R"({"name":"x","quantity":1000,"unit":"szt.","vat":"23"})",
        R"({"quantity":1000,"unit":"szt.","price":100,"vat":"23"})",
        R"({"name":"x","quantity":18446744073709551615,"unit":"szt.","price":100,"vat":"23"})",
        R"(["x"])",
    };
    for (const char* text : refused)
        EXPECT_THROW(InvoiceLine::fromJson(Json::parse(text)), FormatError) << text;
}

struct LineValidityCase {
    const char* what;
    InvoiceLine line;
    // The document kind is part of the case because it decides whether a negative price is
    // allowed.
    const char* kind;
    bool valid;
};

// Works on its own copy, so the shared base line stays valid and each row differs from it only by
// the change it names.
InvoiceLine changedLine(InvoiceLine line, const std::function<void(InvoiceLine&)>& change)
{
    change(line);
    return line;
}

TEST(TestInvoiceLine, ValidityTable)
{
    const InvoiceLine base = invoiceLine("Malowanie", 1000, 10000);
    // The rows sit on both sides of each limit: quantity up to 1000000000, price up to 1000000000
    // either way, discount from 0 to 10000. A price of -1 passes on an advance, a final invoice or
    // a correction, and fails on an invoice or a proforma. Names and units made only of white
    // space count as missing.
    const LineValidityCase cases[] = {
        {"plain", base, "invoice", true},
        {"largest quantity, lowest price on a correction",
         changedLine(base, [](InvoiceLine& l) { l.quantity = 1000000000, l.price = -1000000000; }), "correction", true},
        {"negative price on an advance", changedLine(base, [](InvoiceLine& l) { l.price = -1; }), "advance", true},
        {"negative price on a final invoice", changedLine(base, [](InvoiceLine& l) { l.price = -1; }), "final", true},
        {"zero price", changedLine(base, [](InvoiceLine& l) { l.price = 0; }), "invoice", true},
        {"gross, discount 10000, np",
         changedLine(base, [](InvoiceLine& l) { l.priceMode = "gross", l.discountBps = 10000, l.vat = "np"; }),
         "invoice", true},
        {"quantity 0", changedLine(base, [](InvoiceLine& l) { l.quantity = 0; }), "invoice", false},
        {"quantity 1000000001", changedLine(base, [](InvoiceLine& l) { l.quantity = 1000000001; }), "invoice", false},
        {"price 1000000001", changedLine(base, [](InvoiceLine& l) { l.price = 1000000001; }), "correction", false},
        {"price below the limit", changedLine(base, [](InvoiceLine& l) { l.price = -1000000001; }), "correction",
         false},
        {"negative price on an invoice", changedLine(base, [](InvoiceLine& l) { l.price = -1; }), "invoice", false},
        {"negative price on a proforma", changedLine(base, [](InvoiceLine& l) { l.price = -1; }), "proforma", false},
        {"discount 10001", changedLine(base, [](InvoiceLine& l) { l.discountBps = 10001; }), "invoice", false},
        {"negative discount", changedLine(base, [](InvoiceLine& l) { l.discountBps = -1; }), "invoice", false},
        {"mode brutto", changedLine(base, [](InvoiceLine& l) { l.priceMode = "brutto"; }), "invoice", false},
        {"code 7", changedLine(base, [](InvoiceLine& l) { l.vat = "7"; }), "invoice", false},
        {"blank name", changedLine(base, [](InvoiceLine& l) { l.name = "  "; }), "invoice", false},
        {"blank unit", changedLine(base, [](InvoiceLine& l) { l.unit = "\t"; }), "invoice", false},
    };
    for (const LineValidityCase& c : cases)
        EXPECT_EQ(isValidInvoiceLine(c.line, QString::fromLatin1(c.kind)), c.valid) << c.what;
}

TEST(TestInvoiceLine, RateCodes)
{
    EXPECT_EQ(vatRateOfCode("23"), 23);
    EXPECT_EQ(vatRateOfCode("8"), 8);
    EXPECT_EQ(vatRateOfCode("0"), 0);
    EXPECT_EQ(vatRateOfCode("zw"), 0);
    EXPECT_EQ(vatRateOfCode("np"), 0);
    // A numeric code is read as its number even when it is no valid rate: 7 gives 7 here, while
    // the validity table refuses the same code. Callers that need a permitted rate must check
    // validity separately.
    EXPECT_EQ(vatRateOfCode("7"), 7);
    EXPECT_EQ(vatRateOfCode("19"), 19);
    // Rate 0 and zw are both special although only zw is exempt; np is not exempt either, so a
    // zero rate alone does not tell these cases apart.
    EXPECT_TRUE(isSpecialRateLine(invoiceLine("a", 1, 1, "0")));
    EXPECT_TRUE(isSpecialRateLine(invoiceLine("a", 1, 1, "zw")));
    EXPECT_FALSE(isSpecialRateLine(invoiceLine("a", 1, 1, "5")));
    EXPECT_TRUE(isExemptLine(invoiceLine("a", 1, 1, "zw")));
    EXPECT_FALSE(isExemptLine(invoiceLine("a", 1, 1, "np")));
    // A gross split by a rate of -100 or below has no meaning; an unchecked draft gets the line text, not a crash.
    EXPECT_THROW((void)invoiceLine("a", 1000, 100, "-100", "gross").netAmount(), StateError);
}

TEST(TestInvoiceLineText, ShownAndReadBack)
{
    const InvoiceLine line = invoiceLine("Brama", 1000, 1999, "8", "gross", 1250);
    const InvoiceLineTexts texts = invoiceLineTexts(line);
    EXPECT_EQ(texts.quantity, QStringLiteral("1,0"));
    EXPECT_EQ(texts.price, QStringLiteral("19,99"));
    EXPECT_EQ(texts.discount, QStringLiteral("12,5"));
    // The VAT code and price mode are passed beside the texts, and the round trip must lose
    // nothing, the name and unit included.
    EXPECT_EQ(invoiceLineFromTexts(texts, "8", "gross"), line);

    // At least one decimal is shown, with a comma, and a large value must not switch to exponent
    // form.
    EXPECT_EQ(invoiceDecimalText(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(invoiceDecimalText(1000000.0), QStringLiteral("1000000,0"));
    EXPECT_EQ(invoiceDecimalText(-0.1), QStringLiteral("-0,1"));
    // The second argument is the scale, so 1,5 at 1000 is 1500; comma and point both work. Text
    // that is no finite number, or whose scaled value is out of range, becomes 0 instead of an
    // error. Halves round away from zero: -0,005 x 100 = -0,5 gives -1.
    EXPECT_EQ(invoiceScaledValue("1,5", 1000), 1500);
    EXPECT_EQ(invoiceScaledValue("1.5", 1000), 1500);
    EXPECT_EQ(invoiceScaledValue("abc", 1000), 0);
    EXPECT_EQ(invoiceScaledValue("", 100), 0);
    EXPECT_EQ(invoiceScaledValue("inf", 100), 0);
    EXPECT_EQ(invoiceScaledValue("1e30", 100), 0);
    EXPECT_EQ(invoiceScaledValue("-0,005", 100), -1);
}

} // namespace
} // namespace tinctoria
