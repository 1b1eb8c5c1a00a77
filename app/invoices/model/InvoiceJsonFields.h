#pragma once
// Readers of the values inside a sales document's JSON. Amounts, quantities and rates are whole numbers there: a
// number written with a fractional part (1000.0 included) is refused rather than rounded, because the document's
// JSON text is compared and signed elsewhere and must come back exactly as it went.

#include "base/Json.h"

#include <string_view>

namespace tinctoria::invoiceJson {

// A JSON integer within the 64-bit range; missing, null, a real or another type throws FormatError.
qint64 requireWholeNumber(const Json& map, std::string_view key);
// The same, with the fallback for a missing or null key.
qint64 optWholeNumber(const Json& map, std::string_view key, qint64 fallback = 0);
// A whole number that is already known to be present.
qint64 wholeNumber(const Json& value, std::string_view key);

// A map whose every value is a text (seller, buyer), copied with its key order.
Json requireTextMap(const Json& map, std::string_view key);
// A list of anything; missing, null or another type throws FormatError.
const Json& requireList(const Json& map, std::string_view key);
// A map or list that may be missing or null (then an empty one); another type throws FormatError.
Json optMap(const Json& map, std::string_view key);
Json optList(const Json& map, std::string_view key);

// Sets a key of a map in place: a present key keeps its position, a new one goes last.
void setKey(Json& map, std::string_view key, Json value);

} // namespace tinctoria::invoiceJson
