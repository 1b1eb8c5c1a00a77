/*
 * Converts a paint stock card to and from the backend row and the local map, and builds the text
 * key by which a catalogue import recognises a card. The readers share readPowder, with a flag for
 * the key style, while the writers list their keys separately. The key takes the descriptive
 * texts, passes them through normalizeImportText so that spelling differences vanish, and joins
 * them as quoted JSON strings.
 */
#include "records/Powder.h"

#include "base/PolishLetters.h"

namespace tinctoria {

namespace {

// The backend row and the local map hold the same fields under different key styles; a row may lack the finish.
Powder readPowder(const Json& map, bool row)
{
    const auto key = [row](std::string_view rowKey, std::string_view jsonKey) { return row ? rowKey : jsonKey; };
    json::requireMap(map, "powders");
    Powder p;
    p.id = json::requireString(map, "id");
    p.name = json::requireString(map, key("product_name", "name"));
    p.ralColor = json::requireString(map, key("ral_color", "ralColor"));
    p.finish = row ? json::optString(map, "finish") : json::requireString(map, "finish");
    p.quantityKg = json::requireNumber(map, key("quantity_kg", "quantityKg"));
    p.minimumKg = json::requireNumber(map, key("minimum_kg", "minimumKg"));
    p.unitCost = json::optNumber(map, key("unit_cost", "unitCost"));
    p.isPrimer = json::optBool(map, key("is_primer", "isPrimer"));
    // Without this entry the card keeps the struct's default category, powder. An entry that is
    // present, even a null one, goes to paintCategoryFromName.
    if (const auto category = map.find("category"); category != map.end())
        p.category = paintCategoryFromName(*category);
    p.supplierId = json::optNullableString(map, key("supplier_id", "supplierId"));
    p.sampleImageBase64 = json::optString(map, key("sample_image_base64", "sampleImageBase64"));
    return p;
}

} // namespace

Powder Powder::fromRow(const Json& row) { return readPowder(row, true); }

Powder Powder::fromJson(const Json& map) { return readPowder(map, false); }

Json Powder::toJson() const
{
    json::MapBuilder out(11);
    out.add("id", json::value(id));
    out.add("name", json::value(name));
    out.add("ralColor", json::value(ralColor));
    out.add("finish", json::value(finish));
    out.add("quantityKg", quantityKg);
    out.add("minimumKg", minimumKg);
    out.add("unitCost", unitCost);
    out.add("isPrimer", isPrimer);
    // The qualified call is needed because the member called name hides the free function inside
    // this struct.
    out.add("category", json::value(tinctoria::name(category)));
    out.add("supplierId", json::value(supplierId));
    out.add("sampleImageBase64", json::value(sampleImageBase64));
    return out.take();
}

Json Powder::toRow(const QString& companyId) const
{
    json::MapBuilder out(12);
    out.add("id", json::value(id));
    out.add("company_id", json::value(companyId));
    out.add("product_name", json::value(name));
    out.add("ral_color", json::value(ralColor));
    out.add("finish", json::value(finish));
    out.add("quantity_kg", quantityKg);
    out.add("minimum_kg", minimumKg);
    out.add("unit_cost", unitCost);
    out.add("is_primer", isPrimer);
    out.add("category", json::value(tinctoria::name(category)));
    out.add("supplier_id", json::value(supplierId));
    out.add("sample_image_base64", json::value(sampleImageBase64));
    return out.take();
}

bool isImportSpace(QChar c)
{
    const char16_t u = c.unicode();
    // U+0085 is left out although QChar::isSpace accepts it, so the two tests are not
    // interchangeable.
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A)
           || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000 || u == 0xFEFF;
}

QString normalizeImportText(const QString& text)
{
    // Lower-casing comes first because it can change the length of a text; all positions below
    // refer to the lowered copy.
    const QString lower = text.toLower();
    qsizetype begin = 0;
    qsizetype end = lower.size();
    while (begin < end && isImportSpace(lower.at(begin)))
        ++begin;
    while (end > begin && isImportSpace(lower.at(end - 1)))
        --end;
    // Written in place: the import compares thousands of these keys on every redraw of its rows.
    QString result(end - begin, Qt::Uninitialized);
    // Each character read writes at most one, so the trimmed length is enough room. "  Biały \t
    // Mat " has 11 characters after trimming and ends as the 9 of "bialy mat".
    QChar* out = result.data();
    qsizetype written = 0;
    bool inSpace = false;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = lower.at(i);
        if (isImportSpace(c)) {
            // Only the first character of a run writes a space; the flag is cleared by the next
            // other character.
            if (!inSpace)
                out[written++] = QLatin1Char(' ');
            inSpace = true;
            continue;
        }
        inSpace = false;
        // ASCII letters have no diacritic to remove, so they skip the lookup.
        out[written++] = c.unicode() < 0x80 ? c : withoutPolishDiacritic(c);
    }
    // Cuts off the tail that collapsed runs left unwritten, which would otherwise hold
    // uninitialised characters.
    result.truncate(written);
    return result;
}

namespace {

// A JSON string as a compact serializer writes it: only what JSON requires is escaped.
void appendJsonString(QString& out, const QString& text)
{
    out.append(QLatin1Char('"'));
    // Runs of plain characters go in at once; only quotes, backslashes and control characters are written apart.
    qsizetype plainFrom = 0;
    // plainFrom marks the first character not yet copied. For a"b the quote at 1 flushes a, writes
    // the escaped quote and moves plainFrom to 2; the append after the loop then adds b.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u != '"' && u != '\\' && u >= 0x20)
            continue;
        out.append(QStringView(text).mid(plainFrom, i - plainFrom));
        if (u < 0x20)
            out.append(QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0')));
        else
            out.append(QLatin1Char('\\')).append(text.at(i));
        plainFrom = i + 1;
    }
    out.append(QStringView(text).mid(plainFrom));
    out.append(QLatin1Char('"'));
}

} // namespace

// The card stores a supplier id, not a name, so the caller has to look the name up. The order of
// the parts is part of the key: changing it, or the normalising, makes new keys differ from ones
// built before.
QString Powder::importKey(const QString& supplierName) const
{
    const QString parts[] = {name, ralColor, finish,
                             isPrimer ? QStringLiteral("podklad") : QStringLiteral("nawierzchniowa"), supplierName};
    QString key = QStringLiteral("[");
    // Two brackets, four commas, ten quotes and the longer kind word of 14 letters take 30
    // characters, so 32 extra covers a key without escapes.
    key.reserve(name.size() + ralColor.size() + finish.size() + supplierName.size() + 32);
    for (const QString& part : parts) {
        // A size of 1 means that just the bracket is there. An empty part still adds its two
        // quotes, so the commas stay right and the parts keep their positions.
        if (key.size() > 1)
            key.append(QLatin1Char(','));
        appendJsonString(key, normalizeImportText(part));
    }
    key.append(QLatin1Char(']'));
    return key;
}

} // namespace tinctoria
