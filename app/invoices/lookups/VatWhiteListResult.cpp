/*
 * Decides whether a typed account is among the listed ones by bringing both sides to one compact
 * form.
 */
#include "invoices/lookups/VatWhiteListResult.h"

namespace tinctoria {

namespace {

QString normalisedAccount(const QString& text)
{
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            compact.append(c);
    }
    // Blanks are already gone here, so "pl 12 34" and "1234" both end as "1234"; hyphens stay and
    // count as a difference.
    if (compact.startsWith(u"PL", Qt::CaseInsensitive))
        compact.remove(0, 2);
    return compact;
}

} // namespace

bool VatWhiteListResult::listsAccount(const QString& account) const
{
    const QString wanted = normalisedAccount(account);
    for (const QString& listed : accountNumbers) {
        if (normalisedAccount(listed) == wanted)
            return true;
    }
    return false;
}

} // namespace tinctoria
