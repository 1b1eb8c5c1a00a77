#pragma once

#include "base/Json.h"

#include <QString>

namespace tinctoria {

// An advert of a partner supplier, read from supplier_advertisements and never saved locally.
struct SupplierAd {
    QString id;
    QString supplierName;
    QString headline;
    QString body;
    QString imageUrl;
    QString targetUrl;
    QString buttonLabel = QStringLiteral("Zobacz ofertę");

    bool operator==(const SupplierAd&) const = default;

    // Throws FormatError.
    static SupplierAd fromRow(const Json& row);
};

} // namespace tinctoria
