#pragma once

#include "register/DateRange.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

// What the owner chose to see in the register: workspace, list currency, filters, search, period, sort and the
// selected document. Kept between visits in the register's view file.
struct RegisterView {
    // The sort columns run from "Numer / rodzaj" (0) to "KSeF" (8); the default is "Termin", latest first.
    static constexpr int lastSortColumn = 8;
    static constexpr int defaultSortColumn = 3;

    int sortColumn = defaultSortColumn;
    bool ascending = false;
    QString currency = QStringLiteral("PLN");
    QString workspace = QStringLiteral("Sprzedaż");
    QString search;
    std::optional<QString> selectedId;
    QString filter = QStringLiteral("Wszystkie");
    QString ksefFilter = QStringLiteral("all");
    QString methodFilter = QStringLiteral("all");
    std::optional<DateRange> period;

    bool operator==(const RegisterView&) const = default;
};

namespace registerViewValues {

// The five workspace tabs, in the order they are shown.
const QStringList& workspaces();
// The list currencies a view file may restore.
const QStringList& storedCurrencies();
// The payment and document filters of the "Płatność / dokument" dropdown.
const QStringList& paymentFilters();
// The e-invoicing filters, as stored.
const QStringList& ksefFilters();
// The payment methods a view file may restore, after "all".
const QStringList& storedMethods();

inline QString allFilter() { return QStringLiteral("Wszystkie"); }
inline QString allKsef() { return QStringLiteral("all"); }
inline QString allMethods() { return QStringLiteral("all"); }
inline QString purchasesWorkspace() { return QStringLiteral("Zakupy"); }

} // namespace registerViewValues

// Empties the search, removes the period and sets every filter to all; workspace, currency, sort and selection
// stay.
void clearFilterFields(RegisterView& view);

} // namespace tinctoria
