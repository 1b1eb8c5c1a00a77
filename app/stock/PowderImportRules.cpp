/*
 * Turns a catalogue sheet into paint rows that can be shown, counted and reported.
 * detectImportColumns proposes which column feeds which field, and parsePowderImportRows reads the
 * rows below the header with such a mapping. A mistake in the mapping throws for the whole sheet,
 * while a mistake in a cell is noted in that row's problems and the other rows still come through.
 * Ids are computed from the scope and the paint's key, so the same data read again gets the same
 * ids, and a set of confirmed ids can be matched to the rows for their status.
 */
#include "stock/PowderImportRules.h"

#include "backend/BackendSettings.h"
#include "base/Errors.h"
#include "documents/CsvCells.h"

#include <QCryptographicHash>
#include <QHash>
#include <QUuid>

namespace tinctoria {

namespace {

// The accepted headers of each field, already normalised; no text belongs to two fields.
QStringList importFieldAliases(ImportField field)
{
    // A text listed under two fields would map one column twice, which parsePowderImportRows
    // refuses. New entries have to be written as normalizeImportText returns them, or no header
    // will match.
    switch (field) {
    case ImportField::name:
        return {QStringLiteral("nazwa"),         QStringLiteral("nazwa farby"),  QStringLiteral("farba"),
                QStringLiteral("produkt"),       QStringLiteral("product name"), QStringLiteral("name"),
                QStringLiteral("nazwa produktu")};
    case ImportField::ral:
        return {QStringLiteral("ral"), QStringLiteral("kolor"), QStringLiteral("kolor ral"),
                QStringLiteral("ral color")};
    case ImportField::finish:
        return {QStringLiteral("polysk"), QStringLiteral("wykonczenie"), QStringLiteral("struktura"),
                QStringLiteral("finish"), QStringLiteral("polysk / wykonczenie")};
    case ImportField::quantity:
        return {QStringLiteral("stan"),     QStringLiteral("ilosc"),      QStringLiteral("kg"),
                QStringLiteral("ilosc kg"), QStringLiteral("ilosc (kg)"), QStringLiteral("stan (kg)"),
                QStringLiteral("stan kg"),  QStringLiteral("quantity"),   QStringLiteral("quantity kg")};
    case ImportField::price:
        return {QStringLiteral("cena"),         QStringLiteral("cena zakupu"),
                QStringLiteral("cena za kg"),   QStringLiteral("cena zakupu (zl/kg)"),
                QStringLiteral("cena netto"),   QStringLiteral("cena kg"),
                QStringLiteral("cena (zl/kg)"), QStringLiteral("unit cost")};
    case ImportField::minimum:
        return {QStringLiteral("minimum"), QStringLiteral("minimum kg"), QStringLiteral("minimum (kg)"),
                QStringLiteral("min kg"), QStringLiteral("stan minimalny")};
    case ImportField::primer:
        return {QStringLiteral("rodzaj"), QStringLiteral("typ"), QStringLiteral("podklad"), QStringLiteral("is primer"),
                QStringLiteral("kategoria")};
    case ImportField::supplier:
        return {QStringLiteral("dostawca"), QStringLiteral("producent"), QStringLiteral("supplier")};
    }
    return {};
}

// Reads one field of one row, noting a formula (or a text a spreadsheet would take for one) as a problem.
// Checks of cell texts written out by hand: the rows are checked again on every redraw of the import screen, and a
// regular expression per cell made that the slowest part of it.

// What "\\s" matches in a pattern: blank, tab, line feed, vertical tab, form feed, carriage return.
bool isPatternSpace(QChar c)
{
    const char16_t u = c.unicode();
    // Tab to carriage return are the consecutive codes 9 to 13. A no-break space does not count as
    // a blank here.
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// QChar::isDigit would also accept the digits of other scripts.
bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// A text whose first character after blanks is "=", "+" or "@", as a spreadsheet formula starts.
bool startsLikeFormula(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isPatternSpace(text.at(i)))
        ++i;
    return i < text.size() && (text.at(i) == u'=' || text.at(i) == u'+' || text.at(i) == u'@');
}

// One to six digits, then optionally "." or "," and one to four digits.
bool isPlainNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isAsciiDigit(text.at(i)))
        ++i;
    // "12,50" has two leading digits and two decimals and passes. ".5" fails with no leading
    // digit, "1234567" with seven, and "5," with no decimals. A sign fails too, which keeps
    // negative numbers out.
    if (i < 1 || i > 6)
        return false;
    if (i == text.size())
        return true;
    if (text.at(i) != u'.' && text.at(i) != u',')
        return false;
    // A second separator, as in "1.234,5", is caught below because it is not a digit.
    const qsizetype decimals = text.size() - i - 1;
    if (decimals < 1 || decimals > 4)
        return false;
    for (qsizetype k = i + 1; k < text.size(); ++k) {
        if (!isAsciiDigit(text.at(k)))
            return false;
    }
    return true;
}

// The four digits of "9005", "RAL 9005" or "ral9005" (any case, blanks after "RAL"); none for anything else.
std::optional<QStringView> ralDigits(QStringView text)
{
    // "RAL 9005" loses three letters and the blank, leaving "9005"; "RAL 9005 mat" leaves more
    // than four characters and is refused. The result is a view into the caller's text and is
    // valid only as long as that text.
    if (text.startsWith(u"ral", Qt::CaseInsensitive)) {
        text = text.mid(3);
        while (!text.isEmpty() && isPatternSpace(text.front()))
            text = text.mid(1);
    }
    if (text.size() != 4)
        return std::nullopt;
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return std::nullopt;
    }
    return text;
}

// Reads the mapped cells of one row and adds what is wrong with them to the caller's list. It
// holds references only, so the cells, the mapping and the list have to outlive it. Each read of a
// field reports its problems again, so a field should be read once per row.
class ImportRowReader {
public:
    ImportRowReader(const QList<SpreadsheetCell>& cells, const ImportColumnMapping& mapping, QStringList& problems)
        : m_cells(cells)
        , m_mapping(mapping)
        , m_problems(problems)
    {
    }

    QString text(ImportField field)
    {
        const auto column = m_mapping.constFind(field);
        // An unmapped field, a negative column and a row shorter than the header all read as empty
        // text, without a problem of their own.
        if (column == m_mapping.cend() || *column < 0 || *column >= m_cells.size())
            return {};
        const SpreadsheetCell& cell = m_cells.at(*column);
        const QString value = cell.text.trimmed();
        // The value is still returned, so the row keeps its content beside the problem.
        if (cell.isFormula || startsLikeFormula(cell.text))
            m_problems.append(importFieldLabel(field) + QStringLiteral(": zastąp formułę jej wartością."));
        return value;
    }

    double number(ImportField field, bool emptyAllowed, int maxDecimals)
    {
        QString value;
        // Spaces are dropped everywhere, not just at the ends, so "1 234,5" is read as 1234.5.
        for (const QChar c : text(field)) {
            if (!isImportSpace(c))
                value.append(c);
        }
        const QString label = importFieldLabel(field);
        if (value.isEmpty()) {
            if (!emptyAllowed)
                m_problems.append(label + QStringLiteral(": brak wartości."));
            return 0.0;
        }
        if (!isPlainNumber(value)) {
            m_problems.append(label + QStringLiteral(": wpisz nieujemną liczbę, bez jednostek i symbolu waluty."));
            return 0.0;
        }
        // isPlainNumber lets up to four decimals through; the field's own limit is applied here.
        // "12.345" passes for a quantity with its limit of 3 and is reported for a price with its
        // limit of 2, though the number is returned in both cases.
        const qsizetype separator = std::max(value.lastIndexOf(QLatin1Char('.')), value.lastIndexOf(QLatin1Char(',')));
        if (separator >= 0 && value.size() - separator - 1 > maxDecimals)
            m_problems.append(label + QStringLiteral(": maksymalnie ") + QString::number(maxDecimals)
                              + QStringLiteral(" miejsca po przecinku."));
        value.replace(QLatin1Char(','), QLatin1Char('.'));
        return value.toDouble();
    }

private:
    const QList<SpreadsheetCell>& m_cells;
    const ImportColumnMapping& m_mapping;
    QStringList& m_problems;
};

bool rowIsBlank(const QList<SpreadsheetCell>& cells)
{
    for (const SpreadsheetCell& cell : cells) {
        // The text is not trimmed, so a cell holding just a space makes the row count as filled,
        // and it is then reported for its missing name.
        if (!cell.text.isEmpty())
            return false;
    }
    return true;
}

} // namespace

QString importFieldLabel(ImportField field)
{
    switch (field) {
    case ImportField::name:
        return QStringLiteral("Nazwa farby");
    case ImportField::ral:
        return QStringLiteral("Kolor RAL");
    case ImportField::finish:
        return QStringLiteral("Połysk / wykończenie");
    case ImportField::quantity:
        return QStringLiteral("Stan (kg)");
    case ImportField::price:
        return QStringLiteral("Cena zakupu (zł/kg)");
    case ImportField::minimum:
        return QStringLiteral("Minimum (kg)");
    case ImportField::primer:
        return QStringLiteral("Rodzaj: podkład / nawierzchniowa");
    case ImportField::supplier:
        return QStringLiteral("Dostawca");
    }
    // There is no default case, so a compiler with switch warnings can point out a field that was
    // added without a label.
    return {};
}

// The order of the tests is the precedence: problems hide a duplicate, and a duplicate hides a
// confirmation. Equal rows of one sheet share an id, so once the first is confirmed its twin would
// pass as confirmed too if the duplicate were not tested before.
PowderImportRowStatus powderImportRowStatus(const PowderImportRow& row, const QSet<QString>& confirmedIds)
{
    if (row.hasProblems())
        return PowderImportRowStatus::error;
    if (row.duplicate)
        return PowderImportRowStatus::duplicate;
    if (confirmedIds.contains(row.powder.id))
        return PowderImportRowStatus::confirmed;
    return PowderImportRowStatus::toSave;
}

PowderImportCounts countPowderImportRows(const QList<PowderImportRow>& rows, const QSet<QString>& confirmedIds)
{
    PowderImportCounts counts;
    for (const PowderImportRow& row : rows) {
        // Errors and duplicates are counted independently: a row that is both adds one to each,
        // although its status is only error. The three counts therefore need not add up to the
        // number of rows, and confirmed rows without problems or duplicates are in none of them.
        if (row.hasProblems())
            ++counts.errors;
        if (row.duplicate)
            ++counts.duplicates;
        if (powderImportRowStatus(row, confirmedIds) == PowderImportRowStatus::toSave)
            ++counts.toSave;
    }
    return counts;
}

ImportColumnMapping detectImportColumns(const QList<SpreadsheetCell>& headerRow)
{
    QStringList headers;
    headers.reserve(headerRow.size());
    for (const SpreadsheetCell& cell : headerRow)
        headers.append(normalizeImportText(cell.text));
    ImportColumnMapping mapping;
    for (const ImportField field : importFields) {
        const QStringList aliases = importFieldAliases(field);
        // The leftmost matching column wins, whatever the order of the aliases: with "cena netto"
        // in column 0 and "cena zakupu" in column 1 the price comes from column 0. A field without
        // a match is left out of the mapping.
        for (int column = 0; column < headers.size(); ++column) {
            if (aliases.contains(headers.at(column))) {
                mapping.insert(field, column);
                break;
            }
        }
    }
    return mapping;
}

// Derives an id from the text alone, so equal input gives an equal id on any machine and in any
// run. A change to the prefix, the hash or the texts passed in would give new ids to data that was
// imported before.
QString catalogImportUuid(const QString& input)
{
    QByteArray digest =
        QCryptographicHash::hash((QStringLiteral("powder-catalog-v1|") + input).toUtf8(), QCryptographicHash::Sha256)
            .left(16);
    // These two bytes carry the UUID's version (5) and variant. A digest byte 0xAB becomes 0x5B at
    // position 6, and 0xFF becomes 0xBF at position 8; the other bits stay as hashed.
    digest[6] = char((quint8(digest.at(6)) & 0x0F) | 0x50);
    digest[8] = char((quint8(digest.at(8)) & 0x3F) | 0x80);
    // The sixteen bytes in lower-case hexadecimal groups 8-4-4-4-12.
    return QUuid::fromRfc4122(digest).toString(QUuid::WithoutBraces);
}

// The scope goes into every id made here, so the same catalogue gets different ids for another
// company or another backend.
QString powderImportScope(const QString& backendBaseUrl, const QString& companyId)
{
    return canonicalBackendBaseUrl(backendBaseUrl) + QLatin1Char('|') + companyId;
}

QList<PowderImportRow> parsePowderImportRows(const SpreadsheetSheet& sheet, int headerRow,
                                             const PowderImportInput& input)
{
    const ImportColumnMapping& mapping = input.mapping;
    const PowderImportOptions& options = input.options;
    const bool quantityMapped = mapping.contains(ImportField::quantity);
    const bool priceMapped = mapping.contains(ImportField::price);
    // A missing quantity or price column has to be allowed explicitly, because its rows then read
    // as 0.
    if (!mapping.contains(ImportField::name) || (!quantityMapped && !options.allowMissingQuantity)
        || (!priceMapped && !options.allowMissingPrice))
        throw StateError(QStringLiteral("Wskaż nazwę, ilość i cenę albo jawnie wybierz zerowe stany / brak wyceny."));
    QSet<int> usedColumns;
    // Iterating the mapping yields its values, the column indexes.
    for (const int column : mapping) {
        if (usedColumns.contains(column))
            throw StateError(QStringLiteral("Jedna kolumna nie może odpowiadać kilku polom."));
        usedColumns.insert(column);
    }
    // The permission covers a missing column, not a gap in a present one: with the quantity column
    // mapped, an empty cell is still reported even if allowMissingQuantity is set.
    const bool emptyQuantityAllowed = options.allowMissingQuantity && !quantityMapped;
    const bool emptyPriceAllowed = options.allowMissingPrice && !priceMapped;

    QHash<QString, const PaintSupplier*> suppliersByName;
    // The map points into input.suppliers, so that list must stay unchanged while rows are read.
    // Of two suppliers whose names normalise alike, the later one is kept.
    for (const PaintSupplier& supplier : input.suppliers)
        suppliersByName.insert(normalizeImportText(supplier.name), &supplier);
    QSet<QString> knownKeys;
    for (const Powder& powder : input.powders) {
        // Stays empty for a paint without a supplier or with an id that is not in the list; the
        // key is then built with an empty supplier name.
        QString supplierName;
        for (const PaintSupplier& supplier : input.suppliers) {
            if (powder.supplierId && supplier.id == *powder.supplierId) {
                supplierName = supplier.name;
                break;
            }
        }
        knownKeys.insert(powder.importKey(supplierName));
    }

    static const QStringList primerWords{QStringLiteral("tak"),        QStringLiteral("1"),
                                         QStringLiteral("true"),       QStringLiteral("podklad"),
                                         QStringLiteral("podkladowa"), QStringLiteral("farba podkladowa"),
                                         QStringLiteral("primer")};
    static const QStringList topcoatWords{QStringLiteral("nie"),
                                          QStringLiteral("0"),
                                          QStringLiteral("false"),
                                          QStringLiteral("nawierzchniowa"),
                                          QStringLiteral("farba nawierzchniowa"),
                                          QStringLiteral("topcoat")};

    QList<PowderImportRow> rows;
    for (qsizetype index = qsizetype(headerRow) + 1; index < sheet.rows.size(); ++index) {
        const QList<SpreadsheetCell>& cells = sheet.rows.at(index);
        if (rowIsBlank(cells))
            continue;
        PowderImportRow row;
        // Skipped blank rows still advance the index, so the number shown keeps pointing at the
        // row in the source. The fallback counts from 1: index 4 gives row 5.
        row.sourceRow = sheet.rowNumbers.value(index, int(index) + 1);
        ImportRowReader read(cells, mapping, row.problems);
        Powder& powder = row.powder;

        powder.name = read.text(ImportField::name);
        const QString ral = read.text(ImportField::ral);
        if (powder.name.isEmpty() || powder.name.size() > 200)
            row.problems.append(QStringLiteral("Nazwa jest wymagana (maks. 200 znaków)."));
        // The colour is optional: an empty cell is no problem and leaves ralColor as it was.
        if (!ral.isEmpty()) {
            if (const std::optional<QStringView> digits = ralDigits(ral)) {
                powder.ralColor = QStringLiteral("RAL ") + digits->toString();
            } else {
                row.problems.append(QStringLiteral("RAL: podaj 4 cyfry lub RAL 9005; inne oznaczenie wpisz w nazwie."));
                // The rejected text is kept so that the row can still be shown with what was
                // typed.
                powder.ralColor = QStringLiteral("RAL ") + ral;
            }
        }

        powder.finish = read.text(ImportField::finish);
        row.supplierName = read.text(ImportField::supplier);
        const QString kind = normalizeImportText(read.text(ImportField::primer));
        // An empty cell takes the import's common setting. An unknown word takes it too, but the
        // problem added there keeps the row from being saved as it is.
        if (kind.isEmpty()) {
            powder.isPrimer = options.allRowsPrimer;
        } else if (primerWords.contains(kind)) {
            powder.isPrimer = true;
        } else if (topcoatWords.contains(kind)) {
            powder.isPrimer = false;
        } else {
            row.problems.append(QStringLiteral("Rodzaj: wpisz Podkład albo Nawierzchniowa."));
            powder.isPrimer = options.allRowsPrimer;
        }

        powder.quantityKg = read.number(ImportField::quantity, emptyQuantityAllowed, 3);
        powder.unitCost = read.number(ImportField::price, emptyPriceAllowed, 2);
        powder.minimumKg = read.number(ImportField::minimum, true, 3);

        // Suppliers are matched by normalised name, so differences that normalizeImportText
        // removes do not make a new supplier.
        const QString supplierKey = normalizeImportText(row.supplierName);
        const PaintSupplier* supplier = suppliersByName.value(supplierKey, nullptr);
        if (!row.supplierName.isEmpty() && !supplier && !options.createMissingSuppliers)
            row.problems.append(QStringLiteral("Nieznany dostawca: ") + row.supplierName
                                + QStringLiteral(". Włącz tworzenie dostawców albo popraw nazwę."));
        if (row.supplierName.size() > 200 || powder.finish.size() > 100)
            row.problems.append(QStringLiteral("Zbyt długa nazwa dostawcy lub wykończenia."));
        // A supplier not yet known gets an id derived from its normalised name, so all rows naming
        // it point to the same one. The id is set even when creating suppliers is off; the problem
        // added above marks such a row.
        if (supplier)
            powder.supplierId = supplier->id;
        else if (!row.supplierName.isEmpty())
            powder.supplierId = catalogImportUuid(input.scope + QStringLiteral("|supplier|") + supplierKey);

        const QString key = powder.importKey(row.supplierName);
        // The test comes before the insert, or each valid row would be its own duplicate. Of two
        // equal valid rows the first is kept and the second is marked. A row with problems does
        // not claim its key, so a correct row further down is not marked because of it.
        row.duplicate = knownKeys.contains(key);
        if (!row.hasProblems())
            knownKeys.insert(key);
        // The id follows from the key, so rows with the same key in the same scope have the same
        // id.
        powder.id = catalogImportUuid(input.scope + QStringLiteral("|powder|") + key);
        powder.category = PaintCategory::powder;
        // The reader refers to row.problems, so the row may be moved only after the last read.
        rows.append(std::move(row));
    }
    return rows;
}

QByteArray buildPowderImportResultCsv(const QList<PowderImportRow>& rows, const QSet<QString>& confirmedIds)
{
    QStringList lines{QStringLiteral("Wiersz;Status;Nazwa;Informacja")};
    for (const PowderImportRow& row : rows) {
        QString status;
        switch (powderImportRowStatus(row, confirmedIds)) {
        case PowderImportRowStatus::error:
            status = QStringLiteral("Błąd");
            break;
        case PowderImportRowStatus::duplicate:
            status = QStringLiteral("Duplikat");
            break;
        case PowderImportRowStatus::confirmed:
            status = QStringLiteral("Potwierdzono zapis");
            break;
        case PowderImportRowStatus::toSave:
            status = QStringLiteral("Do zapisania");
            break;
        }
        // The cells have to stay in the order of the heading line above. All problems of a row
        // share one cell, separated by blanks.
        lines.append(csvLine({csvTextCell(QString::number(row.sourceRow)), csvTextCell(status),
                              csvTextCell(row.powder.name), csvTextCell(row.problems.join(QLatin1Char(' ')))}));
    }
    // The UTF-8 byte-order mark lets Excel recognise the encoding and show the Polish letters
    // correctly. Lines are joined, so the last one has no line break after it.
    return QByteArrayLiteral("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8();
}

QByteArray powderImportTemplateCsv()
{
    // One heading per import field and no data rows. Its seven semicolons against no tabs or
    // commas make detectImportSeparator choose ";", and decodeImportText drops the mark when the
    // filled file is read. A heading changed here also needs its normalised form in
    // importFieldAliases, or its column is no longer found.
    return QByteArrayLiteral("\xEF\xBB\xBF")
           + QStringLiteral("Nazwa;RAL;Wykończenie;Stan (kg);Cena zakupu (zł/kg);Minimum (kg);Rodzaj;Dostawca\r\n")
                 .toUtf8();
}

} // namespace tinctoria
