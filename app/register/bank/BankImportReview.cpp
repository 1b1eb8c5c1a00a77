#include "register/bank/BankImportReview.h"

#include "base/Formatting.h"
#include "invoices/store/InvoiceStore.h"

namespace tinctoria {

BankImportReview::BankImportReview(QList<SalesBankTransfer> transfers, QString companyId)
    : m_transfers(std::move(transfers))
    , m_companyId(std::move(companyId))
{
}

void BankImportReview::setDocuments(QList<Invoice> documents, const Instant& now)
{
    m_documents = std::move(documents);
    m_matcher.emplace(m_documents, now);
}

bool BankImportReview::isSaved(const SalesBankTransfer& transfer) const
{
    return m_saved.contains(transfer.id)
           || (m_matcher && m_matcher->hasPayment(salesBankPaymentKey(m_companyId, transfer)));
}

BankTransferRow BankImportReview::row(qsizetype at) const
{
    const SalesBankTransfer& transfer = m_transfers.at(at);
    BankTransferRow row;
    row.heading = transfer.date + QStringLiteral(" · ") + formatMoney(transfer.amount, QStringLiteral("PLN"));
    row.title = transfer.title;
    if (isSaved(transfer)) {
        row.status = QStringLiteral("Wpłata już zapisana — pomijamy");
        return row;
    }
    const QList<qsizetype> found = m_matcher ? m_matcher->candidates(transfer) : QList<qsizetype>();
    if (found.size() == 1) {
        row.proposal = m_documents.at(found.first());
        row.status = QStringLiteral("Propozycja: ") + row.proposal->number;
    } else {
        row.status = QStringLiteral("Brak jednoznacznego dopasowania — sprawdź ręcznie");
    }
    return row;
}

QCoro::Task<void> saveBankPayment(std::shared_ptr<InvoiceStore> store, SalesBankTransfer transfer, QString documentId)
{
    const QString key = salesBankPaymentKey(store->companyId(), transfer);
    QCoro::Task<void> recording = recordInvoicePayment(
        *store, std::move(documentId), transfer.amount, transfer.date,
        QStringLiteral("Import bankowy ") + transfer.id + QStringLiteral(": ") + transfer.title, key);
    co_await std::move(recording);
}

} // namespace tinctoria
