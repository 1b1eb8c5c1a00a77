/*
 * Maps e-invoicing state values to Polish labels through a fixed table.
 */
#include "register/KsefStateLabel.h"

#include <QHash>

namespace tinctoria {

QString ksefStateLabel(const QString& state)
{
    // Built once, on the first call, and shared by later ones.
    static const QHash<QString, QString> labels = {
        {QStringLiteral("not_sent"), QStringLiteral("Niewysłana")},
        {QStringLiteral("registered"), QStringLiteral("W kolejce")},
        {QStringLiteral("sending"), QStringLiteral("Wysyłanie")},
        {QStringLiteral("submitted"), QStringLiteral("Oczekiwanie na wynik")},
        {QStringLiteral("processing"), QStringLiteral("Przetwarzanie")},
        {QStringLiteral("accepted"), QStringLiteral("Przyjęta")},
        {QStringLiteral("rejected"), QStringLiteral("Odrzucona")},
    };
    // The match is exact and case-sensitive, so "Accepted" or an empty state gets the fallback. A
    // new server state shows it too until a row is added.
    return labels.value(state, QStringLiteral("Wymaga sprawdzenia"));
}

} // namespace tinctoria
