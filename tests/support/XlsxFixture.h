/*
 * Builds XLSX packages in memory, from cell texts up to the finished zip bytes. simpleWorkbook
 * runs the whole chain: rows become XML, the worksheet wraps them, workbookParts adds the workbook
 * and its relationships, and zipParts packs the result. A test can also enter at a later stage
 * with worksheet XML or parts of its own. The helpers share no state.
 */
#pragma once
// XLSX files written for tests with QuaZip: the parts as given, or a workbook of worksheets with inline strings.

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <utility>

namespace tinctoria::test {

struct ZipPart {
    QString path;
    QByteArray content;
};

// Packs the parts in list order; an empty array means that the archive or one of its entries could
// not be opened.
inline QByteArray zipParts(const QList<ZipPart>& parts)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    for (const ZipPart& part : parts) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(part.path)))
            return {};
        file.write(part.content);
        // An archive writes one entry at a time, so this one must be closed before the next is
        // opened.
        file.close();
    }
    // Closing writes the zip's central directory into the buffer; bytes taken earlier would not
    // form a readable archive.
    zip.close();
    return bytes;
}

// A worksheet part around the given <row> elements.
inline QByteArray worksheetXml(const QByteArray& rows)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                             "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>")
           + rows + QByteArrayLiteral("</sheetData></worksheet>");
}

// The letters of a zero-based column: A … Z, AA …
inline QByteArray columnLetters(int column)
{
    QByteArray letters;
    // There is no zero digit in column letters, hence the value - 1 in both steps: column 27
    // starts as 28, gives B, then 1 gives A, so AB.
    for (int value = column + 1; value > 0; value = (value - 1) / 26)
        letters.prepend(char('A' + (value - 1) % 26));
    return letters;
}

// A row of inline-string cells from column A on.
inline QByteArray inlineRowXml(int number, const QStringList& texts)
{
    QByteArray xml = "<row r=\"" + QByteArray::number(number) + "\">";
    for (int column = 0; column < texts.size(); ++column) {
        const QByteArray reference = columnLetters(column) + QByteArray::number(number);
        // Escaping keeps characters such as & and < in a text from breaking the XML.
        QString escaped = texts.at(column).toHtmlEscaped();
        xml += "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + escaped.toUtf8() + "</t></is></c>";
    }
    return xml + "</row>";
}

// The parts of a workbook whose sheets (name, worksheet XML) are xl/worksheets/sheetN.xml, with optional shared
// strings.
inline QList<ZipPart> workbookParts(const QList<std::pair<QString, QByteArray>>& sheets,
                                    const QByteArray& sharedStrings = {})
{
    QByteArray workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
                          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    QList<ZipPart> parts;
    for (int i = 0; i < sheets.size(); ++i) {
        // One number ties the three places together: the first sheet gets sheetId 1, relationship
        // rId1 and the file sheet1.xml.
        const QByteArray n = QByteArray::number(i + 1);
        workbook += "<sheet name=\"" + sheets.at(i).first.toHtmlEscaped().toUtf8() + "\" sheetId=\"" + n
                    + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n
                + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                  "Target=\"worksheets/sheet"
                + n + ".xml\"/>";
        parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheets.at(i).second});
    }
    workbook += "</sheets></workbook>";
    rels += "</Relationships>";
    // Prepended in reverse, so the workbook comes first, then its relationships, then the sheets.
    parts.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
    parts.prepend({QStringLiteral("xl/workbook.xml"), workbook});
    if (!sharedStrings.isEmpty())
        parts.append({QStringLiteral("xl/sharedStrings.xml"), sharedStrings});
    return parts;
}

// A one-sheet workbook of inline-string rows numbered from 1.
inline QByteArray simpleWorkbook(const QList<QStringList>& rows, const QString& sheetName = QStringLiteral("Farby"))
{
    QByteArray xml;
    // An empty list still yields a row element, so later rows keep their numbers.
    for (int i = 0; i < rows.size(); ++i)
        xml += inlineRowXml(i + 1, rows.at(i));
    return zipParts(workbookParts({{sheetName, worksheetXml(xml)}}));
}

} // namespace tinctoria::test
