#pragma once
// The checks a production record passes before it is stored: rights per kind, then the fields of its kind.

#include "base/Json.h"
#include "records/Order.h"
#include "records/ProductionRecord.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria {

// The member's rights in the production centre at the moment of the check.
struct ProductionRights {
    bool owner = false;
    bool canEdit = false;       // read access, and owner or the backend's edit flag
    bool canEditOrders = false; // owner or may edit orders
    bool canSeeCosts = false;   // read access, and owner or may view prices
};

// What the checks read besides the record: the store's records (every kind, whatever the cost right) and the
// central store's orders.
class ProductionRecordSource {
public:
    virtual ~ProductionRecordSource() = default;
    // In the store's record order.
    virtual const QList<ProductionRecord>& allRecords() const = 0;
    virtual const ProductionRecord* findRecord(const QString& id) const = 0;
    virtual std::optional<Order> findOrder(const QString& id) const = 0;
};

inline const QString productionNoEditAccess = QStringLiteral("Brak dostępu do edycji Centrum produkcji.");

// Nothing when the record may be stored; otherwise throws the first broken rule's Polish message: StateError for
// a right, FormatError for the data. `id` names the record being changed, none for a new one.
void validateProductionRecord(const QString& kind, const Json& data, const std::optional<QString>& id,
                              const ProductionRights& rights, const ProductionRecordSource& source);

} // namespace tinctoria
