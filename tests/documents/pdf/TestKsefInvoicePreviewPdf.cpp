// The preview of a received FA e-invoice read back: its page, its texts as a reader extracts them, and that it
// prints what the XML holds (also where elements are missing) without recomputing anything.

#include "support/FaXmlFixture.h"
#include "support/PdfReading.h"
#include "support/TestSupport.h"

#include "documents/pdf/KsefInvoicePreviewPdf.h"

#include <memory>

namespace tinctoria::test {
namespace {

// Starts from the XML text of a fixture invoice, alters it by replacing pieces of text, parses it
// and looks for phrases in the preview built from it. The helpers below form that path: one swaps
// the invoice's line and adds elements, another parses and renders, with or without a KSeF number.
// Because the alterations work on text, they depend on the exact spelling in the fixture, and a
// replacement that finds nothing changes nothing. Amounts are expected as the XML gives them, with
// only their notation changed.
const QString ksefNumber = QStringLiteral("5261041727-20250310-0A1B2C3D4E5F-9A");
// Must match the fixture's line character for character, since it serves as the search text when
// the line is replaced.
const QString fixtureLine = QStringLiteral(
    "<FaWiersz><NrWierszaFa>1</NrWierszaFa><P_7>Farba proszkowa RAL 9005</P_7><P_8A>kg</P_8A><P_8B>20</P_8B>"
    "<P_9A>50.00</P_9A><P_11>1000.00</P_11><P_12>23</P_12></FaWiersz>");

// The fixture's text with its one line replaced by `lines` and `extraFa` put before the end of Fa.
QString invoiceText(const QString& lines, const QString& extraFa = {}, const FaXmlFixture& fixture = {})
{
    QString text = fixture.text();
    // Without this check, a change in the fixture would make the replacement below do nothing, and
    // the tests would go on with the wrong lines. A fixture with a namespace prefix fails here as
    // well, because its tags are spelled differently.
    EXPECT_TRUE(text.contains(fixtureLine));
    text.replace(fixtureLine, lines);
    text.replace(QStringLiteral("</Fa>"), extraFa + QStringLiteral("</Fa>"));
    return text;
}

// By default the preview gets a number, as for a document known to KSeF. Passing an empty optional
// gives the preview of an unverified source.
std::unique_ptr<ReadPdf> previewOf(const QString& text, const std::optional<QString>& number = ksefNumber)
{
    auto read = std::make_unique<ReadPdf>(runTask(buildKsefInvoicePreviewPdf(FaXmlInvoice::parse(text), number)));
    EXPECT_TRUE(read->isReady());
    return read;
}

// Wraps the content as one invoice line. The line number is part of the content, so the caller has
// to keep it distinct.
QString line(const QString& content) { return QStringLiteral("<FaWiersz>") + content + QStringLiteral("</FaWiersz>"); }

TEST(TestKsefInvoicePreviewPdf, PrintsTheDocumentOnA4WithItsKsefNumber)
{
    FaXmlFixture fixture;
    fixture.number = QStringLiteral("FV/1/2025");
    QString text = fixture.text();
    // Another document type than the fixture's, so that the title shows the type is taken from the
    // XML and not fixed.
    text.replace(QStringLiteral("<RodzajFaktury>VAT</RodzajFaktury>"),
                 QStringLiteral("<RodzajFaktury>UPR</RodzajFaktury>"));
    const auto pdf = previewOf(text);
    ASSERT_EQ(pdf->pageCount(), 1);
    EXPECT_NEAR(pdf->pageSize(0).width(), 595.28, 0.01);
    EXPECT_NEAR(pdf->pageSize(0).height(), 841.89, 0.01);
    // The phrases mix fields copied as they stand, such as the ISO dates, with amounts rewritten
    // for reading: 1000.00 becomes "1 000,00".
    const QString page = pdf->pageText(0);
    for (const QString& expected : {
             QStringLiteral("Faktura · UPR FV/1/2025"),
             QStringLiteral("Data wystawienia: 2025-03-10 · Waluta: PLN"),
             QString(QStringLiteral("Numer KSeF PROD: ") + ksefNumber),
             QStringLiteral("Sprzedawca"),
             QStringLiteral("Łódź Farby Sp. z o.o."),
             QStringLiteral("NIP: 5261041727"),
             QStringLiteral("ul. Piotrkowska 10, 90-001 Łódź, PL"),
             QStringLiteral("Nabywca"),
             QStringLiteral("NIP: 7792389217"),
             QStringLiteral("Kwota dokumentu: 1 230,00 PLN"),
             QStringLiteral("Farba proszkowa RAL 9005"),
             QStringLiteral("20 kg"),
             QStringLiteral("50,00 netto"),
             QStringLiteral("1 000,00"),
             QStringLiteral("Podsumowanie kwot według pól XML"),
             QStringLiteral("Wartość sprzedaży — stawka podstawowa: 1 000,00 PLN"),
             QStringLiteral("VAT — stawka podstawowa: 230,00 PLN"),
             QStringLiteral("Termin płatności: 2025-03-24"),
             QStringLiteral("Brak potwierdzenia zapłaty w fakturze. Sama forma płatności nie potwierdza zapłaty."),
             QStringLiteral("Wizualizacja pomocnicza nie zastępuje pełnego XML."),
             QStringLiteral("Tinctoria · Podgląd danych XML · KSeF PROD · 1/1"),
         })
        EXPECT_TRUE(page.contains(expected)) << expected.toStdString() << "\n" << page.toStdString();
    // The fixture does not ask for split payment and has no order, so neither block may leave a
    // heading behind.
    EXPECT_FALSE(page.contains(QStringLiteral("Mechanizm podzielonej płatności")));
    EXPECT_FALSE(page.contains(QStringLiteral("Zamówienie")));
}

TEST(TestKsefInvoicePreviewPdf, ADocumentWithoutLinesShowsTheNoticeAndStillItsSums)
{
    // An empty replacement removes the only line. The sums must survive this, as they come from
    // the invoice's own total fields, and the header of the table must go together with its rows.
    const QString page = previewOf(invoiceText(QString()))->text();
    EXPECT_TRUE(page.contains(QStringLiteral("Dokument nie zawiera pozycji FaWiersz.")));
    EXPECT_TRUE(page.contains(QStringLiteral("Podsumowanie kwot według pól XML")));
    EXPECT_TRUE(page.contains(QStringLiteral("VAT — stawka podstawowa: 230,00 PLN")));
    EXPECT_FALSE(page.contains(QStringLiteral("Cena jedn.")));
}

TEST(TestKsefInvoicePreviewPdf, LinesAreShownAsTheXmlWritesThem)
{
    // The first line has a gross price only, and the others have no price and so show a dash. The
    // last two differ in the value of StanPrzed: 1 marks the state before a correction, 2 does
    // not, even though the element is present.
    const QString lines =
        line(QStringLiteral("<NrWierszaFa>1</NrWierszaFa><P_7>Brutto tylko</P_7><P_8A>szt.</P_8A><P_8B>1</P_8B>"
                            "<P_9B>100</P_9B><P_11A>100.00</P_11A><P_12>23</P_12>"))
        + line(QStringLiteral("<NrWierszaFa>2</NrWierszaFa><P_7>Bez ceny</P_7><P_8B>3</P_8B>"))
        + line(QStringLiteral("<NrWierszaFa>3</NrWierszaFa><P_7>Przed</P_7><StanPrzed>1</StanPrzed>"))
        + line(QStringLiteral("<NrWierszaFa>4</NrWierszaFa><P_7>Po</P_7><StanPrzed>2</StanPrzed>"));
    const QString page = previewOf(invoiceText(lines))->text();
    EXPECT_TRUE(page.contains(QStringLiteral("100,00 brutto"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("— brutto"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Przed (stan przed korektą)"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Po (stan przed korektą)"))) << page.toStdString();
    // Counts the mark over the whole text, so that it cannot have landed on one of the unmarked
    // lines either.
    EXPECT_EQ(page.count(QStringLiteral("(stan przed korektą)")), 1);
}

TEST(TestKsefInvoicePreviewPdf, VatFieldsInPlnAndOutsideTheTable)
{
    FaXmlFixture euro;
    euro.currency = QStringLiteral("EUR");
    // Adds a VAT amount stated in PLN to an invoice in EUR, and a sales field for which the
    // preview has no description. The first must be labelled and printed in PLN beside the EUR
    // amount; the second is printed under its bare suffix, "12", and not dropped. 234.5 is filled
    // up to 234,50.
    const QString page =
        previewOf(invoiceText(fixtureLine, QStringLiteral("<P_14_1W>234.5</P_14_1W><P_13_12>7</P_13_12>"), euro))
            ->text();
    EXPECT_TRUE(page.contains(QStringLiteral("VAT — stawka podstawowa (w PLN): 234,50 PLN"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("VAT — stawka podstawowa: 230,00 EUR"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Wartość sprzedaży — 12: 7,00 EUR"))) << page.toStdString();
}

TEST(TestKsefInvoicePreviewPdf, WithoutANumberTheSourceIsUnverifiedOnEveryPage)
{
    QString lines;
    // Sixty lines push the table onto a second page. Both %1 in the pattern are filled by the one
    // argument, so the number and the name of a line agree.
    for (int i = 1; i <= 60; ++i) {
        lines += line(QStringLiteral("<NrWierszaFa>%1</NrWierszaFa><P_7>Pozycja numer %1</P_7><P_8B>1</P_8B>"
                                     "<P_9A>10.00</P_9A><P_11>10.00</P_11><P_12>23</P_12>")
                          .arg(i));
    }
    const auto pdf = previewOf(invoiceText(lines), std::nullopt);
    // Stops the test if there is no second page, since the checks below read it.
    ASSERT_EQ(pdf->pageCount(), 2);
    EXPECT_TRUE(
        pdf->pageText(0).contains(QStringLiteral("Tinctoria · Podgląd danych XML · źródło niezweryfikowane · 1/2")))
        << pdf->pageText(0).toStdString();
    EXPECT_TRUE(pdf->pageText(1).contains(QStringLiteral("źródło niezweryfikowane · 2/2")));
    // Without a number the preview must not suggest that the document came from KSeF, neither in
    // the heading nor in the footer.
    EXPECT_FALSE(pdf->text().contains(QStringLiteral("Numer KSeF")));
    EXPECT_FALSE(pdf->text().contains(QStringLiteral("KSeF PROD")));
    EXPECT_TRUE(pdf->text().contains(QStringLiteral("Pozycja numer 60")));
}

TEST(TestKsefInvoicePreviewPdf, ReadsCdataAndPrefixedElements)
{
    FaXmlFixture prefixed;
    prefixed.prefix = QStringLiteral("fa");
    QString text = prefixed.text();
    // Only the words are replaced, not the tags, whose spelling changes with the prefix. The value
    // now consists of plain text, a CDATA section and plain text again, and the three have to be
    // joined in order, with the angle brackets and the ampersand kept as characters.
    text.replace(QStringLiteral("Farba proszkowa RAL 9005"),
                 QStringLiteral("Farba <![CDATA[<proszkowa> & ]]>RAL 9005"));
    // Makes sure that both the prefix and the CDATA section really are in the input; otherwise the
    // test could pass on an ordinary document.
    ASSERT_TRUE(text.contains(QStringLiteral("<fa:P_7>Farba <![CDATA[")));
    const QString page = previewOf(text)->text();
    EXPECT_TRUE(page.contains(QStringLiteral("Farba <proszkowa> & RAL 9005"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Kwota dokumentu: 1 230,00 PLN")));
    EXPECT_TRUE(page.contains(QStringLiteral("Łódź Farby Sp. z o.o.")));
}

TEST(TestKsefInvoicePreviewPdf, PrintsTheOrderTheAdvancesThePaymentsAndTheCorrection)
{
    // One document holds all the optional blocks at once. The amounts are written with two, one or
    // no decimals, and the expected texts show them with two: 2460 becomes "2 460,00" and 300
    // becomes "300,00".
    const QString extra = QStringLiteral(
        "<P_15ZK>1500.00</P_15ZK>"
        "<DaneFaKorygowanej><NrFaKorygowanej>FV/9/2025</NrFaKorygowanej></DaneFaKorygowanej>"
        "<PrzyczynaKorekty>Błędna cena</PrzyczynaKorekty>"
        "<ZaliczkaCzesciowa><P_6Z>2025-02-01</P_6Z><P_15Z>300</P_15Z></ZaliczkaCzesciowa>"
        "<FakturaZaliczkowa><NrKSeFFaZaliczkowej>5261041727-20250201-0A1B2C3D4E5F-11</NrKSeFFaZaliczkowej>"
        "<NrFaZaliczkowej>FZ/1/2025</NrFaZaliczkowej></FakturaZaliczkowa>"
        "<Zamowienie><WartoscZamowienia>2460</WartoscZamowienia>"
        "<ZamowienieWiersz><NrWierszaZam>1</NrWierszaZam><P_7Z>Malowanie bramy</P_7Z><P_8AZ>szt.</P_8AZ>"
        "<P_8BZ>2</P_8BZ><P_9AZ>1000</P_9AZ><P_11NettoZ>2000</P_11NettoZ><P_11VatZ>460</P_11VatZ>"
        "<P_12Z>23</P_12Z></ZamowienieWiersz></Zamowienie>");
    FaXmlFixture paid;
    paid.paidOn = QStringLiteral("2025-03-11");
    // The lines and the extra elements go in first, and the replacements after it change elements
    // that the fixture writes itself.
    QString text = invoiceText(fixtureLine, extra, paid);
    // Turns the split payment mark from 2 to 1, which alone must bring up the notice that the
    // first test expects to be absent.
    text.replace(QStringLiteral("<P_18A>2</P_18A>"), QStringLiteral("<P_18A>1</P_18A>"));
    // Replaces the statement that there is no exemption with an exemption that has two legal
    // bases. Each must be printed on its own; taking the first one found would lose the second.
    text.replace(QStringLiteral("<P_19N>1</P_19N>"), QStringLiteral("<P_19>1</P_19><P_19A>art. 43 ust. 1</P_19A>"
                                                                    "<P_19C>dyrektywa</P_19C>"));
    // Adds a part payment and an account at the end of the payment block. The part payment has to
    // appear beside the full payment dated 2025-03-11, not in its place.
    text.replace(QStringLiteral("</Platnosc>"),
                 QStringLiteral("<ZaplataCzesciowa><KwotaZaplatyCzesciowej>100.5</KwotaZaplatyCzesciowej>"
                                "<DataZaplatyCzesciowej>2025-03-01</DataZaplatyCzesciowej></ZaplataCzesciowa>"
                                "<RachunekBankowy><NrRB>61109010140000071219812874</NrRB></RachunekBankowy>"
                                "</Platnosc>"));
    const QString page = previewOf(text)->text();
    for (const QString& expected : {
             QStringLiteral("Zamówienie — wartość: 2 460,00 PLN"),
             QStringLiteral("Przedmiot zamówienia"),
             QStringLiteral("Malowanie bramy"),
             QStringLiteral("2 szt."),
             QStringLiteral("Data zaliczki / korekty wpłaty: 2025-02-01 · 300,00 PLN"),
             QStringLiteral("Faktura zaliczkowa rozliczana: FZ/1/2025 5261041727-20250201-0A1B2C3D4E5F-11"),
             QStringLiteral("Rachunek wystawcy: 61109010140000071219812874"),
             QStringLiteral("Zapłacona według wystawcy · Przelew · 2025-03-11"),
             QStringLiteral("Zapłata częściowa według wystawcy: 2025-03-01 · 100,50 PLN"),
             QStringLiteral("Kwota dokumentu przed korektą: 1 500,00 PLN"),
             QStringLiteral("Mechanizm podzielonej płatności"),
             QStringLiteral("Podstawa zwolnienia: art. 43 ust. 1"),
             QStringLiteral("Podstawa zwolnienia: dyrektywa"),
             QStringLiteral("Faktura korygowana: FV/9/2025"),
             QStringLiteral("Przyczyna korekty: Błędna cena"),
         })
        EXPECT_TRUE(page.contains(expected)) << expected.toStdString() << "\n" << page.toStdString();
    // The closing note stays the last text of the body.
    EXPECT_LT(page.indexOf(QStringLiteral("Przyczyna korekty")), page.indexOf(QStringLiteral("Wizualizacja")));
}

} // namespace
} // namespace tinctoria::test
