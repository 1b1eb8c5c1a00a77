#pragma once

#include "base/Instant.h"
#include "invoices/model/Invoice.h"
#include "register/bank/SalesBankMatch.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace tinctoria {

class InvoiceStore;

// One transfer as the review shows it.
struct BankTransferRow {
    // "<date> · <amount>".
    QString heading;
    QString title;
    // "Wpłata już zapisana — pomijamy", "Propozycja: <number>" or "Brak jednoznacznego dopasowania — sprawdź ręcznie".
    QString status;
    // The one document the transfer may pay, while it is not saved.
    std::optional<Invoice> proposal;

    bool canSave() const { return proposal.has_value(); }
};

// The review of an imported statement: its transfers (fixed), the ids saved from this review, and the register's
// documents as last loaded, indexed once per load.
class BankImportReview {
public:
    BankImportReview(QList<SalesBankTransfer> transfers, QString companyId);

    const QList<SalesBankTransfer>& transfers() const noexcept { return m_transfers; }
    const QString& companyId() const noexcept { return m_companyId; }
    // The register loaded again (or its day changed): candidates and saved payments are read from these.
    void setDocuments(QList<Invoice> documents, const Instant& now);
    BankTransferRow row(qsizetype at) const;

    void markSaved(const QString& transferId) { m_saved.insert(transferId); }
    void unmarkSaved(const QString& transferId) { m_saved.remove(transferId); }
    // Saved from this review, or the register holds a payment under the transfer's key.
    bool isSaved(const SalesBankTransfer& transfer) const;

private:
    QList<SalesBankTransfer> m_transfers;
    QString m_companyId;
    QSet<QString> m_saved;
    QList<Invoice> m_documents;
    std::optional<SalesBankMatcher> m_matcher;
};

// Records the transfer as a payment of the document under the transfer's payment key (so a second import of the
// same statement finds it) with the note "Import bankowy <id>: <title>"; the store loads its invoices afterwards.
QCoro::Task<void> saveBankPayment(std::shared_ptr<InvoiceStore> store, SalesBankTransfer transfer, QString documentId);

} // namespace tinctoria
