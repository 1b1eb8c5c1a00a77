#include "register/bank/SalesBankCsv.h"

#include "base/Errors.h"
#include "base/Utf8Text.h"
#include "sync/FileError.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace tinctoria {

namespace {

const QString rowRefused =
    QStringLiteral("Niepoprawny lub powtórzony przelew. Sprawdź ID, datę, dodatnią kwotę PLN i tytuł.");

// Cells split at ";" and rows at "\n"; a double quote starts quoted text anywhere in a cell, where "" stands for
// one quote and separators are plain characters. A "\r" outside quotes is dropped, so CRLF files read the same.
QList<QStringList> tokenize(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (quoted) {
            if (c == u'"') {
                if (at + 1 < text.size() && text.at(at + 1) == u'"') {
                    cell.append(u'"');
                    ++at;
                } else {
                    quoted = false;
                }
            } else {
                cell.append(c);
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            row.append(cell);
            cell.clear();
        } else if (c == u'\n') {
            row.append(cell);
            cell.clear();
            rows.append(row);
            row.clear();
        } else if (c != u'\r') {
            cell.append(c);
        }
    }
    if (quoted)
        throw StateError(QStringLiteral("Niezamknięty cudzysłów w CSV."));
    row.append(cell);
    rows.append(row);
    // Trimmed cells; a row of empty cells is no row.
    QList<QStringList> kept;
    for (QStringList& cells : rows) {
        bool empty = true;
        for (QString& each : cells) {
            each = each.trimmed();
            empty = empty && each.isEmpty();
        }
        if (!empty)
            kept.append(std::move(cells));
    }
    return kept;
}

bool isCalendarDay(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!shape.match(text).hasMatch())
        return false;
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() && day.toString(QStringLiteral("yyyy-MM-dd")) == text;
}

// Grosze of "12,5" (1250) or "7" (700); none for any other shape.
std::optional<qint64> amountOf(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,8})(?:[,.](\\d{1,2}))?$"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 units = match.captured(1).toLongLong();
    const QString fraction = match.captured(2).leftJustified(2, u'0');
    return units * 100 + fraction.toLongLong();
}

} // namespace

QList<SalesBankTransfer> importSalesBankCsv(const QString& text)
{
    QString body = text;
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    if (body.toUtf8().size() > maxSalesBankCsvBytes)
        throw StateError(QStringLiteral("Plik przekracza 2 MB."));
    const QList<QStringList> rows = tokenize(body);
    if (rows.isEmpty() || rows.first().join(u';').toLower() != u"id;data;kwota;tytul")
        throw StateError(QStringLiteral("Wymagany nagłówek: id;data;kwota;tytul. Waluta wyłącznie PLN."));
    if (rows.size() > maxSalesBankTransfers + 1)
        throw StateError(QStringLiteral("Zaimportuj maksymalnie 1000 przelewów naraz."));
    QList<SalesBankTransfer> transfers;
    transfers.reserve(rows.size() - 1);
    QSet<QString> seen;
    for (qsizetype at = 1; at < rows.size(); ++at) {
        const QStringList& cells = rows.at(at);
        if (cells.size() != 4)
            throw StateError(rowRefused);
        const QString& id = cells.at(0);
        const std::optional<qint64> amount = amountOf(cells.at(2));
        const QString& title = cells.at(3);
        if (id.isEmpty() || id.size() > 120 || seen.contains(id) || !isCalendarDay(cells.at(1)) || !amount
            || title.isEmpty() || title.size() > 1000)
            throw StateError(rowRefused);
        if (*amount < 1)
            throw StateError(QStringLiteral("Import obsługuje tylko dodatnie wpłaty PLN."));
        seen.insert(id);
        transfers.append({id, cells.at(1), title, *amount});
    }
    return transfers;
}

QList<SalesBankTransfer> readSalesBankFile(const PickedFile& file)
{
    const std::optional<qint64> length = file.length();
    if (length && *length > maxSalesBankCsvBytes)
        throw StateError(QStringLiteral("Plik przekracza 2 MB."));
    const std::optional<QByteArray> bytes = file.readBytes();
    if (!bytes)
        throw FileError(QStringLiteral("Nie można odczytać pliku"), file.path(),
                        std::make_error_code(std::errc::io_error));
    return importSalesBankCsv(requireUtf8(*bytes));
}

} // namespace tinctoria
