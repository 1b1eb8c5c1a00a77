/*
 * Builds the unsaved starting state of an invoice from three sources: the invoice settings, the
 * company's own data and the day passed in. Everything is filled in memory, and nothing is stored
 * here.
 */
#include "invoices/editor/NewInvoiceDraft.h"

#include "base/Formatting.h"
#include "base/Ids.h"
#include "invoices/editor/InvoiceMapText.h"
#include "store/WorkshopData.h"

namespace tinctoria {

Invoice newInvoiceDraft(const QString& kind, const Json& settings, const WorkshopData& company, QDate today)
{
    const auto setting = [&settings](std::string_view key, const QString& fallback) {
        // A key that is present wins even when its text is empty, so the company's data steps in
        // only for a missing key.
        return json::has(settings, key) ? invoiceMapText(settings, key) : fallback;
    };
    const Json days = json::valueOrNull(settings, "days");
    // The cast cuts towards zero: 7.9 gives 7 days. Zero makes the invoice due on its issue day,
    // and a negative number puts the due date before it.
    const qint64 dueDays = days.is_number() ? qint64(days.get<double>()) : 14;

    Invoice draft;
    draft.id = generateUuid();
    draft.companyId = company.companyId.value_or(QString());
    draft.issueDate = formatDateIso(today);
    draft.saleDate = draft.issueDate;
    draft.dueDate = formatDateIso(today.addDays(dueDays));
    json::MapBuilder seller(3);
    seller.add("name", json::value(setting("sellerName", company.companyName.value_or(QString()))));
    seller.add("address", json::value(setting("sellerAddress", company.companyAddress)));
    seller.add("nip", json::value(setting("sellerNip", company.companyTaxId)));
    draft.seller = seller.take();
    json::MapBuilder buyer(3);
    buyer.add("name", "");
    buyer.add("address", "");
    buyer.add("nip", "");
    draft.buyer = buyer.take();
    draft.account = setting("account", QString());
    draft.method = setting("method", QStringLiteral("Przelew"));
    draft.kind = kind;
    draft.state = QStringLiteral("draft");
    return draft;
}

} // namespace tinctoria
