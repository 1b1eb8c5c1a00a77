#include "register/KsefLabels.h"

namespace tinctoria {

QString ksefStateLabel(const QString& state)
{
    if (state == u"not_sent")
        return QStringLiteral("Niewysłana");
    if (state == u"registered")
        return QStringLiteral("W kolejce");
    if (state == u"sending")
        return QStringLiteral("Wysyłanie");
    if (state == u"submitted")
        return QStringLiteral("Oczekiwanie na wynik");
    if (state == u"processing")
        return QStringLiteral("Przetwarzanie");
    if (state == u"accepted")
        return QStringLiteral("Przyjęta");
    if (state == u"rejected")
        return QStringLiteral("Odrzucona");
    return QStringLiteral("Wymaga sprawdzenia");
}

QString ksefBadgeText(const Invoice& document, const KsefStatusMap& statuses, bool statusesUnavailable)
{
    if (document.kind == u"proforma")
        return QStringLiteral("Poza KSeF");
    if (document.state == u"draft")
        return QStringLiteral("Szkic");
    if (statusesUnavailable)
        return QStringLiteral("Status niedostępny");
    return ksefStateLabel(ksefStateOf(statuses, document.id));
}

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
