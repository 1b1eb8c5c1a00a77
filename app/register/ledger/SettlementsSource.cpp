/*
 * Builds the ledger's rows in two stages, sales first and then purchases, and later opens the
 * document or settlement behind a row. A failure in the sales stage reaches the caller, while a
 * standard exception in the purchase stage only turns the result into a sales list with a
 * different warning. A load that read the purchases leaves its pair of stores behind, and opening
 * a purchase row depends on that pair, so a load has to come first. Access is asked again after
 * the waits, because it can go while a read is running.
 */
#include "register/ledger/SettlementsSource.h"

#include "base/Errors.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentStore.h"
#include "register/ledger/SettlementRows.h"

namespace tinctoria {

namespace {

const QString ledgerNoAccess = QStringLiteral("Brak dostępu.");

} // namespace

SettlementsSource::SettlementsSource(Inputs inputs)
    : m_inputs(std::move(inputs))
{
}

QCoro::Task<SettlementsData> SettlementsSource::loadSettlements()
{
    if (!canRead())
        throw StateError(ledgerNoAccess);
    QCoro::Task<QList<Invoice>> loading = m_inputs.loadInvoices();
    // Kept outside the try block, so the catch branch can build the sales rows again from the same
    // documents.
    const QList<Invoice> documents = co_await std::move(loading);
    SettlementsData data;
    data.entries = salesSettlementRows(documents);
    data.warning = QStringLiteral("Zakupy produkcyjne. Dokumenty pobrane z produkcyjnego KSeF.");
    // From here until the purchases are read, a purchase row cannot be opened:
    // openLedgerDocument() throws when there is no pair.
    m_stores.reset();
    try {
        if (!m_inputs.openStores)
            throw StateError(ledgerNoAccess);
        QCoro::Task<PurchaseStores> opening = m_inputs.openStores();
        PurchaseStores stores = co_await std::move(opening);
        const PurchaseInvoiceStore& invoices = *stores.invoices;
        QCoro::Task<QList<PurchaseXmlRead>> reading = invoices.readXmlDocuments(invoices.rows().keys());
        const QList<PurchaseXmlRead> reads = co_await std::move(reading);
        QList<std::optional<FaXmlInvoice>> xml;
        xml.reserve(reads.size());
        // A file that cannot be decoded or parsed counts as no XML: the row asks for a look in the purchases tab.
        for (const PurchaseXmlRead& read : reads)
            xml.append(read.invoice);
        const PurchaseSettlementRows purchases = purchaseSettlementRows(invoices, *stores.payments, xml);
        data.entries.append(purchases.entries);
        data.warning += purchases.warningTail;
        m_stores = std::move(stores);
    } catch (const std::exception&) {
        m_stores.reset();
        // Assigned afresh, not trimmed, so no purchase row or warning tail added before the
        // failure remains.
        data.entries = salesSettlementRows(documents);
        data.warning = QStringLiteral("Pokazano sprzedaż. Nie odczytano zakupów — sprawdź NIP i zakładkę Zakupy. To "
                                      "nie jest pełny bilans lakierni.");
    }
    // Outside the try block on purpose of the result: lost access must fail the load and not
    // become the sales-only warning.
    if (!canRead())
        throw StateError(ledgerNoAccess);
    co_return data;
}

QCoro::Task<void> SettlementsSource::openLedgerDocument(SettlementEntry row, bool settlement)
{
    if (!canRead())
        co_return;
    if (row.isPurchase) {
        if (!m_stores)
            throw StateError(QStringLiteral("Najpierw pobierz XML w zakładce Zakupy."));
        // A copy, because a reload started during the read below resets m_stores.
        const PurchaseStores stores = *m_stores;
        QCoro::Task<std::optional<QByteArray>> reading = stores.invoices->readXml(row.documentId);
        const std::optional<QByteArray> bytes = co_await std::move(reading);
        if (!bytes)
            throw StateError(QStringLiteral("Najpierw pobierz XML w zakładce Zakupy."));
        LedgerPurchasePage page{settlement, stores, row.documentId, *bytes,
                                FaXmlInvoice::parseBytes(*bytes, stores.invoices->nip())};
        if (!canRead() || !m_inputs.showPurchase)
            co_return;
        QCoro::Task<void> showing = m_inputs.showPurchase(std::move(page));
        co_await std::move(showing);
        co_return;
    }
    // Read again and looked up by id, so the page gets the document as stored now and a removed
    // one is noticed.
    QCoro::Task<QList<Invoice>> loading = m_inputs.loadInvoices();
    const QList<Invoice> documents = co_await std::move(loading);
    const auto found = std::find_if(documents.cbegin(), documents.cend(),
                                    [&row](const Invoice& document) { return document.id == row.documentId; });
    if (found == documents.cend() || !canRead())
        throw StateError(QStringLiteral("Dokument niedostępny."));
    if (!m_inputs.showSales)
        co_return;
    QCoro::Task<void> showing = m_inputs.showSales(*found, settlement);
    co_await std::move(showing);
}

} // namespace tinctoria
