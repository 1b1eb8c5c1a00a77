#pragma once

#include "Database.h"

#include <QString>

namespace tinctoria::localbackend {

// Whether the user is the owner of the company: the one check of both e-invoicing functions. An id that is no UUID
// names no company.
bool ownsCompany(Database& database, const QString& companyId, const QString& userId);

} // namespace tinctoria::localbackend
