#pragma once
// The release manifest "app-updates-v1.json" and the rules its entries must keep.

#include "base/Json.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <optional>
#include <stdexcept>

namespace tinctoria {

// Why a check failed. The texts name the cause for logs only; the screens show one Polish text for all of them.
class UpdateCheckError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using VersionTriple = std::array<qint64, 3>;

struct ReleaseInfo {
    QString version;
    qint64 build = 0;
    QUrl url;
    QStringList notes;

    // "1.28.75+158".
    QString label() const;
    bool isNewerThan(const VersionTriple& installedVersion, qint64 installedBuild) const;
    bool operator==(const ReleaseInfo&) const = default;
};

// Where accepted addresses may point. The update host is the host the manifest itself comes from.
struct ReleaseDestinations {
    QString updateHost;
    // The platform store's web host and the product's store number; empty: no store address is accepted.
    QString storeHost;
    QString storeNumber;
};

inline constexpr qsizetype maxReleaseNotes = 12;
inline constexpr qsizetype maxReleaseNoteLength = 500;

// Three runs of decimal digits separated by "."; throws "Invalid release version".
VersionTriple parseVersionTriple(const QString& text);

// The published release of the platform, none when the platform has no entry, its entry is not an object or it is
// not published. Throws UpdateCheckError for a manifest or entry that breaks the rules.
std::optional<ReleaseInfo> parseUpdateManifest(const Json& manifest, const QString& platformKey,
                                               const ReleaseDestinations& destinations);

// Whether the platform's entry says "published": true. A missing entry is false; an entry that is not an object
// throws "Invalid release feed".
bool isPlatformPublished(const Json& manifest, const QString& platformKey);

} // namespace tinctoria
