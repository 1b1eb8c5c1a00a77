/*
 * Finds, describes and resolves production batches. BatchOrderNumbers supplies the order numbers
 * that go into the search texts and tile titles. batchMatchesSearch tests one batch, while
 * BatchSearchIndex gives the same answers for a whole list from texts made in advance.
 * resolveScannedBatch turns a scanned label into a search that these two understand, or into a
 * refusal. Queries must already be in lower case, since the texts they are compared with are.
 */
#include "production/centre/BatchList.h"

#include "base/Errors.h"
#include "base/Json.h"
#include "production/centre/BatchQrPayload.h"
#include "records/ProductionFields.h"
#include "store/ProductionStore.h"

#include <cmath>

namespace tinctoria {

namespace {

const QString unknownOrder = QStringLiteral("Zlecenie");

bool startsAsPayload(const QString& query) { return query.startsWith(QLatin1String("kb1:")); }

// A lower-case query of the payload form read as the label it would be on the batch.
std::optional<QString> payloadBatchId(const QString& query, const QString& companyId)
{
    // Puts the upper-case tag back in place of the four characters "kb1:", so "kb1:x:y" is parsed
    // as "KB1:x:y".
    return parseBatchQrPayload(batchPayloadTag + QLatin1Char(':') + query.mid(4), companyId);
}

QString haystackOf(const ProductionRecord& batch, const QString& orderNumber)
{
    return (batch.id() + QLatin1Char(' ') + batch.text("code") + QLatin1Char(' ') + orderNumber).toLower();
}

} // namespace

BatchOrderNumbers::BatchOrderNumbers(const QList<Order>& orders)
{
    m_numbers.reserve(orders.size());
    for (const Order& order : orders) {
        // The first order with a given id keeps its number; later duplicates are ignored.
        if (!m_numbers.contains(order.id))
            m_numbers.insert(order.id, order.number);
    }
}

QString BatchOrderNumbers::of(const ProductionRecord& batch) const
{
    return m_numbers.value(batch.text("orderId"), unknownOrder);
}

bool batchMatchesSearch(const ProductionRecord& batch, const QString& query, const QString& companyId,
                        const QString& orderNumber)
{
    if (startsAsPayload(query))
        return payloadBatchId(query, companyId) == batch.id();
    return haystackOf(batch, orderNumber).contains(query);
}

BatchSearchIndex::BatchSearchIndex(const QList<ProductionRecord>& batches, const BatchOrderNumbers& numbers)
{
    m_ids.reserve(batches.size());
    m_haystacks.reserve(batches.size());
    for (const ProductionRecord& batch : batches) {
        // Both lists grow together, so one position means the same batch in each and in the list
        // given. The index does not follow later changes to that list and must then be built
        // again.
        m_ids.append(batch.id());
        m_haystacks.append(haystackOf(batch, numbers.of(batch)));
    }
}

QList<int> BatchSearchIndex::matching(const QString& query, const QString& companyId) const
{
    QList<int> out;
    if (startsAsPayload(query)) {
        if (const std::optional<QString> id = payloadBatchId(query, companyId)) {
            for (int i = 0; i < m_ids.size(); ++i) {
                if (m_ids[i] == *id)
                    out.append(i);
            }
        }
        // A label query ends here even without a hit; it does not fall back to the text search.
        return out;
    }
    out.reserve(m_haystacks.size());
    for (int i = 0; i < m_haystacks.size(); ++i) {
        if (query.isEmpty() || m_haystacks[i].contains(query))
            out.append(i);
    }
    return out;
}

QString wholePieces(double count)
{
    // Infinity and NaN have no integer value, and converting them would be undefined, so they read
    // "0".
    if (!std::isfinite(count))
        return QStringLiteral("0");
    // Cuts the fraction instead of rounding: 7.9 reads "7".
    return QString::number(qint64(std::trunc(count)));
}

CentreCardText batchTileText(const ProductionRecord& batch, const QString& orderNumber)
{
    const QString counts = QStringLiteral("Dobre: %1 • poprawki: %2 • braki: %3 • wydane: %4")
                               .arg(wholePieces(batch.number("goodQty")), wholePieces(batch.number("reworkQty")),
                                    wholePieces(batch.number("scrapQty")), wholePieces(batch.number("releasedQty")));
    return {batch.text("code") + QStringLiteral(" • ") + orderNumber,
            batchStageLabel(batch.text("status")) + QStringLiteral(" • ") + wholePieces(batch.number("quantity"))
                + QStringLiteral(" szt. • ") + formatProductionDate(batch.date("plannedStart")) + QLatin1Char('\n')
                + counts + QLatin1Char('\n') + batch.text("notes")};
}

BatchScanOutcome resolveScannedBatch(const QString& text, const QString& companyId, const ProductionStore& store)
{
    // The tag is matched in upper case only. A typed "kb1:…" therefore becomes an ordinary search
    // here and is read as a label later, by the search itself, which shows an empty list instead
    // of the refusal.
    if (!text.startsWith(QLatin1String("KB1:")))
        return {text.toLower(), std::nullopt};
    if (const std::optional<QString> id = parseBatchQrPayload(text, companyId)) {
        const std::optional<ProductionRecord> record = store.recordById(*id);
        // Ids are shared by all kinds of production records, so a label naming, say, a cost record
        // is refused like an unknown one.
        if (record && record->kind() == u"batch")
            return {*id, std::nullopt};
    }
    return {std::nullopt, batchScanRefusal};
}

QString recipeSnapshotText(const QString& snapshot)
{
    const Json data = json::parse(snapshot.toUtf8());
    // Valid JSON such as an array or a number has no named fields to read, so it is refused as
    // well.
    if (!data.is_object())
        throw FormatError(QStringLiteral("Receptura partii jest nieczytelna."));
    return productionText(data, "name") + QStringLiteral(" • wersja ") + productionText(data, "version")
           + QStringLiteral("\nZatwierdził: ") + productionText(data, "approvedBy") + QLatin1Char('\n')
           + productionText(data, "instructions");
}

} // namespace tinctoria
