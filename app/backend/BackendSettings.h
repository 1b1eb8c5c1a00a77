#pragma once

#include <QString>
#include <QUrl>

namespace tinctoria {

// Where the hosted backend lives and the publishable key that identifies the application to it. The product
// builds it from the build-time settings; tests point it at the local backend or at a closed port.
struct BackendSettings {
    QString baseUrl;
    QString apiKey;

    bool operator==(const BackendSettings&) const = default;

    // From the build-time settings.
    static BackendSettings fromBuild();
};

// The first label of the base address's host, every character outside [a-zA-Z0-9_-] replaced by "_";
// empty when the address has no host. Names the local data file and the saved-session key.
QString backendProjectRef(const QString& baseUrl);

// The base address in the one form that keys derived from it hash: without trailing slashes, so "…/" and "…" name
// the same backend.
QString canonicalBackendBaseUrl(const QString& baseUrl);

} // namespace tinctoria
