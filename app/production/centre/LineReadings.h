#pragma once
// "Linie i stanowiska": a station's tile with the latest reading the backend holds for it, the gateway key as it is
// shown once, and the one reading a member imports from a file.

#include "base/Instant.h"
#include "base/Json.h"
#include "production/centre/CentreCardText.h"
#include "records/ProductionRecord.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tinctoria {

// "Praca", "Postój", "Błąd", "Zmiana koloru", "Stan nieznany"; empty for any other status.
QString lineStatusLabel(const QString& status);
// The readings object member by member as "<label>: <value>" joined by " • " (an unknown name by itself); empty for
// anything but an object.
QString lineReadingsText(const Json& readings);
// Sent by the gateway and observed less than 120 whole seconds from now either way.
bool isLiveReading(const Json& reading, const Instant& now);
// The station's name over its maker, model and controller, whether it is connected, and the latest reading.
CentreCardText stationTileText(const ProductionRecord& station, const std::optional<Json>& reading, const Instant& now);

// The answer of the key's making with the backend's address as "url" and what the owner must know as "info", each
// in place when the answer has it, else after its own members.
Json gatewayKeyForDisplay(Json answer, const QString& backendUrl);

inline constexpr qsizetype lineReadingFileLimit = 20'000;
// One reading from a file: at most 20,000 bytes of UTF-8 holding one JSON object. Throws FormatError "Plik JSON musi
// mieć mniej niż 20 kB.", "Wymagany pojedynczy obiekt odczytu." or a reason the text does not read.
Json readLineReadingFile(const QByteArray& bytes);

} // namespace tinctoria
