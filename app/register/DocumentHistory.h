#pragma once
// The register's reads and writes of one document beyond the invoice store's own: its event history and the
// deletion of a draft.

#include "base/Json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace tinctoria {

class BackendClient;
class InvoiceStore;

// One row of invoice_events as a map of its columns, each value as text (an absent or null one empty).
Json historyRowToMap(const Json& row);
// The document's events ("event", "created_at", "number") of the company, newest first, those without a date last.
QCoro::Task<QList<Json>> fetchHistory(BackendClient& client, QString companyId, QString documentId);

// Deletes the draft on the server (with the revision the device holds, 0 when it holds none) and then from the
// register file, as it stands when the write's turn comes. A refusal leaves the file as it was.
QCoro::Task<void> deleteDraftDocument(InvoiceStore& store, QString documentId);

} // namespace tinctoria
