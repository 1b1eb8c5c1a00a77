/*
 * Holds one stocktake position as a JSON map and works out its value, its difference from the
 * books and what blocks its approval. A line starts from a stock powder, from a typed name or from
 * a file, and copyWith() gives a changed copy that passes through fromJson() and its type checks.
 * Amounts are whole grams and cents per kilogram. The count stays empty until someone enters it,
 * and the document's totals and issues build on the results here.
 */
#include "stock/StocktakeLine.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "records/PaintSupplier.h"
#include "records/Powder.h"

#include <cmath>

namespace tinctoria {

namespace {

// Kilograms or złoty per kilogram in thousandths or hundredths, halves away from zero.
qint64 scaled(double value, double factor) { return qint64(std::llround(value * factor)); }

bool isBlankLineText(const QString& text) { return text.trimmed().isEmpty(); }

} // namespace

StocktakeLine::StocktakeLine(Json map)
    : m_map(std::move(map))
{
}

StocktakeLine StocktakeLine::fromPowder(const Powder& powder, const QList<PaintSupplier>& suppliers)
{
    // Stays empty when the powder has no supplier or its id isn't in the list. The name is copied,
    // so the line doesn't follow later changes to the supplier.
    QString supplier;
    if (powder.supplierId) {
        for (const PaintSupplier& candidate : suppliers) {
            if (candidate.id == *powder.supplierId) {
                supplier = candidate.name;
                break;
            }
        }
    }
    // Converted once and used for both price fields, so they start out equal: 45.90 zł per kg
    // gives 4590 in each.
    const qint64 price = scaled(powder.unitCost, 100.0);
    json::MapBuilder map(14);
    map.add("id", json::value(powder.id));
    map.add("name", json::value(powder.name));
    map.add("ral", json::value(powder.ralColor));
    map.add("finish", json::value(powder.finish));
    map.add("category", json::value(powder.isPrimer ? stocktakecategory::primer : stocktakecategory::topcoat));
    map.add("supplier", json::value(supplier));
    map.add("bookGrams", scaled(powder.quantityKg, 1000.0));
    // Null means not counted yet, unlike 0, which says that none was found. issues() reports the
    // line until a number is entered.
    map.add("countedGrams", nullptr);
    // Kept beside priceCents as the price from stock, so issues() can tell whether the price was
    // changed.
    map.add("sourcePriceCents", price);
    map.add("priceCents", price);
    map.add("priceConfirmed", false);
    map.add("foreign", false);
    map.add("owner", "");
    map.add("notes", "");
    return StocktakeLine(map.take());
}

// Sets no count and no price of its own; StocktakeLineForm::toLine() adds them through copyWith().
StocktakeLine StocktakeLine::added(const QString& name)
{
    json::MapBuilder map(7);
    // The clock in microseconds gives the number, and the prefix marks a line added by hand.
    map.add("id",
            json::value(QString(QStringLiteral("manual-") + QString::number(Clock::nowUtc().microsSinceEpoch()))));
    map.add("name", json::value(name.trimmed()));
    map.add("ral", "");
    map.add("finish", "");
    map.add("category", json::value(stocktakecategory::added));
    map.add("supplier", "");
    // With nothing on the books the whole count shows up as the difference, and with a source
    // price of 0 any other price calls for a note.
    map.add("bookGrams", 0);
    map.add("sourcePriceCents", 0);
    return StocktakeLine(map.take());
}

StocktakeLine StocktakeLine::fromJson(const Json& map)
{
    StocktakeLine line(json::requireMap(map, "line"));
    // Every typed reading once, so a mistyped value fails here and not later on a screen.
    (void)line.id();
    (void)line.name();
    (void)line.ral();
    (void)line.finish();
    (void)line.category();
    (void)line.supplier();
    (void)line.bookGrams();
    (void)line.countedGrams();
    (void)line.sourcePriceCents();
    (void)line.priceCents();
    (void)line.priceConfirmed();
    (void)line.isForeign();
    (void)line.owner();
    (void)line.notes();
    return line;
}

// Keys not named in the changes keep their values, and this line itself is left as it was.
StocktakeLine StocktakeLine::copyWith(const Json& changes) const
{
    Json map = m_map;
    for (auto it = changes.begin(); it != changes.end(); ++it)
        map[it.key()] = it.value();
    return fromJson(map);
}

QString StocktakeLine::id() const { return json::optString(m_map, "id"); }
QString StocktakeLine::name() const { return json::optString(m_map, "name"); }
QString StocktakeLine::ral() const { return json::optString(m_map, "ral"); }
QString StocktakeLine::finish() const { return json::optString(m_map, "finish"); }
QString StocktakeLine::category() const { return json::optString(m_map, "category"); }
QString StocktakeLine::supplier() const { return json::optString(m_map, "supplier"); }
qint64 StocktakeLine::bookGrams() const { return json::optInt(m_map, "bookGrams"); }
std::optional<qint64> StocktakeLine::countedGrams() const { return json::optNullableInt(m_map, "countedGrams"); }
qint64 StocktakeLine::sourcePriceCents() const { return json::optInt(m_map, "sourcePriceCents"); }
qint64 StocktakeLine::priceCents() const { return json::optInt(m_map, "priceCents"); }
bool StocktakeLine::priceConfirmed() const { return json::optBool(m_map, "priceConfirmed"); }
bool StocktakeLine::isForeign() const { return json::optBool(m_map, "foreign"); }
QString StocktakeLine::owner() const { return json::optString(m_map, "owner"); }
QString StocktakeLine::notes() const { return json::optString(m_map, "notes"); }

// Grams times cents per kilogram, divided by 1000, with 500 added first to round half a cent up.
// For 1250 g at 4590 the product is 5737500, which gives 5738 cents and not 5737.
qint64 StocktakeLine::valueCents() const
{
    const std::optional<qint64> counted = countedGrams();
    if (isForeign() || !counted)
        return 0;
    // Taken in 128 bits: a damaged file's huge numbers must not overflow the product.
    return qint64((__int128(*counted) * priceCents() + 500) / 1000);
}

// Counted minus booked, so a shortage is negative: 900 g found against 1000 g booked gives -100.
// Without a count there is no difference, rather than one of 0.
std::optional<qint64> StocktakeLine::differenceGrams() const
{
    const std::optional<qint64> counted = countedGrams();
    if (!counted)
        return std::nullopt;
    return *counted - bookGrams();
}

// An empty list means that the line doesn't block approval. A foreign paint still needs a name, a
// count and an owner, but skips the price confirmation and the notes, as its value is 0.
QStringList StocktakeLine::issues() const
{
    QStringList found;
    const std::optional<qint64> counted = countedGrams();
    const bool foreign = isForeign();
    if (isBlankLineText(name()))
        found << QStringLiteral("Brak nazwy materiału.");
    // A missing count and a negative one get the same message; 0 is accepted.
    if (!counted || *counted < 0)
        found << QStringLiteral("Wpisz ilość ze spisu.");
    if (priceCents() < 0)
        found << QStringLiteral("Cena nie może być ujemna.");
    if (foreign && isBlankLineText(owner()))
        found << QStringLiteral("Podaj właściciela farby obcej.");
    // A paint counted at zero needs neither a price check nor a reason.
    if (!foreign && counted && *counted > 0) {
        if (!priceConfirmed())
            found << QStringLiteral("Sprawdź i potwierdź cenę.");
        // Any departure from the stock price needs a note, whether up or down.
        if (priceCents() != sourcePriceCents() && isBlankLineText(notes()))
            found << QStringLiteral("Opisz podstawę zmiany ceny.");
        // Tested separately from the change above, so a price that was already 0 in stock needs a
        // note as well. Lowering 4590 to 0 without one reports both issues, and a single note
        // settles both.
        if (priceCents() == 0 && isBlankLineText(notes()))
            found << QStringLiteral("Uzasadnij zerową wycenę.");
    }
    return found;
}

} // namespace tinctoria
