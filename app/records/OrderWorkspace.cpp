/*
 * Reads, edits and writes the shop-floor state of an order. An edit is a small JSON map:
 * applyChanges checks its keys and types, lays it over the full map of the current state, checks
 * the merged result and reads that back through fromRow. The given workspace stays untouched, so
 * after a throw the caller still holds the old state. fromRow is lenient where applyChanges is
 * strict, which is why the strict checks must run before it.
 */
#include "records/OrderWorkspace.h"

#include <QStringView>

#include <algorithm>
#include <iterator>

namespace tinctoria {

namespace {

// These two lists decide which keys an edit may carry and whether each takes a boolean or a text.
// Together they name the seven keys written by addChanges, so a new editable field has to be added
// to both places.
const char* const checkKeys[] = {"color_ok", "quantity_ok", "packing_ok"};
const char* const textKeys[] = {"work_status", "hold_reason", "location", "quality_note"};

bool isOneOf(const std::string& key, const auto& keys)
{
    return std::any_of(std::begin(keys), std::end(keys), [&key](const char* known) { return key == known; });
}

// The key must be present and hold a text. In applyChanges this holds because the merged map
// starts from toJson() and the changes have passed the type checks.
QString textOf(const Json& map, const char* key) { return json::qstr(map.at(key).get<std::string>()); }

// Counted as the database counts them, so a text the device accepts is never refused there for its length: in
// characters, after removing only the spaces at either end (a tab or a line break there still counts on the server).
qsizetype serverLength(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    // UTF-32 gives one element per code point, so an emoji counts once although it takes two units
    // in a QString.
    return QStringView(text).sliced(from, to - from).toUcs4().size();
}

void addChanges(json::MapBuilder& out, const OrderWorkspace& w)
{
    out.add("work_status", json::value(name(w.workStatus)));
    out.add("hold_reason", json::value(w.holdReason));
    out.add("location", json::value(w.location));
    out.add("color_ok", w.colorOk);
    out.add("quantity_ok", w.quantityOk);
    out.add("packing_ok", w.packingOk);
    out.add("quality_note", json::value(w.qualityNote));
}

} // namespace

OrderWorkspace OrderWorkspace::applyChanges(const OrderWorkspace& workspace, const Json& changes)
{
    if (!changes.is_object())
        throw StateError(QStringLiteral("Nieprawidłowa zmiana organizacji pracy."));
    // Three separate passes fix which error is shown, whatever the order of the keys: an unknown
    // key first, then a check that is not a boolean, then a field that is not a text.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (!isOneOf(it.key(), checkKeys) && !isOneOf(it.key(), textKeys))
            throw StateError(QStringLiteral("Nieprawidłowa zmiana organizacji pracy."));
    }
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (isOneOf(it.key(), checkKeys) && !it.value().is_boolean())
            throw StateError(QStringLiteral("Nieprawidłowy wynik kontroli."));
    }
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (isOneOf(it.key(), textKeys) && !it.value().is_string())
            throw StateError(QStringLiteral("Nieprawidłowy tekst."));
    }

    // Starting from the whole state lets the later rules see untouched fields too, so changing
    // only the location of held work still finds its saved hold reason.
    Json merged = workspace.toJson();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        merged[it.key()] = it.value();
    // A change cannot carry its own revision, because that key is refused above; revision 4 always
    // becomes 5.
    merged["revision"] = workspace.revision + 1;

    const QString status = json::qstr(merged.at("work_status").get<std::string>());
    const std::optional<WorkProgress> progress = fromName<WorkProgress>(status);
    // Must be caught here, since fromRow would quietly turn an unknown status into pending.
    if (!progress)
        throw StateError(QStringLiteral("Nieprawidłowy stan pracy."));

    const QString holdReason = textOf(merged, "hold_reason").trimmed();
    const QString location = textOf(merged, "location").trimmed();
    const QString qualityNote = textOf(merged, "quality_note").trimmed();
    // Measured before trimming, because trimmed() also removes tabs and line breaks. A location of
    // 120 letters and a final tab counts as 121 and is refused, though its trimmed form would fit.
    if (serverLength(textOf(merged, "location")) > maxLocationLength
        || serverLength(textOf(merged, "hold_reason")) > maxHoldReasonLength
        || serverLength(textOf(merged, "quality_note")) > maxQualityNoteLength)
        throw StateError(QStringLiteral("Skróć opis miejsca, przyczyny lub kontroli."));
    if (*progress == WorkProgress::hold && holdReason.isEmpty())
        throw StateError(QStringLiteral("Podaj przyczynę wstrzymania."));
    // Leaving the hold state clears the reason, so the next hold needs a new one. The length check
    // above still applies to a reason about to be dropped.
    merged["hold_reason"] = json::value(*progress == WorkProgress::hold ? holdReason : QString());
    merged["location"] = json::value(location);
    merged["quality_note"] = json::value(qualityNote);
    return fromRow(merged);
}

OrderWorkspace OrderWorkspace::fromRow(const Json& row)
{
    json::requireMap(row, "order_workspace");
    OrderWorkspace w;
    w.orderId = json::requireString(row, "order_id");
    const auto status = row.find("work_status");
    // A missing key gives pending directly; a present value goes through the lenient conversion.
    w.workStatus = status == row.end() ? WorkProgress::pending : workProgressFromText(*status);
    w.holdReason = json::optString(row, "hold_reason");
    w.location = json::optString(row, "location");
    w.qualityNote = json::optString(row, "quality_note");
    w.updatedName = json::optString(row, "updated_name");
    w.colorOk = json::isTrue(row, "color_ok");
    w.quantityOk = json::isTrue(row, "quantity_ok");
    w.packingOk = json::isTrue(row, "packing_ok");
    w.revision = json::optInt(row, "revision");
    // Kept as parsed: a text with a zone mark stays a UTC value.
    if (const auto updated = row.find("updated_at"); updated != row.end())
        w.updatedAt = Instant::parseIso(json::textForm(*updated));
    return w;
}

Json OrderWorkspace::changesToJson() const
{
    json::MapBuilder out(7);
    addChanges(out, *this);
    return out.take();
}

Json OrderWorkspace::toJson() const
{
    // Room for the seven shared keys and the four added below.
    json::MapBuilder out(11);
    addChanges(out, *this);
    out.add("order_id", json::value(orderId));
    out.add("revision", revision);
    out.add("updated_name", json::value(updatedName));
    out.add("updated_at", updatedAt ? json::value(updatedAt->toUtc().toIso()) : Json(nullptr));
    return out.take();
}

} // namespace tinctoria
