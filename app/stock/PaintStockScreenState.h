#pragma once
// The view state of the paint stock page ("Farby"): search, tab, category chip and the filter panel, with the rules
// that decide which paint cards the page lists. Nothing here is saved; the page starts from these values each time.

#include "records/NamedEnums.h"
#include "records/Powder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tinctoria {

// A paint at or below its minimum is low, also 0 kg with a minimum of 0.
bool isLowStock(const Powder& powder);

// A range field's bound: the trimmed text with "," read as ".", none when it is empty or not a number.
std::optional<double> parseRangeBound(const QString& text);

// What the page's search looks in: "<RAL> <name> <finish>" in lower case.
QString paintSearchText(const Powder& powder);

// The search texts of a paint list, kept while the list is the same, so that a keystroke does not lower-case every
// paint again. It holds a shallow copy of the list: whoever changes the list then changes a copy of its own.
class PaintSearchTexts {
public:
    const QStringList& of(const QList<Powder>& powders);

private:
    QList<Powder> m_powders;
    QStringList m_texts;
};

struct PaintStockScreenState {
    // "all", "topcoat", "primer" or "low".
    static inline const QString allTab = QStringLiteral("all");
    static inline const QString topcoatTab = QStringLiteral("topcoat");
    static inline const QString primerTab = QStringLiteral("primer");
    static inline const QString lowTab = QStringLiteral("low");
    // The supplier filter's value for paints without a supplier.
    static inline const QString unassignedSupplier = QStringLiteral("unassigned");

    QString searchQuery;
    QString stockTab = allTab;
    std::optional<PaintCategory> categoryFilter;
    QString finishFilter;
    QString supplierFilter;
    bool filtersExpanded = false;
    QString quantityFrom;
    QString quantityTo;
    QString priceFrom;
    QString priceTo;

    // Category, tab, finish, supplier, quantity range, price range (only with the prices right) and the search over
    // "<RAL> <name> <finish>" in lower case, all of which must hold.
    bool matchesFilters(const Powder& powder, bool canViewPrices) const;
    // A filter of the panel is set: finish, supplier or any non-blank range text (the price fields only with the
    // prices right). Search, tab and category do not count.
    bool hasActiveFilters(bool canViewPrices) const;
    // Empties the panel's filters; search, tab and category stay.
    void clearFilters();
    // The matching paints in the store's order.
    QList<Powder> filteredPowders(const QList<Powder>& powders, bool canViewPrices) const;
    // The same with the search texts kept between calls.
    QList<Powder> filteredPowders(const QList<Powder>& powders, bool canViewPrices,
                                  PaintSearchTexts& searchTexts) const;
};

// The counts the chips and tabs show, over all paints whatever the filters.
struct PaintStockCounts {
    int all = 0;
    int topcoat = 0;
    int primer = 0;
    int low = 0;
    // By PaintCategory, in its order.
    std::array<int, 4> byCategory{};

    int category(PaintCategory value) const { return byCategory[std::size_t(value)]; }
};
PaintStockCounts countPaints(const QList<Powder>& powders);

// Every distinct non-empty finish of the paints, in plain character-code order.
QStringList paintFinishChoices(const QList<Powder>& powders);

} // namespace tinctoria
