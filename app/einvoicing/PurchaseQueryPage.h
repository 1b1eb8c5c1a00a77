#pragma once

#include "base/Instant.h"
#include "einvoicing/PurchaseInvoiceMeta.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace tinctoria {

// One answer of a query of received invoices.
struct PurchaseQueryPage {
    // The point up to which KSeF's permanent storage is complete, as a UTC instant.
    std::optional<Instant> permanentStorageHwmDate;
    QList<PurchaseInvoiceMeta> invoices;
    // A further page of the same query exists.
    bool hasMore = false;
    // KSeF cut the result of this query short.
    bool isTruncated = false;

    // Reads the body of a 200 answer: UTF-8 JSON, an object of the "PROD" environment with an "invoices" array of
    // row objects. Throws FormatError for a body of another shape, StateError "Nieoczekiwane środowisko
    // odpowiedzi." for another environment and "Nieprawidłowy numer dokumentu KSeF." for a malformed row number.
    static PurchaseQueryPage fromAnswer(const QByteArray& body);
};

} // namespace tinctoria
