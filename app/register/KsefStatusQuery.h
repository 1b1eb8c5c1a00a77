#pragma once
// The e-invoicing states of many sales documents at once, from the "ksef-production" server function: POST
// "/companies/<company id>/statuses" with {"invoiceIds": [at most 100 ids]}, in batches sent one after another.

#include "register/KsefStatusMap.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>

namespace tinctoria {

class BackendClient;

inline constexpr int ksefStatusBatchSize = 100;
// For the answer's status line and headers, and again for its body.
inline constexpr std::chrono::milliseconds ksefStatusHeadLimit{20'000};
inline constexpr std::chrono::milliseconds ksefStatusBodyLimit{20'000};

// "/functions/v1/ksef-production/companies/<company id percent-encoded from its UTF-8 bytes>/statuses".
QString ksefStatusesPath(const QString& companyId);

// The status object of every id asked for, by id; an id the server names no object for reads {"state":
// "not_sent"}. Duplicate ids are asked once; without ids nothing is sent (but a session is still needed).
//
// Fails with StateError "Zaloguj się ponownie." without a session, "Nie pobrano statusów KSeF." for an answer other
// than 200 (a redirect is not followed) and "Nieprawidłowa odpowiedź statusów." for an answer that is not an object
// with "environment" "PROD" and a "documents" list; a time-out, a network failure, a body that is not JSON or an
// element of "documents" that is not an object fail with their own error. A failure in any batch discards what the
// earlier batches answered.
QCoro::Task<KsefStatusMap> fetchKsefStatuses(BackendClient& client, QString companyId, QStringList ids);

// The statuses one answer of a batch gives: {"state": "not_sent"} for every id of the batch, then each object of
// "documents" whose "invoiceId" is one of them, a later object for the same id winning. Throws as above.
KsefStatusMap readKsefStatusBatch(const QByteArray& body, const QByteArray& contentType, const QStringList& batch);

} // namespace tinctoria
