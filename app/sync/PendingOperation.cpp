#include "sync/PendingOperation.h"

#include <QByteArrayView>

#include <cmath>

namespace tinctoria {

namespace {

bool isUtf8(const std::string& text) { return QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8(); }

// What the data file can hold exactly as it is: JSON has no spelling for NaN or infinity (the encoder would write
// null and the change would be replayed with a different value than the one queued), and a text that is not UTF-8
// cannot be written at all.
void requireWritable(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::number_float:
        if (!std::isfinite(value.get<double>()))
            throw FormatError(QStringLiteral("Dane operacji zawierają liczbę spoza zakresu JSON"));
        return;
    case Json::value_t::string:
        if (!isUtf8(value.get_ref<const std::string&>()))
            throw FormatError(QStringLiteral("Dane operacji nie dają się zapisać jako JSON: tekst nie jest w UTF-8"));
        return;
    case Json::value_t::object:
        for (const auto& [key, element] : value.get_ref<const Json::object_t&>()) {
            if (!isUtf8(key))
                throw FormatError(
                    QStringLiteral("Dane operacji nie dają się zapisać jako JSON: klucz nie jest w UTF-8"));
            requireWritable(element);
        }
        return;
    case Json::value_t::array:
        for (const Json& element : value.get_ref<const Json::array_t&>())
            requireWritable(element);
        return;
    case Json::value_t::binary:
    case Json::value_t::discarded:
        throw FormatError(QStringLiteral("Dane operacji nie dają się zapisać jako JSON"));
    case Json::value_t::null:
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return;
    }
}

} // namespace

Json PendingOperation::toJson() const
{
    json::MapBuilder out(4);
    out.add("id", json::utf8(id));
    out.add("type", json::utf8(type));
    out.add("payload", payload);
    out.add("createdAt", json::utf8(createdAt.toUtc().toIso()));
    return out.take();
}

void PendingOperation::writeJson(json::JsonText& out) const
{
    out.openMap();
    out.key("id");
    out.value(json::utf8(id));
    out.key("type");
    out.value(json::utf8(type));
    out.key("payload");
    out.value(payload);
    out.key("createdAt");
    out.value(json::utf8(createdAt.toUtc().toIso()));
    out.closeMap();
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

Json copyOperationPayload(Json payload)
{
    if (!payload.is_object())
        throw FormatError(QStringLiteral("Dane operacji muszą być obiektem JSON"));
    // A Json is a value: the copy taken by this call already shares nothing with the caller's map. What remains is
    // that the file can hold it as it is, checked in one pass instead of writing it to text and reading it back.
    requireWritable(payload);
    return payload;
}

} // namespace tinctoria
