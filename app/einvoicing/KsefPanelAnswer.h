#pragma once
// How the send panel reads what "ksef-production" answered to one of its calls.

#include "base/Json.h"
#include "einvoicing/KsefHttpClient.h"

namespace tinctoria {

namespace ksefPanelText {
inline QString refused() { return QStringLiteral("Nie potwierdzono operacji. Odśwież status."); }
inline QString otherEnvironment() { return QStringLiteral("Nieprawidłowe środowisko odpowiedzi."); }
inline QString general() { return QStringLiteral("Nie potwierdzono operacji. Sprawdź połączenie i odśwież status."); }
inline QString noXml() { return QStringLiteral("Nie otrzymano pliku XML."); }
inline QString tooLargeXml() { return QStringLiteral("Plik XML z KSeF przekracza 2 MB. Nie zapisano go."); }
} // namespace ksefPanelText

// Anything but 200 fails: with the answer's "detail" when it is a JSON object whose "detail" is a text, else with
// "Nie potwierdzono operacji. Odśwież status." (StateError). A redirect is such an answer too, never followed.
void requirePanelSuccess(const KsefAnswer& answer);

// The JSON object of a 200 answer that reports "environment" "PROD". A body that is not UTF-8, not JSON or not an
// object, or one cut at the call's limit, throws FormatError; another environment fails with "Nieprawidłowe
// środowisko odpowiedzi.".
Json panelJsonObject(const KsefAnswer& answer);

// The bytes of a downloaded document: not empty, UTF-8, and "<" its first character after white space; else
// "Nie otrzymano pliku XML." (bytes that are not UTF-8 throw FormatError). A document cut at the download limit is
// refused with "Plik XML z KSeF przekracza 2 MB. Nie zapisano go.".
QByteArray panelXmlFile(const KsefAnswer& answer);

} // namespace tinctoria
