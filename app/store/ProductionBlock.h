#pragma once

#include "base/Json.h"
#include "base/JsonText.h"
#include "records/ProductionRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tinctoria {

// What the production store keeps in the data file, as one value: a copy of it is the snapshot a save writes, and
// costs no copy of the records' data (they share it), so a store of many records is snapshotted on the UI thread
// and encoded on a worker.
struct ProductionBlock {
    std::optional<QString> company;
    std::optional<QString> user;
    QList<ProductionRecord> records; // one per id, in the order they became known
    QStringList pending;             // ids with local changes not yet confirmed, in the order they became pending
    Json flight;                     // the batch being sent {"request_id", "changes"}, or null
    bool readable = false;
    bool editable = false;

    // {"company", "user", "records", "pending", "flight", "readable", "editable"}.
    Json toJson() const;
    // The same object's text, each record written as it is reached.
    void writeJson(json::JsonText& out) const;
};

} // namespace tinctoria
