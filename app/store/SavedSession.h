#pragma once

#include <QString>

#include <optional>

namespace tinctoria {

// The saved session's entry in secure storage: "tinctoria_desk_supabase_session_v1", then "_" and the project
// reference, except for the legacy project, whose key has no suffix.
QString sessionStorageKey(const QString& projectRef, const QString& legacyProjectRef);

// True when the saved session's access token was issued by this backend's authentication service: the token's
// "iss" has the base address's host and the path "/auth/v1" (trailing "/" ignored). Schemes and ports are not
// compared. Anything unreadable on the way gives false.
bool isSessionForThisBackend(const QString& savedSession, const QString& baseUrl);

// Installations of the legacy project kept the session in "session.json" beside the data file; no other project
// has such a file.
std::optional<QString> legacySessionFilePath(const QString& dataFilePath, const QString& projectRef,
                                             const QString& legacyProjectRef);

} // namespace tinctoria
