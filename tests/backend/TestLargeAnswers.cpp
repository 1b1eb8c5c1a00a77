// The large reads (rpcBody, executeBody) are read on the client's own reading thread. What they give must be what
// the UI-thread requests give: the same bytes, the same request on the wire, the same refusals and failures.

#include "support/TestSupport.h"

#include "support/ScriptedHttpServer.h"

#include "backend/BackendClient.h"
#include "backend/NetworkErrors.h"
#include "backend/RestQuery.h"

#include <functional>
#include <memory>

using namespace tinctoria;
using tinctoria::test::runTask;
using tinctoria::test::ScriptedHttpServer;
using tinctoria::test::ScriptedReply;
using tinctoria::test::waitUntil;
using Json = nlohmann::ordered_json;

namespace {

const QString apiKey = QStringLiteral("publishable-key-for-large-answers");

// A JSON list of some megabytes, every row different, with Polish letters: more than one network read's worth.
QByteArray largeList(int rows)
{
    Json list = Json::array();
    for (int i = 0; i < rows; ++i)
        list.push_back(Json{{"id", i}, {"name", "Zlecenie żółte nr " + std::to_string(i * 7919 % 100003)}});
    return QByteArray::fromStdString(list.dump());
}

struct LargeRead {
    const char* name;
    std::function<QCoro::Task<QByteArray>(BackendClient&)> read;
    const char* method;
    const char* target;
    const char* body;
};

void PrintTo(const LargeRead& read, std::ostream* os) { *os << read.name; }

const LargeRead largeReads[] = {
    {"rpcBody",
     [](BackendClient& client) {
         return client.rpcBody(QStringLiteral("read_company_records"),
                               Json{{"target_company_id", "c1"}, {"resource", "orders"}});
     },
     "POST", "/rest/v1/rpc/read_company_records", R"({"target_company_id":"c1","resource":"orders"})"},
    {"executeBody",
     [](BackendClient& client) {
         return client.from(QStringLiteral("applicators"))
             .select()
             .eq(QStringLiteral("company_id"), QStringLiteral("c1"))
             .executeBody();
     },
     "GET", "/rest/v1/applicators?select=%2A&company_id=eq.c1", ""},
};

class TestLargeAnswers : public ::testing::TestWithParam<LargeRead> {
protected:
    ScriptedHttpServer server;
    std::unique_ptr<BackendClient> client = std::make_unique<BackendClient>(BackendSettings{server.baseUrl(), apiKey});
};

TEST_P(TestLargeAnswers, AnswerArrivesWholeAndTheRequestIsTheUsualOne)
{
    const QByteArray body = largeList(60'000);
    ASSERT_GT(body.size(), 2'000'000);
    server.enqueue({200, body});
    server.enqueue({200, "[]"});

    EXPECT_EQ(runTask(GetParam().read(*client)), body);
    // A second read on the same thread and connection.
    EXPECT_EQ(runTask(GetParam().read(*client)), QByteArray("[]"));

    ASSERT_EQ(server.received().size(), 2);
    const test::ReceivedRequest& sent = server.received().first();
    EXPECT_EQ(sent.method, QByteArray(GetParam().method));
    EXPECT_EQ(sent.target, QByteArray(GetParam().target));
    EXPECT_EQ(sent.body, QByteArray(GetParam().body));
    EXPECT_EQ(sent.headers.value("apikey"), apiKey.toUtf8());
    EXPECT_EQ(sent.headers.value("authorization"), "Bearer " + apiKey.toUtf8());
    EXPECT_FALSE(sent.headers.value("x-request-id").isEmpty());
}

TEST_P(TestLargeAnswers, RefusalIsARestErrorWithTheKeyHidden)
{
    server.enqueue({409, R"({"code":"42501","message":"no access for )" + apiKey.toUtf8()
                             + R"(","details":"company c1","hint":null})"});
    try {
        runTask(GetParam().read(*client));
        FAIL() << "expected a refusal";
    } catch (const BackendError& error) {
        EXPECT_EQ(error.kind(), BackendErrorKind::Rest);
        EXPECT_EQ(error.httpStatus(), 409);
        EXPECT_EQ(error.code(), QStringLiteral("42501"));
        EXPECT_EQ(error.message(), QStringLiteral("no access for [hidden]"));
        EXPECT_EQ(error.details(), QStringLiteral("company c1"));
    }
}

TEST_P(TestLargeAnswers, DroppedConnectionIsASocketErrorAndIsNotSentAgain)
{
    for (int i = 0; i < 3; ++i)
        server.enqueue({200, "", "application/json", true});
    try {
        runTask(GetParam().read(*client));
        FAIL() << "expected a network error";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.kind(), NetworkErrorKind::Socket);
        EXPECT_FALSE(error.text().contains(apiKey));
    }
    // Qt may send a read again on a fresh connection, but never a POST.
    if (QByteArray(GetParam().method) == "POST") {
        EXPECT_EQ(server.received().size(), 1);
    }
}

TEST_P(TestLargeAnswers, UnreachableServerIsASocketError)
{
    BackendClient unreachable{BackendSettings{test::closedPortUrl(), apiKey}};
    try {
        runTask(GetParam().read(unreachable));
        FAIL() << "expected a network error";
    } catch (const NetworkError& error) {
        EXPECT_EQ(error.kind(), NetworkErrorKind::Socket);
    }
}

QCoro::Task<void> readAndMark(QCoro::Task<QByteArray> read, std::shared_ptr<bool> resumed)
{
    try {
        co_await std::move(read);
    } catch (...) {
    }
    *resumed = true;
}

TEST_P(TestLargeAnswers, ClientDestroyedDuringAReadCutsTheWaiterLoose)
{
    // A head that promises more than ever comes: the read stays open.
    server.enqueue({200, {}, {}, false, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n[{\"id\":1}"});
    auto resumed = std::make_shared<bool>(false);
    QCoro::Task<void> waiting = readAndMark(GetParam().read(*client), resumed);
    ASSERT_TRUE(waitUntil([&] { return server.received().size() == 1; }));

    client.reset();
    // Long enough for an answer posted by the reading thread to have been delivered.
    waitUntil([&] { return *resumed; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(*resumed) << "a waiter resumed into a destroyed client";
}

INSTANTIATE_TEST_SUITE_P(Reads, TestLargeAnswers, ::testing::ValuesIn(largeReads),
                         [](const ::testing::TestParamInfo<LargeRead>& info) { return std::string(info.param.name); });

} // namespace
