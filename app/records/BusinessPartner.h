#pragma once

#include "base/Json.h"

#include <QString>

namespace tinctoria {

// A partner brand, read from business_partners and never saved locally.
struct BusinessPartner {
    QString name;
    QString logoUrl;
    QString websiteUrl;

    bool operator==(const BusinessPartner&) const = default;

    // The row's id must be a text and its description a text or null, though neither is kept. Throws FormatError.
    static BusinessPartner fromRow(const Json& row);
};

} // namespace tinctoria
