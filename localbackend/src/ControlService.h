#pragma once

#include "Catalogue.h"
#include "Database.h"
#include "FaultInjector.h"
#include "HttpRequest.h"
#include "HttpResponse.h"

namespace tinctoria::localbackend {

// "/__control": test hooks, served only when the server was started with --control and only to loopback callers.
//   POST /__control/faults {count, mode "fail"|"stall"|"drop_after_commit", status, code, message, stall_ms,
//                           path_prefix}
//   POST /__control/reset
//   POST /__control/sql {sql, params} → {"rows": [...]}, run with the server's own rights (no row-level security);
//                       after a statement that may change the schema the catalogue is read again
class ControlService {
public:
    ControlService(Database& database, FaultInjector& faults, CatalogueCache& catalogues);

    HttpResponse handle(const HttpRequest& request);

private:
    HttpResponse armFault(const nlohmann::ordered_json& body);
    HttpResponse runSql(const nlohmann::ordered_json& body);

    Database& m_database;
    FaultInjector& m_faults;
    CatalogueCache& m_catalogues;
};

} // namespace tinctoria::localbackend
