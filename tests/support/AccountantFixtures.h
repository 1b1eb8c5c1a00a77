#pragma once
// What the accountant pages read, for tests and the gallery: grants, documents as the documents call answers them,
// pages of them, and issued sales documents of a period.

#include "support/InvoiceFixtures.h"

#include "base/Json.h"
#include "invoices/model/Invoice.h"

#include <QList>
#include <QString>

#include <optional>

namespace tinctoria::test {

// An issued invoice numbered and dated as given.
inline Invoice issuedInvoice(const QString& id, const QString& number, const QString& issueDate,
                             const QString& kind = QStringLiteral("invoice"))
{
    Invoice document = sampleInvoice(id, kind);
    document.number = number;
    document.state = QStringLiteral("issued");
    document.issueDate = issueDate;
    document.saleDate = issueDate;
    return document;
}

// {"invoice": the document, "ksef": {"state"}} as the documents call answers one; no "ksef" without a state.
inline Json portalDocument(const Invoice& document, const std::optional<QString>& ksefState = std::nullopt)
{
    Json entry = {{"invoice", document.toJson()}};
    if (ksefState)
        entry["ksef"] = {{"state", json::utf8(*ksefState)}};
    return entry;
}

// A page of the documents call as its body.
inline QByteArray portalPage(const QList<Json>& documents, bool hasMore, const char* environment = "TEST",
                             bool productionEnabled = false)
{
    Json list = Json::array();
    for (const Json& document : documents)
        list.push_back(document);
    return json::dump(Json{{"environment", environment},
                           {"productionEnabled", productionEnabled},
                           {"documents", std::move(list)},
                           {"hasMore", hasMore}});
}

// The grants of a company as the server answers them: one in force, one revoked.
inline const QByteArray twoGrants =
    R"([{"email":"ksiegowa@biuro.pl","valid_until":"2026-09-30","revoked_at":null},)"
    R"({"email":"stara@biuro.pl","valid_until":"2026-03-31","revoked_at":"2026-03-02T10:00:00+00:00"}])";

// A granted company as "invoice_accountant_companies" answers one.
inline Json grantedCompany(const QString& id, const QString& name, const QString& validUntil)
{
    return Json{{"company", json::utf8(id)}, {"name", json::utf8(name)}, {"validUntil", json::utf8(validUntil)}};
}

} // namespace tinctoria::test
