/*
 * Builds the XML acceptance receipt for one e-invoice from the fields of an UpoSource. writeUpo
 * streams the elements in document order into a byte array, and two helpers supply the derived
 * values: UTC timestamps and reference numbers. It keeps no state and reads no clock, so equal
 * input gives byte-for-byte equal output.
 */
#include "UpoWriter.h"

#include <QCryptographicHash>
#include <QXmlStreamWriter>

namespace tinctoria::localbackend {

namespace {

// Converts to UTC first because the Z in the pattern is literal text: 14:30 at UTC+2 is written as
// 12:30:00.000Z.
QString instant(const QDateTime& at) { return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")); }

// A reference in KSeF's form "<yyyyMMdd>-<2 letters>-<10 hex>-<10 hex>-<2 hex>", made from what it refers to so the
// same receipt reads the same every time it is fetched.
QString reference(const QDateTime& day, const char* kind, const QByteArray& seed)
{
    // SHA-256 gives 64 hex digits, of which the first 22 are used, cut as 10, 10 and 2.
    const QByteArray hex = QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().toUpper();
    return day.toUTC().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-') + QLatin1String(kind) + QLatin1Char('-')
           + QString::fromLatin1(hex.mid(0, 10)) + QLatin1Char('-') + QString::fromLatin1(hex.mid(10, 10))
           + QLatin1Char('-') + QString::fromLatin1(hex.mid(20, 2));
}

} // namespace

QByteArray writeUpo(const UpoSource& source)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    const auto element = [&writer](const char* name, const QString& value) {
        writer.writeTextElement(QLatin1String(name), value);
    };
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Potwierdzenie"));
    writer.writeDefaultNamespace(QString::fromLatin1(upoNamespace));
    writer.writeAttribute(QStringLiteral("wersjaSchemy"), QStringLiteral("4-3"));
    element("NazwaPodmiotuPrzyjmujacego", QStringLiteral("Ministerstwo Finansów"));
    // Seeded with the KSeF number, so each invoice gets its own session reference. The suffix
    // keeps seeds of different kinds apart.
    element("NumerReferencyjnySesji", reference(source.sentAt, "SO", source.ksefNumber.toUtf8() + "/session"));
    writer.writeStartElement(QStringLiteral("Uwierzytelnienie"));
    writer.writeStartElement(QStringLiteral("IdKontekstu"));
    element("Nip", source.sellerNip);
    writer.writeEndElement();
    // Seeded with the seller only, so receipts of one seller sent on the same UTC day carry the
    // same token reference.
    element("NumerReferencyjnyTokenaKSeF", reference(source.sentAt, "TK", source.sellerNip.toUtf8() + "/token"));
    writer.writeEndElement();
    element("NazwaStrukturyLogicznej", QStringLiteral("schemat_FA(3)_v1-0E.xsd"));
    element("KodFormularza", QStringLiteral("FA (3)"));
    writer.writeStartElement(QStringLiteral("Dokument"));
    element("NipSprzedawcy", source.sellerNip);
    element("NumerKSeFDokumentu", source.ksefNumber);
    element("NumerFaktury", source.invoiceNumber);
    element("DataWystawieniaFaktury", source.issueDate);
    element("DataPrzeslaniaDokumentu", instant(source.sentAt));
    element("DataNadaniaNumeruKSeF", instant(source.numberedAt));
    // Digest of the bytes exactly as passed in; any re-formatting of filedXml beforehand would
    // change it.
    element("SkrotDokumentu",
            QString::fromLatin1(QCryptographicHash::hash(source.filedXml, QCryptographicHash::Sha256).toBase64()));
    element("TrybWysylki", QStringLiteral("Online"));
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    return out;
}

} // namespace tinctoria::localbackend
