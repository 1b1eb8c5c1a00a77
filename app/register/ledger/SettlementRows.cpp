/*
 * Builds ledger rows from issued sales documents and from received invoices. Both kinds go through
 * counterpartyKey, so a party that is buyer and seller under one tax number falls into one group.
 * Sales figures come from the document itself; purchase figures come from a payment balance,
 * computed from the parsed XML where there is one and otherwise asked of the payment store.
 */
#include "register/ledger/SettlementRows.h"

#include "invoices/model/InvoiceKindLabel.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchasePaymentBalance.h"
#include "purchases/PurchasePaymentStore.h"

namespace tinctoria {

namespace {

// A missing party, a missing field and a value that is no string all give an empty text, which
// counterpartyKey treats as not given.
QString ledgerPartyText(const Json& party, const char* key)
{
    if (!party.is_object())
        return {};
    const auto value = party.find(key);
    if (value == party.end() || !value->is_string())
        return {};
    return QString::fromStdString(value->get<std::string>());
}

} // namespace

bool isLedgerSalesDocument(const Invoice& document)
{
    // Corrections are not excluded here, so an issued correction gets a row too.
    return document.state == u"issued" && document.kind != u"proforma" && document.convertedTo.isEmpty();
}

QList<SettlementEntry> salesSettlementRows(const QList<Invoice>& documents)
{
    QList<SettlementEntry> rows;
    rows.reserve(documents.size());
    for (const Invoice& document : documents) {
        if (!isLedgerSalesDocument(document))
            continue;
        SettlementEntry row;
        row.documentId = document.id;
        row.number = document.number;
        row.partyName = ledgerPartyText(document.buyer, "name");
        row.partyNip = ledgerPartyText(document.buyer, "nip");
        row.counterpartyKey =
            counterpartyKey(row.partyNip, row.partyName, ledgerPartyText(document.buyer, "address"), document.id);
        row.currency = document.currency();
        row.note = invoiceKindLabel(document.kind) + QStringLiteral(" · ") + document.method;
        row.gross = BigInteger(document.grossTotal());
        row.settled = BigInteger(document.settledTotal());
        // The remainder goes below zero when more is settled than the gross, and
        // settlementDueState then turns the direction round.
        row.remaining = row.gross - row.settled;
        // An empty date is left out instead of stored, because the ledger's sort puts rows without
        // a date last and an empty text would come first.
        if (!document.dueDate.isEmpty())
            row.dueDate = document.dueDate;
        rows.append(std::move(row));
    }
    return rows;
}

PurchaseSettlementRows purchaseSettlementRows(const PurchaseInvoiceStore& invoices,
                                              const PurchasePaymentStore& payments,
                                              const QList<std::optional<FaXmlInvoice>>& xml)
{
    PurchaseSettlementRows result;
    const auto& metas = invoices.rows();
    result.entries.reserve(metas.size());
    for (qsizetype position = 0; position < metas.size(); ++position) {
        const PurchaseInvoiceMeta& meta = metas.valueAt(position);
        // XML is paired with the index by position alone, so the list has to follow the index's
        // order. A list that is too short counts as having no XML for the remaining rows.
        const std::optional<FaXmlInvoice>* invoice = position < xml.size() ? &xml.at(position) : nullptr;
        const bool hasXml = invoice && invoice->has_value();
        std::shared_ptr<const PurchasePaymentBalance> balance;
        if (hasXml) {
            // A history that contradicts the XML's own terms is no balance to show: it fails the purchases.
            balance = std::make_shared<const PurchasePaymentBalance>(PurchasePaymentBalance::compute(
                PurchasePaymentBasis::fromXml(**invoice), payments.committedEntries(meta.ksefNumber())));
        } else {
            balance = payments.balanceOf(meta);
        }
        // A document without a balance gets no row; its number goes into the warning instead, so
        // the gap is visible to the reader.
        if (!balance) {
            result.warningTail +=
                QStringLiteral(" Nie udało się ustalić salda dokumentu ") + meta.invoiceNumber() + QLatin1Char('.');
            continue;
        }
        // The issuer's word that the invoice is paid counts just while the balance has no entries;
        // once there are entries, they decide.
        const bool paidPerIssuer = hasXml && (*invoice)->isPaidPerIssuer() && !balance->hasEntries();
        const bool pending = payments.hasPending(meta.ksefNumber());
        SettlementEntry row;
        row.documentId = meta.ksefNumber();
        row.number = meta.invoiceNumber();
        row.partyName = meta.seller();
        row.partyNip = meta.sellerNip();
        row.counterpartyKey = counterpartyKey(meta.sellerNip(), meta.seller(),
                                              hasXml ? (*invoice)->seller().address : QString(), meta.ksefNumber());
        row.currency = balance->basis().currency();
        row.gross = balance->basis().grossMinorUnits();
        row.settled = balance->settled();
        // An invoice marked paid by its issuer still shows what the balance leaves open, and the
        // review flag below keeps that sum out of the totals.
        row.remaining = row.gross - row.settled;
        row.dueDate = balance->basis().dueDate();
        row.isPurchase = true;
        // A row under review is neither settled nor given a day-count bucket by
        // settlementDueState, whatever its remainder.
        row.needsReview = !hasXml || paidPerIssuer || pending;
        // The first reason that applies is the one told: missing XML, then the issuer's claim,
        // then a pending payment. The payment forms are read from the XML, so that branch must
        // stay behind the hasXml test.
        if (!hasXml)
            row.note = QStringLiteral("Brak poprawnego oryginalnego XML — sprawdź zakładkę Zakupy");
        else if (paidPerIssuer)
            row.note = QStringLiteral("Zapłata według wystawcy — potwierdź własne rozliczenie w dokumencie");
        else if (!pending)
            row.note = QStringLiteral("KSeF · ") + (*invoice)->paymentFormsText();
        else
            row.note = QStringLiteral("Oczekująca synchronizacja płatności");
        result.entries.append(std::move(row));
    }
    return result;
}

} // namespace tinctoria
