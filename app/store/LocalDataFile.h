#pragma once

#include "base/Json.h"
#include "store/ProductionBlock.h"
#include "store/WorkshopData.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace tinctoria {

// What one save writes: the workshop as it was when the save was asked for, and the two sub-stores' blocks.
struct LocalDataSnapshot {
    WorkshopData data;
    Json installationsWorkspace;
    ProductionBlock productionWorkspace;
};

// The data file's object: the sub-store blocks first, then the saved fields under their keys, in file order.
Json localDataToJson(const LocalDataSnapshot& snapshot);
// The same object's text, exactly as json::dump spells it, appended to `out` without building the object first.
void writeLocalDataText(const LocalDataSnapshot& snapshot, std::string& out);

// Where the sub-stores' blocks go when the file is read. Each gives the values and elements of its block it had to
// leave out; a throw from either is a skipped key.
struct SubStoreRestore {
    std::function<QStringList(const Json&)> installations;
    std::function<QStringList(const Json&)> production;
};

// Reads every saved key it can from the file's text into `data`, one key and one record at a time: a bad value keeps
// the field's current value, a bad record is left out and the others stay in file order. Gives the keys and records
// it had to skip, or none when the text is no readable JSON map (the texts json::parse refuses and those that are no
// map), and then `data` is unchanged. No tree of the whole file is built: the record lists, nearly all of a large
// file, are read record by record as the text is parsed.
std::optional<QStringList> readLocalDataText(const QByteArray& text, WorkshopData& data,
                                             const SubStoreRestore& subStores);

// Adds a key to the list of shown notifications unless it is there; the oldest go beyond the limit.
void rememberNotificationKey(QStringList& keys, const QString& key);

} // namespace tinctoria
