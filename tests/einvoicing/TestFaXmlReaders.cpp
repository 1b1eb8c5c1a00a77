#include "support/FaXmlFixture.h"
#include "support/TestSupport.h"

#include "einvoicing/FaXmlInvoice.h"
#include "einvoicing/FaXmlLabels.h"

using namespace tinctoria;
using test::FaXmlFixture;
using test::runTask;

namespace test_fa_xml_readers {

FaXmlInvoice withFa(const QString& extraFa, const QString& platnosc = {})
{
    FaXmlFixture fixture;
    fixture.paymentForm.clear();
    fixture.dueDate.reset();
    QString text = fixture.text();
    text.replace(QStringLiteral("<RodzajFaktury>VAT</RodzajFaktury>"), extraFa);
    if (!platnosc.isEmpty())
        text.replace(QStringLiteral("</Fa>"),
                     QStringLiteral("<Platnosc>") + platnosc + QStringLiteral("</Platnosc></Fa>"));
    return FaXmlInvoice::parse(text);
}

TEST(TestFaXmlReaders, LinesAreTheDirectFaWierszElementsInOrder)
{
    const FaXmlInvoice invoice = withFa(
        QStringLiteral("<RodzajFaktury>KOR</RodzajFaktury>"
                       "<FaWiersz><NrWierszaFa>2</NrWierszaFa><P_7> Piaskowanie </P_7><P_8B>1</P_8B><P_9B>123.00</P_9B>"
                       "<P_11A>123.00</P_11A><P_12>23</P_12><StanPrzed>1</StanPrzed></FaWiersz>"));
    const QList<KsefInvoiceLine> lines = invoice.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].name, QStringLiteral("Piaskowanie"));
    EXPECT_EQ(lines[0].unitGrossPrice, QStringLiteral("123.00"));
    EXPECT_EQ(lines[0].unit, QString());
    EXPECT_TRUE(lines[0].beforeCorrection);
    EXPECT_EQ(lines[1], (KsefInvoiceLine{QStringLiteral("1"), QStringLiteral("Farba proszkowa RAL 9005"),
                                         QStringLiteral("kg"), QStringLiteral("20"), QStringLiteral("50.00"), QString(),
                                         QStringLiteral("1000.00"), QString(), QStringLiteral("23"), false}));
    EXPECT_EQ(ksefInvoiceKindTitle(invoice), QStringLiteral("Faktura korygująca"));
}

TEST(TestFaXmlReaders, VatSummaryFieldsKeepTheirFirstPlaceAndTheLastText)
{
    const FaXmlInvoice invoice = withFa(QStringLiteral("<P_13_6_2>5.00</P_13_6_2><P_14_1W>9.99</P_14_1W>"
                                                       "<P_13_1>1100.00</P_13_1><P_13_x>1</P_13_x>"
                                                       "<RodzajFaktury>VAT</RodzajFaktury>"));
    const QList<std::pair<QString, QString>> expected = {{QStringLiteral("P_13_1"), QStringLiteral("1100.00")},
                                                         {QStringLiteral("P_14_1"), QStringLiteral("230.00")},
                                                         {QStringLiteral("P_13_6_2"), QStringLiteral("5.00")},
                                                         {QStringLiteral("P_14_1W"), QStringLiteral("9.99")}};
    EXPECT_EQ(invoice.vatSummaryFields(), expected);
}

TEST(TestFaXmlReaders, PaymentAsTheIssuerDeclaresIt)
{
    struct Case {
        const char* platnosc;
        bool paid;
        bool partly;
        const char16_t* sentence;
    };
    const Case cases[] = {
        {"<Zaplacono>1</Zaplacono><DataZaplaty>2025-03-11</DataZaplaty><FormaPlatnosci>6</FormaPlatnosci>", true, false,
         u"Zapłacona według wystawcy · Przelew · 2025-03-11"},
        {"<ZnacznikZaplatyCzesciowej>2</ZnacznikZaplatyCzesciowej><FormaPlatnosci>1</FormaPlatnosci>", true, false,
         u"Zapłacona według wystawcy · Gotówka"},
        {"<ZnacznikZaplatyCzesciowej>1</ZnacznikZaplatyCzesciowej><FormaPlatnosci>2</FormaPlatnosci>", false, true,
         u"Częściowo zapłacona według wystawcy · Karta. Pozostałą kwotę sprawdź w rozliczeniach."},
        {"<FormaPlatnosci>6</FormaPlatnosci>", false, false,
         u"Brak potwierdzenia zapłaty w fakturze. Sama forma płatności nie potwierdza zapłaty."},
    };
    for (const Case& c : cases) {
        const FaXmlInvoice invoice =
            withFa(QStringLiteral("<RodzajFaktury>VAT</RodzajFaktury>"), QString::fromLatin1(c.platnosc));
        EXPECT_EQ(invoice.isPaidPerIssuer(), c.paid) << c.platnosc;
        EXPECT_EQ(invoice.isPartlyPaidPerIssuer(), c.partly) << c.platnosc;
        EXPECT_EQ(invoice.paymentStatusText(), QString::fromUtf16(c.sentence)) << c.platnosc;
    }
}

TEST(TestFaXmlReaders, DueDateAndAccountComeFromTheirFirstElements)
{
    const FaXmlInvoice invoice =
        withFa(QStringLiteral("<RodzajFaktury>ZAL</RodzajFaktury>"),
               QStringLiteral(
                   "<TerminPlatnosci><Termin>2025-04-01</Termin></TerminPlatnosci>"
                   "<TerminPlatnosci><Termin>2025-05-01</Termin></TerminPlatnosci><FormaPlatnosci>6</FormaPlatnosci>"
                   "<RachunekBankowy><NrRB> 61109010140000071219812874 </NrRB></RachunekBankowy>"
                   "<RachunekBankowy><NrRB>11</NrRB></RachunekBankowy>"));
    EXPECT_EQ(invoice.paymentDueDate(), QStringLiteral("2025-04-01"));
    EXPECT_EQ(invoice.bankAccountNumber(), QStringLiteral("61109010140000071219812874"));
    EXPECT_EQ(ksefInvoiceKindTitle(invoice), QStringLiteral("Faktura zaliczkowa"));
    const FaXmlInvoice bare = withFa(QStringLiteral("<RodzajFaktury>UPR</RodzajFaktury>"));
    EXPECT_EQ(bare.paymentDueDate(), QString());
    EXPECT_EQ(bare.bankAccountNumber(), QString());
    EXPECT_EQ(ksefInvoiceKindTitle(bare), QStringLiteral("Faktura · UPR"));
}

TEST(TestFaXmlLabels, FormatsXmlAmounts)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"", u"—"},
        {u"-1234", u"-1 234,00"},
        {u"12.5", u"12,50"},
        {u"0.125", u"0,125"},
        {u"1234567.8", u"1 234 567,80"},
        {u"100", u"100,00"},
        {u"1,5", u"1,5"},
        {u"+5", u"+5"},
        {u"1 000.00", u"1 000.00"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(formatXmlAmount(QString::fromUtf16(text)), QString::fromUtf16(shown))
            << QString::fromUtf16(text).toStdString();
}

TEST(TestFaXmlLabels, LabelsVatSummaryFields)
{
    const std::pair<const char*, const char16_t*> cases[] = {
        {"P_13_1", u"Wartość sprzedaży — stawka podstawowa"}, {"P_14_1W", u"VAT — stawka podstawowa (w PLN)"},
        {"P_13_6_2", u"Wartość sprzedaży — WDT 0%"},          {"P_14_2", u"VAT — stawka obniżona 8% / 7%"},
        {"P_13_11", u"Wartość sprzedaży — procedura marży"},  {"P_13_12", u"Wartość sprzedaży — 12"},
    };
    for (const auto& [name, label] : cases)
        EXPECT_EQ(vatSummaryRowLabel(QString::fromLatin1(name)), QString::fromUtf16(label)) << name;
}

} // namespace test_fa_xml_readers
