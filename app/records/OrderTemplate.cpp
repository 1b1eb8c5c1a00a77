/*
 * Reads, checks and writes order templates. fromRow first collects all fields, throwing on a
 * missing or mistyped one, and ends with validate(), so a template it returns has passed every
 * rule. Writing checks nothing: a template built or changed in memory has to go through validate()
 * before it is stored, or fromRow may refuse it later.
 */
#include "records/OrderTemplate.h"

#include <algorithm>
#include <cmath>

namespace tinctoria {

namespace {

// The match is exact, so a different letter case or a stray space is refused.
bool isOneOf(const QString& value, std::initializer_list<const char16_t*> allowed)
{
    return std::any_of(allowed.begin(), allowed.end(), [&value](const char16_t* option) { return value == option; });
}

// The name must hold more than white space, but its length is taken untrimmed and in UTF-16 units.
// An area of 0 is allowed, while NaN and infinity are not.
bool isValidItem(const OrderItem& item)
{
    return !item.name.trimmed().isEmpty() && item.name.size() <= 200 && item.quantity >= 1 && item.quantity <= 100'000
           && std::isfinite(item.areaM2) && item.areaM2 >= 0 && item.areaM2 <= 1'000'000;
}

} // namespace

QString OrderTemplate::invalidMessage()
{
    return QStringLiteral(
        "Sprawdź nazwę, pozycje i jednostki szablonu. Felgi rozliczamy za sztukę lub komplet, bez m².");
}

// Checks only presence and type; the ranges are left to validate(). Other keys are ignored and the
// remaining fields keep their defaults, including an empty id.
OrderItem OrderTemplate::itemFromJson(const Json& map)
{
    json::requireMap(map, "items");
    OrderItem item;
    item.name = json::requireString(map, "name");
    item.quantity = json::requireInt(map, "quantity");
    item.areaM2 = json::requireNumber(map, "area_m2");
    return item;
}

OrderTemplate OrderTemplate::fromRow(const Json& row)
{
    json::requireMap(row, "order_templates");
    OrderTemplate t;
    t.id = json::requireString(row, "id");
    t.name = json::requireString(row, "name");
    const auto configuration = row.find("configuration");
    if (configuration == row.end() || !configuration->is_object())
        throw FormatError(QStringLiteral("Pole \"configuration\": oczekiwano obiektu JSON"));
    const Json& c = *configuration;

    const auto items = c.find("items");
    // An empty list passes here and is refused by validate() with the general message.
    if (items == c.end() || !items->is_array())
        throw FormatError(QStringLiteral("Pole \"items\": oczekiwano listy"));
    for (const Json& element : *items)
        t.items.push_back(itemFromJson(element));

    // All these flags are required, so a configuration lacking one is refused instead of being
    // read as a service switched off.
    t.wheels = json::requireBool(c, "wheels");
    t.stripping = json::requireBool(c, "stripping");
    t.cnc = json::requireBool(c, "cnc");
    t.sandblasting = json::requireBool(c, "sandblasting");
    t.preparation = json::requireBool(c, "preparation");
    t.primer = json::requireBool(c, "primer");
    t.topcoat = json::requireBool(c, "topcoat");
    t.clearcoat = json::requireBool(c, "clearcoat");
    t.paintingMode = json::requireString(c, "painting_mode");
    t.primerMode = json::requireString(c, "primer_mode");
    t.clearcoatMode = json::requireString(c, "clearcoat_mode");
    t.sandblastingMode = json::requireString(c, "sandblasting_mode");
    t.preparationMode = json::requireString(c, "preparation_mode");
    t.dueDays = json::requireInt(c, "due_days");
    // Read from the row itself, because archiving is not part of the configuration.
    t.archived = json::optBool(row, "archived");
    // Has to come last: some rules compare fields with each other, such as wheels with the
    // painting mode and the item areas.
    t.validate();
    return t;
}

Json OrderTemplate::configurationToJson() const
{
    Json itemList = Json::array();
    for (const OrderItem& item : items) {
        Json entry = Json::object();
        entry["name"] = json::value(item.name);
        entry["quantity"] = item.quantity;
        // validate() refuses a wheel template with any area, so writing 0 here keeps the saved map
        // readable even if a line still holds, say, 1.2 m².
        entry["area_m2"] = wheels ? 0.0 : item.areaM2;
        itemList.push_back(std::move(entry));
    }
    Json out = Json::object();
    out["items"] = std::move(itemList);
    out["wheels"] = wheels;
    out["stripping"] = stripping;
    out["cnc"] = cnc;
    out["sandblasting"] = sandblasting;
    out["preparation"] = preparation;
    out["primer"] = primer;
    out["topcoat"] = topcoat;
    out["clearcoat"] = clearcoat;
    out["painting_mode"] = json::value(paintingMode);
    out["primer_mode"] = json::value(primerMode);
    out["clearcoat_mode"] = json::value(clearcoatMode);
    out["sandblasting_mode"] = json::value(sandblastingMode);
    out["preparation_mode"] = json::value(preparationMode);
    out["due_days"] = dueDays;
    return out;
}

Json OrderTemplate::toJson() const
{
    Json out = Json::object();
    out["id"] = json::value(id);
    out["name"] = json::value(name);
    out["configuration"] = configurationToJson();
    out["archived"] = archived;
    return out;
}

void OrderTemplate::validate() const
{
    // The lambda lets each rule leave early while one throw below serves them all.
    const bool valid = [this] {
        if (name.trimmed().isEmpty() || name.size() > 120)
            return false;
        if (items.isEmpty() || items.size() > 50)
            return false;
        if (dueDays < 0 || dueDays > 365)
            return false;
        if (!std::all_of(items.begin(), items.end(), isValidItem))
            return false;
        // Without wheels the top coat is compulsory, and stripping and CNC turning are ruled out.
        // A wheel template may combine these three freely.
        if (!wheels && (!topcoat || stripping || cnc))
            return false;
        // Only "item" is valid for both kinds: wheels add "set", other templates add "m2".
        if (!(wheels ? isOneOf(paintingMode, {u"item", u"set"}) : isOneOf(paintingMode, {u"m2", u"item"})))
            return false;
        // The modes are checked even when their service is off, so a template without primer still
        // needs "m2" or "item" here.
        if (!isOneOf(primerMode, {u"m2", u"item"}) || !isOneOf(clearcoatMode, {u"m2", u"item"}))
            return false;
        if (!isOneOf(sandblastingMode, {u"m2", u"hour"}) || !isOneOf(preparationMode, {u"m2", u"hour"}))
            return false;
        if (wheels && std::any_of(items.begin(), items.end(), [](const OrderItem& item) { return item.areaM2 != 0; }))
            return false;
        return true;
    }();
    if (!valid)
        throw FormatError(invalidMessage());
}

} // namespace tinctoria
