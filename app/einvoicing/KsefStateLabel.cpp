/*
 * Finds a state's label by exact, case-sensitive comparison with a short fixed table.
 */
#include "einvoicing/KsefStateLabel.h"

#include <array>
#include <utility>

namespace tinctoria {

QString ksefStateLabel(const QString& state)
{
    static const std::array<std::pair<QStringView, QStringView>, 7> labels = {{
        {u"not_sent", u"Niewysłana"},
        {u"registered", u"W kolejce"},
        {u"sending", u"Wysyłanie"},
        {u"submitted", u"Oczekiwanie na wynik"},
        {u"processing", u"Przetwarzanie"},
        {u"accepted", u"Przyjęta"},
        {u"rejected", u"Odrzucona"},
    }};
    for (const auto& [value, label] : labels) {
        if (state == value)
            return label.toString();
    }
    // The "unknown" that the send panel reports before it has a status gets this label too.
    return QStringLiteral("Wymaga sprawdzenia");
}

} // namespace tinctoria
