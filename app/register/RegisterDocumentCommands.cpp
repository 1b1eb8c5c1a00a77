/*
 * Decides which money commands a document offers and which icon each register action shows. The
 * keys tie the two together: a command added to the list needs a row in the icon table to get its
 * own picture.
 */
#include "register/RegisterDocumentCommands.h"

namespace tinctoria {

QList<RegisterMenuEntry> documentMoneyCommands(const Invoice& document, qint64 settledAmount)
{
    QList<RegisterMenuEntry> entries;
    if (document.state != u"issued")
        return entries;
    // Depends on the amount passed in by the caller, not on the document's own settled total.
    if (settledAmount > 0)
        entries.append({QStringLiteral("refund_unallocated"), QStringLiteral("Zwróć nieprzypisaną wpłatę")});
    // Gross 10000 with 12000 settled gives -2000. The key stays "pay" and only the label turns to
    // a refund.
    const qint64 due = document.grossTotal() - document.settledTotal();
    if (due != 0 && document.convertedTo.isEmpty())
        entries.append(
            {QStringLiteral("pay"), due < 0 ? QStringLiteral("Zarejestruj zwrot") : QStringLiteral("Dodaj wpłatę")});
    // An unconverted proforma with an amount due offers both this and the payment entry.
    if (document.kind == u"proforma" && document.convertedTo.isEmpty())
        entries.append({QStringLiteral("advance"), QStringLiteral("Wystaw zaliczkową")});
    return entries;
}

QString registerActionIcon(const QString& key)
{
    const std::pair<const char*, const char*> icons[] = {
        {"view", "search"},     {"edit", "edit"},       {"pay", "wallet"},      {"refund_unallocated", "refund"},
        {"pdf", "pdf"},         {"print", "printer"},   {"copy", "copy"},       {"correct", "correction"},
        {"advance", "advance"}, {"final", "check"},     {"ksef_send", "cloud"}, {"ksef", "xml"},
        {"delete", "delete"},   {"remind", "calendar"}, {"share", "mail"},
    };
    for (const auto& [name, icon] : icons) {
        if (key == QLatin1String(name))
            return QString::fromLatin1(icon);
    }
    // A key without a row, such as "nbp", gets the general icon.
    return QStringLiteral("invoice");
}

} // namespace tinctoria
