#pragma once
// Messages of the e-invoicing readers that more than one file raises.

#include <QString>

namespace tinctoria::einvoicingText {

inline QString badGrouping() { return QStringLiteral("Nieprawidłowe grupowanie cyfr kwoty."); }
inline QString badAmount() { return QStringLiteral("Podaj kwotę do 14 cyfr i maksymalnie dwóch miejsc po przecinku."); }
inline QString unsupportedXml() { return QStringLiteral("Nieobsługiwany lub zbyt duży XML faktury."); }
inline QString invalidKsefNumber() { return QStringLiteral("Nieprawidłowy numer dokumentu KSeF."); }

} // namespace tinctoria::einvoicingText
