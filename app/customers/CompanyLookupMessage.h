#pragma once

#include "records/CompanyLookupResult.h"

#include <QString>

namespace tinctoria {

// "Dane pobrane: <source>", then "REGON <regon>" and the status when they are not empty, joined by " • ".
QString companyLookupSuccessMessage(const CompanyLookupResult& result);

// Whether the editor shows a lookup message as a success (green) rather than a failure.
bool isCompanyLookupSuccessMessage(const QString& message);

} // namespace tinctoria
