#pragma once
// What the page "Brakujące farby" shows of a paint demand: the lines left by the switch and the search, the CSV of
// them, and the moment the store's data changed enough to fetch the report again.

#include "base/Instant.h"
#include "records/CoatingRecord.h"
#include "records/Order.h"
#include "records/PaintSupplier.h"
#include "records/Powder.h"
#include "stock/PaintDemandSummary.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

class AppStore;

// The summary's lines with their search texts made once, so each keystroke only compares texts.
class PaintDemandLineIndex {
public:
    PaintDemandLineIndex() = default;
    explicit PaintDemandLineIndex(const PaintDemandSummary& summary);

    // Line positions in summary order: lines that need attention (all with `showSufficient`) whose search text
    // contains the trimmed, lower-cased query.
    QList<int> visible(bool showSufficient, const QString& query) const;

private:
    QList<QString> m_searchTexts;
    QList<bool> m_needsAttention;
};

// The title, layers, supplier and each entry's order number and item, lower-cased and joined by blanks.
QString paintDemandSearchText(const PaintDemandLine& line);

// UTF-8 byte-order mark, ";" between quoted cells, CR LF after every row; texts starting with "=", "+", "-" or "@"
// get an apostrophe in front.
QString buildPaintDemandCsv(const QList<PaintDemandLine>& lines);
// "Brakujace-farby-<yyyy-MM-dd>.csv"
QString paintDemandCsvFileName(const QDate& today);

// The store data the demand depends on; a different value means the report shown may be out of date. Lists
// compare cheaply while the store keeps them unchanged.
struct PaintDemandStoreState {
    std::optional<QString> companyId;
    QString userId;
    bool canManageInventory = false;
    bool canAccessInternalProduction = false;
    qsizetype pendingOperations = 0;
    double kgPerM2 = 0;
    double kgPerWheel = 0;
    std::optional<Instant> lastSync;
    QList<Order> orders;
    QList<Powder> powders;
    QList<CoatingRecord> coatingRecords;
    QList<PaintSupplier> paintSuppliers;
    bool operator==(const PaintDemandStoreState&) const = default;
};
PaintDemandStoreState paintDemandStoreState(const AppStore& store);

} // namespace tinctoria
