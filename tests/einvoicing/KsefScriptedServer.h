#pragma once
// A scripted loopback server standing in for the e-invoicing functions, with the session the screens' calls are
// made under, so the screens' states can be driven without the local backend.

#include "support/ScriptedHttpServer.h"

#include "backend/BackendClient.h"
#include "einvoicing/KsefSession.h"

#include <memory>

namespace tinctoria::test {

struct KsefScriptedServer {
    ScriptedHttpServer server;
    std::unique_ptr<BackendClient> backend =
        std::make_unique<BackendClient>(BackendSettings{server.baseUrl(), QStringLiteral("publishable-key")});
    // The session the calls see; a test changes it to sign another user in or everyone out.
    std::optional<KsefSession> session = KsefSession{QStringLiteral("user-1"), QStringLiteral("access-token-1")};

    KsefSessionSource sessions()
    {
        return [this] { return session; };
    }

    QString productionAddress() const { return server.baseUrl() + QStringLiteral("/functions/v1/ksef-production"); }
    QString connectAddress() const { return server.baseUrl() + QStringLiteral("/functions/v1/ksef-connect"); }

    // A redirect to another path of the same server, with the body given.
    static ScriptedReply redirect(const QByteArray& body)
    {
        ScriptedReply reply;
        reply.raw = "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Type: application/json\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        return reply;
    }
};

} // namespace tinctoria::test
