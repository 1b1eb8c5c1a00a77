#pragma once
// Messages of the sales-document rules that more than one file raises.

#include <QString>

namespace tinctoria::invoiceTexts {

inline QString lineAmountOutOfRange() { return QStringLiteral("Kwota pozycji przekracza bezpieczny zakres."); }
inline QString checkLines() { return QStringLiteral("Sprawdź nazwy, ilości, ceny i VAT pozycji."); }
inline QString noFreeReceipts()
{
    return QStringLiteral("Brak nieprzypisanych wpłat. Zapisz nową wpłatę lub rozlicz oczekujący zwrot.");
}

} // namespace tinctoria::invoiceTexts
