#pragma once
// The batches of "Partie i QR": the order number each belongs to, the search over them, what a tile says, and what
// a scanned label leads to.

#include "production/centre/CentreCardText.h"
#include "records/Order.h"
#include "records/ProductionRecord.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

class ProductionStore;

// The number of the order a batch belongs to, from the store's orders; "Zlecenie" for an order no longer held.
class BatchOrderNumbers {
public:
    explicit BatchOrderNumbers(const QList<Order>& orders);
    QString of(const ProductionRecord& batch) const;

private:
    QHash<QString, QString> m_numbers;
};

// Whether a batch passes the search (held in lower case): a "kb1:" query is read as a label of this company and
// names one batch; any other query is looked for in the batch's id, code and order number; empty passes all.
bool batchMatchesSearch(const ProductionRecord& batch, const QString& query, const QString& companyId,
                        const QString& orderNumber);

// The batches with their search texts made once, so every keystroke of the search only compares.
class BatchSearchIndex {
public:
    BatchSearchIndex(const QList<ProductionRecord>& batches, const BatchOrderNumbers& numbers);
    // Positions in the list given, in its order.
    QList<int> matching(const QString& query, const QString& companyId) const;
    int size() const noexcept { return int(m_ids.size()); }

private:
    QStringList m_ids;
    QStringList m_haystacks;
};

// Pieces are counted whole: 12.0 reads 12.
QString wholePieces(double count);

// "<code> • <order number>" over "<stage> • <quantity> szt. • <planned start>", the counts and the notes.
CentreCardText batchTileText(const ProductionRecord& batch, const QString& orderNumber);

// What a scanned or typed label text does to the list: a search, or the refusal to show.
struct BatchScanOutcome {
    std::optional<QString> search;
    std::optional<QString> refusal;
    bool operator==(const BatchScanOutcome&) const = default;
};
inline const QString batchScanRefusal = QStringLiteral("Kod nie wskazuje dostępnej partii tej lakierni.");
// A text starting with "KB1:" must name a batch this member may see (the list then shows exactly it); any other
// text becomes the search in lower case.
BatchScanOutcome resolveScannedBatch(const QString& text, const QString& companyId, const ProductionStore& store);

// "<name> • wersja <version>\nZatwierdził: <approvedBy>\n<instructions>" of a batch's recipe snapshot. Throws
// FormatError when the snapshot is not a JSON object.
QString recipeSnapshotText(const QString& snapshot);

} // namespace tinctoria
