// The "Więcej" menu of a document: which actions its kind and state offer, in the order the menu lists them.

#include "register/InvoiceRegisterState.h"

#include "register/InvoiceAmounts.h"
#include "register/RegisterActionItem.h"

#include <functional>

namespace tinctoria {

namespace {

// One menu entry: its key, a caption worked out per document, and the test that decides whether it
// appears. The caption is a function because some entries change wording with the document's kind
// or balance.
struct ActionRow {
    const char* key;
    std::function<QString(const Invoice&)> label;
    std::function<bool(const InvoiceRegisterState&, const Invoice&)> offered;
};

// In menu order; the runner in InvoiceRegisterCommands.cpp carries each of them out.
const QList<ActionRow>& actionRows()
{
    // The rows below are static and outlive this call, so these helpers are copied into them; a
    // lambda capturing one by reference would dangle after the first call.
    const auto always = [](const InvoiceRegisterState&, const Invoice&) { return true; };
    const auto issued = [](const Invoice& document) { return document.state == u"issued"; };
    const auto draft = [](const InvoiceRegisterState&, const Invoice& document) { return document.state == u"draft"; };
    // Captions hold Polish letters, hence UTF-8. Only the pointer is captured, which is fine for
    // string literals but not for a temporary buffer.
    const auto label = [](const char* text) { return [text](const Invoice&) { return QString::fromUtf8(text); }; };
    // An issued, unconverted proforma may take advances and their final invoice; the two come together.
    const auto openProforma = [issued](const InvoiceRegisterState&, const Invoice& document) {
        return issued(document) && document.kind == u"proforma" && !isConverted(document);
    };
    // Built once, on the first call. The order here is the order on screen, and the tests take the
    // state and document as arguments so that nothing about a particular document is kept between
    // calls.
    static const QList<ActionRow> rows{
        {"view", label("Podgląd"), always},
        {"edit", label("Dokończ szkic"), draft},
        {"remind", label("Przypomnij o płatności"),
         [issued](const InvoiceRegisterState&, const Invoice& document) {
             // Needs a positive balance: gross 10000 with 4000 paid leaves 6000 and offers the
             // reminder, while a settled or overpaid document does not. Sums that cannot be read
             // count as 0, so they offer none either.
             return issued(document) && document.kind != u"proforma" && invoiceAmounts(document).toPay > 0
                    && !isConverted(document);
         }},
        {"pdf", label("Zapisz PDF"), always},
        {"print", label("Drukuj"), always},
        {"share", label("Udostępnij PDF"), always},
        {"ksef", label("Połączenie produkcyjne KSeF"), always},
        {"refund_unallocated", label("Zwróć nieprzypisaną wpłatę"),
         [issued](const InvoiceRegisterState& state, const Invoice& document) {
             // The only test that asks the register state, since the amount is not worked out from
             // the document alone.
             return issued(document) && state.proformaSettledAmount(document) > 0;
         }},
        {"pay",
         [](const Invoice& document) {
             // The sign of the balance picks the wording: gross 10000 with 12000 paid gives -2000,
             // so the entry records a refund under the same "pay" key.
             return invoiceAmounts(document).toPay < 0 ? QStringLiteral("Zarejestruj zwrot")
                                                       : QStringLiteral("Dodaj wpłatę");
         },
         [issued](const InvoiceRegisterState&, const Invoice& document) {
             // Zero is left out because neither caption would apply. Unlike the reminder, an open
             // proforma qualifies here.
             return issued(document) && invoiceAmounts(document).toPay != 0 && !isConverted(document);
         }},
        {"copy",
         [](const Invoice& document) {
             return document.kind == u"proforma" ? QStringLiteral("Faktura z proformy")
                                                 : QStringLiteral("Wystaw podobną");
         },
         [issued](const InvoiceRegisterState&, const Invoice& document) {
             // A correction is not offered for copying, and a converted proforma is excluded so
             // that it does not become an invoice a second time.
             return issued(document) && document.kind != u"correction" && !isConverted(document);
         }},
        {"correct",
         [](const Invoice& document) {
             return document.kind == u"correction" ? QStringLiteral("Wystaw kolejną korektę")
                                                   : QStringLiteral("Wystaw korektę");
         },
         [issued](const InvoiceRegisterState&, const Invoice& document) {
             // A correction is itself in the list, so corrections can be chained; a proforma is
             // not, and neither is any kind missing from these four.
             static const QStringList correctable{QStringLiteral("invoice"), QStringLiteral("advance"),
                                                  QStringLiteral("final"), QStringLiteral("correction")};
             return issued(document) && correctable.contains(document.kind);
         }},
        {"advance", label("Wystaw zaliczkową"), openProforma},
        {"final", label("Rozlicz zaliczki — faktura końcowa"), openProforma},
        {"delete", label("Usuń szkic"), draft},
    };
    return rows;
}

} // namespace

// Looks the key up in a table built on first use; a key without an entry gets the "invoice" icon,
// so a new action shows that one until it is added here.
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

// Filters the fixed rows by their tests, keeping their order. A draft, for example, gets view,
// edit, pdf, print, share, ksef and delete, because the remaining tests require an issued
// document.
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
