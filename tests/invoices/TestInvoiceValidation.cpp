/*
 * Checks that validateInvoice reports the first broken rule of a document, with that rule's own
 * message, and leaves the document unchanged. The table builds each case from a valid PLN or EUR
 * invoice and applies a small change; the number in a row's name is the rule's place in the order.
 * A broken rule raises StateError, and passing means returning normally. Extra fields of a wrong
 * JSON type can instead raise FormatError from reading them, which the last test covers.
 */
#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"

#include "invoices/model/InvoiceValidation.h"

#include <functional>

namespace tinctoria {
namespace {

using test::invoiceLine;
using test::sampleInvoice;

// A EUR invoice whose rate passes rule 3: issued 2024-03-15, sold 2024-03-14, NBP table of 2024-03-13.
Invoice euroInvoice()
{
    // The dates depend on one another: the basis date equals the sale date and the table date lies
    // before it. Moving one of them alone can break rule 3 for every EUR row.
    Invoice document = sampleInvoice("eur");
    document.issueDate = "2024-03-15";
    document.saleDate = "2024-03-14";
    document.dueDate = "2024-03-29";
    // The rate is in millionths, so 4315200 is 4,3152 PLN for one EUR. fxConfirmed must be a JSON
    // boolean; the text "true" does not count.
    document.extras = {{"currency", "EUR"},           {"fxRateMicros", 4315200},     {"fxConfirmed", true},
                       {"fxTable", "052/A/NBP/2024"}, {"fxBasisDate", "2024-03-14"}, {"fxDate", "2024-03-13"}};
    return document;
}

struct RuleCase {
    const char* what;
    // A function, not a finished invoice: the document is built when the test runs and not while
    // the namespace-scope table is being initialised.
    std::function<Invoice()> document;
    const char* message; // empty: passes
};

// Several rows break rule 2 or 3 in different ways and must all give the same text, so each text
// is written once.
const char* const rule2 = "Waluta obca jest dostępna dla zwykłej krajowej faktury VAT i jej korekt, bez zleceń, "
                          "zaliczek, MPP i procedur szczególnych.";
const char* const rule3 = "Pobierz aktualny kurs NBP dla dat dokumentu i potwierdź jego sprawdzenie.";

// Takes the document by value and returns the changed copy, so a row can alter a fresh valid
// invoice in one expression.
Invoice changed(Invoice document, const std::function<void(Invoice&)>& change)
{
    change(document);
    return document;
}

// Rows marked as passing show where a rule ends: a due date equal to the issue date, a negative
// price on a correction, a buyer NIP with dashes. For 526-025-09-95 the weighted sum is 225, and
// 225 mod 11 = 5, so a final 6 is refused. The due date 2026-04-31 does not exist; rule 10 lets it
// through and rule 11 reports it.
const RuleCase ruleCases[] = {
    {"valid PLN invoice", [] { return sampleInvoice("a"); }, ""},
    {"valid EUR invoice", [] { return euroInvoice(); }, ""},
    {"1: unknown currency",
     [] { return changed(sampleInvoice("a"), [](Invoice& d) {
              d.extras = {{"currency", "JPY"}};
          }); },
     "Nieobsługiwana waluta."},
    {"2: EUR with an order", [] { return changed(euroInvoice(), [](Invoice& d) { d.orderId = "order-1"; }); }, rule2},
    {"2: EUR proforma", [] { return changed(euroInvoice(), [](Invoice& d) { d.kind = "proforma"; }); }, rule2},
    {"2: EUR with split payment", [] { return changed(euroInvoice(), [](Invoice& d) { d.extras["mpp"] = true; }); },
     rule2},
    {"2: EUR at rate 0", [] { return changed(euroInvoice(), [](Invoice& d) { d.lines[0].vat = "0"; }); }, rule2},
    {"2: EUR for several orders",
     [] { return changed(euroInvoice(), [](Invoice& d) {
              // One entry in the orders list is enough to refuse EUR, just as orderId is.
              d.extras["orders"] = Json::array({Json{{"id", "o"}}});
          }); },
     rule2},
    {"2: EUR correction of an invoice passes",
     [] {
         // An EUR correction may carry a basis date that does not match its own dates. The table
         // date, 8 March, still lies before the basis, 10 March.
         return changed(euroInvoice(), [](Invoice& d) {
             d.kind = "correction";
             d.extras["fxBasisDate"] = "2024-03-10";
             d.extras["fxDate"] = "2024-03-08";
         });
     },
     ""},
    {"3: EUR without a rate", [] { return changed(euroInvoice(), [](Invoice& d) { d.extras.erase("fxRateMicros"); }); },
     rule3},
    {"3: rate of 100000 PLN",
     [] { return changed(euroInvoice(), [](Invoice& d) { d.extras["fxRateMicros"] = 100000000000; }); }, rule3},
    {"3: not confirmed", [] { return changed(euroInvoice(), [](Invoice& d) { d.extras["fxConfirmed"] = "true"; }); },
     rule3},
    {"3: basis date is the issue date",
     [] { return changed(euroInvoice(), [](Invoice& d) { d.extras["fxBasisDate"] = "2024-03-15"; }); }, rule3},
    {"3: table not before the basis",
     [] { return changed(euroInvoice(), [](Invoice& d) { d.extras["fxDate"] = "2024-03-14"; }); }, rule3},
    {"4: mpp as text", [] { return changed(sampleInvoice("a"), [](Invoice& d) { d.extras["mpp"] = "true"; }); },
     "Sprawdź oznaczenie MPP."},
    {"5: recipient name alone",
     [] { return changed(sampleInvoice("a"), [](Invoice& d) { d.extras["recipientName"] = "Odbiorca"; }); },
     "Uzupełnij nazwę i adres odbiorcy albo pozostaw oba pola puste."},
    {"5: recipient name of 513",
     [] {
         // The address is filled in too, so only the name's length can cause the refusal.
         return changed(sampleInvoice("a"), [](Invoice& d) {
             d.extras["recipientName"] = std::string(513, 'n');
             d.extras["recipientAddress"] = "Adres";
         });
     },
     "Uzupełnij nazwę i adres odbiorcy albo pozostaw oba pola puste."},
    {"6: buyer NIP with a wrong check digit",
     [] { return changed(sampleInvoice("a"), [](Invoice& d) { d.buyer["nip"] = "526-025-09-96"; }); },
     "Sprawdź polski NIP sprzedawcy i nabywcy."},
    {"6: buyer NIP with dashes passes",
     [] { return changed(sampleInvoice("a"), [](Invoice& d) { d.buyer["nip"] = "526-025-09-95"; }); }, ""},
    {"7: seller name of spaces",
     [] { return changed(sampleInvoice("a"), [](Invoice& d) { d.seller["name"] = "   "; }); },
     "Uzupełnij nazwę, adres i NIP sprzedawcy oraz nazwę i adres nabywcy."},
    {"7: seller without NIP", [] { return changed(sampleInvoice("a"), [](Invoice& d) { d.seller["nip"] = ""; }); },
     "Uzupełnij nazwę, adres i NIP sprzedawcy oraz nazwę i adres nabywcy."},
    {"8: no lines", [] { return changed(sampleInvoice("a"), [](Invoice& d) { d.lines.clear(); }); },
     "Sprawdź nazwy, ilości, ceny i VAT pozycji."},
    {"8: negative price on an invoice",
     [] { return changed(sampleInvoice("a"), [](Invoice& d) { d.lines[0].price = -100; }); },
     "Sprawdź nazwy, ilości, ceny i VAT pozycji."},
    {"8: negative price on a correction passes",
     [] { return changed(sampleInvoice("a", "correction"), [](Invoice& d) { d.lines[0].price = -100; }); }, ""},
    {"9: exempt line without a basis",
     [] {
         // An exemption made only of spaces counts as none, and a single zw line is enough to
         // require one.
         return changed(sampleInvoice("a"), [](Invoice& d) {
             d.lines[0].vat = "zw";
             d.exemption = "  ";
         });
     },
     "Podaj podstawę zwolnienia z VAT."},
    {"10: due before issue", [] { return changed(sampleInvoice("a"), [](Invoice& d) { d.dueDate = "2026-03-14"; }); },
     "Termin płatności nie może poprzedzać daty wystawienia."},
    {"10: due on the issue day passes",
     [] { return changed(sampleInvoice("a"), [](Invoice& d) { d.dueDate = d.issueDate; }); }, ""},
    {"11: 30 February", [] { return changed(sampleInvoice("a"), [](Invoice& d) { d.saleDate = "2024-02-30"; }); },
     "Sprawdź daty dokumentu."},
    {"11: unreadable due date passes rule 10",
     [] { return changed(sampleInvoice("a"), [](Invoice& d) { d.dueDate = "2026-04-31"; }); },
     "Sprawdź daty dokumentu."},
    {"12: advance without its proforma", [] { return sampleInvoice("a", "advance"); },
     "Wybierz proformę stanowiącą podstawę rozliczenia."},
    {"12: final with its proforma",
     [] { return changed(sampleInvoice("a", "final"), [](Invoice& d) {
              // The contractId in the settlement is what rule 12 looks for; the advance row above
              // has none and is refused.
              d.settlement = {{"contractId", "P"}};
          }); }, ""},
    // Several faults: the first rule wins.
    {"first failing rule wins",
     [] {
         // Breaks rule 2 with the order, rule 4 with mpp as text and rule 11 with 30 February.
         // Only the message of rule 2 may appear, so reordering the checks would change what the
         // user is told.
         return changed(euroInvoice(), [](Invoice& d) {
             d.orderId = "order-1";
             d.extras["mpp"] = "true";
             d.saleDate = "2024-02-30";
         });
     },
     rule2},
};

TEST(TestInvoiceValidation, OneDocumentPerRule)
{
    for (const RuleCase& c : ruleCases) {
        const Invoice document = c.document();
        // Taken before the call, so the comparison at the end of the loop sees any change made by
        // validation, whether it passed or threw.
        const Json before = document.toJson();
        try {
            validateInvoice(document);
            // Reached only when nothing was thrown, which is right only for rows with an empty
            // message. A row that should pass but throws fails in the handler, where its text is
            // compared with the empty one.
            EXPECT_STREQ(c.message, "") << c.what << ": passed";
        } catch (const StateError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.what;
        }
        EXPECT_EQ(document.toJson(), before) << c.what;
    }
}

TEST(TestInvoiceValidation, ExtrasOfTheWrongTypeFailWithoutAMessageOfTheirOwn)
{
    EXPECT_THROW(validateInvoice(changed(sampleInvoice("a"),
                                         [](Invoice& d) {
                                             // A number where the currency text belongs is a fault
                                             // in the data's form, not an unknown currency, so the
                                             // message of rule 1 must not appear.
                                             d.extras = {{"currency", 985}};
                                         })),
                 FormatError);
    // Here orders is a text instead of a list. The invoice is a EUR one because rule 2 looks at
    // its orders.
    EXPECT_THROW(validateInvoice(changed(euroInvoice(), [](Invoice& d) { d.extras["orders"] = "o1"; })), FormatError);
}

} // namespace
} // namespace tinctoria
