/*
 * Checks how an invoice is read from JSON, written back, copied with changes and added up. One
 * full document text feeds the reading, writing and copying tests, each of which parses it afresh,
 * while the tests of accessors and sums start from small sample invoices. The reader is strict
 * about required keys and types, fills in optional keys, and keeps unknown keys only inside nested
 * objects. Amounts are integers throughout, so a real number is an error and not something to
 * round.
 */
#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"

#include "invoices/model/Invoice.h"

namespace tinctoria {
namespace {

using test::invoiceLine;
using test::paymentEntry;
using test::sampleInvoice;

// The round trip compares this text byte for byte, so its keys must stand in the order toJson
// writes them. A key added to the written form has to be added here at the same place.
const char* const fullDocumentText =
    R"({"id":"d1","companyId":"c1","issueDate":"2026-03-15","saleDate":"2026-03-14",)"
    R"("dueDate":"2026-03-29","seller":{"nip":"5260250995","name":"Lakiernia","address":"Fabryczna 1"},)"
    R"("buyer":{"name":"Klient","address":"Długa 2","nip":""},)"
    R"("lines":[{"name":"Brama","quantity":1000,"unit":"szt.","price":12300,"vat":"23",)"
    R"("discountBps":0,"priceMode":"gross"}],"number":"FV/0001/2026","kind":"invoice",)"
    R"("state":"issued","orderId":"","orderNumber":"","account":"","method":"Przelew",)"
    R"("notes":"","exemption":"","originalId":"","originalNumber":"","reason":"",)"
    R"("payments":[{"id":"p1","amount":5000,"date":"2026-03-16","note":"","bankRef":{"x":1.0}}],)"
    R"("revision":3,"pendingSync":false,"proformaId":"","convertedTo":"",)"
    R"("proformaNumber":"","convertedNumber":"","originalIssueDate":"","duplicateReason":"",)"
    R"("originalLines":[],"replacementLines":[],)"
    R"("settlement":{"future":[1,2.5],"contractId":"p"},)"
    R"("extras":{"currency":"PLN","unknownFlag":true,"fxRateMicros":4000000}})";

TEST(TestInvoice, RoundTripKeepsUnknownNestedKeysKeyOrderAndNumberKinds)
{
    const Invoice document = Invoice::fromJson(Json::parse(fullDocumentText));
    EXPECT_EQ(json::dump(document.toJson()), QByteArray(fullDocumentText));
    EXPECT_EQ(json::dump(document.seller),
              QByteArray(R"({"nip":"5260250995","name":"Lakiernia","address":"Fabryczna 1"})"));
}

// Twelve optional keys are removed and one unknown key is added. Writing still gives 33 keys,
// since defaults are written out too, and the unknown top-level key is not carried along.
TEST(TestInvoice, UnknownTopLevelKeysAreDroppedAndOptionalKeysDefault)
{
    Json map = Json::parse(fullDocumentText);
    for (const char* key :
         {"revision", "pendingSync", "proformaId", "convertedTo", "proformaNumber", "convertedNumber",
          "originalIssueDate", "duplicateReason", "originalLines", "replacementLines", "settlement", "extras"})
        map.erase(key);
    map["somethingElse"] = "x";
    const Invoice document = Invoice::fromJson(map);
    EXPECT_EQ(document.revision, 0);
    EXPECT_FALSE(document.pendingSync);
    EXPECT_EQ(document.settlement, Json::object());
    EXPECT_EQ(document.extras, Json::object());
    const Json written = document.toJson();
    EXPECT_EQ(written.size(), 33u);
    EXPECT_FALSE(written.contains("somethingElse"));
    EXPECT_EQ(written.begin().key(), "id");
    EXPECT_EQ((--written.end()).key(), "extras");
}

// Types are not converted: a numeric nip, a date given as a number and "false" as a string are all
// refused. A quantity of 1000.0 fails although its value is whole, and lines in the optional
// replacementLines are checked as strictly as the main ones.
TEST(TestInvoice, ReaderRefusesMissingRequiredKeysWrongTypesAndReals)
{
    const struct {
        const char* key;
        Json value; // null erases the key
    } damaged[] = {
        {"lines", nullptr},
        {"payments", nullptr},
        {"number", nullptr},
        {"account", nullptr},
        {"issueDate", 20260315},
        {"seller", Json::parse(R"({"name":"x","nip":5260250995})")},
        {"buyer", "Klient"},
        {"payments", Json::parse(R"(["p1"])")},
        {"lines", Json::parse(R"([{"name":"x","quantity":1000.0,"unit":"szt.","price":100,"vat":"23"}])")},
        {"replacementLines", Json::parse(R"([{"name":"x","quantity":1000,"unit":"szt.","price":100.5,"vat":"23"}])")},
        {"settlement", Json::array()},
        {"pendingSync", "false"},
    };
    for (const auto& change : damaged) {
        // Parsing anew for each row leaves exactly one damaged key, so the error can come only
        // from that key.
        Json map = Json::parse(fullDocumentText);
        if (change.value.is_null())
            map.erase(change.key);
        else
            map[change.key] = change.value;
        EXPECT_THROW(Invoice::fromJson(map), FormatError) << change.key << " " << change.value.dump();
    }
}

TEST(TestInvoice, CopyWithChangesOnlyTheOverlaidKeys)
{
    const Invoice document = Invoice::fromJson(Json::parse(fullDocumentText));
    const Invoice pending = document.copyWith({{"pendingSync", true}});
    EXPECT_TRUE(pending.pendingSync);
    // Comparing with a full copy that differs in one field shows that the overlay touched nothing
    // else, which a check of pendingSync alone would miss.
    Invoice expected = document;
    expected.pendingSync = true;
    EXPECT_EQ(pending, expected);
    EXPECT_EQ(json::dump(pending.settlement), json::dump(document.settlement));

    // A null replaces too: an optional key reads its default, a required one fails.
    EXPECT_EQ(document.copyWith({{"extras", nullptr}}).extras, Json::object());
    EXPECT_THROW(document.copyWith({{"lines", nullptr}}), FormatError);
    // The copy is a new value; the original keeps its own.
    EXPECT_EQ(document.revision, 3);
}

// A missing currency reads as PLN, whose rate is fixed at 1000000, that is 1.0, even when extras
// hold another rate. For EUR a missing rate reads as 0, so callers must not take the result for a
// usable rate unchecked.
TEST(TestInvoice, Accessors)
{
    Invoice pln = sampleInvoice("a");
    pln.extras = {{"fxRateMicros", 4000000}};
    EXPECT_EQ(pln.currency(), QStringLiteral("PLN"));
    EXPECT_EQ(pln.fxRateMicros(), 1000000);

    Invoice eur = sampleInvoice("b");
    eur.extras = {{"currency", "EUR"}};
    EXPECT_EQ(eur.fxRateMicros(), 0);
    eur.extras["fxRateMicros"] = 4215300;
    EXPECT_EQ(eur.fxRateMicros(), 4215300);
    eur.extras["currency"] = 978;
    EXPECT_THROW((void)eur.currency(), FormatError);

    Invoice correction = sampleInvoice("c", "correction");
    EXPECT_EQ(correction.originalKind(), QStringLiteral("invoice"));
    EXPECT_EQ(correction.contractId(), QString());
    // Without a settlement the correction answers with defaults: the original counts as an
    // invoice, the contract id is empty, and its own lines stand in for the contract's. The
    // settlement below replaces all three.
    EXPECT_EQ(correction.contractLines(), correction.lines);
    correction.settlement = {{"originalKind", "final"},
                             {"contractId", "pf"},
                             {"contractLines", invoiceLinesToJson({invoiceLine("k", 2000, 500)})}};
    EXPECT_EQ(correction.originalKind(), QStringLiteral("final"));
    EXPECT_EQ(correction.contractId(), QStringLiteral("pf"));
    EXPECT_EQ(correction.contractLines(), QList<InvoiceLine>{invoiceLine("k", 2000, 500)});
}

// Each line is rounded before the sum. Line a: 1.5 × 1999 = 2998.5, rounded to 2999, with VAT of
// 690. Line b starts from gross, and 12300 splits into 10000 and 2300. Line c: 2000 less 12.5% is
// 1750, with 8% VAT of 140.
TEST(TestInvoice, TotalsAndSettledAmount)
{
    Invoice document = sampleInvoice("a");
    document.lines = {invoiceLine("a", 1500, 1999), invoiceLine("b", 1000, 12300, "23", "gross"),
                      invoiceLine("c", 2000, 1000, "8", "net", 1250)};
    const Invoice::Totals totals = document.totals();
    EXPECT_EQ(totals.net, 2999 + 10000 + 1750);
    EXPECT_EQ(totals.vat, 690 + 2300 + 140);
    EXPECT_EQ(totals.gross, totals.net + totals.vat);
    EXPECT_EQ(document.grossTotal(), 3689 + 12300 + 1890);

    // Refunds are stored as negative amounts and offsets count like payments: 5000 - 1000 + 250 =
    // 4250.
    document.payments = Json::array({paymentEntry("p1", 5000), paymentEntry("r1", -1000),
                                     paymentEntry("o1", 250, "2026-03-10", {{"type", "offset"}})});
    EXPECT_EQ(document.settledTotal(), 4250);

    const Invoice empty = sampleInvoice("e").copyWith({{"lines", Json::array()}});
    EXPECT_EQ(empty.totals().gross, 0);
    EXPECT_EQ(empty.settledTotal(), 0);

    document.payments = Json::array({paymentEntry("p1", 5000)});
    // The damaged amount is put in after the payment is built; payments stay raw JSON, so the
    // error appears only when they are added up.
    document.payments[0]["amount"] = 50.5;
    EXPECT_THROW((void)document.settledTotal(), FormatError);
}

// Lines follow the order of the references and, within each, their own order: x, then y and z. A
// reference without lines is an error and not an empty list, so an incomplete reference cannot
// quietly lower a total.
TEST(TestInvoice, ReferencedLinesConcatenateInReferenceOrder)
{
    const Json first = {{"id", "a1"}, {"lines", invoiceLinesToJson({invoiceLine("x", 1000, 100)})}};
    const Json second = {{"id", "a2"},
                         {"lines", invoiceLinesToJson({invoiceLine("y", 1000, 200), invoiceLine("z", 1000, 300)})}};
    const QList<InvoiceLine> lines = referencedLines({first, second});
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].name, QStringLiteral("x"));
    EXPECT_EQ(lines[2].price, 300);
    EXPECT_THROW(referencedLines({Json{{"id", "a3"}}}), FormatError);
}

} // namespace
} // namespace tinctoria
