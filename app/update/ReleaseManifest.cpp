/*
 * Reads an update feed and decides whether it offers a release for one platform.
 * parseUpdateManifest() checks the feed as a whole, finds the platform's entry and returns nothing
 * when none is published; once an entry is published, a bad field throws UpdateCheckError instead.
 * The ReleaseInfo it returns therefore has a version that parses, a positive build and an accepted
 * address, and isNewerThan() can compare it with the installed version. isPlatformPublished()
 * answers the published question alone.
 */
#include "update/ReleaseManifest.h"

#include <QRegularExpression>

#include <limits>

namespace tinctoria {

namespace {

[[noreturn]] void fail(const char* reason) { throw UpdateCheckError(reason); }

// Call requireFeed() first: the lookup of "releases" is used here without a check. The pointer
// leads into `manifest` and must not outlive it; null means the platform has no entry.
const Json* platformEntry(const Json& manifest, const QString& platformKey)
{
    const auto releases = manifest.find("releases");
    const auto entry = releases->find(platformKey.toStdString());
    return entry == releases->end() ? nullptr : &*entry;
}

void requireFeed(const Json& manifest)
{
    if (!manifest.is_object())
        fail("Invalid feed");
    // A missing key is tested before its value is read, since an end iterator must not be
    // dereferenced. As schema only the integer 1 passes; 1.0 and "1" do not.
    const auto schema = manifest.find("schema");
    const auto releases = manifest.find("releases");
    if (schema == manifest.end() || !schema->is_number_integer() || schema->get<qint64>() != 1
        || releases == manifest.end() || !releases->is_object())
        fail("Invalid release feed");
}

// The same https host as the manifest, a path "/Tinctoria-…<ending>".
bool isInstallerAddress(const QUrl& url, const ReleaseDestinations& destinations, QLatin1String ending)
{
    // With an empty updateHost nothing matches. The path is compared from its start and with case:
    // /Tinctoria-2.exe fits ".exe", while /files/Tinctoria-2.exe and /Tinctoria-2.EXE do not.
    const QString path = url.path(QUrl::FullyEncoded);
    return url.scheme() == QLatin1String("https") && !destinations.updateHost.isEmpty()
           && url.host() == destinations.updateHost && path.startsWith(QLatin1String("/Tinctoria-"))
           && path.endsWith(ending);
}

bool isAcceptedAddress(const QString& text, const QUrl& url, const QString& platformKey,
                       const ReleaseDestinations& destinations)
{
    if (platformKey == QLatin1String("testflight"))
        return text == QLatin1String("itms-beta://");
    // port() is -1 only when the address names no port, so even an explicit 443 is refused.
    if (!url.isValid() || !url.userInfo().isEmpty() || url.port() != -1)
        return false;
    if (platformKey == QLatin1String("windows"))
        return isInstallerAddress(url, destinations, QLatin1String(".exe"));
    if (platformKey == QLatin1String("macos"))
        return isInstallerAddress(url, destinations, QLatin1String(".pkg"));
    if (platformKey == QLatin1String("android"))
        return isInstallerAddress(url, destinations, QLatin1String(".apk"));
    // The number must not be empty, or a path ending in just /id would match. The slash makes
    // number 123 accept /id123 but not /valid123.
    if (platformKey == QLatin1String("ios"))
        return url.scheme() == QLatin1String("https") && !destinations.storeHost.isEmpty()
               && !destinations.storeNumber.isEmpty() && url.host() == destinations.storeHost
               && url.path(QUrl::FullyEncoded).endsWith(QStringLiteral("/id") + destinations.storeNumber);
    return false;
}

} // namespace

QString ReleaseInfo::label() const { return version + QLatin1Char('+') + QString::number(build); }

// The first differing part decides: 1.10.0 is newer than 1.9.5 whatever the builds, because 10 >
// 9. With equal versions the build decides, so 2.0.0+7 is newer than 2.0.0+6 but not newer than
// itself. Throws if `version` does not parse.
bool ReleaseInfo::isNewerThan(const VersionTriple& installedVersion, qint64 installedBuild) const
{
    const VersionTriple mine = parseVersionTriple(version);
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (mine[i] != installedVersion[i])
            return mine[i] > installedVersion[i];
    }
    return build > installedBuild;
}

VersionTriple parseVersionTriple(const QString& text)
{
    // Only ASCII digits: \d would also take digits of other scripts.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+\\.[0-9]+\\.[0-9]+$"));
    if (!pattern.match(text).hasMatch())
        fail("Invalid release version");
    VersionTriple triple{};
    const QStringList parts = text.split(QLatin1Char('.'));
    for (std::size_t i = 0; i < triple.size(); ++i) {
        bool ok = false;
        triple[i] = parts[qsizetype(i)].toLongLong(&ok);
        // A number past 64 bits cannot be compared; it is no version.
        if (!ok)
            fail("Invalid release version");
    }
    return triple;
}

std::optional<ReleaseInfo> parseUpdateManifest(const Json& manifest, const QString& platformKey,
                                               const ReleaseDestinations& destinations)
{
    requireFeed(manifest);
    const Json* entry = platformEntry(manifest, platformKey);
    if (!entry || !entry->is_object())
        return std::nullopt;
    // Anything but a JSON true counts as unpublished, and the remaining fields of such an entry
    // are not checked.
    const auto published = entry->find("published");
    if (published == entry->end() || !published->is_boolean() || !published->get<bool>())
        return std::nullopt;

    const auto version = entry->find("version");
    const auto build = entry->find("build");
    const auto notes = entry->find("notes");
    if (version == entry->end() || !version->is_string())
        fail("Invalid release");
    // Accepts integers from 1 to the largest qint64. The unsigned range is tested first, so that
    // get<qint64>() converts only values it can hold.
    if (build == entry->end() || !build->is_number_integer()
        || (build->is_number_unsigned() && build->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        || build->get<qint64>() <= 0)
        fail("Invalid release");
    if (notes == entry->end() || !notes->is_array() || qsizetype(notes->size()) > maxReleaseNotes)
        fail("Invalid release");
    ReleaseInfo release;
    for (const Json& note : *notes) {
        if (!note.is_string())
            fail("Invalid release");
        const QString text = QString::fromStdString(note.get<std::string>());
        if (text.size() > maxReleaseNoteLength)
            fail("Invalid release");
        release.notes.append(text);
    }
    release.version = QString::fromStdString(version->get<std::string>());
    // Called only for its exception; the stored text is then known to parse when isNewerThan()
    // needs it.
    parseVersionTriple(release.version);
    release.build = build->get<qint64>();

    // A missing or non-string url becomes empty text, which isAcceptedAddress() refuses for every
    // platform key, so it ends in the same error as a wrong address.
    const auto url = entry->find("url");
    const QString urlText =
        url != entry->end() && url->is_string() ? QString::fromStdString(url->get<std::string>()) : QString();
    release.url = QUrl(urlText, QUrl::StrictMode);
    if (!isAcceptedAddress(urlText, release.url, platformKey, destinations))
        fail("Invalid update destination");
    return release;
}

// An entry that is not an object throws here, whereas parseUpdateManifest() returns nothing for
// it. Version, build, notes and url are not looked at, so true does not mean that the release
// would parse.
bool isPlatformPublished(const Json& manifest, const QString& platformKey)
{
    requireFeed(manifest);
    const Json* entry = platformEntry(manifest, platformKey);
    if (!entry)
        return false;
    if (!entry->is_object())
        fail("Invalid release feed");
    const auto published = entry->find("published");
    return published != entry->end() && published->is_boolean() && published->get<bool>();
}

} // namespace tinctoria
