/*
 * Turns a document and the fetched statuses into a badge text, and that text into an icon name.
 */
#include "register/KsefLabels.h"

namespace tinctoria {

QString ksefBadgeText(const Invoice& document, const KsefStatusMap& statuses, bool statusesUnavailable)
{
    // Tested before the draft state, so a draft proforma also reads "Poza KSeF".
    if (document.kind == u"proforma")
        return QStringLiteral("Poza KSeF");
    if (document.state == u"draft")
        return QStringLiteral("Szkic");
    if (statusesUnavailable)
        return QStringLiteral("Status niedostępny");
    return ksefStateLabel(ksefStateOf(statuses, document.id));
}

// Matches the displayed wording, so a label changed in ksefStateLabel or above must change here
// too, or its icon falls back to "cloud".
QString ksefBadgeIcon(const QString& badgeText)
{
    if (badgeText == u"Przyjęta")
        return QStringLiteral("check");
    if (badgeText == u"Odrzucona")
        return QStringLiteral("error");
    if (badgeText == u"Szkic")
        return QStringLiteral("draft");
    return QStringLiteral("cloud");
}

} // namespace tinctoria
