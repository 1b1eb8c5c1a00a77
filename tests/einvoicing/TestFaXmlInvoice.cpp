#include "support/FaXmlFixture.h"
#include "support/TestSupport.h"
#include "support/ThrownMessage.h"

#include "base/Errors.h"
#include "einvoicing/FaXmlInvoice.h"

#include <functional>

using namespace tinctoria;
using test::FaXmlFixture;
using test::runTask;

namespace test_fa_xml_invoice {

const QString workshopNip = QStringLiteral("7792389217");

QString replaced(QString text, const QString& from, const QString& to)
{
    EXPECT_TRUE(text.contains(from)) << from.toStdString();
    return text.replace(from, to);
}

TEST(TestFaXmlInvoice, ReadsTheDocumentAddressedToTheWorkshop)
{
    const FaXmlInvoice invoice = FaXmlInvoice::parse(FaXmlFixture().text(), workshopNip);
    EXPECT_EQ(invoice.seller(), (FaXmlParty{QStringLiteral("Łódź Farby Sp. z o.o."), QStringLiteral("5261041727"),
                                            QStringLiteral("ul. Piotrkowska 10, 90-001 Łódź, PL")}));
    EXPECT_EQ(invoice.buyer().nip, workshopNip);
    EXPECT_EQ(invoice.faText(u"P_2"), QStringLiteral("FV/2025/03/17"));
    EXPECT_EQ(invoice.faText(u"P_15"), QStringLiteral("1230.00"));
    EXPECT_EQ(invoice.faText(u"Brak"), QString());
    // Without an expected buyer any buyer reads.
    EXPECT_EQ(FaXmlInvoice::parse(FaXmlFixture().text()).buyer().nip, workshopNip);
}

TEST(TestFaXmlInvoice, APrefixedRootReadsLikeAPlainOne)
{
    FaXmlFixture prefixed;
    prefixed.prefix = QStringLiteral("fa");
    ASSERT_TRUE(prefixed.text().contains(QStringLiteral("<fa:Faktura xmlns:fa=")));
    const FaXmlInvoice invoice = FaXmlInvoice::parse(prefixed.text(), workshopNip);
    EXPECT_EQ(invoice.seller().name, QStringLiteral("Łódź Farby Sp. z o.o."));
    EXPECT_EQ(invoice.faText(u"P_2"), QStringLiteral("FV/2025/03/17"));
}

struct RefusalCase {
    const char* name;
    std::function<QString(const QString&)> change;
    const char16_t* message; // nullptr: a format error without a text of the reader
};

class TestFaXmlInvoiceRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(TestFaXmlInvoiceRefusals, RefusesBeforeTakingAnything)
{
    const RefusalCase& c = GetParam();
    const QString text = c.change(FaXmlFixture().text());
    if (c.message) {
        EXPECT_EQ(test::thrownMessage([&] { FaXmlInvoice::parse(text, workshopNip); }), QString::fromUtf16(c.message));
        return;
    }
    EXPECT_THROW(FaXmlInvoice::parse(text, workshopNip), FormatError);
}

constexpr const char16_t* unsupported = u"Nieobsługiwany lub zbyt duży XML faktury.";
constexpr const char16_t* ambiguous = u"XML nie zawiera jednoznacznych danych faktury.";
constexpr const char16_t* incomplete = u"Niejednoznaczne lub niepełne dane faktury.";
constexpr const char16_t* otherBuyer = u"NIP nabywcy faktury nie odpowiada wybranej lakierni.";
constexpr const char16_t* missing = u"Brakuje numeru, waluty lub sprzedawcy faktury.";

INSTANTIATE_TEST_SUITE_P(
    Documents, TestFaXmlInvoiceRefusals,
    ::testing::Values(
        RefusalCase{"Doctype",
                    [](const QString& t) {
                        return replaced(t, QStringLiteral("<Faktura "),
                                        QStringLiteral("<!doctype Faktura>\n<Faktura "));
                    },
                    unsupported},
        RefusalCase{"Entity",
                    [](const QString& t) {
                        return replaced(t, QStringLiteral("<Faktura "),
                                        QStringLiteral("<!-- <!EnTiTy x \"y\"> -->\n<Faktura "));
                    },
                    unsupported},
        RefusalCase{"OverTwoMillionBytes",
                    [](const QString& t) {
                        // "ł" takes two bytes: the text is under the limit in characters and over it in UTF-8.
                        return replaced(t, QStringLiteral("</Faktura>"),
                                        QStringLiteral("<!--") + QString(1'000'000, u'ł')
                                            + QStringLiteral("--></Faktura>"));
                    },
                    unsupported},
        RefusalCase{"RootNotFaktura",
                    [](const QString& t) {
                        return replaced(replaced(t, QStringLiteral("<Faktura "), QStringLiteral("<Rachunek ")),
                                        QStringLiteral("</Faktura>"), QStringLiteral("</Rachunek>"));
                    },
                    ambiguous},
        RefusalCase{"TwoFa",
                    [](const QString& t) {
                        const qsizetype start = t.indexOf(QStringLiteral("<Fa>"));
                        const qsizetype end = t.indexOf(QStringLiteral("</Fa>")) + 5;
                        return QString(t).insert(end, t.mid(start, end - start));
                    },
                    ambiguous},
        RefusalCase{"NoPodmiot2",
                    [](const QString& t) {
                        const qsizetype start = t.indexOf(QStringLiteral("<Podmiot2>"));
                        const qsizetype end = t.indexOf(QStringLiteral("</Podmiot2>")) + 11;
                        return QString(t).remove(start, end - start);
                    },
                    ambiguous},
        RefusalCase{"TwoP2",
                    [](const QString& t) {
                        return replaced(t, QStringLiteral("<P_2>FV/2025/03/17</P_2>"),
                                        QStringLiteral("<P_2>FV/2025/03/17</P_2><P_2>FV/2025/03/18</P_2>"));
                    },
                    incomplete},
        RefusalCase{"NoP15",
                    [](const QString& t) { return replaced(t, QStringLiteral("<P_15>1230.00</P_15>"), QString()); },
                    incomplete},
        RefusalCase{"AnotherBuyer",
                    [](const QString& t) {
                        return replaced(t, QStringLiteral("<NIP>7792389217</NIP>"),
                                        QStringLiteral("<NIP>5261041727</NIP>"));
                    },
                    otherBuyer},
        RefusalCase{"BuyerWithoutNip",
                    [](const QString& t) { return replaced(t, QStringLiteral("<NIP>7792389217</NIP>"), QString()); },
                    otherBuyer},
        RefusalCase{"LowerCaseCurrency",
                    [](const QString& t) {
                        return replaced(t, QStringLiteral("<KodWaluty>PLN</KodWaluty>"),
                                        QStringLiteral("<KodWaluty>pln</KodWaluty>"));
                    },
                    missing},
        RefusalCase{"EmptyNumber",
                    [](const QString& t) {
                        return replaced(t, QStringLiteral("<P_2>FV/2025/03/17</P_2>"), QStringLiteral("<P_2> </P_2>"));
                    },
                    missing},
        RefusalCase{"NotWellFormed", [](const QString& t) { return replaced(t, QStringLiteral("</Fa>"), QString()); },
                    nullptr},
        RefusalCase{"UndeclaredEntity",
                    [](const QString& t) {
                        return replaced(t, QStringLiteral("Farba proszkowa"), QStringLiteral("Farba &proszek;"));
                    },
                    nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TestFaXmlInvoice, KeyElementsCountOnlyAsDirectChildren)
{
    // A P_2 inside a line is not the invoice number; the invoice still has exactly one.
    const QString text = replaced(FaXmlFixture().text(), QStringLiteral("<NrWierszaFa>1</NrWierszaFa>"),
                                  QStringLiteral("<NrWierszaFa>1</NrWierszaFa><P_2>inny</P_2>"));
    EXPECT_EQ(FaXmlInvoice::parse(text, workshopNip).faText(u"P_2"), QStringLiteral("FV/2025/03/17"));
}

TEST(TestFaXmlInvoice, ADocumentOfExactlyTwoMillionBytesIsRead)
{
    QString text = FaXmlFixture().text();
    const qsizetype padding = maxFaXmlBytes - text.toUtf8().size() - 7;
    text.replace(QStringLiteral("</Faktura>"),
                 QStringLiteral("<!--") + QString(padding, u'x') + QStringLiteral("--></Faktura>"));
    ASSERT_EQ(text.toUtf8().size(), maxFaXmlBytes);
    EXPECT_NO_THROW(FaXmlInvoice::parse(text, workshopNip));
    EXPECT_EQ(test::thrownMessage([&] { FaXmlInvoice::parse(text + u' ', workshopNip); }),
              QString::fromUtf16(unsupported));
}

TEST(TestFaXmlInvoice, BytesMustBeUtf8)
{
    QByteArray bytes = FaXmlFixture().bytes();
    bytes.replace("Farba proszkowa", "Farba \xff\xfe");
    EXPECT_THROW(FaXmlInvoice::parseBytes(bytes, workshopNip), FormatError);
    EXPECT_EQ(FaXmlInvoice::parseBytes(FaXmlFixture().bytes(), workshopNip).seller().nip, QStringLiteral("5261041727"));
}

TEST(TestFaXmlInvoice, APartyWithoutAddressHasAnEmptyOne)
{
    const QString text = replaced(FaXmlFixture().text(),
                                  QStringLiteral("<Adres><KodKraju>PL</KodKraju><AdresL1>ul. Grunwaldzka 7, 60-783 "
                                                 "Poznań</AdresL1></Adres>"),
                                  QString());
    EXPECT_EQ(FaXmlInvoice::parse(text, workshopNip).buyer().address, QString());
}

struct FormsCase {
    const char* name;
    const char* platnosc; // the Platnosc element's content; nullptr: no Platnosc at all
    const char16_t* text;
};

class TestFaXmlPaymentForms : public ::testing::TestWithParam<FormsCase> {};

TEST_P(TestFaXmlPaymentForms, NamesHowTheInvoiceIsPaid)
{
    FaXmlFixture fixture;
    fixture.paymentForm.clear();
    fixture.dueDate.reset();
    QString text = fixture.text();
    if (GetParam().platnosc) {
        text.replace(QStringLiteral("</Fa>"), QStringLiteral("<Platnosc>") + QString::fromLatin1(GetParam().platnosc)
                                                  + QStringLiteral("</Platnosc></Fa>"));
    }
    EXPECT_EQ(FaXmlInvoice::parse(text).paymentFormsText(), QString::fromUtf16(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Platnosc, TestFaXmlPaymentForms,
    ::testing::Values(FormsCase{"Transfer", "<FormaPlatnosci>6</FormaPlatnosci>", u"Przelew"},
                      FormsCase{"Mobile", "<FormaPlatnosci>7</FormaPlatnosci>", u"Płatność mobilna"},
                      FormsCase{"UnknownCode", "<FormaPlatnosci>9</FormaPlatnosci>", u"Inny sposób (kod 9)"},
                      FormsCase{"Description", "<PlatnoscInna>1</PlatnoscInna><OpisPlatnosci>Barter</OpisPlatnosci>",
                                u"Barter"},
                      FormsCase{"PartialPayments",
                                "<ZaplataCzesciowa><FormaPlatnosci>1</FormaPlatnosci></ZaplataCzesciowa>"
                                "<ZaplataCzesciowa><FormaPlatnosci>1</FormaPlatnosci></ZaplataCzesciowa>"
                                "<ZaplataCzesciowa><FormaPlatnosci>6</FormaPlatnosci></ZaplataCzesciowa>",
                                u"Gotówka + Przelew"},
                      FormsCase{"Nothing", "", u"Nie podano"}, FormsCase{"NoPlatnosc", nullptr, u"Nie podano"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace test_fa_xml_invoice
