#pragma once

#include <QString>

namespace tinctoria {

// The label of an e-invoicing state value: "not_sent" "Niewysłana", "registered" "W kolejce", "sending"
// "Wysyłanie", "submitted" "Oczekiwanie na wynik", "processing" "Przetwarzanie", "accepted" "Przyjęta", "rejected"
// "Odrzucona"; any other value "Wymaga sprawdzenia".
QString ksefStateLabel(const QString& state);

} // namespace tinctoria
