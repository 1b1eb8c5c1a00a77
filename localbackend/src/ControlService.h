#pragma once

#include "Database.h"
#include "FaultInjector.h"
#include "HttpRequest.h"
#include "HttpResponse.h"

namespace tinctoria::localbackend {

// "/__control": test hooks, served only when the server was started with --control and only to loopback callers.
//   POST /__control/faults {count, mode "fail"|"stall"|"drop_after_commit", status, code, message, stall_ms,
//                           path_prefix}
//   POST /__control/reset
//   POST /__control/sql {sql, params} → {"rows": [...]}, run with the server's own rights (no row-level security)
class ControlService {
public:
    ControlService(Database& database, FaultInjector& faults);

    HttpResponse handle(const HttpRequest& request);

private:
    HttpResponse armFault(const nlohmann::ordered_json& body);
    HttpResponse runSql(const nlohmann::ordered_json& body);

    Database& m_database;
    FaultInjector& m_faults;
};

} // namespace tinctoria::localbackend
