// The "Więcej" menu of a document: which actions its kind and state offer, in the order the menu lists them.

#include "register/InvoiceRegisterState.h"

#include "register/InvoiceAmounts.h"
#include "register/RegisterActionItem.h"

#include <functional>

namespace tinctoria {

namespace {

struct ActionRow {
    const char* key;
    std::function<QString(const Invoice&)> label;
    std::function<bool(const InvoiceRegisterState&, const Invoice&)> offered;
};

// In menu order. Each action comes with the flow that carries it out (the runner in InvoiceRegisterCommands.cpp).
const QList<ActionRow>& actionRows()
{
    static const QList<ActionRow> rows{
        {"edit", [](const Invoice&) { return QStringLiteral("Dokończ szkic"); },
         [](const InvoiceRegisterState&, const Invoice& document) { return document.state == u"draft"; }},
        {"refund_unallocated", [](const Invoice&) { return QStringLiteral("Zwróć nieprzypisaną wpłatę"); },
         [](const InvoiceRegisterState& state, const Invoice& document) {
             return document.state == u"issued" && state.proformaSettledAmount(document) > 0;
         }},
        {"pay",
         [](const Invoice& document) {
             return invoiceAmounts(document).toPay < 0 ? QStringLiteral("Zarejestruj zwrot")
                                                       : QStringLiteral("Dodaj wpłatę");
         },
         [](const InvoiceRegisterState&, const Invoice& document) {
             return document.state == u"issued" && invoiceAmounts(document).toPay != 0 && !isConverted(document);
         }},
        {"advance", [](const Invoice&) { return QStringLiteral("Wystaw zaliczkową"); },
         [](const InvoiceRegisterState&, const Invoice& document) {
             return document.state == u"issued" && document.kind == u"proforma" && !isConverted(document);
         }},
        {"ledger", [](const Invoice&) { return QStringLiteral("Rozrachunki klienta"); },
         [](const InvoiceRegisterState&, const Invoice&) { return true; }},
        {"ksef", [](const Invoice&) { return QStringLiteral("Połączenie produkcyjne KSeF"); },
         [](const InvoiceRegisterState&, const Invoice&) { return true; }},
    };
    return rows;
}

} // namespace

QString registerActionIcon(const QString& key)
{
    static const QHash<QString, QString> icons{
        {QStringLiteral("view"), QStringLiteral("search")},
        {QStringLiteral("edit"), QStringLiteral("edit")},
        {QStringLiteral("pay"), QStringLiteral("wallet")},
        {QStringLiteral("ledger"), QStringLiteral("ledger")},
        {QStringLiteral("refund_unallocated"), QStringLiteral("refund")},
        {QStringLiteral("pdf"), QStringLiteral("pdf")},
        {QStringLiteral("print"), QStringLiteral("printer")},
        {QStringLiteral("copy"), QStringLiteral("copy")},
        {QStringLiteral("correct"), QStringLiteral("correction")},
        {QStringLiteral("advance"), QStringLiteral("advance")},
        {QStringLiteral("final"), QStringLiteral("check")},
        {QStringLiteral("ksef_send"), QStringLiteral("cloud")},
        {QStringLiteral("ksef"), QStringLiteral("xml")},
        {QStringLiteral("delete"), QStringLiteral("delete")},
        {QStringLiteral("remind"), QStringLiteral("calendar")},
        {QStringLiteral("share"), QStringLiteral("mail")},
    };
    return icons.value(key, QStringLiteral("invoice"));
}

QList<RegisterActionItem> InvoiceRegisterState::actionsMenu(const Invoice& document) const
{
    QList<RegisterActionItem> items;
    for (const ActionRow& row : actionRows()) {
        if (row.offered(*this, document))
            items.append({QString::fromLatin1(row.key), row.label(document)});
    }
    return items;
}

} // namespace tinctoria
