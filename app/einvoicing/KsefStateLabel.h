#pragma once

#include <QString>

namespace tinctoria {

// The label of a document's e-invoicing state: "Niewysłana", "W kolejce", "Wysyłanie", "Oczekiwanie na wynik",
// "Przetwarzanie", "Przyjęta", "Odrzucona", and "Wymaga sprawdzenia" for any other state.
QString ksefStateLabel(const QString& state);

} // namespace tinctoria
