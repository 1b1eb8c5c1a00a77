#pragma once

#include "base/Json.h"

#include <QString>

namespace tinctoria {

// A company as the registry lookup by NIP answers it. Every text is empty when its key is missing or null.
struct CompanyLookupResult {
    QString name;
    QString nip;
    QString regon;
    QString address;
    QString status;
    QString source;

    bool operator==(const CompanyLookupResult&) const = default;

    // Reads the answer's object; a key of another type than text is read as its text form.
    static CompanyLookupResult fromJson(const Json& object);
};

} // namespace tinctoria
