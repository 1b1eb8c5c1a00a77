/*
 * Builds a source that looks up the backend client's session at every call, so a sign-out or a new
 * token is seen at once.
 */
#include "einvoicing/KsefSession.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"

namespace tinctoria {

KsefSessionSource sessionOf(BackendClient& backend)
{
    return [&backend]() -> std::optional<KsefSession> {
        const std::optional<AuthSession>& session = backend.auth().session();
        if (!session || session->accessToken.isEmpty())
            return std::nullopt;
        return KsefSession{session->user.id, session->accessToken};
    };
}

} // namespace tinctoria
