#pragma once
// A company of the local backend with its owner and members of chosen rights, each signed in over HTTP, for tests
// that act as those members through the server's own paths (REST, RPC, storage).

#include "BlockingHttp.h"

#include <nlohmann/json.hpp>

#include <QString>

namespace tinctoria::test {

struct SignedInMember {
    QString id;
    QString email;
    QString password;
    QString token;
};

class TestCompany {
public:
    // A new owner account, its company and the owner's session.
    explicit TestCompany(const QString& tag);

    const QString& id() const { return m_id; }
    const SignedInMember& owner() const { return m_owner; }

    // A new account that joins the company with the role and the rights given (company_members columns; the
    // table's defaults for the others), signed in.
    SignedInMember addMember(const QString& tag, const QString& role, const nlohmann::ordered_json& rights = {});

    // A client of the server that sends the member's access token.
    BlockingHttp as(const SignedInMember& member) const;

    // A row inserted by the database itself (no caller), with the columns given over the table's defaults; its id.
    QString insertOrder(const nlohmann::ordered_json& columns = nlohmann::ordered_json::object()) const;
    // An issued invoice of the order.
    void issueInvoiceFor(const QString& orderId) const;

private:
    QString m_id;
    SignedInMember m_owner;
};

// Signs the account in again: a further session of it, as another device would hold.
SignedInMember signInAgain(const SignedInMember& member);

} // namespace tinctoria::test
