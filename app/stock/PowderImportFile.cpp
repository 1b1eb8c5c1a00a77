/*
 * Turns the bytes of a chosen catalogue file into a workbook, whatever its format, so that later
 * steps see rows of cells only. The size and the extension are checked before anything is decoded.
 * XLSX goes straight to its own reader; CSV and TSV are decoded, lose an optional "sep=" line, and
 * are then split into records. Bad input ends in a FormatError instead of a partly read sheet.
 */
#include "stock/PowderImportFile.h"

#include "base/Errors.h"
#include "documents/DelimitedText.h"
#include "documents/XlsxWorkbook.h"

#include <QStringDecoder>

namespace tinctoria {

namespace {

const QString utf8RequiredText = QStringLiteral("Zapisz CSV w kodowaniu UTF-8 lub Unicode UTF-16 i wybierz ponownie.");

QString decodeImportText(const QByteArray& bytes)
{
    // The byte-order mark selects the decoder; without one the bytes have to be valid UTF-8.
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        if (bytes.size() % 2 != 0)
            throw FormatError(QStringLiteral("Nieprawidłowy plik UTF-16."));
        QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::ConvertInitialBom);
        // decode() converts only when its result becomes a QString, so hasError() means something
        // only after this assignment.
        const QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
        if (decoder.hasError())
            throw FormatError(QStringLiteral("Nieprawidłowy plik UTF-16."));
        return text;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw FormatError(utf8RequiredText);
    // ConvertInitialBom leaves the mark in the text as a character. Left there, it would stick to
    // the first header and hide a leading "sep=".
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

QChar detectImportSeparator(const QString& text)
{
    int semicolons = 0;
    int tabs = 0;
    int commas = 0;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            // A doubled quote inside quotes is a literal one: both characters are skipped and the
            // quoted part goes on.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                ++i;
            else if (c == QLatin1Char('"'))
                inQuotes = false;
            continue;
        }
        // Line breaks inside quotes never get here, so a header cell may span lines.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            break;
        if (c == QLatin1Char('"'))
            inQuotes = true;
        else if (c == QLatin1Char(';'))
            ++semicolons;
        else if (c == QLatin1Char('\t'))
            ++tabs;
        else if (c == QLatin1Char(','))
            ++commas;
    }
    if (semicolons >= tabs && semicolons >= commas)
        return QLatin1Char(';');
    return tabs >= commas ? QLatin1Char('\t') : QLatin1Char(',');
}

SpreadsheetWorkbook readPowderImportFile(const QString& fileName, const QByteArray& bytes,
                                         ImportSeparatorChoice separator)
{
    if (bytes.size() > maxPowderImportFileBytes)
        throw FormatError(QStringLiteral("Plik przekracza 10 MB. Podziel bazę na mniejsze pliki."));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    if (extension == QLatin1String("xlsx"))
        return readXlsxWorkbook(fileName, bytes);
    if (extension != QLatin1String("csv") && extension != QLatin1String("tsv"))
        throw FormatError(QStringLiteral("Wybierz XLSX, CSV lub TSV. Starszy XLS zapisz w Excelu jako XLSX."));

    QString text = decodeImportText(bytes);
    if (text.startsWith(QLatin1String("sep=")) && text.size() > 5) {
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
        if (lineEnd < 0)
            throw FormatError(QStringLiteral("Brak danych w CSV."));
        // A separator chosen by the caller wins over the one in the file, but the "sep=" line is
        // removed either way so that it does not become a row.
        if (!separator)
            separator = text.at(4);
        text.remove(0, lineEnd + 1);
    }
    if (!separator)
        separator = detectImportSeparator(text);

    SpreadsheetSheet sheet;
    sheet.name = QStringLiteral("CSV / TSV");
    // Numbers count records from 1, after any "sep=" line has gone.
    int number = 0;
    for (const QStringList& record : parseDelimitedText(text, *separator)) {
        sheet.rows.append(textRowToCells(record));
        sheet.rowNumbers.append(++number);
    }
    return SpreadsheetWorkbook{fileName, {sheet}};
}

} // namespace tinctoria
