#pragma once
// Supplier payments from a bank file: the exchange format "id;data;kwota;waluta;nip;faktura;tytul", the strict
// match of one operation to one received invoice whose terms are known from its XML, and the own payment entry a
// confirmed operation becomes. Nothing here orders a transfer.

#include "base/BigInteger.h"
#include "base/Instant.h"
#include "einvoicing/PurchaseInvoiceMeta.h"
#include "purchases/PurchasePaymentEntry.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tinctoria {

class PurchaseInvoiceStore;
class PurchasePaymentStore;

// The largest bank file read, in UTF-8 bytes.
inline constexpr qint64 maxPurchaseBankCsvBytes = 2'000'000;
inline constexpr int maxPurchaseBankOperations = 1000;

// One operation of the file. A negative amount went to the supplier, a positive one came back from him.
struct PurchaseBankOperation {
    QString id;
    QString date; // "yyyy-MM-dd"
    QString currency;
    QString nip;
    QString invoiceNumber; // the supplier's number or the KSeF number
    QString title;
    BigInteger amount; // minor units, never zero

    // "payment" or "refund".
    QString entryKind() const { return amount.isNegative() ? QStringLiteral("payment") : QStringLiteral("refund"); }
};

// The 1 to 1000 operations of the file in its order; the first fault stops the whole file with its Polish text.
QList<PurchaseBankOperation> parsePurchaseBankCsv(const QString& text);

// The stored rows by supplier tax number and number (the invoice number and the KSeF number both), made once for
// all operations of a file.
class PurchaseBankIndex {
public:
    explicit PurchaseBankIndex(const PurchaseInvoiceStore& store);
    // Positions in the store's rows, in the store's order.
    QList<qsizetype> positionsOf(const QString& nip, const QString& number) const;

private:
    QHash<QString, QList<qsizetype>> m_positions;
};

// The stored documents of the operation's currency, tax number and number whose settlement basis is known, with
// no pending entry and enough due (a payment) or to recover (a refund). None for an operation dated after today.
QList<PurchaseInvoiceMeta> matchPurchaseBankOperation(const PurchaseBankOperation& operation,
                                                      const PurchaseInvoiceStore& store,
                                                      const PurchasePaymentStore& payments, const Instant& now);
// The same over an index made for the store as it is.
QList<PurchaseInvoiceMeta> matchPurchaseBankOperation(const PurchaseBankOperation& operation,
                                                      const PurchaseInvoiceStore& store,
                                                      const PurchasePaymentStore& payments, const Instant& now,
                                                      const PurchaseBankIndex& index);

// A name-based identifier (the layout of a version-5 UUID) of the operation within the store's company and tax
// number: the same operation id always gives the same entry id there.
QString purchaseBankEntryId(const PurchaseBankOperation& operation, const QString& scopeKey);

// The own entry the confirmed operation becomes.
PurchasePaymentEntry purchaseBankEntry(const PurchaseBankOperation& operation, const PurchaseInvoiceStore& store,
                                       const PurchasePaymentBasis& basis);

} // namespace tinctoria
