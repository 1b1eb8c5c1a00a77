/*
 * Reads whole numbers, maps and lists out of a document's JSON and throws a FormatError that names
 * the key when a value does not fit. The lookups by key go through presentValue, which treats
 * missing and null alike; the require forms turn that into an error and the opt forms into a
 * default. setKey is the writing side and works on the ordered entries directly.
 */
#include "invoices/model/InvoiceJsonFields.h"

#include <limits>

namespace tinctoria::invoiceJson {

namespace {

[[noreturn]] void failInvoiceField(std::string_view key, const char* problem)
{
    throw FormatError(QStringLiteral("Pole \"") + QString::fromUtf8(key.data(), qsizetype(key.size()))
                      + QStringLiteral("\": ") + QString::fromUtf8(problem));
}

// The pointer leads into the caller's map and holds only while that map lives unchanged. The
// reference from requireList has the same limit, so it must not be kept from a temporary map.
const Json* presentValue(const Json& map, std::string_view key)
{
    json::requireMap(map);
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return nullptr;
    return &*it;
}

} // namespace

qint64 wholeNumber(const Json& value, std::string_view key)
{
    // Unsigned comes first because the library counts such a number as an integer too, and a value
    // above the signed range would wrap. So 9223372036854775808 is refused as out of range, while
    // 5.0 is neither kind and ends at the last error.
    if (value.is_number_unsigned()) {
        if (value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            failInvoiceField(key, "liczba poza zakresem");
        return qint64(value.get<quint64>());
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    failInvoiceField(key, "oczekiwano liczby całkowitej");
}

qint64 requireWholeNumber(const Json& map, std::string_view key)
{
    const Json* value = presentValue(map, key);
    if (!value)
        failInvoiceField(key, "brak wymaganej wartości");
    return wholeNumber(*value, key);
}

qint64 optWholeNumber(const Json& map, std::string_view key, qint64 fallback)
{
    const Json* value = presentValue(map, key);
    return value ? wholeNumber(*value, key) : fallback;
}

Json requireTextMap(const Json& map, std::string_view key)
{
    const Json* value = presentValue(map, key);
    if (!value)
        failInvoiceField(key, "brak wymaganej wartości");
    if (!value->is_object())
        failInvoiceField(key, "oczekiwano obiektu");
    for (const auto& entry : value->items()) {
        // A null inside the map is refused too, since it is no text.
        if (!entry.value().is_string())
            failInvoiceField(key, "oczekiwano tekstów");
    }
    return *value;
}

const Json& requireList(const Json& map, std::string_view key)
{
    const Json* value = presentValue(map, key);
    if (!value)
        failInvoiceField(key, "brak wymaganej wartości");
    if (!value->is_array())
        failInvoiceField(key, "oczekiwano listy");
    return *value;
}

Json optMap(const Json& map, std::string_view key)
{
    const Json* value = presentValue(map, key);
    if (!value)
        return Json::object();
    if (!value->is_object())
        failInvoiceField(key, "oczekiwano obiektu");
    return *value;
}

Json optList(const Json& map, std::string_view key)
{
    const Json* value = presentValue(map, key);
    if (!value)
        return Json::array();
    if (!value->is_array())
        failInvoiceField(key, "oczekiwano listy");
    return *value;
}

void setKey(Json& map, std::string_view key, Json value)
{
    auto& entries = map.get_ref<Json::object_t&>();
    for (auto& entry : entries) {
        if (entry.first == key) {
            // Replacing in place keeps the text's key order: setting "a" to 3 in {"a":1,"b":2}
            // gives {"a":3,"b":2}, where removing and adding it would move it last.
            entry.second = std::move(value);
            return;
        }
    }
    entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(std::move(value)));
}

} // namespace tinctoria::invoiceJson
