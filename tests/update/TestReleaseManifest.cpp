// The release manifest's rules: which entries give a release, which fail the check and why, and how versions compare.

#include "support/TestSupport.h"

#include "update/ReleaseManifest.h"

#include <string>
#include <vector>

namespace tinctoria::test {
namespace {

const ReleaseDestinations destinations{QStringLiteral("updates.example.com"), QStringLiteral("store.example.com"),
                                       QStringLiteral("1234567")};

Json windowsEntry()
{
    return Json{{"published", true},
                {"version", "1.29.0"},
                {"build", 160},
                {"notes", Json::array({"Szybsze wyszukiwanie", "Poprawki wydruku"})},
                {"url", "https://updates.example.com/Tinctoria-1.29.0.exe"}};
}

Json manifestWith(const Json& entry, const char* key = "windows")
{
    return Json{{"schema", 1}, {"releases", Json{{key, entry}}}};
}

// The failure text, or "" when the manifest is accepted.
std::string outcome(const Json& manifest, const QString& platform = QStringLiteral("windows"))
{
    try {
        parseUpdateManifest(manifest, platform, destinations);
        return {};
    } catch (const UpdateCheckError& error) {
        return error.what();
    }
}

TEST(ReleaseManifest, AcceptedEntryGivesTheRelease)
{
    const std::optional<ReleaseInfo> release =
        parseUpdateManifest(manifestWith(windowsEntry()), QStringLiteral("windows"), destinations);
    ASSERT_TRUE(release.has_value());
    EXPECT_EQ(release->version, QStringLiteral("1.29.0"));
    EXPECT_EQ(release->build, 160);
    EXPECT_EQ(release->label(), QStringLiteral("1.29.0+160"));
    EXPECT_EQ(release->notes,
              (QStringList{QStringLiteral("Szybsze wyszukiwanie"), QStringLiteral("Poprawki wydruku")}));
    EXPECT_EQ(release->url, QUrl(QStringLiteral("https://updates.example.com/Tinctoria-1.29.0.exe")));
}

TEST(ReleaseManifest, EntriesThatBreakTheRules)
{
    struct Case {
        const char* name;
        Json manifest;
        std::string failure;
    };
    const auto entryWith = [](const char* key, Json value) {
        Json entry = windowsEntry();
        entry[key] = std::move(value);
        return manifestWith(entry);
    };
    const auto withUrl = [&entryWith](const char* url) { return entryWith("url", url); };
    Json thirteenNotes = Json::array();
    for (int i = 0; i < 13; ++i)
        thirteenNotes.push_back("uwaga");
    Json twelveNotes = thirteenNotes;
    twelveNotes.erase(twelveNotes.begin());
    Json noUrl = windowsEntry();
    noUrl.erase("url");
    const std::vector<Case> cases{
        {"schema 2", Json{{"schema", 2}, {"releases", Json::object()}}, "Invalid release feed"},
        {"schema as text", Json{{"schema", "1"}, {"releases", Json::object()}}, "Invalid release feed"},
        {"releases a list", Json{{"schema", 1}, {"releases", Json::array()}}, "Invalid release feed"},
        {"no releases", Json{{"schema", 1}}, "Invalid release feed"},
        {"a list, not an object", Json::array(), "Invalid feed"},
        {"12 notes", entryWith("notes", twelveNotes), ""},
        {"13 notes", entryWith("notes", thirteenNotes), "Invalid release"},
        {"note of 500 characters", entryWith("notes", Json::array({std::string(500, 'a')})), ""},
        {"note of 501 characters", entryWith("notes", Json::array({std::string(501, 'a')})), "Invalid release"},
        {"500 Polish letters", entryWith("notes", Json::array({QString(500, QChar(0x17C)).toStdString()})), ""},
        {"note a number", entryWith("notes", Json::array({1})), "Invalid release"},
        {"no notes",
         [] {
             Json entry = windowsEntry();
             entry.erase("notes");
             return manifestWith(entry);
         }(),
         "Invalid release"},
        {"build 0", entryWith("build", 0), "Invalid release"},
        {"build negative", entryWith("build", -4), "Invalid release"},
        {"build as a fraction", entryWith("build", 160.0), "Invalid release"},
        {"build as text", entryWith("build", "160"), "Invalid release"},
        {"version a number", entryWith("version", 1.29), "Invalid release"},
        {"version of two parts", entryWith("version", "1.29"), "Invalid release version"},
        {"version with a suffix", entryWith("version", "1.29.0-beta"), "Invalid release version"},
        {"version with Arabic-Indic digits", entryWith("version", "1.\u0662.0"), "Invalid release version"},
        {"plain http", withUrl("http://updates.example.com/Tinctoria-1.29.0.exe"), "Invalid update destination"},
        {"another host", withUrl("https://evil.example.com/Tinctoria-1.29.0.exe"), "Invalid update destination"},
        {"host as a suffix", withUrl("https://updates.example.com.evil.net/Tinctoria-1.29.0.exe"),
         "Invalid update destination"},
        {"path without the product", withUrl("https://updates.example.com/setup-1.29.0.exe"),
         "Invalid update destination"},
        {"path in a folder", withUrl("https://updates.example.com/x/Tinctoria-1.29.0.exe"),
         "Invalid update destination"},
        {"not an installer", withUrl("https://updates.example.com/Tinctoria-1.29.0.msi"), "Invalid update destination"},
        {"user information", withUrl("https://user:pass@updates.example.com/Tinctoria-1.29.0.exe"),
         "Invalid update destination"},
        {"explicit port", withUrl("https://updates.example.com:8443/Tinctoria-1.29.0.exe"),
         "Invalid update destination"},
        {"explicit default port", withUrl("https://updates.example.com:443/Tinctoria-1.29.0.exe"),
         "Invalid update destination"},
        {"no address", manifestWith(noUrl), "Invalid update destination"},
        {"address a number", entryWith("url", 5), "Invalid update destination"},
        {"unpublished entry with a broken address",
         [] {
             Json entry = windowsEntry();
             entry["published"] = false;
             entry["url"] = "ftp://elsewhere";
             return manifestWith(entry);
         }(),
         ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(outcome(c.manifest), c.failure) << c.name;
}

TEST(ReleaseManifest, UnpublishedOrMissingEntriesGiveNoRelease)
{
    Json unpublished = windowsEntry();
    unpublished["published"] = false;
    Json publishedAsText = windowsEntry();
    publishedAsText["published"] = "true";
    const std::vector<std::pair<const char*, Json>> cases{
        {"published false", manifestWith(unpublished)},
        {"published as text", manifestWith(publishedAsText)},
        {"only another platform", manifestWith(windowsEntry(), "android")},
        {"no entries", Json{{"schema", 1}, {"releases", Json::object()}}},
        {"entry a text", manifestWith("1.29.0")},
    };
    for (const auto& [name, manifest] : cases) {
        EXPECT_EQ(parseUpdateManifest(manifest, QStringLiteral("windows"), destinations), std::nullopt) << name;
    }
    EXPECT_FALSE(isPlatformPublished(manifestWith(unpublished), QStringLiteral("windows")));
    EXPECT_FALSE(isPlatformPublished(manifestWith(windowsEntry(), "android"), QStringLiteral("windows")));
    EXPECT_TRUE(isPlatformPublished(manifestWith(windowsEntry()), QStringLiteral("windows")));
    // An entry that is not an object fails the check as a whole, whatever its type.
    for (const Json& entry : {Json("1.29.0"), Json(7), Json::array()})
        EXPECT_THROW(isPlatformPublished(manifestWith(entry), QStringLiteral("windows")), UpdateCheckError);
}

TEST(ReleaseManifest, OtherPlatformsFollowTheirOwnAddressRules)
{
    const auto release = [](const char* key, const char* url) {
        Json entry = windowsEntry();
        entry["url"] = url;
        return outcome(manifestWith(entry, key), QString::fromLatin1(key));
    };
    EXPECT_EQ(release("macos", "https://updates.example.com/Tinctoria-1.29.0.pkg"), "");
    EXPECT_EQ(release("macos", "https://updates.example.com/Tinctoria-1.29.0.exe"), "Invalid update destination");
    EXPECT_EQ(release("android", "https://updates.example.com/Tinctoria-1.29.0.apk"), "");
    EXPECT_EQ(release("ios", "https://store.example.com/pl/app/tinctoria/id1234567"), "");
    EXPECT_EQ(release("ios", "https://store.example.com/pl/app/tinctoria/id7654321"), "Invalid update destination");
    EXPECT_EQ(release("testflight", "itms-beta://"), "");
    EXPECT_EQ(release("testflight", "itms-beta://elsewhere"), "Invalid update destination");
    EXPECT_EQ(release("linux", "https://updates.example.com/Tinctoria-1.29.0.exe"), "Invalid update destination");
}

TEST(ReleaseManifest, VersionsCompareAsNumbersThenByBuild)
{
    struct Case {
        const char* release;
        qint64 build;
        const char* installed;
        qint64 installedBuild;
        bool newer;
    };
    const std::vector<Case> cases{
        {"1.28.74", 158, "1.28.74", 157, true},    {"1.28.74", 157, "1.28.74", 157, false},
        {"1.28.74", 150, "1.28.74", 157, false},   {"1.3.0", 999, "1.10.0", 1, false},
        {"1.10.0", 1, "1.3.0", 999, true},         {"2.0.0", 1, "1.99.99", 500, true},
        {"1.28.75", 1, "1.28.74", 157, true},      {"1.28.9", 200, "1.28.10", 1, false},
        {"01.028.074", 158, "1.28.74", 157, true},
    };
    for (const Case& c : cases) {
        const ReleaseInfo release{QString::fromLatin1(c.release), c.build, QUrl(), {}};
        EXPECT_EQ(release.isNewerThan(parseVersionTriple(QString::fromLatin1(c.installed)), c.installedBuild), c.newer)
            << c.release << "+" << c.build << " vs " << c.installed << "+" << c.installedBuild;
    }
    EXPECT_EQ(parseVersionTriple(QStringLiteral("1.28.74")), (VersionTriple{1, 28, 74}));
    for (const char* text : {"1.28", "1.28.74.1", " 1.28.74", "1.28.x", "", "99999999999999999999.0.0"})
        EXPECT_THROW(parseVersionTriple(QString::fromLatin1(text)), UpdateCheckError) << text;
}

} // namespace
} // namespace tinctoria::test
