// The acceptance receipts the KSeF stand-in issues validate against the Ministry's UPO schema and carry the document's
// number, its invoice number and the digest of the filed e-invoice.

#include "support/XmlSchemaCheck.h"

#include "UpoWriter.h"

#include <QCryptographicHash>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace tinctoria::localbackend {
namespace test_upo_writer {

// Fixed values with no clock or random part, so two calls build equal inputs; the repeat test at
// the end relies on that.
UpoSource source()
{
    UpoSource upo;
    upo.sellerNip = QStringLiteral("5260250995");
    upo.ksefNumber = QStringLiteral("5260250995-20261219-0A1B2C3D4E5F-7A");
    upo.invoiceNumber = QStringLiteral("FV/0007/2026");
    upo.issueDate = QStringLiteral("2026-12-18");
    upo.sentAt = QDateTime(QDate(2026, 12, 19), QTime(9, 59, 58, 120), Qt::UTC);
    // Five milliseconds must come out padded as ".005Z", which the receipt check below looks for.
    upo.numberedAt = QDateTime(QDate(2026, 12, 19), QTime(10, 0, 1, 5), Qt::UTC);
    upo.filedXml = QByteArrayLiteral("<Faktura/>");
    return upo;
}

// Every element of the receipt as (qualified name, text), and the root's namespace.
struct Read {
    QString rootNamespace;
    QList<std::pair<QString, QString>> elements;
};

// Flattens the receipt in document order, so nesting is lost. Malformed XML ends the loop early
// and returns what was read up to the error.
Read read(const QByteArray& xml)
{
    Read out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (out.elements.isEmpty())
                out.rootNamespace = reader.namespaceUri().toString();
            out.elements.append({reader.qualifiedName().toString(), QString()});
        } else if (reader.isCharacters() && !out.elements.isEmpty()) {
            // Text goes to the element opened last, even after it has closed. Whitespace after a
            // closing tag would therefore be added to that element's text and break the exact
            // comparisons below.
            out.elements.back().second += reader.text();
        }
    }
    return out;
}

TEST(TestUpoWriter, TheReceiptValidatesAndNamesTheDocumentOnce)
{
    const QByteArray xml = writeUpo(source());
    test::XmlSchemaCheck schema(test::upoSchemaPath());
    // Where the schema check is unavailable, only this block is skipped; the field checks still
    // run.
    if (schema.available()) {
        const QStringList problems = schema.problems(xml);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString() << "\n" << xml.toStdString();
    }

    const Read receipt = read(xml);
    EXPECT_EQ(receipt.rootNamespace, QStringLiteral("http://upo.schematy.mf.gov.pl/KSeF/v4-3"));
    ASSERT_FALSE(receipt.elements.isEmpty());
    EXPECT_EQ(receipt.elements.first().first, QStringLiteral("Potwierdzenie")) << "no prefix";
    // Collects the text of every element with the given name, so comparing with a one-entry list
    // fails both when the element is missing and when it is repeated.
    const auto once = [&receipt](const char* name) {
        QStringList texts;
        for (const auto& [element, text] : receipt.elements) {
            if (element == QLatin1String(name))
                texts.append(text);
        }
        return texts;
    };
    EXPECT_EQ(once("NumerKSeFDokumentu"), QStringList{source().ksefNumber});
    EXPECT_EQ(once("NumerFaktury"), QStringList{QStringLiteral("FV/0007/2026")});
    EXPECT_EQ(once("DataNadaniaNumeruKSeF"), QStringList{QStringLiteral("2026-12-19T10:00:01.005Z")});
    EXPECT_EQ(once("NazwaPodmiotuPrzyjmujacego"), QStringList{QStringLiteral("Ministerstwo Finansów")});
    // The digest is Base64 of the 32 raw SHA-256 bytes, 44 characters, not of their hex form. The
    // hashed literal must stay equal to filedXml in source().
    EXPECT_EQ(once("SkrotDokumentu"),
              QStringList{
                  QString::fromLatin1(QCryptographicHash::hash("<Faktura/>", QCryptographicHash::Sha256).toBase64())});
}

TEST(TestUpoWriter, TheSameAcceptanceGivesTheSameReceiptEachTime)
{
    EXPECT_EQ(writeUpo(source()), writeUpo(source()));
    UpoSource other = source();
    // Only the last character differs, so the receipt has to depend on the whole number.
    other.ksefNumber = QStringLiteral("5260250995-20261219-0A1B2C3D4E5F-7B");
    EXPECT_NE(writeUpo(other), writeUpo(source()));
}

} // namespace test_upo_writer
} // namespace tinctoria::localbackend
