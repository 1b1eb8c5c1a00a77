#pragma once
// Notices of the invoice store that more than one file sets.

#include <QString>

namespace tinctoria::invoiceStoreTexts {

inline QString conflictNotice()
{
    return QStringLiteral("Szkic zmieniono na innym urządzeniu. Wczytano wersję serwera; kopię Twoich zmian "
                          "zachowano lokalnie.");
}
inline QString localDocumentsNotice()
{
    return QStringLiteral("Masz dokumenty lokalne. Użyj przycisku „Przenieś do wspólnego rejestru”.");
}
inline QString savedLocallyNotice()
{
    return QStringLiteral("Szkic zapisany lokalnie. Wyślij go po odzyskaniu połączenia.");
}

} // namespace tinctoria::invoiceStoreTexts
