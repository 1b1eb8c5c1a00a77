#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tinctoria {

class BackendClient;

// The two values of the signed-in session an e-invoicing call uses: the user (for the guard after the answer) and
// the access token (the bearer).
struct KsefSession {
    QString userId;
    QString accessToken;

    bool operator==(const KsefSession&) const = default;
};

// The session as it is now, none when signed out; asked before a call and again when its answer has arrived.
using KsefSessionSource = std::function<std::optional<KsefSession>()>;

// The backend client's current authentication session. The client must outlive the source.
KsefSessionSource sessionOf(BackendClient& backend);

} // namespace tinctoria
