#include "RawJsonParses.h"

#include "FixtureTree.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tinctoria::test {

namespace {

// The programs of the product; the local backend is another program, whose requests pass its own input guard.
const QStringList productFolders = {QStringLiteral("app"), QStringLiteral("engine"), QStringLiteral("plugins"),
                                    QStringLiteral("runner")};
// The layer: the whole-text parse and the record-by-record reader of long lists, which keeps the same depth limit
// and refuses on any error the parser reports, an out-of-range number included.
const QStringList jsonLayer = {QStringLiteral("app/base/Json.cpp"), QStringLiteral("app/base/JsonStreamedLists.cpp")};

} // namespace

// The check itself, on a small tree with one parse of every kind it must find and the lookalikes it must not.
TEST(TestRawJsonParses, findsEveryKindOfRawParseInAFixtureTree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeSource(dir, QStringLiteral("app/base/Json.cpp"), "Json parse() { return Json::parse(text); }\n");
    writeSource(dir, QStringLiteral("app/sync/Backup.cpp"),
                "const Json a = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);\n"
                "auto b = nlohmann::ordered_json::parse(text);\n"
                "bool c = Json::accept(text);\n"
                "auto d = QJsonDocument::fromJson(bytes);\n"
                "// Json::parse in a comment is not code\n"
                "/* nor is\n Json::parse(x) here */\n"
                "const Json e = json::parse(bytes);\n"
                "const Json f = json::parseOrDiscarded(bytes);\n");
    writeSource(dir, QStringLiteral("plugins/Plugin.h"), "inline auto g = R\"({\"a\":1})\"_json;\n");
    writeSource(dir, QStringLiteral("tests/TestX.cpp"), "Json::parse(literal);\n");

    const QStringList found = findRawJsonParses(dir.path(), productFolders, jsonLayer);
    QStringList places;
    for (const QString& line : found)
        places.append(line.section(QLatin1Char(':'), 0, 1));
    EXPECT_EQ(places, (QStringList{"app/sync/Backup.cpp:1", "app/sync/Backup.cpp:2", "app/sync/Backup.cpp:3",
                                   "app/sync/Backup.cpp:4", "plugins/Plugin.h:1"}));
}

// Files, answers, backups and tokens are read only through the JSON layer, which limits the depth and makes every
// parse failure a FormatError: a raw parse anywhere else is a way in for a file that crashes the application.
TEST(TestRawJsonParses, theProductParsesJsonOnlyInItsJsonLayer)
{
    const QString root = QStringLiteral(TINCTORIA_SOURCE_ROOT);
    ASSERT_TRUE(QFile::exists(root + QStringLiteral("/app/base/Json.cpp")));
    EXPECT_EQ(findRawJsonParses(root, productFolders, jsonLayer), QStringList());
}

} // namespace tinctoria::test
