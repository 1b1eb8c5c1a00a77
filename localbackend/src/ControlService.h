#pragma once

#include "Catalogue.h"
#include "Database.h"
#include "FaultInjector.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "KsefStandInControls.h"

namespace tinctoria::localbackend {

// "/__control": test hooks, served only when the server was started with --control and only to loopback callers.
//   POST /__control/faults {count, mode "fail"|"stall"|"drop_after_commit", status, code, message, stall_ms,
//                           path_prefix}
//   POST /__control/reset
//   POST /__control/ksef {page_size, truncated, hwm (text, or null for none), statuses_environment (text),
//                         rate_limit: {count, retry_after (text), body (any JSON)}, reject: {count, detail}}: how the
//                         KSeF stand-in answers (reject: the next documents sent are rejected with that reason);
//                         missing keys keep their defaults
//   POST /__control/ksef/documents {xml, permanent_storage_at, seller_company_id, invoice_id} → the metadata row of
//                         the filed document (an FA(3) invoice as another issuer sent it to the buyer's NIP)
//   POST /__control/sql {sql, params} → {"rows": [...]}, run with the server's own rights (no row-level security);
//                       after a statement that may change the schema the catalogue is read again
class ControlService {
public:
    ControlService(Database& database, FaultInjector& faults, CatalogueCache& catalogues, KsefStandInControls& ksef);

    HttpResponse handle(const HttpRequest& request);

private:
    HttpResponse armFault(const nlohmann::ordered_json& body);
    HttpResponse runSql(const nlohmann::ordered_json& body);
    HttpResponse setKsef(const nlohmann::ordered_json& body);
    HttpResponse fileKsefDocument(const nlohmann::ordered_json& body);

    Database& m_database;
    FaultInjector& m_faults;
    CatalogueCache& m_catalogues;
    KsefStandInControls& m_ksef;
};

} // namespace tinctoria::localbackend
