/*
 * Checks the path of the local data file against a table of environment settings and project
 * references. For each row the test sets or clears the application data variable, puts the real
 * current directory into the expected text and compares the result. The variable has to be in
 * place before the path is asked for.
 */
#include "support/AppDataOverride.h"
#include "support/TestSupport.h"

#include "sync/LocalDataFilePath.h"

#include <QDir>

#include <optional>

namespace tinctoria {
namespace {

using test::AppDataOverride;

struct PathCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::optional<QByteArray> appData; // none: unset
    QString projectRef;
    QString legacyRef;
    QString expected; // "<cwd>" stands for the current directory
};

class TestLocalDataFilePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(TestLocalDataFilePath, FollowsTheRule)
{
    const PathCase& row = GetParam();
    // Holds the row's setting until the end of the test body, so it covers the call below.
    AppDataOverride appData(row.appData);
    QString expected = row.expected;
    expected.replace(QStringLiteral("<cwd>"), QDir::currentPath());
    EXPECT_EQ(localDataFilePath(row.projectRef, row.legacyRef), expected);
}

// An unset and an empty variable both lead to the current directory. A reference equal to the
// legacy one drops the suffix; "Legacy" with a capital letter keeps it.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestLocalDataFilePath,
    ::testing::Values(
        PathCase{"AppDataSet", QByteArray("/home/ania/.appdata"), "abcd1234", "legacy",
                 "/home/ania/.appdata/Tinctoria/tinctoria_desk_data_v2_abcd1234.json"},
        PathCase{"AppDataWithTrailingSeparator", QByteArray("/srv/data/"), "proj_x-1", "legacy",
                 "/srv/data/Tinctoria/tinctoria_desk_data_v2_proj_x-1.json"},
        PathCase{"AppDataUnset", std::nullopt, "abcd1234", "legacy",
                 "<cwd>/Tinctoria/tinctoria_desk_data_v2_abcd1234.json"},
        PathCase{"AppDataEmpty", QByteArray(""), "abcd1234", "legacy",
                 "<cwd>/Tinctoria/tinctoria_desk_data_v2_abcd1234.json"},
        PathCase{"LegacyReference", QByteArray("/a"), "legacy", "legacy", "/a/Tinctoria/tinctoria_desk_data_v2.json"},
        PathCase{"LegacyComparisonIsExact", QByteArray("/a"), "Legacy", "legacy",
                 "/a/Tinctoria/tinctoria_desk_data_v2_Legacy.json"},
        PathCase{"EmptyReference", QByteArray("/a"), "", "legacy", "/a/Tinctoria/tinctoria_desk_data_v2_.json"},
        PathCase{"LegacyUnsetLocally", std::nullopt, "legacy", "legacy",
                 "<cwd>/Tinctoria/tinctoria_desk_data_v2.json"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tinctoria
