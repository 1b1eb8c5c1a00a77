// The FA(3) e-invoices the KSeF stand-in files: every kind of sales document validates against the Ministry's
// schema, and states the amounts, annotations and references its document implies.

#include "support/Fa3SampleInvoice.h"
#include "support/XmlSchemaCheck.h"

#include "Fa3Writer.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace tinctoria::localbackend {
namespace test_fa3_writer {

using Json = nlohmann::ordered_json;

// Quantities are in thousandths, prices in hundredths of the currency and discounts in hundredths
// of a percent: 2500 at 10000 is 2.5 × 100.00 = 250.00, and 1250 is 12.5%. The mode says whether
// the price is net or gross.
Json line(const char* name, qint64 quantity, qint64 price, const char* vat, const char* mode = "net",
          qint64 discountBps = 0)
{
    return test::fa3Line(name, quantity, price, vat, mode, discountBps);
}

Json invoice(Json lines, const char* kind = "invoice") { return test::fa3Invoice(std::move(lines), kind); }

// Writes a document with a fixed creation time, so results do not depend on the clock. The map
// goes from a document's id to its KSeF number; leaving it empty stands for referenced documents
// whose numbers are unknown. A refusal by writeFa3 passes through to the caller as an exception.
QByteArray written(const Json& document, std::map<QString, QString> ksefNumbers = {})
{
    Fa3Source source;
    source.invoice = document;
    source.createdAt = QDateTime(QDate(2026, 12, 19), QTime(10, 0), Qt::UTC);
    source.ksefNumbers = std::move(ksefNumbers);
    return writeFa3(source);
}

// The texts of the elements at a path of local names below the root ("Fa/FaWiersz/P_12"), in document order.
QStringList textsAt(const QByteArray& xml, const QString& path)
{
    QDomDocument document;
    // Namespace processing must be on, since localName() is empty for elements parsed without it.
    // Malformed input yields one marker text, which makes comparisons with expected values fail
    // instead of looking like a missing element.
    if (!document.setContent(xml, true))
        return {QStringLiteral("<not XML>")};
    // Holds the elements matched so far. Each path step replaces it with their matching children,
    // so "Fa/FaWiersz/P_12" goes from the root to Fa, then to every row, then to each row's P_12.
    // Rows lacking the element add nothing, so positions in the result need not be row numbers.
    QList<QDomElement> level = {document.documentElement()};
    for (const QString& name : path.split(QLatin1Char('/'))) {
        QList<QDomElement> next;
        for (const QDomElement& parent : std::as_const(level)) {
            for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
                if (child.localName() == name)
                    next.append(child);
            }
        }
        level = next;
    }
    QStringList texts;
    for (const QDomElement& element : std::as_const(level))
        texts.append(element.text());
    return texts;
}

// A missing element gives an empty string and repeated ones are joined with a bar, so comparing
// with a single value also catches an unexpected duplicate.
QString textAt(const QByteArray& xml, const QString& path) { return textsAt(xml, path).join(QLatin1Char('|')); }

// Shares one schema checker among the tests, created before the first and deleted after the last,
// so the schema need not be loaded for each test.
class TestFa3Writer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { schema = new test::XmlSchemaCheck(test::fa3SchemaPath()); }
    static void TearDownTestSuite()
    {
        delete schema;
        schema = nullptr;
    }

    static void expectValid(const QByteArray& xml)
    {
        // Where the checker is not available, validation is skipped without failing the test; the
        // assertions on single fields still run.
        if (!schema->available())
            return;
        const QStringList problems = schema->problems(xml);
        // The whole document is printed with the problems, because the messages alone may not show
        // which part was written wrongly.
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString() << "\n" << xml.toStdString();
    }

    static test::XmlSchemaCheck* schema;
};

test::XmlSchemaCheck* TestFa3Writer::schema = nullptr;

TEST_F(TestFa3Writer, AnInvoiceOfEveryRateStatesItsSumsPerRateAndValidates)
{
    // One line for each rate, so each sum below comes from exactly one line. The discounted line
    // is 20.00 less 12.5%, which is 17.50; the total is 307.50 + 108.00 + 18.38 + 50.00 + 30.00 +
    // 40.00 = 553.88.
    Json document = invoice(Json::array({
        line("Malowanie", 2500, 10000, "23"),            // 250,00 + 57,50
        line("Piaskowanie", 1000, 10800, "8", "gross"),  // 100,00 + 8,00
        line("Transport", 1000, 2000, "5", "net", 1250), // 17,50 + 0,88 (0,875 away from zero)
        line("Eksport", 1000, 5000, "0"),
        line("Szkolenie", 1000, 3000, "zw"),
        line("Usługa za granicą", 1000, 4000, "np"),
    }));
    // Needed because of the "zw" line: an exempt line without a stated basis is refused.
    document["exemption"] = "art. 43 ust. 1 pkt 29 ustawy o VAT";
    const QByteArray xml = written(document);
    expectValid(xml);
    EXPECT_EQ(textAt(xml, "Naglowek/KodFormularza"), QStringLiteral("FA"));
    EXPECT_EQ(textAt(xml, "Podmiot1/DaneIdentyfikacyjne/NIP"), QStringLiteral("5260250995"));
    EXPECT_EQ(textAt(xml, "Podmiot2/DaneIdentyfikacyjne/NIP"), QStringLiteral("7010014221"));
    EXPECT_EQ(textAt(xml, "Fa/RodzajFaktury"), QStringLiteral("VAT"));
    // The last entry expects an empty text: an invoice in PLN has no VAT amount converted to PLN,
    // so the element must be absent.
    const std::pair<const char*, const char*> sums[] = {
        {"Fa/P_13_1", "250.00"}, {"Fa/P_14_1", "57.50"}, {"Fa/P_13_2", "100.00"},  {"Fa/P_14_2", "8.00"},
        {"Fa/P_13_3", "17.50"},  {"Fa/P_14_3", "0.88"},  {"Fa/P_13_6_1", "50.00"}, {"Fa/P_13_7", "30.00"},
        {"Fa/P_13_8", "40.00"},  {"Fa/P_15", "553.88"},  {"Fa/P_14_1W", ""},
    };
    for (const auto& [path, expected] : sums)
        EXPECT_EQ(textAt(xml, QString::fromLatin1(path)), QString::fromLatin1(expected)) << path;
    // The rate codes of the document are not all copied as they stand: "0" becomes "0 KR" and "np"
    // becomes "np I".
    EXPECT_EQ(textsAt(xml, "Fa/FaWiersz/P_12"), (QStringList{"23", "8", "5", "0 KR", "zw", "np I"}));
    EXPECT_EQ(textsAt(xml, "Fa/FaWiersz/P_8B").first(), QStringLiteral("2.5"));
    // Comparing the whole list also proves that the five net lines carry no P_11A. The same holds
    // for P_10 below, which only the discounted line has: 12.5% of 20.00 is 2.50.
    EXPECT_EQ(textsAt(xml, "Fa/FaWiersz/P_11A"), QStringList{QStringLiteral("108.00")}) << "the gross line";
    EXPECT_EQ(textsAt(xml, "Fa/FaWiersz/P_10"), QStringList{QStringLiteral("2.50")}) << "the discount";
    // Here 2 means no split payment; a document with the mpp flag gets 1.
    EXPECT_EQ(textAt(xml, "Fa/Adnotacje/P_18A"), QStringLiteral("2"));
    EXPECT_EQ(textAt(xml, "Fa/Platnosc/FormaPlatnosci"), QStringLiteral("6"));
    EXPECT_EQ(textAt(xml, "Fa/Platnosc/RachunekBankowy/NrRB"), QStringLiteral("PL61109010140000071219812874"));
}

TEST_F(TestFa3Writer, ExemptLinesNameTheirBasisInTheFieldOfItsType)
{
    // The last case has no type and must land in the same field as type A, which is the default.
    const std::pair<const char*, const char*> cases[] = {{"A", "P_19A"}, {"B", "P_19B"}, {"C", "P_19C"}, {"", "P_19A"}};
    for (const auto& [type, field] : cases) {
        Json document = invoice(Json::array({line("Szkolenie BHP", 1000, 50000, "zw")}));
        document["exemption"] = "art. 43 ust. 1 pkt 29 lit. b ustawy o VAT";
        // For the empty type the key is left out altogether, so the default is tested on a
        // document that does not mention the type.
        if (*type)
            document["extras"]["exemptionBasisType"] = type;
        const QByteArray xml = written(document);
        expectValid(xml);
        EXPECT_EQ(textAt(xml, "Fa/Adnotacje/Zwolnienie/P_19"), QStringLiteral("1")) << type;
        EXPECT_EQ(textAt(xml, QStringLiteral("Fa/Adnotacje/Zwolnienie/") + QLatin1String(field)),
                  QStringLiteral("art. 43 ust. 1 pkt 29 lit. b ustawy o VAT"))
            << type;
        EXPECT_EQ(textAt(xml, "Fa/P_13_7"), QStringLiteral("500.00"));
    }
    // The counterpart: without an exempt line the annotation must say so through P_19N.
    const QByteArray taxed = written(invoice(Json::array({line("Malowanie", 1000, 100, "23")})));
    EXPECT_EQ(textAt(taxed, "Fa/Adnotacje/Zwolnienie/P_19N"), QStringLiteral("1"));
}

TEST_F(TestFa3Writer, AForeignCurrencyInvoiceStatesItsVatInPlnAtItsRate)
{
    // The VAT is 23% of 333.33 = 76.6659, stated as 76.67, and 8% of 29.97 = 2.3976, stated as
    // 2.40.
    Json document = invoice(Json::array({line("Malowanie felg", 1000, 33333, "23"), line("Lakier", 3000, 999, "8")}));
    // The rate is in millionths, so 4251234 is 4.251234. Assigning the object replaces any extras
    // the sample had.
    document["extras"] = {{"currency", "EUR"}, {"fxRateMicros", 4251234}, {"fxConfirmed", true}};
    const QByteArray xml = written(document);
    expectValid(xml);
    EXPECT_EQ(textAt(xml, "Fa/KodWaluty"), QStringLiteral("EUR"));
    EXPECT_EQ(textAt(xml, "Fa/P_14_1"), QStringLiteral("76.67"));
    // 76.67 × 4.251234 = 325.942…, and 2.40 × 4.251234 = 10.202…
    EXPECT_EQ(textAt(xml, "Fa/P_14_1W"), QStringLiteral("325.94"));
    // The PLN amount is converted from the rounded VAT: 2.40 gives 10.20, while the unrounded
    // 2.3976 would give 10.19. In the same way 76.6659 would give 325.92 instead of 325.94.
    EXPECT_EQ(textAt(xml, "Fa/P_14_2"), QStringLiteral("2.40"));
    EXPECT_EQ(textAt(xml, "Fa/P_14_2W"), QStringLiteral("10.20"));
    EXPECT_EQ(textsAt(xml, "Fa/FaWiersz/KursWaluty"), (QStringList{"4.251234", "4.251234"}));
}

TEST_F(TestFa3Writer, SplitPaymentIsMarkedInTheAnnotations)
{
    Json document = invoice(Json::array({line("Konstrukcja stalowa", 1000, 2000000, "23")}));
    // The flag alone is added here and the other extras stay as they are; the writer has to turn
    // it into P_18A.
    document["extras"]["mpp"] = true;
    const QByteArray xml = written(document);
    expectValid(xml);
    EXPECT_EQ(textAt(xml, "Fa/Adnotacje/P_18A"), QStringLiteral("1"));
}

TEST_F(TestFa3Writer, AdvanceAndFinalInvoicesAreZalAndRozWithTheSettledAdvances)
{
    // The advance is stated gross: 123.00 at 23% holds 100.00 net and 23.00 VAT.
    Json advance = invoice(Json::array({line("Otrzymana zaliczka — VAT 23", 1000, 12300, "23", "gross")}), "advance");
    advance["number"] = "ZAL/0001/2026";
    const QByteArray advanceXml = written(advance);
    expectValid(advanceXml);
    EXPECT_EQ(textAt(advanceXml, "Fa/RodzajFaktury"), QStringLiteral("ZAL"));
    EXPECT_EQ(textAt(advanceXml, "Fa/P_13_1"), QStringLiteral("100.00"));

    // The advances are deducted as negative gross lines. Net is 500.00 − 100.00 − 50.00 = 350.00
    // and VAT is 115.00 − 23.00 − 11.50 = 80.50, so the final invoice states only what remains.
    Json final = invoice(Json::array({line("Malowanie bramy", 1000, 50000, "23"),
                                      line("Otrzymana zaliczka — VAT 23", 1000, -12300, "23", "gross"),
                                      line("Otrzymana zaliczka — VAT 23", 1000, -6150, "23", "gross")}),
                         "final");
    final["number"] = "ROZ/0001/2026";
    final["settlement"] = {
        {"contractId", "p-1"},
        {"references", Json::array({{{"id", "adv-1"}, {"number", "ZAL/0001/2026"}, {"kind", "advance"}},
                                    {{"id", "adv-2"}, {"number", "ZAL/0002/2026"}, {"kind", "advance"}}})}};
    // Only the first advance gets a KSeF number, so one document shows both ways of naming an
    // advance.
    const QByteArray finalXml =
        written(final, {{QStringLiteral("adv-1"), QStringLiteral("5260250995-20261218-0A1B2C3D4E5F-7A")}});
    expectValid(finalXml);
    EXPECT_EQ(textAt(finalXml, "Fa/RodzajFaktury"), QStringLiteral("ROZ"));
    EXPECT_EQ(textAt(finalXml, "Fa/P_13_1"), QStringLiteral("350.00"));
    EXPECT_EQ(textAt(finalXml, "Fa/P_14_1"), QStringLiteral("80.50"));
    // Each list must hold exactly one entry: an advance is named by its KSeF number or by its own
    // number, not by both.
    EXPECT_EQ(textsAt(finalXml, "Fa/FakturaZaliczkowa/NrKSeFFaZaliczkowej"),
              QStringList{QStringLiteral("5260250995-20261218-0A1B2C3D4E5F-7A")});
    EXPECT_EQ(textsAt(finalXml, "Fa/FakturaZaliczkowa/NrFaZaliczkowej"), QStringList{QStringLiteral("ZAL/0002/2026")})
        << "an advance without a KSeF number is named by its own number";
}

TEST_F(TestFa3Writer, CorrectionsNameTheCorrectedDocumentAndStateBothStates)
{
    // The kind of the corrected document, passed as settlement.originalKind, decides the type code
    // of the correction.
    const std::pair<const char*, const char*> kinds[] = {
        {"invoice", "KOR"}, {"advance", "KOR_ZAL"}, {"final", "KOR_ROZ"}};
    for (const auto& [originalKind, expected] : kinds) {
        const Json before = line("Malowanie", 2000, 10000, "23");
        const Json after = line("Malowanie", 1000, 10000, "23");
        // The correction's own lines hold the original with its price negated, followed by the
        // replacement, so their sum is the change: −200.00 + 100.00 = −100.00.
        Json negated = before;
        negated["price"] = -10000;
        Json correction = invoice(Json::array({negated, after}), "correction");
        correction["number"] = "KOR/0001/2026";
        correction["originalId"] = "orig-1";
        correction["originalNumber"] = "FV/0007/2026";
        correction["originalIssueDate"] = "2026-12-01";
        correction["reason"] = "Zwrot jednej sztuki";
        // Both states are also given with ordinary signs, apart from the lines that carry the
        // difference.
        correction["originalLines"] = Json::array({before});
        correction["replacementLines"] = Json::array({after});
        correction["settlement"] = {{"originalKind", originalKind}};
        const QByteArray known =
            written(correction, {{QStringLiteral("orig-1"), QStringLiteral("5260250995-20261201-0A1B2C3D4E5F-7A")}});
        expectValid(known);
        EXPECT_EQ(textAt(known, "Fa/RodzajFaktury"), QString::fromLatin1(expected));
        EXPECT_EQ(textAt(known, "Fa/PrzyczynaKorekty"), QStringLiteral("Zwrot jednej sztuki"));
        EXPECT_EQ(textAt(known, "Fa/DaneFaKorygowanej/NrFaKorygowanej"), QStringLiteral("FV/0007/2026"));
        EXPECT_EQ(textAt(known, "Fa/DaneFaKorygowanej/DataWystFaKorygowanej"), QStringLiteral("2026-12-01"));
        EXPECT_EQ(textAt(known, "Fa/DaneFaKorygowanej/NrKSeFFaKorygowanej"),
                  QStringLiteral("5260250995-20261201-0A1B2C3D4E5F-7A"));
        EXPECT_EQ(textAt(known, "Fa/P_13_1"), QStringLiteral("-100.00")) << "the difference it makes";
        // Just one of the two rows is marked as the state before; the replacement row has no such
        // element.
        EXPECT_EQ(textsAt(known, "Fa/FaWiersz/StanPrzed"), QStringList{QStringLiteral("1")});
        // The rows show 200.00 and 100.00, both positive, so they state the two versions of the
        // line and not the negated one.
        EXPECT_EQ(textsAt(known, "Fa/FaWiersz/P_11"), (QStringList{"200.00", "100.00"}));

        // Written again without the map: the original's KSeF number is now unknown, which must be
        // declared with NrKSeFN and still validate.
        const QByteArray unknown = written(correction);
        expectValid(unknown);
        EXPECT_EQ(textAt(unknown, "Fa/DaneFaKorygowanej/NrKSeFN"), QStringLiteral("1"));
    }
}

TEST_F(TestFa3Writer, ABuyerWithoutANipAndAPaidCashInvoiceValidate)
{
    Json document = invoice(Json::array({line("Malowanie ramy", 1000, 24600, "23", "gross")}));
    // Replaces the whole buyer, so nothing of the sample's buyer remains; an empty NIP is allowed
    // and leads to BrakID, whereas a malformed one is refused.
    document["buyer"] = {{"name", "Jan Kowalski"}, {"address", ""}, {"nip", ""}};
    document["method"] = "Gotówka";
    document["account"] = "";
    // One payment equal to the gross total of 246.00, so the invoice counts as paid and takes the
    // payment's date.
    document["payments"] = Json::array({{{"id", "p1"}, {"amount", 24600}, {"date", "2026-12-18"}, {"note", ""}}});
    const QByteArray xml = written(document);
    expectValid(xml);
    EXPECT_EQ(textAt(xml, "Podmiot2/DaneIdentyfikacyjne/BrakID"), QStringLiteral("1"));
    EXPECT_EQ(textAt(xml, "Fa/Platnosc/Zaplacono"), QStringLiteral("1"));
    EXPECT_EQ(textAt(xml, "Fa/Platnosc/DataZaplaty"), QStringLiteral("2026-12-18"));
    EXPECT_EQ(textAt(xml, "Fa/Platnosc/FormaPlatnosci"), QStringLiteral("1"));
}

TEST_F(TestFa3Writer, TwoHundredLinesValidate)
{
    Json lines = Json::array();
    // Quantities run from 1.000 to 1.199 and prices from 19.99 to 21.98 while the three rates
    // alternate, so many lines need rounding in one document.
    for (int i = 0; i < 200; ++i)
        lines.push_back(line("Element", 1000 + i, 1999 + i, i % 3 == 0 ? "23" : i % 3 == 1 ? "8" : "5"));
    const QByteArray xml = written(invoice(lines));
    expectValid(xml);
    EXPECT_EQ(textsAt(xml, "Fa/FaWiersz").size(), 200);
}

TEST_F(TestFa3Writer, TheSchemaCheckFindsADocumentOutOfShape)
{
    // Guards the other tests: a checker that found no problem in anything would let every document
    // pass.
    QByteArray xml = written(invoice(Json::array({line("Malowanie", 1000, 10000, "23")})));
    // Both tags are renamed, so the text stays well-formed and only the schema can object. The
    // second input below is cut off and is not XML at all.
    xml.replace("<P_2>", "<P_2X>").replace("</P_2>", "</P_2X>");
    EXPECT_FALSE(schema->problems(xml).isEmpty());
    EXPECT_FALSE(schema->problems("<Faktura").isEmpty());
}

// One refusal: a label for failure messages, the single change that spoils a valid document, and
// the exact detail expected.
struct Refused {
    const char* name;
    std::function<void(Json&)> change;
    const char* detail;
};

TEST_F(TestFa3Writer, DocumentsKsefWouldNotTakeAreRefusedWithAPolishDetail)
{
    // Some cases sit on a boundary. The all-zero NIP has ten digits and its weighted check sum
    // comes to 0, matching its last digit, yet it is refused. An address of one space counts as
    // empty, and a name of 513 characters is one past the limit.
    const Refused cases[] = {
        {"proforma", [](Json& d) { d["kind"] = "proforma"; }, "Proforma nie jest wysyłana do KSeF."},
        {"draft", [](Json& d) { d["state"] = "draft"; }, "Do KSeF trafiają tylko wystawione dokumenty."},
        {"sellerNip", [](Json& d) { d["seller"]["nip"] = "123"; }, "Uzupełnij dziesięciocyfrowy NIP sprzedawcy."},
        {"sellerNipPattern", [](Json& d) { d["seller"]["nip"] = "0000000000"; },
         "Uzupełnij dziesięciocyfrowy NIP sprzedawcy."},
        {"buyerNip", [](Json& d) { d["buyer"]["nip"] = "DE123"; },
         "Sprawdź NIP nabywcy. KSeF przyjmuje dziesięciocyfrowy NIP albo fakturę bez NIP-u nabywcy."},
        {"sellerAddress", [](Json& d) { d["seller"]["address"] = " "; }, "Uzupełnij nazwę i adres sprzedawcy."},
        {"exemptWithoutBasis", [](Json& d) { d["lines"][0]["vat"] = "zw"; }, "Uzupełnij podstawę zwolnienia z VAT."},
        {"foreignWithoutRate", [](Json& d) { d["extras"]["currency"] = "EUR"; },
         "Dokument w walucie obcej nie ma kursu NBP."},
        {"correctionWithoutOriginal", [](Json& d) { d["kind"] = "correction"; },
         "Korekta nie wskazuje numeru i daty korygowanej faktury."},
        {"unknownRate", [](Json& d) { d["lines"][0]["vat"] = "7"; }, "Dokument ma nieznaną stawkę VAT."},
        {"longName", [](Json& d) { d["seller"]["name"] = std::string(513, 'x'); },
         "Nazwa lub adres strony przekracza 512 znaków."},
    };
    for (const Refused& refused : cases) {
        // Each case starts from a fresh valid invoice, so the refusal can come only from the one
        // change.
        Json document = invoice(Json::array({line("Malowanie", 1000, 10000, "23")}));
        refused.change(document);
        try {
            written(document);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << refused.name << ": written";
        } catch (const KsefDocumentRefusal& refusal) {
            EXPECT_EQ(refusal.detail(), QString::fromUtf8(refused.detail)) << refused.name;
        }
    }
}

} // namespace test_fa3_writer
} // namespace tinctoria::localbackend
