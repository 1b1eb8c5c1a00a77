#pragma once
// The suppliers directory ("Dostawcy") without widgets: its categories and which firms the page lists for a
// category and a search text.

#include "records/WorkshopSupplier.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tinctoria {

// The filter that lists every category; offered only as a filter, never as a firm's category.
inline const QString allSupplierCategories = QStringLiteral("Wszystkie");
// The category a new firm starts with.
inline const QString defaultSupplierCategory = QStringLiteral("Zawieszki lakiernicze");
// The category of a firm stored without one.
inline const QString otherSupplierCategory = QStringLiteral("Inne");

// "Wszystkie" and the seven categories, in the order of the filter chips.
const QStringList& supplierCategories();
// The seven categories a firm may have, in the editor's order.
QStringList supplierEditorCategories();

// The category the page shows and filters by: the stored one, or "Inne" when none is stored.
QString supplierCategoryOf(const WorkshopSupplier& supplier);

// The lower-cased search text of a firm: name, category, contact person, phone, e-mail and notes. The web site,
// NIP and address are not searched.
QString supplierHaystack(const WorkshopSupplier& supplier);

// The haystacks of the firms, in list order: made once for a list that many searches filter.
QStringList supplierHaystacks(const QList<WorkshopSupplier>& suppliers);

// The firms of `suppliers` (in their order) of the category (every one for "Wszystkie") whose haystack holds the
// trimmed, lower-cased search text (every one for an empty text).
QList<WorkshopSupplier> filterWorkshopSuppliers(const QList<WorkshopSupplier>& suppliers, const QString& category,
                                                const QString& searchText);
// The same with the haystacks made beforehand by supplierHaystacks for this very list.
QList<WorkshopSupplier> filterWorkshopSuppliers(const QList<WorkshopSupplier>& suppliers, const QStringList& haystacks,
                                                const QString& category, const QString& searchText);

} // namespace tinctoria
