#pragma once

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>

namespace tinctoria {

class BackendClient;

// The answer of a server function: its status and the decoded body (JSON when it is JSON, else its text).
struct FunctionReply {
    int status = 0;
    nlohmann::ordered_json body;

    bool operator==(const FunctionReply&) const = default;
};

// Server functions ("/functions/v1/<name>"). Every failure is a server-function error: a non-2xx answer carries
// its status and decoded body; a request that cannot be sent or answered at all carries status 0 and the
// transport failure as its details.
class FunctionsClient {
public:
    explicit FunctionsClient(BackendClient& client)
        : m_client(&client)
    {
    }

    QCoro::Task<FunctionReply> invoke(const QString& name,
                                      const nlohmann::ordered_json& body = nlohmann::ordered_json::object(),
                                      std::chrono::milliseconds transferLimit = std::chrono::seconds(60)) const;

private:
    BackendClient* m_client;
};

} // namespace tinctoria
