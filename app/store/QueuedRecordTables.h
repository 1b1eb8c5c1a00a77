#pragma once
// The company tables the queued "upsert" and "delete" operations may name. The data file is outside input: an entry
// naming any other table is not replayed (it blocks the queue like an unknown operation), so a tampered file cannot
// write or delete rows of tables the device never writes this way.

#include <QString>

namespace tinctoria {

bool isQueuedUpsertTable(const QString& table);
bool isQueuedDeleteTable(const QString& table);

// Throws StateError "Nieznana tabela operacji offline: <table>" unless the operation may name the table.
void requireQueuedUpsertTable(const QString& table);
void requireQueuedDeleteTable(const QString& table);

} // namespace tinctoria
