#pragma once

#include "base/Json.h"

#include <QHash>
#include <QString>

namespace tinctoria {

// The e-invoicing status objects of the issued documents, by document id, each kept whole as the server sent it
// ({"invoiceId", "state", "refreshError", "ksefNumber", …}).
using KsefStatusMap = QHash<QString, Json>;

// The document's e-invoicing state value: its status object's "state" as text, "not_sent" when there is no object
// or no state.
QString ksefStateOf(const KsefStatusMap& statuses, const QString& documentId);
// Whether the server could not refresh the document's status ("refreshError" true).
bool ksefRefreshFailed(const KsefStatusMap& statuses, const QString& documentId);

} // namespace tinctoria
