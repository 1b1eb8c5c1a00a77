// The automatic backups' state file read back: anything but a state of this version and scope, hostile content
// included, is the mismatch the controller reports, and the file stays as it was.

#include "support/TestSupport.h"

#include "base/Errors.h"
#include "base/Json.h"
#include "sync/AutoBackupState.h"

#include <QFile>
#include <QTemporaryDir>

namespace tinctoria::test {
namespace {

// The key the reader is asked for; the rows carry the same one, so the scope is not what makes
// them fail.
const QString scope = AutoBackupScope{QStringLiteral("c1"), QStringLiteral("http://127.0.0.1:54321")}.key();

// Balanced brackets, valid by JSON's grammar, that are unusual only in their depth of 60,000
// arrays.
QByteArray deepValue() { return QByteArray(60000, '[') + QByteArray(60000, ']'); }

struct StateRow {
    const char* name;
    QByteArray file;
};
// GoogleTest finds this by the type's namespace and prints the name instead of the row's bytes,
// over 120,000 of them in the deep rows.
void PrintTo(const StateRow& row, std::ostream* os) { *os << row.name; }

class TestAutoBackupState : public ::testing::TestWithParam<StateRow> {};

TEST_P(TestAutoBackupState, AnUnreadableStateIsTheMismatchAndIsLeftAsItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(auto_backup::stateFileName);
    QByteArray text = GetParam().file;
    // Puts in the scope as a dumped JSON string, quotes and escapes included, which is why the
    // rows write SCOPE without quotes.
    text.replace("SCOPE", json::dump(Json(json::utf8(scope))));
    {
        // The inner block closes the file, so its bytes are on disk before the reader opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Only a FormatError is accepted; another exception type leaves the test body and fails it.
    try {
        readAutoBackupState(dir.path(), scope, Instant::fromMicrosSinceEpoch(1'767'225'600'000'000LL, true));
        FAIL() << "the state was read";
    } catch (const FormatError& error) {
        EXPECT_EQ(error.message(), auto_backup::mismatchText);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text);
}

// Each row is wrong in one way. The number 1e400 is valid JSON text but lies beyond the largest
// double, about 1.8e308, and the last row breaks off before its value.
INSTANTIATE_TEST_SUITE_P(
    Rows, TestAutoBackupState,
    ::testing::Values(
        StateRow{"OtherVersion", R"({"version":2,"scope":SCOPE,"firstSeenAt":"2026-01-01T10:00:00.000Z"})"},
        StateRow{"DeepValueAsTheLastFile", R"({"version":1,"scope":SCOPE,"firstSeenAt":"2026-01-01T10:00:00.000Z",)"
                                           R"("lastCompletedAt":null,"lastFile":)"
                                               + deepValue() + "}"},
        StateRow{"DeepValueUnderAnUnknownKey",
                 R"({"version":1,"scope":SCOPE,"firstSeenAt":"2026-01-01T10:00:00.000Z","x":)" + deepValue() + "}"},
        StateRow{"VersionPastADouble", R"({"version":1e400,"scope":SCOPE,"firstSeenAt":"2026-01-01T10:00:00.000Z"})"},
        StateRow{"NotJson", R"({"version":1,"scope":)"}),
    [](const ::testing::TestParamInfo<StateRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tinctoria::test
