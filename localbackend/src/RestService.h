#pragma once

#include "Caller.h"
#include "Catalogue.h"
#include "Database.h"
#include "HttpRequest.h"
#include "HttpResponse.h"

namespace tinctoria::localbackend {

class StatementBuilder;

// "/rest/v1": table reads and writes and RPC calls in the PostgREST wire format, each request one transaction run
// as the caller's role with the caller's claims, so the row-level security of the schema decides.
class RestService {
public:
    explicit RestService(Database& database);

    HttpResponse handle(const HttpRequest& request, const Caller& caller);

private:
    struct Statement {
        QString sql;
        // Write statements answer 201 (insert) or 200/204; reads 200.
        int successStatus = 200;
        bool representation = true;
    };

    Statement tableStatement(StatementBuilder& builder, const QString& tableName, const HttpRequest& request);
    Statement rpcStatement(StatementBuilder& builder, const QString& functionName, const HttpRequest& request,
                           bool singular);

    Database& m_database;
    Catalogue m_catalogue;
};

} // namespace tinctoria::localbackend
