/*
 * Supplies the category lists of the suppliers directory and filters firms by category and search
 * text. Both public filters run the same template and differ in where a firm's search text comes
 * from: built on demand, or taken from a list prepared by supplierHaystacks. An empty stored
 * category is resolved by supplierCategoryOf for filtering and searching alike.
 */
#include "stock/WorkshopSupplierDirectory.h"

namespace tinctoria {

const QStringList& supplierCategories()
{
    // Built once and returned by reference. The entry for all categories must stay first, because
    // supplierEditorCategories drops it by position.
    static const QStringList categories{allSupplierCategories,
                                        defaultSupplierCategory,
                                        QStringLiteral("Taśmy i maskowanie"),
                                        QStringLiteral("Ścierniwo i przygotowanie"),
                                        QStringLiteral("Części i serwis"),
                                        QStringLiteral("Opakowania"),
                                        QStringLiteral("BHP"),
                                        otherSupplierCategory};
    return categories;
}

QStringList supplierEditorCategories() { return supplierCategories().mid(1); }

QString supplierCategoryOf(const WorkshopSupplier& supplier)
{
    // A row written by hand or by an older program may hold an empty category; it is filed like a missing one.
    return supplier.category.trimmed().isEmpty() ? otherSupplierCategory : supplier.category;
}

QString supplierHaystack(const WorkshopSupplier& supplier)
{
    // The resolved category is used, so a firm stored without one is found by "inne". Joining with
    // spaces lets a search run across neighbouring fields, such as the end of the name and the
    // start of the category.
    const QStringList parts{supplier.name,          supplierCategoryOf(supplier),
                            supplier.contactPerson, supplier.phone,
                            supplier.email,         supplier.notes};
    return parts.join(QLatin1Char(' ')).toLower();
}

QStringList supplierHaystacks(const QList<WorkshopSupplier>& suppliers)
{
    QStringList haystacks;
    haystacks.reserve(suppliers.size());
    for (const WorkshopSupplier& supplier : suppliers)
        haystacks.append(supplierHaystack(supplier));
    return haystacks;
}

namespace {

// haystackOf is called with a position in suppliers and may return a string or a reference to one.
template<typename Haystack>
QList<WorkshopSupplier> filterSuppliers(const QList<WorkshopSupplier>& suppliers, const Haystack& haystackOf,
                                        const QString& category, const QString& searchText)
{
    const bool everyCategory = category == allSupplierCategories;
    const QString needle = searchText.trimmed().toLower();
    QList<WorkshopSupplier> listed;
    for (qsizetype i = 0; i < suppliers.size(); ++i) {
        const WorkshopSupplier& supplier = suppliers.at(i);
        if (!everyCategory && supplierCategoryOf(supplier) != category)
            continue;
        // Tested after the category, so a search text is built only for firms still in question,
        // and not at all when the needle is empty.
        if (!needle.isEmpty() && !haystackOf(i).contains(needle))
            continue;
        listed.append(supplier);
    }
    return listed;
}

} // namespace

QList<WorkshopSupplier> filterWorkshopSuppliers(const QList<WorkshopSupplier>& suppliers, const QString& category,
                                                const QString& searchText)
{
    return filterSuppliers(
        suppliers, [&suppliers](qsizetype i) { return supplierHaystack(suppliers.at(i)); }, category, searchText);
}

// The haystacks are read by position, so they need one entry for each firm in the same order.
// After the list is changed or sorted they must be made again.
QList<WorkshopSupplier> filterWorkshopSuppliers(const QList<WorkshopSupplier>& suppliers, const QStringList& haystacks,
                                                const QString& category, const QString& searchText)
{
    return filterSuppliers(
        suppliers, [&haystacks](qsizetype i) -> const QString& { return haystacks.at(i); }, category, searchText);
}

} // namespace tinctoria
