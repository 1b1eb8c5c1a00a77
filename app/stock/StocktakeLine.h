#pragma once

#include "base/Json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

struct PaintSupplier;
struct Powder;

// One counted paint of a stocktake: masses in grams, prices in grosze per kilogram, values in grosze. The line is its
// JSON map: keys it was read with and does not know are kept and written back in their places.
class StocktakeLine {
public:
    // A line of the paint on record, its quantity and price copied in, nothing counted yet.
    static StocktakeLine fromPowder(const Powder& powder, const QList<PaintSupplier>& suppliers);
    // A paint found during the count that the stock does not list.
    static StocktakeLine added(const QString& name);
    // Throws FormatError for anything but a map, or a known key of the wrong type.
    static StocktakeLine fromJson(const Json& map);

    // The keys set to the given values: existing keys keep their position, new ones go last.
    StocktakeLine copyWith(const Json& changes) const;

    const Json& toJson() const noexcept { return m_map; }

    QString id() const;
    QString name() const;
    QString ral() const;
    QString finish() const;
    QString category() const;
    QString supplier() const;
    qint64 bookGrams() const;
    std::optional<qint64> countedGrams() const;
    qint64 sourcePriceCents() const;
    qint64 priceCents() const;
    bool priceConfirmed() const;
    bool isForeign() const;
    QString owner() const;
    QString notes() const;

    // Grosze; foreign and uncounted lines are worth nothing. A half grosz goes up.
    qint64 valueCents() const;
    // Counted less recorded grams; none until counted.
    std::optional<qint64> differenceGrams() const;
    // What must be filled in or explained before approval, in the order the user should see it.
    QStringList issues() const;

    bool operator==(const StocktakeLine&) const = default;

private:
    explicit StocktakeLine(Json map);

    Json m_map;
};

namespace stocktakecategory {
inline const QString primer = QStringLiteral("Podkład");
inline const QString topcoat = QStringLiteral("Nawierzchniowa");
inline const QString added = QStringLiteral("Dodana podczas spisu");
} // namespace stocktakecategory

} // namespace tinctoria
