/*
 * Calls parseUpo on XML built in memory and compares either the fields it returns or the error it
 * throws. One shared number goes both into the document and into the call, so a refusal can come
 * from changing one side while the other stays good. receipt() builds a complete document with
 * places for extra markup, and receiptOfSize() pads it to an exact byte count for the size limit.
 * The refusals run as one parameterised test over a table of rows, while the accepted shapes and
 * the format errors have tests of their own.
 */
#include "support/ThrownMessage.h"

#include "einvoicing/UpoReader.h"

#include <gtest/gtest.h>

namespace tinctoria {
namespace test_upo_reader {

using test::thrownMessage;

// The letters in it are upper case on purpose for the otherLetterCase row: toLower() has to give a
// different text, or that row would hold a matching number.
const QString number = QStringLiteral("5260250995-20261219-0A1B2C3D4E5F-7A");

// A receipt in the shape KSeF issues, the number where a test wants it and anything a test adds inside the root.
QByteArray receipt(const QString& ksefNumber = number, const QString& inside = {}, const QString& prolog = {})
{
    // prolog lands between the XML declaration and the root, where a DOCTYPE has to stand, and
    // inside becomes the last content of the root, after Dokument. Both, like the number, are put
    // in unescaped, so markup or a line break given by a test reaches the parser as written. The
    // conversion comes last so that the bytes agree with the declared encoding.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + prolog
            + QStringLiteral("<Potwierdzenie xmlns=\"http://upo.schematy.mf.gov.pl/KSeF/v4-3\">"
                             "<NazwaPodmiotuPrzyjmujacego>Ministerstwo Finansów</NazwaPodmiotuPrzyjmujacego>"
                             "<Dokument><NipSprzedawcy>5260250995</NipSprzedawcy>"
                             "<NumerKSeFDokumentu>")
            + ksefNumber
            + QStringLiteral("</NumerKSeFDokumentu><NumerFaktury>FV/0001/2026</NumerFaktury>"
                             "<DataNadaniaNumeruKSeF>2026-12-19T10:15:00.000Z</DataNadaniaNumeruKSeF></Dokument>")
            + inside + QStringLiteral("</Potwierdzenie>"))
        .toUtf8();
}

// The receipt grown to exactly `size` bytes by a comment before the root's end.
QByteArray receiptOfSize(qsizetype size)
{
    const QByteArray base = receipt();
    const QByteArray open = "<!--";
    const QByteArray close = "-->";
    // The comment marks take 4 and 3 bytes, so a 500-byte receipt grown to 1000 gets 493 filler
    // bytes. The size asked for must be at least the plain receipt plus 7, since a negative filler
    // cannot shorten anything. Sizes are counted after UTF-8 encoding, where the ó takes two
    // bytes.
    const qsizetype filler = size - base.size() - open.size() - close.size();
    QByteArray bytes = base;
    // A comment adds length without adding text to a field or a second element, so the padded
    // receipt still parses to the same summary.
    bytes.insert(bytes.lastIndexOf("</Potwierdzenie>"), open + QByteArray(filler, 'x') + close);
    return bytes;
}

TEST(TestUpoReader, AReceiptOfTheExpectedNumberGivesItsFourFieldsAsWritten)
{
    // The time is expected as the same text, milliseconds and Z included, not as a converted date.
    // The ó in the recipient shows that the bytes are decoded as UTF-8.
    const UpoSummary summary = parseUpo(receipt(), number);
    EXPECT_EQ(summary.ksefNumber, number);
    EXPECT_EQ(summary.invoiceNumber, QStringLiteral("FV/0001/2026"));
    EXPECT_EQ(summary.acceptedAt, QStringLiteral("2026-12-19T10:15:00.000Z"));
    EXPECT_EQ(summary.recipient, QStringLiteral("Ministerstwo Finansów"));
}

TEST(TestUpoReader, TheSizeLimitHoldsAtTwoMillionBytes)
{
    // The limit is inclusive: 2,000,000 bytes parse and 2,000,001 are refused. The literal sizes
    // in the assertions catch both a changed constant and a slip in the padding before parseUpo is
    // called.
    const QByteArray largest = receiptOfSize(maxUpoBytes);
    ASSERT_EQ(largest.size(), 2'000'000);
    EXPECT_EQ(parseUpo(largest, number).ksefNumber, number);
    // This document is still well formed and holds the expected number, so its length alone
    // explains the refusal.
    const QByteArray tooLarge = receiptOfSize(maxUpoBytes + 1);
    ASSERT_EQ(tooLarge.size(), 2'000'001);
    EXPECT_EQ(thrownMessage([&] { parseUpo(tooLarge, number); }), QStringLiteral("Nieprawidłowy dokument UPO."));
}

// bytes and expected are the two arguments of parseUpo, and message is compared whole. name
// becomes part of the test's name, so it must be unique in the table and hold only letters, digits
// or underscores.
struct Refusal {
    const char* name;
    QByteArray bytes;
    QString expected;
    QString message;
};

class TestUpoReaderRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(TestUpoReaderRefusals, RefusesWithItsMessage)
{
    EXPECT_EQ(thrownMessage([] { parseUpo(GetParam().bytes, GetParam().expected); }), GetParam().message);
}

// The texts separate the stages of a refusal: a call without an expected number, a forbidden
// declaration, fields that are absent or repeated, and a readable receipt whose number is not the
// expected one.
const QString wrongDocument = QStringLiteral("Nieprawidłowy dokument UPO.");
const QString unsupported = QStringLiteral("Nieobsługiwany dokument UPO.");
const QString badContent = QStringLiteral("Nieprawidłowa zawartość UPO.");
const QString otherNumber = QStringLiteral("UPO dotyczy innego numeru KSeF.");

// The rows mostly alter a good receipt in one point. twoNumbers repeats the same value deeper
// down, so a second element is refused even when both agree. trailingLineBreak shows that the
// number is compared untrimmed. prefixedNames binds its prefix to the namespace receipt() uses and
// is still refused, as the names are matched without a prefix. noAcceptanceTime renames the
// opening and the closing tag together, which keeps the XML well formed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestUpoReaderRefusals,
    ::testing::Values(
        Refusal{"noExpectedNumber", receipt(), QString(), wrongDocument},
        Refusal{"lowerCaseDoctype", receipt(number, {}, QStringLiteral("<!doctype Potwierdzenie>")), number,
                unsupported},
        Refusal{"entityDeclaration", receipt(number, {}, QStringLiteral("<!DOCTYPE p [<!EnTiTy a \"b\">]>")), number,
                unsupported},
        // An entity declaration in a comment is refused too: the text is tested before any parsing.
        Refusal{"entityInAComment", receipt(number, QStringLiteral("<!-- <!entity x -->")), number, unsupported},
        // A dotless i upper-cases to I: the declaration is refused as the upper-cased text reads it.
        Refusal{"dotlessIEntity", receipt(number, QStringLiteral("<!-- <!ent\u0131ty x -->")), number, unsupported},
        // The declaration after a comment and another "<!" is still found.
        Refusal{"doctypeAfterAComment",
                receipt(number, {}, QStringLiteral("<!-- uwagi --><![CDATA[x]]><!DocType Potwierdzenie>")), number,
                unsupported},
        Refusal{"trailingLineBreak", receipt(number + QLatin1Char('\n')), number, otherNumber},
        Refusal{"otherLetterCase", receipt(number.toLower()), number, otherNumber},
        Refusal{"anotherNumber", receipt(QStringLiteral("5260250995-20261219-0A1B2C3D4E5F-7B")), number, otherNumber},
        Refusal{"twoNumbers",
                receipt(number, QStringLiteral("<Inny><Gleboko><NumerKSeFDokumentu>") + number
                                    + QStringLiteral("</NumerKSeFDokumentu></Gleboko></Inny>")),
                number, badContent},
        Refusal{"prefixedNames",
                QStringLiteral("<upo:Potwierdzenie xmlns:upo=\"http://upo.schematy.mf.gov.pl/KSeF/v4-3\">"
                               "<upo:NazwaPodmiotuPrzyjmujacego>MF</upo:NazwaPodmiotuPrzyjmujacego>"
                               "<upo:NumerKSeFDokumentu>%1</upo:NumerKSeFDokumentu>"
                               "<upo:NumerFaktury>FV/1</upo:NumerFaktury>"
                               "<upo:DataNadaniaNumeruKSeF>2026-12-19</upo:DataNadaniaNumeruKSeF>"
                               "</upo:Potwierdzenie>")
                    .arg(number)
                    .toUtf8(),
                number, badContent},
        Refusal{"noInvoiceNumber", receipt().replace("<NumerFaktury>FV/0001/2026</NumerFaktury>", ""), number,
                badContent},
        Refusal{"twoRecipients",
                receipt(number, QStringLiteral("<NazwaPodmiotuPrzyjmujacego>MF</NazwaPodmiotuPrzyjmujacego>")), number,
                badContent},
        Refusal{"noAcceptanceTime", receipt().replace("DataNadaniaNumeruKSeF", "DataNadania"), number, badContent}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(TestUpoReader, TheNumberIsFoundAtAnyDepthAndItsTextIsEveryTextInside)
{
    // The pieces 5260250995-, 20261219 from the CDATA section, -0A1B2C3D4E5F from the child
    // element and -7A join to the expected number. The root has no namespace and the other fields
    // stand directly under it, so neither the namespace nor a Dokument element is required.
    const QByteArray nested =
        QStringLiteral("<Potwierdzenie><A><B><C><NumerKSeFDokumentu>5260250995-<![CDATA[20261219]]>"
                       "<i>-0A1B2C3D4E5F</i>-7A</NumerKSeFDokumentu></C></B></A>"
                       "<NumerFaktury> FV/1 </NumerFaktury>"
                       "<DataNadaniaNumeruKSeF>x</DataNadaniaNumeruKSeF>"
                       "<NazwaPodmiotuPrzyjmujacego>MF</NazwaPodmiotuPrzyjmujacego>"
                       "</Potwierdzenie>")
            .toUtf8();
    const UpoSummary summary = parseUpo(nested, number);
    EXPECT_EQ(summary.ksefNumber, number);
    EXPECT_EQ(summary.invoiceNumber, QStringLiteral(" FV/1 ")) << "texts are not trimmed";
}

TEST(TestUpoReader, TextThatIsNotUtf8OrNotXmlIsAFormatErrorWithoutAReceiptMessage)
{
    QByteArray broken = receipt();
    // The byte 0xff cannot occur in UTF-8, so the text fails at decoding although its markup is
    // intact.
    broken.replace("Finansów", "Finans\xff\xfew");
    EXPECT_THROW(parseUpo(broken, number), FormatError);
    // Cutting five bytes removes the end of the closing root tag and leaves the root open. The
    // JSON text below has no root element at all. Only the error type is checked here, so the
    // wording stays free.
    EXPECT_THROW(parseUpo(receipt().chopped(5), number), FormatError);
    EXPECT_THROW(parseUpo(QByteArray("{\"detail\": \"x\"}"), number), FormatError);
}

} // namespace test_upo_reader
} // namespace tinctoria
