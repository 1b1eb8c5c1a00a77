/*
 * Runs isNetworkError over a table of exceptions to pin which failures count as an unreachable
 * network and which as something else, such as a refusal by the server. Every row pairs a factory
 * for the exception with the expected answer, so a new rule needs a new row and no new test body.
 * The plain tests after the table cover the null exception_ptr and the decoded details a server
 * function error carries, both outside what a row can express.
 */
#include "support/TestSupport.h"

#include "backend/NetworkErrors.h"
#include "base/Errors.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>

using namespace tinctoria;

namespace {

struct NetworkCase {
    const char* name;
    // Called in the test body, so the static table holds a callable and no live exception.
    std::function<std::exception_ptr()> make;
    bool network;
};

// make_exception_ptr stores an object of the static type E. Pass the concrete error: a reference
// to a base class would be sliced, and the handler for the real type would no longer match.
template<typename E>
std::exception_ptr ptr(E error)
{
    return std::make_exception_ptr(std::move(error));
}

BackendError functionUnreachable()
{
    BackendError error(BackendErrorKind::Function, 0, QString(),
                       QStringLiteral("Failed to send a request to the Edge Function"),
                       QStringLiteral("SocketException: Connection refused"));
    // The constructor gets the details as text only; the decoded JSON is set apart from it, and
    // ServerFunctionErrorCarriesDecodedBody relies on this call.
    error.setDetailsJson(nlohmann::ordered_json("SocketException: Connection refused"));
    return error;
}

// Many rows turn on the text alone: "wrapped CliEntExCePtion: x" must match whatever its case, and
// "websocket limit reached" counts as a network error despite its status 400, because it contains
// "socket".
const NetworkCase cases[] = {
    {"SocketError", [] { return ptr(NetworkError(NetworkErrorKind::Socket, QStringLiteral("Connection closed"))); },
     true},
    {"TlsHandshake", [] { return ptr(NetworkError(NetworkErrorKind::TlsHandshake, QStringLiteral("bad cert"))); },
     true},
    {"TimeOut", [] { return ptr(NetworkError(NetworkErrorKind::Timeout, QStringLiteral("no answer within 20 s"))); },
     true},
    {"RestPermissionErrorIsARefusal",
     [] {
         return ptr(BackendError(BackendErrorKind::Rest, 403, QStringLiteral("42501"),
                                 QStringLiteral("permission denied for table orders")));
     },
     false},
    {"AuthRefusal",
     [] {
         return ptr(BackendError(BackendErrorKind::Auth, 400, QStringLiteral("invalid_credentials"),
                                 QStringLiteral("Invalid login credentials")));
     },
     false},
    {"ClientExceptionInMixedCase",
     [] { return ptr(BackendError(BackendErrorKind::Rest, 500, {}, QStringLiteral("wrapped CliEntExCePtion: x"))); },
     true},
    {"StateErrorNamingXmlHttpRequestError", [] { return ptr(StateError(QStringLiteral("XMLHttpRequest error."))); },
     true},
    {"PlainFailedHostLookup", [] { return ptr(std::runtime_error("Failed host lookup: 'abc.supabase.co'")); }, true},
    {"ConnectionRefusedText", [] { return ptr(FormatError(QStringLiteral("Connection refused"))); }, true},
    {"ConnectionResetText", [] { return ptr(std::runtime_error("Connection reset by peer")); }, true},
    {"NetworkUnreachableText", [] { return ptr(std::runtime_error("Network is unreachable")); }, true},
    {"SocketWordInARestError",
     [] { return ptr(BackendError(BackendErrorKind::Rest, 400, {}, QStringLiteral("websocket limit reached"))); },
     true},
    {"UnreachableServerFunctionByItsText", [] { return ptr(functionUnreachable()); }, true},
    {"ServerFunctionRefusal",
     [] {
         // Same kind as functionUnreachable() but the opposite answer, so the Function kind alone
         // cannot decide.
         BackendError error(BackendErrorKind::Function, 409, {},
                            QStringLiteral("Edge Function returned a non-2xx status code"),
                            QStringLiteral(R"({"error":"staff_account_exists"})"));
         return ptr(error);
     },
     false},
    {"OtherFailure", [] { return ptr(std::runtime_error("division by zero")); }, false},
    {"NotAStdException", [] { return std::make_exception_ptr(42); }, false},
};

class TestNetworkErrors : public ::testing::TestWithParam<NetworkCase> {};

TEST_P(TestNetworkErrors, TellsUnreachableFromRefused)
{
    EXPECT_EQ(isNetworkError(GetParam().make()), GetParam().network);
}

INSTANTIATE_TEST_SUITE_P(Cases, TestNetworkErrors, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<NetworkCase>& info) {
                             // Row names become test names, so they must be unique and made of
                             // letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// Rethrowing a null exception_ptr is undefined behaviour, so this case has to be answered without
// a rethrow.
TEST(TestNetworkErrorsPlain, NoErrorIsNoNetworkError) { EXPECT_FALSE(isNetworkError(std::exception_ptr())); }

TEST(TestNetworkErrorsPlain, ServerFunctionErrorCarriesDecodedBody)
{
    const BackendError error = functionUnreachable();
    EXPECT_EQ(error.httpStatus(), 0);
    EXPECT_TRUE(error.detailsJson().is_string());
    const BackendError copy = error; // copies share the decoded details
    EXPECT_EQ(copy.detailsJson(), error.detailsJson());
    const BackendError rest(BackendErrorKind::Rest, 400, {}, QStringLiteral("x"));
    EXPECT_TRUE(rest.detailsJson().is_null());
}

} // namespace
