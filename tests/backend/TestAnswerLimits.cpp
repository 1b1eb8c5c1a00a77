// Requests that limit the wait for their answer's head and body apart, and that take a redirect as their answer.

#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"

#include "backend/BackendClient.h"
#include "base/Errors.h"

using namespace tinctoria;

namespace {

using test::ScriptedHttpServer;
using test::ScriptedReply;

// Leaves out both the session and the client headers, so what still reaches the server comes from
// the client's settings; the test of an answer in time checks this.
BackendRequest limitedRequest(std::chrono::milliseconds head, std::chrono::milliseconds body)
{
    BackendRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/functions/v1/ksef-production/companies/c/statuses");
    request.body = "{}";
    request.useSession = false;
    request.clientHeaders = false;
    request.answerLimits = {head, body};
    return request;
}

// Each case lets one of the two limits run out, and both have to end as a NetworkError of kind
// Timeout. An answer is a failure, and any other exception leaves the test.
TEST(TestAnswerLimits, AHeadOrABodyThatDoesNotArriveInTimeIsATimeOut)
{
    using namespace std::chrono_literals;
    const struct {
        const char* name;
        QByteArray raw;
    } cases[] = {
        // Nothing but an open connection.
        {"no head", QByteArray(" ")},
        // The head arrives at once, the body never ends.
        {"no end of the body", QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"partial\":")},
    };
    // In the second case 11 of the promised 100 bytes arrive, so the head is in time and only the
    // body's limit can end the wait.
    for (const auto& [name, raw] : cases) {
        // A new server and client for each case, so that the connection left open by one does not
        // reach into the next.
        ScriptedHttpServer server;
        // A raw reply of a single space is no answer at all: the server writes it and waits.
        server.enqueue(ScriptedReply{200, {}, {}, false, raw});
        BackendClient client(BackendSettings{server.baseUrl(), QStringLiteral("key")});
        try {
            test::runTask(client.send(limitedRequest(300ms, 300ms)));
            ADD_FAILURE() << name << ": answered";
        } catch (const NetworkError& error) {
            EXPECT_EQ(error.kind(), NetworkErrorKind::Timeout) << name;
        }
    }
}

TEST(TestAnswerLimits, ALimitedRequestStillGetsAnAnswerThatComesInTime)
{
    using namespace std::chrono_literals;
    ScriptedHttpServer server;
    server.enqueue({200, R"({"ok":true})"});
    BackendClient client(BackendSettings{server.baseUrl(), QStringLiteral("key")});
    const BackendReply reply = test::runTask(client.send(limitedRequest(10s, 10s)));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, QByteArray(R"({"ok":true})"));
    ASSERT_EQ(server.received().size(), 1);
    // Without the client headers neither "apikey" nor "x-request-id" is sent, but the
    // authorization stays and, with no session used, carries the key from the settings.
    EXPECT_FALSE(server.received().first().headers.contains("apikey"));
    EXPECT_FALSE(server.received().first().headers.contains("x-request-id"));
    EXPECT_EQ(server.received().first().headers.value("authorization"), "Bearer key");
}

// Not followed, the 307 comes back as a plain status and is not thrown as an error; followed, the
// caller sees only the 200 from the second address.
TEST(TestAnswerLimits, ARedirectIsTheAnswerWhenItIsNotToBeFollowed)
{
    const struct {
        bool follow;
        int status;
        bool reachedElsewhere;
    } cases[] = {{false, 307, false}, {true, 200, true}};
    for (const auto& [follow, status, reachedElsewhere] : cases) {
        ScriptedHttpServer server;
        // Leads back to the same server under another path, so one responder can see whether the
        // client went there. The zero length and the closing connection mark the answer as
        // complete, so the client has no body to wait for.
        const QByteArray redirect = "HTTP/1.1 307 Temporary Redirect\r\nLocation: " + server.baseUrl().toLatin1()
                                    + "/elsewhere\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        bool elsewhere = false;
        // Captures the locals by reference, which holds because runTask finishes the request
        // within the same round of the loop.
        server.responder = [&](const test::ReceivedRequest& request) {
            if (request.target == "/elsewhere") {
                elsewhere = true;
                return ScriptedReply{200, R"({"followed":true})"};
            }
            return ScriptedReply{200, {}, {}, false, redirect};
        };
        BackendClient client(BackendSettings{server.baseUrl(), QStringLiteral("key")});
        BackendRequest request;
        request.path = QStringLiteral("/functions/v1/ksef-production/x");
        request.useSession = false;
        request.followRedirects = follow;
        EXPECT_EQ(test::runTask(client.send(request)).status, status) << follow;
        EXPECT_EQ(elsewhere, reachedElsewhere) << follow;
    }
}

} // namespace
