#pragma once
// Which issued document a bank transfer pays: the one whose number its title names, and the key under which the
// payment of a transfer is recorded once.

#include "base/Instant.h"
#include "base/Sha256Hex.h"
#include "invoices/model/Invoice.h"
#include "register/bank/SalesBankCsv.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace tinctoria {

// "bank-" + sha256Hex("<company id>|<transfer id>"): the operation id of the transfer's payment.
QString salesBankPaymentKey(const QString& companyId, const SalesBankTransfer& transfer);

// Whether the transfer may pay the document: an issued PLN document (no proforma, no correction, not converted)
// with a number, issued on or before the transfer's day, with at least the amount left to pay, whose upper-cased
// number stands in the upper-cased title with neither a letter A-Z, a digit nor "/" right before or after it.
bool isBankTransferCandidate(const Invoice& document, const SalesBankTransfer& transfer, const QString& upperTitle);
// The documents the transfer may pay, in the given order; none for a transfer dated after today (`now`'s day).
QList<Invoice> matchBankTransfer(const SalesBankTransfer& transfer, const QList<Invoice>& documents,
                                 const Instant& now);

// The same candidates for many transfers over one set of documents: the documents that can take a payment are
// indexed by their number once, and a title is looked up by the stretches between its boundaries, so a review of a
// thousand transfers over ten thousand documents stays quick. Also knows which payment ids the documents hold.
class SalesBankMatcher {
public:
    SalesBankMatcher(const QList<Invoice>& documents, const Instant& now);

    // Positions in the documents given, in their order.
    QList<qsizetype> candidates(const SalesBankTransfer& transfer) const;
    // Some document holds a payment entry with this id.
    bool hasPayment(const QString& entryId) const { return m_paymentIds.contains(entryId); }

private:
    struct Payable {
        qsizetype position;
        qint64 toPay;
        QString issueDate;
    };

    QString m_today;
    QHash<QString, QList<Payable>> m_byNumber;
    qsizetype m_shortest = 0;
    qsizetype m_longest = 0;
    QSet<QString> m_paymentIds;
};

} // namespace tinctoria
