#include "sync/PendingOperation.h"

#include <cmath>

namespace tinctoria {

namespace {

// JSON has no spelling for NaN or infinity: the encoder would write null and the change would be replayed with a
// different value than the one queued.
void requireFiniteNumbers(const Json& value)
{
    if (value.is_number_float() && !std::isfinite(value.get<double>()))
        throw FormatError(QStringLiteral("Dane operacji zawierają liczbę spoza zakresu JSON"));
    if (value.is_structured()) {
        for (const Json& element : value)
            requireFiniteNumbers(element);
    }
}

} // namespace

Json PendingOperation::toJson() const
{
    Json out = Json::object();
    out["id"] = json::utf8(id);
    out["type"] = json::utf8(type);
    out["payload"] = payload;
    out["createdAt"] = json::utf8(createdAt.toUtc().toIso());
    return out;
}

PendingOperation PendingOperation::fromJson(const Json& map)
{
    json::requireMap(map, "pendingOperations");
    PendingOperation out;
    out.id = json::requireString(map, "id");
    out.type = json::requireString(map, "type");
    const auto payload = map.find("payload");
    if (payload == map.end() || !payload->is_object())
        throw FormatError(QStringLiteral("Pole \"payload\": oczekiwano obiektu"));
    out.payload = *payload;
    out.createdAt = json::requireInstant(map, "createdAt");
    return out;
}

Json copyOperationPayload(const Json& payload)
{
    if (!payload.is_object())
        throw FormatError(QStringLiteral("Dane operacji muszą być obiektem JSON"));
    requireFiniteNumbers(payload);
    try {
        // A round trip through text, as the file will hold it, so the copy cannot differ from what is saved.
        return Json::parse(payload.dump());
    } catch (const Json::exception& error) {
        throw FormatError(QStringLiteral("Dane operacji nie dają się zapisać jako JSON: ")
                          + QString::fromUtf8(error.what()));
    }
}

} // namespace tinctoria
