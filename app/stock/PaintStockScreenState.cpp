/*
 * Filters, counts and searches the stock list. The screen state holds the raw texts and choices; a
 * `PreparedFilter` parses them once per pass and then tests each paint. With a search query, the
 * overload taking `PaintSearchTexts` reuses lower-cased texts kept between calls, paired with the
 * paints by position.
 */
#include "stock/PaintStockScreenState.h"

#include "base/Validation.h"

#include <QSet>

#include <algorithm>

namespace tinctoria {

// A paint exactly at its minimum is already low: 5 kg with a minimum of 5 counts.
bool isLowStock(const Powder& powder) { return powder.quantityKg <= powder.minimumKg; }

std::optional<double> parseRangeBound(const QString& text) { return parseDecimal(text); }

QString paintSearchText(const Powder& powder)
{
    return (powder.ralColor + QLatin1Char(' ') + powder.name + QLatin1Char(' ') + powder.finish).toLower();
}

const QStringList& PaintSearchTexts::of(const QList<Powder>& powders)
{
    // The kept list shares its data with the caller's until one of them is changed, which detaches
    // it. Sharing therefore proves the texts still fit, without comparing the paints. Holding the
    // copy also keeps the old data alive, so a new list cannot appear at its address.
    if (m_texts.size() != powders.size() || !m_powders.isSharedWith(powders)) {
        m_powders = powders;
        m_texts.clear();
        m_texts.reserve(powders.size());
        for (const Powder& powder : powders)
            m_texts.append(paintSearchText(powder));
    }
    return m_texts;
}

namespace {

// The state with its texts read once, for a pass over every paint.
struct PreparedFilter {
    // The state is held by reference and must outlive the filter. It and `canViewPrices` come
    // first because the initializers below read them, and members are initialized in declaration
    // order.
    const PaintStockScreenState& state;
    bool canViewPrices;
    std::optional<double> quantityFrom = parseRangeBound(state.quantityFrom);
    std::optional<double> quantityTo = parseRangeBound(state.quantityTo);
    // Without the right to see prices the bounds are dropped, so price texts left in the state
    // cannot narrow the list.
    std::optional<double> priceFrom = canViewPrices ? parseRangeBound(state.priceFrom) : std::nullopt;
    std::optional<double> priceTo = canViewPrices ? parseRangeBound(state.priceTo) : std::nullopt;
    QString query = state.searchQuery.trimmed().toLower();

    bool matchesApartFromQuery(const Powder& powder) const
    {
        if (state.categoryFilter && powder.category != *state.categoryFilter)
            return false;
        if (!passesTab(powder))
            return false;
        if (!state.finishFilter.isEmpty() && powder.finish != state.finishFilter)
            return false;
        // The special value is tested first, as it asks for paints without a supplier and is not
        // an id. For a real id, a paint without a supplier differs from it and is left out.
        if (state.supplierFilter == PaintStockScreenState::unassignedSupplier) {
            if (powder.supplierId)
                return false;
        } else if (!state.supplierFilter.isEmpty() && powder.supplierId != state.supplierFilter) {
            return false;
        }
        // Written as "not at least" so that a value which is not a number fails every bound.
        if (quantityFrom && !(powder.quantityKg >= *quantityFrom))
            return false;
        if (quantityTo && !(powder.quantityKg <= *quantityTo))
            return false;
        if (priceFrom && !(powder.unitCost >= *priceFrom))
            return false;
        if (priceTo && !(powder.unitCost <= *priceTo))
            return false;
        return true;
    }

    bool matches(const Powder& powder) const
    {
        return matchesApartFromQuery(powder) && (query.isEmpty() || paintSearchText(powder).contains(query));
    }

    // The same test with the paint's search text made beforehand.
    bool matches(const Powder& powder, const QString& searchText) const
    {
        return matchesApartFromQuery(powder) && (query.isEmpty() || searchText.contains(query));
    }

    // The top-coat tab goes by the primer flag alone, so clear coats that are not primers are in
    // it. An unknown tab value shows nothing.
    bool passesTab(const Powder& powder) const
    {
        if (state.stockTab == PaintStockScreenState::allTab)
            return true;
        if (state.stockTab == PaintStockScreenState::topcoatTab)
            return !powder.isPrimer;
        if (state.stockTab == PaintStockScreenState::primerTab)
            return powder.isPrimer;
        if (state.stockTab == PaintStockScreenState::lowTab)
            return isLowStock(powder);
        return false;
    }
};

} // namespace

bool PaintStockScreenState::matchesFilters(const Powder& powder, bool canViewPrices) const
{
    return PreparedFilter{*this, canViewPrices}.matches(powder);
}

// Goes by the typed text, not by whether it parses as a number. The search query, tab and category
// do not count as filters here, and `clearFilters` leaves those same three alone.
bool PaintStockScreenState::hasActiveFilters(bool canViewPrices) const
{
    if (!finishFilter.isEmpty() || !supplierFilter.isEmpty())
        return true;
    if (!quantityFrom.trimmed().isEmpty() || !quantityTo.trimmed().isEmpty())
        return true;
    return canViewPrices && (!priceFrom.trimmed().isEmpty() || !priceTo.trimmed().isEmpty());
}

void PaintStockScreenState::clearFilters()
{
    finishFilter.clear();
    supplierFilter.clear();
    quantityFrom.clear();
    quantityTo.clear();
    priceFrom.clear();
    priceTo.clear();
}

QList<Powder> PaintStockScreenState::filteredPowders(const QList<Powder>& powders, bool canViewPrices,
                                                     PaintSearchTexts& searchTexts) const
{
    const PreparedFilter filter{*this, canViewPrices};
    // Without a query no search text is needed, so the kept texts are neither built nor refreshed.
    if (filter.query.isEmpty())
        return filteredPowders(powders, canViewPrices);
    const QStringList& texts = searchTexts.of(powders);
    QList<Powder> out;
    out.reserve(powders.size());
    for (qsizetype i = 0; i < powders.size(); ++i) {
        if (filter.matches(powders.at(i), texts.at(i)))
            out.append(powders.at(i));
    }
    return out;
}

QList<Powder> PaintStockScreenState::filteredPowders(const QList<Powder>& powders, bool canViewPrices) const
{
    const PreparedFilter filter{*this, canViewPrices};
    QList<Powder> out;
    out.reserve(powders.size());
    for (const Powder& powder : powders) {
        if (filter.matches(powder))
            out.append(powder);
    }
    return out;
}

// Counts the whole list given, whatever the filters say. Primer and top coat add up to `all`,
// while `low` overlaps both.
PaintStockCounts countPaints(const QList<Powder>& powders)
{
    PaintStockCounts counts;
    for (const Powder& powder : powders) {
        ++counts.all;
        ++(powder.isPrimer ? counts.primer : counts.topcoat);
        if (isLowStock(powder))
            ++counts.low;
        // The enum's value is the index, so `byCategory` needs a slot for each category.
        ++counts.byCategory[std::size_t(powder.category)];
    }
    return counts;
}

// Finishes that differ only in case or blanks stay separate choices, which suits the exact
// comparison with `finishFilter`. The set only spots repeats; the list is what gets sorted.
QStringList paintFinishChoices(const QList<Powder>& powders)
{
    QSet<QString> seen;
    QStringList finishes;
    for (const Powder& powder : powders) {
        if (!powder.finish.isEmpty() && !seen.contains(powder.finish)) {
            seen.insert(powder.finish);
            finishes.append(powder.finish);
        }
    }
    // QString's operator< compares UTF-16 code units, the plain character-code order.
    std::sort(finishes.begin(), finishes.end());
    return finishes;
}

} // namespace tinctoria
