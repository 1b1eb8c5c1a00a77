#pragma once
// Texts of the store's checks that more than one operation shows.

#include <QString>

namespace tinctoria::texts {

inline const QString weightInvalid =
    QStringLiteral("Podaj prawidłową wagę zlecenia w kg (maks. 3 miejsca po przecinku).");
inline const QString topcoatInvalid =
    QStringLiteral("Wybierz farbę nawierzchniową. Farba podkładowa nie może być użyta jako nawierzchniowa.");
inline const QString primerInvalid =
    QStringLiteral("Wybierz farbę podkładową. Farba nawierzchniowa nie może być użyta jako podkład.");
inline const QString walkInMissing = QStringLiteral("Podaj imię i telefon klienta jednorazowego.");
inline const QString orderGone = QStringLiteral("Zlecenie nie jest już dostępne.");
inline const QString internalProductionDenied = QStringLiteral("Brak uprawnień do produkcji własnej.");
// Order card changes: the stage, the edit, the payment and the settlement.
inline const QString orderEditDenied = QStringLiteral("Brak uprawnień do edycji zleceń.");
inline const QString orderMoneyDenied = QStringLiteral("Brak uprawnień do płatności i rozliczeń zleceń.");
inline const QString orderInvoiced =
    QStringLiteral("Zlecenie jest rozliczane fakturą. Płatność zmienisz w fakturach zlecenia.");

} // namespace tinctoria::texts
