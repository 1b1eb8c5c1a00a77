/*
 * Accepts a receipt only when it names the expected KSeF number and holds each of four elements
 * exactly once. The bytes pass a fixed order of gates: size, strict decoding, refusal of
 * declarations, and one streaming pass that counts elements and gathers their text. That pass
 * judges only syntax, depth and unsupported tokens; parseUpo then decides on the counts and the
 * number.
 */
#include "einvoicing/UpoReader.h"

#include "base/Errors.h"
#include "base/XmlDeclarations.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

#include <array>

namespace tinctoria {

namespace {

// Receipts are a few levels deep; a deeper document is no receipt.
constexpr int maxDepth = 64;

// The enumerators index both fieldNames and the collected array, so their order must match
// fieldNames; fieldCount stays last because it sizes both.
enum Field { KsefNumber, InvoiceNumber, AcceptedAt, Recipient, fieldCount };

constexpr std::array<QStringView, fieldCount> fieldNames = {
    u"NumerKSeFDokumentu",
    u"NumerFaktury",
    u"DataNadaniaNumeruKSeF",
    u"NazwaPodmiotuPrzyjmujacego",
};

struct Collected {
    // Start tags seen in the whole document, at any depth. It never goes down, so a repeated
    // element is still noticed after the first one has closed.
    int count = 0;
    // Elements of this name currently open around the reader's position.
    int open = 0;
    // Text of nested elements is included: "A" followed by a child holding "1" gives "A1".
    QString text;
};

QString decodeStrictly(const QByteArray& bytes)
{
    // Stateless makes a character cut off at the end of the bytes an error instead of something
    // kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens in this conversion to QString, so hasError can only be asked afterwards.
    QString text = decoder(bytes);
    if (decoder.hasError())
        throw FormatError(QStringLiteral("UPO nie jest poprawnym tekstem UTF-8."));
    return text;
}

StateError invalidContent() { return StateError(QStringLiteral("Nieprawidłowa zawartość UPO.")); }

std::array<Collected, fieldCount> collect(const QString& text)
{
    std::array<Collected, fieldCount> fields;
    QXmlStreamReader reader(text);
    // Names are compared as written: a prefixed name is another name, whatever namespace it stands for.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // The depth is raised before the comparison, so 64 nested elements pass and the 65th
            // is refused.
            if (++depth > maxDepth)
                throw FormatError(QStringLiteral("UPO jest zbyt głęboko zagnieżdżone."));
            const QStringView name = reader.qualifiedName();
            for (int field = 0; field < fieldCount; ++field) {
                if (name == fieldNames[field]) {
                    ++fields[field].count;
                    ++fields[field].open;
                }
            }
            break;
        }
        case QXmlStreamReader::EndElement: {
            --depth;
            const QStringView name = reader.qualifiedName();
            for (int field = 0; field < fieldCount; ++field) {
                if (name == fieldNames[field])
                    --fields[field].open;
            }
            break;
        }
        case QXmlStreamReader::Characters:
            for (Collected& field : fields) {
                if (field.open > 0)
                    field.text.append(reader.text());
            }
            break;
        // A second barrier behind the check of the text in parseUpo.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            throw StateError(QStringLiteral("Nieobsługiwany dokument UPO."));
        case QXmlStreamReader::NoToken:
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        }
    }
    // atEnd is also true after a parse error, so leaving the loop does not mean success; a
    // truncated document is caught here.
    if (reader.hasError())
        throw FormatError(QStringLiteral("Nieprawidłowy dokument XML UPO: ") + reader.errorString());
    return fields;
}

} // namespace

UpoSummary parseUpo(const QByteArray& bytes, const QString& expectedKsefNumber)
{
    if (bytes.size() > maxUpoBytes || expectedKsefNumber.isEmpty())
        throw StateError(QStringLiteral("Nieprawidłowy dokument UPO."));
    const QString text = decodeStrictly(bytes);
    // Declarations are refused before the parser runs, so no entity is ever expanded.
    if (hasXmlDeclarations(text))
        throw StateError(QStringLiteral("Nieobsługiwany dokument UPO."));
    const std::array<Collected, fieldCount> fields = collect(text);
    // The number is judged before the other fields, so a receipt of another document is reported
    // as such even when it also lacks a field.
    if (fields[KsefNumber].count != 1)
        throw invalidContent();
    if (fields[KsefNumber].text != expectedKsefNumber)
        throw StateError(QStringLiteral("UPO dotyczy innego numeru KSeF."));
    for (const Field field : {InvoiceNumber, AcceptedAt, Recipient}) {
        if (fields[field].count != 1)
            throw invalidContent();
    }
    return UpoSummary{fields[KsefNumber].text, fields[InvoiceNumber].text, fields[AcceptedAt].text,
                      fields[Recipient].text};
}

} // namespace tinctoria
