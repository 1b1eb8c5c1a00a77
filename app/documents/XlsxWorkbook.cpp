/*
 * Reads an XLSX file, a ZIP archive of XML parts, into sheets of trimmed text cells. XlsxArchive
 * unpacks a part under size limits and walkXml streams its elements to callbacks that keep track
 * of where they are by depth. The shared strings and the relationships are read first, because
 * cells refer to strings by index and the workbook's sheets refer to their parts by relationship
 * id. WorksheetReader then turns each sheet part into rows. Whatever breaks a limit or cannot be
 * read throws FormatError, so no partial workbook is returned.
 */
#include "documents/XlsxWorkbook.h"

#include "base/Errors.h"
#include "base/XmlDeclarations.h"

#include <QBuffer>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <algorithm>

namespace tinctoria {

namespace {

const QString xlsxTooLargeText = QStringLiteral("Arkusz jest zbyt duży po rozpakowaniu (limit 64 MB).");
const QString xlsxDamagedText =
    QStringLiteral("Plik XLSX jest uszkodzony. Zapisz go ponownie w Excelu i wybierz jeszcze raz.");
const QString xlsxCellTooLongText = QStringLiteral("Pojedyncza komórka przekracza 4000 znaków.");

// The element's name without its namespace prefix; a name starting with ":" is kept whole.
QStringView xmlLocalName(QStringView qualified)
{
    const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
    return colon > 0 ? qualified.mid(colon + 1) : qualified;
}

// Compares the name as written, prefix included. A missing attribute and an empty one both give an
// empty string; hasXmlAttribute tells them apart.
QString xmlAttribute(const QXmlStreamAttributes& attributes, QLatin1String name)
{
    for (const QXmlStreamAttribute& item : attributes) {
        if (item.qualifiedName() == name)
            return item.value().toString();
    }
    return {};
}

bool hasXmlAttribute(const QXmlStreamAttributes& attributes, QLatin1String name)
{
    for (const QXmlStreamAttribute& item : attributes) {
        if (item.qualifiedName() == name)
            return true;
    }
    return false;
}

// The archive, unpacked one part at a time. The sizes the archive declares are checked first; the parts' real
// sizes are then counted as they inflate, since a damaged or hostile archive may declare less than it holds.
class XlsxArchive {
public:
    explicit XlsxArchive(const QByteArray& bytes)
        : m_bytes(bytes)
        , m_buffer(&m_bytes)
        , m_zip(&m_buffer)
    {
        if (!m_zip.open(QuaZip::mdUnzip))
            throw FormatError(xlsxDamagedText);
        // The count is checked before the list of all entries is built.
        if (m_zip.getEntriesCount() > spreadsheet::maxArchiveEntries)
            throw FormatError(xlsxTooLargeText);
        qint64 declared = 0;
        const QList<QuaZipFileInfo64> entries = m_zip.getFileInfoList64();
        if (m_zip.getZipError() != UNZ_OK)
            throw FormatError(xlsxDamagedText);
        // The sum is tested after each entry, so the loop stops at the first one that passes the
        // limit.
        for (const QuaZipFileInfo64& entry : entries) {
            declared += qint64(entry.uncompressedSize);
            if (declared > spreadsheet::maxUnpackedBytes)
                throw FormatError(xlsxTooLargeText);
            m_names.insert(entry.name);
        }
    }

    bool contains(const QString& path) const { return m_names.contains(path); }

    // The part's text; parts larger than their own limit, or all parts together past the archive's, are refused.
    QString readText(const QString& path)
    {
        const QString missingOrLarge = QStringLiteral("Brak lub zbyt duża część arkusza XLSX.");
        // Names are compared with their case, in the set as in the archive, so both lookups agree
        // on which entry is meant.
        if (!m_names.contains(path) || !m_zip.setCurrentFile(path, QuaZip::csSensitive))
            throw FormatError(missingOrLarge);
        QuaZipFile part(&m_zip);
        if (!part.open(QIODevice::ReadOnly))
            throw FormatError(xlsxDamagedText);
        QByteArray content;
        char chunk[64 * 1024];
        while (true) {
            const qint64 read = part.read(chunk, sizeof chunk);
            if (read < 0)
                throw FormatError(xlsxDamagedText);
            if (read == 0)
                break;
            // Counted over the archive's whole life: a part read twice, for instance by two sheets
            // with the same target, counts twice.
            m_unpacked += read;
            if (m_unpacked > spreadsheet::maxUnpackedBytes)
                throw FormatError(xlsxTooLargeText);
            // Tested before the chunk is appended, so the content never grows past the limit for
            // one part.
            if (content.size() + read > spreadsheet::maxPartBytes)
                throw FormatError(missingOrLarge);
            content.append(chunk, read);
        }
        // The checksum of an entry can only be judged once it has been read to its end, and a
        // mismatch is reported on closing; hence the error check after close().
        part.close();
        if (part.getZipError() != UNZ_OK)
            throw FormatError(xlsxDamagedText);

        // The part must be valid UTF-8; one bad byte sequence refuses the file instead of putting
        // replacement characters into the cells.
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder.decode(content);
        if (decoder.hasError())
            throw FormatError(xlsxDamagedText);
        // Done on the plain text, before an XML parser gets to see it.
        if (hasXmlDeclarations(text))
            throw FormatError(QStringLiteral("Niedozwolone deklaracje XML."));
        return text;
    }

private:
    // The buffer works on m_bytes and the archive on the buffer, so these three must stay in this
    // order: members are built from the top down and destroyed from the bottom up.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QuaZip m_zip;
    QSet<QString> m_names;
    qint64 m_unpacked = 0;
};

// Walks a part's elements in document order, calling `onStart(reader, depth)` for each start and `onText` for the
// text between; fails on XML that does not parse.
template<typename OnStart, typename OnEnd, typename OnText>
void walkXml(const QString& text, OnStart onStart, OnEnd onEnd, OnText onText)
{
    QXmlStreamReader reader(text);
    // Names arrive as written, such as "x:row", and a prefix need not be declared; callers
    // therefore compare through xmlLocalName.
    reader.setNamespaceProcessing(false);
    // Raised before onStart and lowered after onEnd, so both calls for one element see the same
    // depth. The root has depth 1, which leaves 0 free to mean "not inside" in the callers' depth
    // variables.
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            onStart(reader, depth);
            break;
        case QXmlStreamReader::EndElement:
            onEnd(reader, depth);
            --depth;
            break;
        // The text of one element may come in several pieces, so callers must append and not
        // assign.
        case QXmlStreamReader::Characters:
            onText(reader.text());
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            throw FormatError(QStringLiteral("Niedozwolone deklaracje XML."));
        case QXmlStreamReader::NoToken:
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        }
    }
    // The loop also ends at a syntax error; without this check a truncated part would pass as a
    // shorter one.
    if (reader.hasError())
        throw FormatError(xlsxDamagedText);
}

// Each "si" in order gives one string: the texts of its "t" elements joined, so runs of rich text read as one.
QStringList sharedStrings(const QString& text)
{
    QStringList strings;
    int groupDepth = 0;
    int textDepth = 0;
    QString current;
    walkXml(
        text,
        [&](const QXmlStreamReader& reader, int depth) {
            const QStringView name = xmlLocalName(reader.qualifiedName());
            // With "sst" as the root, "si" has depth 2 and the "t" of a rich text run depth 4.
            // Remembering these depths lets the end callback recognise the matching end: runs "Ab"
            // and "cd" become "Abcd".
            if (groupDepth == 0 && name == QLatin1String("si")) {
                groupDepth = depth;
                current.clear();
            } else if (groupDepth > 0 && textDepth == 0 && name == QLatin1String("t")) {
                textDepth = depth;
            }
        },
        [&](const QXmlStreamReader&, int depth) {
            if (depth == textDepth)
                textDepth = 0;
            if (depth == groupDepth) {
                groupDepth = 0;
                // An "si" without text is added too, as an empty string; skipping it would shift
                // the index of every later string.
                strings.append(current);
            }
        },
        [&](QStringView chars) {
            if (textDepth > 0)
                current.append(chars);
        });
    return strings;
}

QHash<QString, QString> relationships(const QString& text)
{
    QHash<QString, QString> targets;
    walkXml(
        text,
        [&](const QXmlStreamReader& reader, int) {
            if (xmlLocalName(reader.qualifiedName()) != QLatin1String("Relationship"))
                return;
            const QXmlStreamAttributes attributes = reader.attributes();
            // An external target is no part of the archive. A sheet that refers to it finds no
            // target later and is refused in sheetPartPath.
            if (xmlAttribute(attributes, QLatin1String("TargetMode")) == QLatin1String("External"))
                return;
            targets.insert(xmlAttribute(attributes, QLatin1String("Id")),
                           xmlAttribute(attributes, QLatin1String("Target")));
        },
        [](const QXmlStreamReader&, int) {}, [](QStringView) {});
    return targets;
}

struct SheetEntry {
    QString name;
    QString relationId;
};

QList<SheetEntry> workbookSheets(const QString& text)
{
    QList<SheetEntry> sheets;
    walkXml(
        text,
        [&](const QXmlStreamReader& reader, int) {
            if (xmlLocalName(reader.qualifiedName()) != QLatin1String("sheet"))
                return;
            const QXmlStreamAttributes attributes = reader.attributes();
            SheetEntry entry;
            // The default name stands in for a missing attribute only; an empty name is kept.
            entry.name = hasXmlAttribute(attributes, QLatin1String("name"))
                             ? xmlAttribute(attributes, QLatin1String("name"))
                             : QStringLiteral("Arkusz");
            for (const QXmlStreamAttribute& item : attributes) {
                // Matches "r:id" under whatever prefix the file uses, but not "sheetId", whose
                // local name is different.
                if (xmlLocalName(item.qualifiedName()) == QLatin1String("id")) {
                    entry.relationId = item.value().toString();
                    break;
                }
            }
            sheets.append(entry);
        },
        [](const QXmlStreamReader&, int) {}, [](QStringView) {});
    return sheets;
}

// Turns a relationship target into an entry name of the archive. "worksheets/sheet1.xml" and
// "/xl/worksheets/sheet1.xml" both give "xl/worksheets/sheet1.xml". An unknown id, an empty
// target, or one with ".." or a backslash throws.
QString sheetPartPath(const QHash<QString, QString>& targets, const QString& relationId)
{
    const auto found = targets.constFind(relationId);
    if (found == targets.cend() || found->isEmpty() || found->contains(QLatin1String(".."))
        || found->contains(QLatin1Char('\\')))
        throw FormatError(QStringLiteral("Nieprawidłowe powiązanie arkusza."));
    QString path = *found;
    if (path.startsWith(QLatin1Char('/')))
        return path.mid(1);
    if (!path.startsWith(QLatin1String("xl/")))
        path.prepend(QLatin1String("xl/"));
    return path;
}

// The column of a cell reference's leading capital letters, A = 1; 0 when it has none. Stops counting past the
// column limit, so a long reference cannot overflow.
int referenceColumn(const QString& reference)
{
    int column = 0;
    for (const QChar c : reference) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        // Base 26 with digits from 1 to 26: "AA7" gives 1 * 26 + 1 = 27, and "CV1" gives 3 * 26 +
        // 22 = 100, the last column allowed.
        column = column * 26 + (c.unicode() - 'A' + 1);
        if (column > spreadsheet::maxColumns)
            return spreadsheet::maxColumns + 1;
    }
    return column;
}

// One worksheet read as it streams: the "c" children of each "row", their first "v", any "f" and the "t" texts of
// inline strings.
class WorksheetReader {
public:
    // Keeps a reference to the strings, which must outlive the reader. read() does not clear the
    // sheet it fills, so each worksheet needs a reader of its own.
    explicit WorksheetReader(const QStringList& strings)
        : m_strings(strings)
    {
    }

    SpreadsheetSheet read(const QString& name, const QString& text)
    {
        m_sheet.name = name;
        walkXml(
            text, [this](const QXmlStreamReader& reader, int depth) { start(reader, depth); },
            [this](const QXmlStreamReader&, int depth) { end(depth); }, [this](QStringView chars) { append(chars); });
        return m_sheet;
    }

private:
    void start(const QXmlStreamReader& reader, int depth)
    {
        const QStringView name = xmlLocalName(reader.qualifiedName());
        // Three states, told by the depths: outside a row, in a row but outside a cell, and inside
        // a cell. Elements that do not fit the current state are passed over.
        if (m_rowDepth == 0) {
            if (name != QLatin1String("row"))
                return;
            // Only finished rows that had cells are counted here, so empty "row" elements in
            // between do not use up the limit.
            if (m_sheet.rows.size() >= spreadsheet::maxRows)
                throw FormatError(QStringLiteral("Maksymalnie 1000 farb na arkusz."));
            m_rowDepth = depth;
            m_rowNumberText = xmlAttribute(reader.attributes(), QLatin1String("r"));
            m_cells.clear();
            m_width = 0;
            return;
        }
        if (m_cellDepth == 0) {
            if (depth == m_rowDepth + 1 && name == QLatin1String("c"))
                startCell(reader.attributes(), depth);
            return;
        }
        // A second "v" does not set m_valueDepth, so its text is dropped and the first value
        // stands.
        if (depth == m_cellDepth + 1 && name == QLatin1String("v") && !m_valueSeen) {
            m_valueSeen = true;
            m_valueDepth = depth;
        } else if (depth == m_cellDepth + 1 && name == QLatin1String("f")) {
            m_formula = true;
        }
        // Accepted at any depth below the cell, since an inline string may hold its "t" directly
        // or within runs.
        if (m_textDepth == 0 && name == QLatin1String("t"))
            m_textDepth = depth;
    }

    void startCell(const QXmlStreamAttributes& attributes, int depth)
    {
        // The column comes from the reference and not from the cell's position, because a row may
        // leave out empty cells. Without a reference the cell cannot be placed and the file is
        // refused.
        m_column = referenceColumn(xmlAttribute(attributes, QLatin1String("r")));
        if (m_column == 0)
            throw FormatError(QStringLiteral("Nieprawidłowy adres komórki XLSX."));
        if (m_column > spreadsheet::maxColumns)
            throw FormatError(QStringLiteral("Maksymalnie 100 kolumn. Usuń dalekie, nieużywane kolumny."));
        m_cellDepth = depth;
        m_type = xmlAttribute(attributes, QLatin1String("t"));
        // The cell before this one leaves its texts and flags behind, so they are reset here; the
        // two inner depths are already 0, as end() clears them.
        m_value.clear();
        m_inlineText.clear();
        m_valueSeen = false;
        m_formula = false;
    }

    void append(QStringView chars)
    {
        // The text of a formula reaches this method too, but with neither depth set it goes
        // nowhere; only the fact that there was an "f" is kept.
        if (m_valueDepth > 0)
            m_value.append(chars);
        if (m_textDepth > 0)
            m_inlineText.append(chars);
        // Bounded while it streams: no value this long is ever kept.
        if (m_value.size() > 2 * spreadsheet::maxCellChars || m_inlineText.size() > 2 * spreadsheet::maxCellChars)
            throw FormatError(xlsxCellTooLongText);
    }

    void end(int depth)
    {
        // Depths of 0 never match, because an element's depth is at least 1. A "row" closes after
        // its last cell, so finishRow finds all cells in place.
        if (depth == m_valueDepth)
            m_valueDepth = 0;
        if (depth == m_textDepth)
            m_textDepth = 0;
        if (depth == m_cellDepth) {
            finishCell();
            m_cellDepth = 0;
        } else if (depth == m_rowDepth) {
            finishRow();
            m_rowDepth = 0;
        }
    }

    void finishCell()
    {
        QString value = m_value;
        if (m_type == QLatin1String("s")) {
            bool ok = false;
            // Parsed as a 64-bit number and checked against the list before it is narrowed. A cell
            // of type "s" without a value fails here as well.
            const qlonglong index = m_value.toLongLong(&ok);
            if (!ok || index < 0 || index >= m_strings.size())
                throw FormatError(QStringLiteral("Nieprawidłowy tekst współdzielony XLSX."));
            value = m_strings.at(qsizetype(index));
        } else if (m_type == QLatin1String("inlineStr")) {
            value = m_inlineText;
        }
        // Measured before trimming, and the first length check a shared string gets: an overlong
        // one is refused only when a cell uses it.
        if (value.size() > spreadsheet::maxCellChars)
            throw FormatError(xlsxCellTooLongText);
        // Two cells with the same column leave the later one. An error value, type "e", is flagged
        // like a formula.
        m_cells.insert(m_column, SpreadsheetCell{value.trimmed(), m_formula || m_type == QLatin1String("e")});
        m_width = std::max(m_width, m_column);
    }

    void finishRow()
    {
        if (m_cells.isEmpty())
            return;
        // Starts with empty cells up to the last column used, so gaps are filled: cells in B and D
        // give four cells, with A and C empty.
        QList<SpreadsheetCell> row(m_width);
        for (auto cell = m_cells.cbegin(); cell != m_cells.cend(); ++cell)
            row[cell.key() - 1] = cell.value();
        m_sheet.rows.append(row);
        bool ok = false;
        const int number = m_rowNumberText.toInt(&ok);
        // Added together with the row, so both lists keep the same length and index. When the "r"
        // attribute is missing or no number, the row's position among the kept rows is used: the
        // third gets 3.
        m_sheet.rowNumbers.append(ok ? number : int(m_sheet.rows.size()));
    }

    const QStringList& m_strings;
    SpreadsheetSheet m_sheet;
    int m_rowDepth = 0;
    int m_cellDepth = 0;
    int m_valueDepth = 0;
    int m_textDepth = 0;
    QString m_rowNumberText;
    QMap<int, SpreadsheetCell> m_cells;
    int m_width = 0;
    int m_column = 0;
    QString m_type;
    QString m_value;
    QString m_inlineText;
    bool m_valueSeen = false;
    bool m_formula = false;
};

} // namespace

SpreadsheetWorkbook readXlsxWorkbook(const QString& fileName, const QByteArray& bytes)
{
    XlsxArchive archive(bytes);
    const QString stringsPath = QStringLiteral("xl/sharedStrings.xml");
    // A workbook without shared strings may lack this part; the other parts are required, and
    // readText throws when one is missing.
    const QStringList strings =
        archive.contains(stringsPath) ? sharedStrings(archive.readText(stringsPath)) : QStringList();
    const QHash<QString, QString> targets =
        relationships(archive.readText(QStringLiteral("xl/_rels/workbook.xml.rels")));

    SpreadsheetWorkbook workbook;
    workbook.fileName = fileName;
    for (const SheetEntry& entry : workbookSheets(archive.readText(QStringLiteral("xl/workbook.xml")))) {
        // Sheets without rows are left out and do not count, but after 30 kept sheets any further
        // entry is refused before its part is unpacked.
        if (workbook.sheets.size() >= spreadsheet::maxSheets)
            throw FormatError(QStringLiteral("Maksymalnie 30 arkuszy."));
        const QString path = sheetPartPath(targets, entry.relationId);
        SpreadsheetSheet sheet = WorksheetReader(strings).read(entry.name, archive.readText(path));
        if (!sheet.rows.isEmpty())
            workbook.sheets.append(std::move(sheet));
    }
    if (workbook.sheets.isEmpty())
        throw FormatError(QStringLiteral("Brak danych w skoroszycie."));
    return workbook;
}

} // namespace tinctoria
