/*
 * Turns the text of a bank file into checked operations, looks up the stored invoices each one
 * could settle, and builds the payment entry for a confirmed one. Parsing is all or nothing: a
 * fault throws and no operation is returned. Matching only reads the two stores and compares
 * amounts without their sign, while the sign picks which side of the balance must have room. The
 * entry id depends on the scope and the bank's operation id alone, which lets a repeated import be
 * recognised as already saved.
 */
#include "purchases/PurchaseBankCsv.h"

#include "base/Errors.h"
#include "base/Formatting.h"
#include "base/Validation.h"
#include "einvoicing/MoneyAmount.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>

namespace tinctoria {

namespace {

const QString bankFormatText =
    QStringLiteral("Format: id;data;kwota;waluta;nip;faktura;tytul. Maksymalnie 1000 operacji.");
const QString bankRecordText = QStringLiteral("Sprawdź ID, datę, walutę, NIP i numer faktury.");

using BankRecord = QStringList;

// Records of fields as the exchange format splits them: ";" between fields, line feeds between records, a field in
// quotes only from its first character, a doubled quote inside quotes for one quote.
QList<BankRecord> bankCsvRecords(const QString& text)
{
    QList<BankRecord> records;
    BankRecord record;
    QString field;
    // quoted means the scan is inside quotes; closed means the quotes of this field have ended,
    // after which only a separator, a line end or a carriage return may follow.
    bool quoted = false;
    bool closed = false;
    const auto endField = [&] {
        record.append(field.trimmed());
        field.clear();
        closed = false;
    };
    const auto endRecord = [&] {
        endField();
        // A record whose fields are all empty is dropped, so blank lines and a line such as ";;"
        // neither count as operations nor fail the field checks.
        const bool counts = std::any_of(record.cbegin(), record.cend(), [](const QString& f) { return !f.isEmpty(); });
        if (counts)
            records.append(record);
        record.clear();
    };
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = text.at(at);
        if (quoted) {
            if (c == u'"') {
                // A doubled quote is consumed as a pair and gives one character: the field "a""b"
                // in quotes becomes a"b. Without the extra step the second quote would end the
                // field.
                if (at + 1 < size && text.at(at + 1) == u'"') {
                    field.append(c);
                    ++at;
                } else {
                    quoted = false;
                    closed = true;
                }
            } else {
                field.append(c);
            }
            continue;
        }
        if (c == u'"') {
            // A quote may only open an untouched field. Testing closed as well catches a second
            // quoted part after an empty one, where field is still empty.
            if (!field.isEmpty() || closed)
                throw StateError(QStringLiteral("Niepoprawne cudzysłowy w CSV."));
            quoted = true;
        } else if (c == u'\r') {
            // Skipping the carriage return lets CRLF files split at the line feed alone; inside
            // quotes it is kept as text.
            continue;
        } else if (c == u';') {
            endField();
        } else if (c == u'\n') {
            endRecord();
        } else if (closed) {
            throw StateError(QStringLiteral("Niepoprawne pole CSV po cudzysłowie."));
        } else {
            field.append(c);
        }
    }
    if (quoted)
        throw StateError(QStringLiteral("Niezamknięty cudzysłów w CSV."));
    // The last record may lack a line feed. When the file does end with one, this adds an empty
    // record, which endRecord drops.
    endRecord();
    return records;
}

// The zero character keeps the two parts apart, so "12" with "3" and "1" with "23" give different
// keys.
QString indexKey(const QString& nip, const QString& number) { return nip + QChar(0) + number; }

} // namespace

QList<PurchaseBankOperation> parsePurchaseBankCsv(const QString& input)
{
    // Counted without converting: every code unit takes one to three bytes, a surrogate pair four.
    qint64 bytes = 0;
    for (const QChar c : input) {
        const char16_t u = c.unicode();
        bytes += u < 0x80 ? 1 : (u < 0x800 ? 2 : (QChar::isSurrogate(u) ? 2 : 3));
    }
    if (bytes > maxPurchaseBankCsvBytes)
        throw StateError(QStringLiteral("CSV przekracza 2 MB."));
    QString text = input;
    if (const qsizetype mark = text.indexOf(QChar(0xFEFF)); mark >= 0)
        text.remove(mark, 1);

    const QList<BankRecord> records = bankCsvRecords(text);
    // The header takes one record, hence at least 2 and at most 1001 records. Its names are
    // compared trimmed and in lower case, but their order is fixed.
    if (records.size() < 2 || records.size() > maxPurchaseBankOperations + 1
        || records.first().join(QLatin1Char(';')).toLower() != u"id;data;kwota;waluta;nip;faktura;tytul")
        throw StateError(bankFormatText);

    static const QRegularExpression currencyPattern(QStringLiteral("^[A-Z]{3}$"));
    static const QRegularExpression nipPattern(QStringLiteral("^\\d{10}$"));
    QList<PurchaseBankOperation> operations;
    operations.reserve(records.size() - 1);
    QSet<QString> ids;
    for (qsizetype at = 1; at < records.size(); ++at) {
        const BankRecord& record = records.at(at);
        const auto within = [](const QString& value, qsizetype most) {
            return !value.isEmpty() && value.size() <= most;
        };
        // The field count comes first because the later tests index up to field 6. Lengths are in
        // UTF-16 units, and an id repeated within the file refuses the whole file, since both
        // operations would get the same entry id.
        if (record.size() != 7 || !within(record.at(0), 120) || ids.contains(record.at(0))
            || !isValidIsoDate(record.at(1)) || !currencyPattern.match(record.at(3)).hasMatch()
            || !nipPattern.match(record.at(4)).hasMatch() || !within(record.at(5), 256) || !within(record.at(6), 1000))
            throw StateError(bankRecordText);
        ids.insert(record.at(0));
        PurchaseBankOperation operation;
        operation.id = record.at(0);
        operation.date = record.at(1);
        operation.amount = parseMoneyAmount(record.at(2));
        // Zero has no direction: entryKind() would call it a refund, and any invoice with a
        // balance of zero or more would have room for it.
        if (operation.amount.isZero())
            throw StateError(QStringLiteral("Operacja bankowa nie może mieć kwoty zero."));
        operation.currency = record.at(3);
        operation.nip = record.at(4);
        operation.invoiceNumber = record.at(5);
        operation.title = record.at(6);
        operations.append(std::move(operation));
    }
    return operations;
}

PurchaseBankIndex::PurchaseBankIndex(const PurchaseInvoiceStore& store)
{
    const auto& rows = store.rows();
    // Each row adds at most two keys, one for each of its numbers.
    m_positions.reserve(rows.size() * 2);
    for (qsizetype at = 0; at < rows.size(); ++at) {
        const PurchaseInvoiceMeta& row = rows.valueAt(at);
        m_positions[indexKey(row.sellerNip(), row.invoiceNumber())].append(at);
        // When both numbers are equal the row is already under this key, so a second append would
        // only repeat its position.
        if (row.ksefNumber() != row.invoiceNumber())
            m_positions[indexKey(row.sellerNip(), row.ksefNumber())].append(at);
    }
}

QList<qsizetype> PurchaseBankIndex::positionsOf(const QString& nip, const QString& number) const
{
    // An unknown key gives an empty list. The value is a copy, so sorting it leaves the index
    // unchanged.
    QList<qsizetype> positions = m_positions.value(indexKey(nip, number));
    // A row found by both its numbers once, in the store's order.
    std::sort(positions.begin(), positions.end());
    // unique() removes only neighbouring repeats and therefore needs the sort above.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

QList<PurchaseInvoiceMeta> matchPurchaseBankOperation(const PurchaseBankOperation& operation,
                                                      const PurchaseInvoiceStore& store,
                                                      const PurchasePaymentStore& payments, const Instant& now)
{
    // Builds an index for this single call; with many operations, pass one shared index instead of
    // walking all rows each time.
    return matchPurchaseBankOperation(operation, store, payments, now, PurchaseBankIndex(store));
}

QList<PurchaseInvoiceMeta> matchPurchaseBankOperation(const PurchaseBankOperation& operation,
                                                      const PurchaseInvoiceStore& store,
                                                      const PurchasePaymentStore& payments, const Instant& now,
                                                      const PurchaseBankIndex& index)
{
    QList<PurchaseInvoiceMeta> candidates;
    // Both dates are yyyy-MM-dd, so comparing text compares days: with today at 2025-03-12,
    // "2025-03-13" is refused and "2025-03-12" goes on.
    if (operation.date > isoDateString(now.toLocal()))
        return candidates;
    const BigInteger wanted = operation.amount.abs();
    // Positions are plain row numbers, so the index must come from this store and its rows must
    // not have changed since.
    for (const qsizetype position : index.positionsOf(operation.nip, operation.invoiceNumber)) {
        const PurchaseInvoiceMeta& row = store.rows().valueAt(position);
        // Currency is not part of the index key, so it has to be tested here.
        if (row.currency() != operation.currency || row.sellerNip() != operation.nip)
            continue;
        if (row.invoiceNumber() != operation.invoiceNumber && row.ksefNumber() != operation.invoiceNumber)
            continue;
        // A document whose XML was never read has neither a stored basis nor entries of its own.
        if (!payments.bases().contains(row.ksefNumber()) && payments.committedEntries(row.ksefNumber()).isEmpty())
            continue;
        const std::shared_ptr<const PurchasePaymentBalance> balance = payments.balanceOf(row);
        // A pending entry is not settled yet, so the document is left out until its outcome is
        // known.
        if (!balance || payments.hasPending(row.ksefNumber()))
            continue;
        // A payment is held against what is still due, a refund against what is to be recovered.
        // For -250.00, wanted is 25000: an invoice with 30000 due is a candidate, one with 20000
        // is not. Partial payments therefore match, overpayments do not.
        const BigInteger room = operation.amount.isNegative() ? balance->amountDue() : balance->amountToRecover();
        if (room >= wanted)
            candidates.append(row);
    }
    return candidates;
}

QString purchaseBankEntryId(const PurchaseBankOperation& operation, const QString& scopeKey)
{
    // Date, amount and title stay out of the hash. Changing the prefix, the separators or their
    // order would give saved operations new ids, and they would no longer be recognised.
    QByteArray digest = QCryptographicHash::hash(
        (QStringLiteral("purchase-bank|") + scopeKey + QLatin1Char('|') + operation.id).toUtf8(),
        QCryptographicHash::Sha256);
    digest.truncate(16);
    // The high half of byte 6 becomes the version 5, so 0xAB turns into 0x5B; the top two bits of
    // byte 8 become the variant 10, so 0xFF turns into 0xBF.
    digest[6] = char((quint8(digest[6]) & 0x0F) | 0x50);
    digest[8] = char((quint8(digest[8]) & 0x3F) | 0x80);
    const QString hex = QString::fromLatin1(digest.toHex());
    // The 16 bytes give 32 hex digits, cut into groups of 8, 4, 4, 4 and 12.
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) + QLatin1Char('-')
           + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

PurchasePaymentEntry purchaseBankEntry(const PurchaseBankOperation& operation, const PurchaseInvoiceStore& store,
                                       const PurchasePaymentBasis& basis)
{
    PurchasePaymentEntry::Fields fields;
    fields.id = purchaseBankEntryId(operation, store.scopeKey());
    fields.kind = operation.entryKind();
    // The kind already holds the direction, so the amount is written unsigned: -25000 becomes a
    // "payment" of 250.00.
    fields.amount = formatMinorUnitsBig(operation.amount.abs());
    fields.basis = basis;
    fields.paidOn = operation.date;
    fields.method = QStringLiteral("bank");
    // Hashing the id gives a reference of fixed length, 4 characters and 64 hex digits, however
    // long the bank's id is.
    fields.reference =
        QStringLiteral("CSV ")
        + QString::fromLatin1(QCryptographicHash::hash(operation.id.toUtf8(), QCryptographicHash::Sha256).toHex());
    // A title may have 1000 characters; cutting it at 480 keeps the note within 492 with its
    // prefix.
    fields.note = QStringLiteral("Import CSV: ") + operation.title.left(480);
    return PurchasePaymentEntry::create(std::move(fields));
}

} // namespace tinctoria
