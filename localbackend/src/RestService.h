#pragma once

#include "Caller.h"
#include "Catalogue.h"
#include "Database.h"
#include "HttpRequest.h"
#include "HttpResponse.h"

#include <memory>
#include <optional>

namespace tinctoria::localbackend {

class StatementBuilder;

// "/rest/v1": table reads and writes and RPC calls in the PostgREST wire format, each request one transaction run
// as the caller's role with the caller's claims, so the row-level security of the schema decides.
class RestService {
public:
    RestService(Database& database, CatalogueCache& catalogues);

    HttpResponse handle(const HttpRequest& request, const Caller& caller);

private:
    struct Statement {
        QString sql;
        // Write statements answer 201 (insert) or 200/204; reads 200.
        int successStatus = 200;
        bool representation = true;
        // Reads: the rows before limit and offset ("select 1 from … where …"), for a count the client asked for.
        QString countSql;
        qint64 offset = 0;
        // Writes: the table written, and whether the statement yields the number of rows it wrote.
        QString writtenTable;
    };

    Statement tableStatement(StatementBuilder& builder, const QString& tableName, const HttpRequest& request);
    Statement rpcStatement(StatementBuilder& builder, const QString& functionName, const HttpRequest& request,
                           bool singular);
    // The total the client asked for with "Prefer: count=…", or none.
    std::optional<qint64> countOf(const Statement& statement, const StatementBuilder& builder, const QString& method,
                                  bool signedIn);

    Database& m_database;
    CatalogueCache& m_catalogues;
};

} // namespace tinctoria::localbackend
