/*
 * Runs the JSON save and load over real files in a temporary folder. A save checks its text,
 * writes it to the ".next" sibling, copies the present file to ".previous" if that holds a
 * readable object, and then puts the new text in place. A load takes the main file and falls back
 * to ".previous". The tests plant raw bytes with put(), act through the code under test, and
 * compare raw bytes with get(), so a fault in the reader cannot hide one in the writer.
 */
#include "support/TestSupport.h"

#include "sync/AtomicJsonFile.h"
#include "sync/FileError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tinctoria {
namespace {

class TestAtomicJsonFile : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Puts bytes on disk without the writer under test, which would refuse most of the damaged
    // content used here. It returns void because the ASSERT macros leave the function with a plain
    // return; such a failure ends put() but not the calling test.
    static void put(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    // The marker text keeps a missing file apart from an empty one, which gives an empty array.
    static QByteArray get(const QString& file)
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return "<missing>";
        return in.readAll();
    }

    // Waits for the coroutine to end and lets its exception through, which the EXPECT_THROW checks
    // below depend on.
    static void write(const QString& file, const QByteArray& text)
    {
        test::runTask(writeJsonFileAtomically(file, text));
    }

    static std::optional<Json> read(const QString& file) { return test::runTask(readJsonFileWithFallback(file)); }

    QTemporaryDir m_dir;
};

TEST_F(TestAtomicJsonFile, FirstWriteCreatesFoldersAndLeavesNoSiblings)
{
    const QString file = path(QStringLiteral("a/b/Tinctoria/data.json"));
    write(file, R"({"k":1})");
    EXPECT_EQ(get(file), QByteArray(R"({"k":1})"));
    EXPECT_FALSE(QFile::exists(nextSiblingPath(file)));
    EXPECT_FALSE(QFile::exists(previousSiblingPath(file)));
}

// The chain is one step deep: after the third write ".previous" holds version 2 and version 1 is
// gone.
TEST_F(TestAtomicJsonFile, ReplacedObjectIsKeptAsPrevious)
{
    const QString file = path(QStringLiteral("data.json"));
    write(file, R"({"v":1})");
    write(file, R"({"v":2})");
    EXPECT_EQ(get(file), QByteArray(R"({"v":2})"));
    EXPECT_EQ(get(previousSiblingPath(file)), QByteArray(R"({"v":1})"));
    write(file, R"({"v":3})");
    EXPECT_EQ(get(previousSiblingPath(file)), QByteArray(R"({"v":2})"));
    EXPECT_FALSE(QFile::exists(nextSiblingPath(file)));
}

// Content of the current file that must not replace a good ".previous".
struct UnreadableCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores, and
    // must differ between the cases.
    const char* name;
    QByteArray content;
};

class TestAtomicJsonFileUnreadable : public TestAtomicJsonFile, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(TestAtomicJsonFileUnreadable, IsNotCopiedToPreviousAndIsReplaced)
{
    const QString file = path(QStringLiteral("data.json"));
    // Planted by hand so that a wrong copy would show: if the damaged main file were copied, this
    // good object would be lost.
    put(previousSiblingPath(file), R"({"good":true})");
    put(file, GetParam().content);

    write(file, R"({"v":2})");
    EXPECT_EQ(get(file), QByteArray(R"({"v":2})"));
    EXPECT_EQ(get(previousSiblingPath(file)), QByteArray(R"({"good":true})"));
}

TEST_P(TestAtomicJsonFileUnreadable, ReadFallsBackToPrevious)
{
    const QString file = path(QStringLiteral("data.json"));
    put(previousSiblingPath(file), R"({"good":true})");
    put(file, GetParam().content);

    const auto value = read(file);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, Json::parse(R"({"good":true})"));
    // Reading the main file alone gives nothing, which proves that the value above came from
    // ".previous".
    EXPECT_FALSE(readJsonObjectFile(file).has_value());
}

// The writer trusts only the exact version it wrote; whatever replaced it is checked as any other file.
TEST_P(TestAtomicJsonFileUnreadable, WriterChecksAFileChangedSinceItsOwnWrite)
{
    const QString file = path(QStringLiteral("data.json"));
    AtomicJsonFileWriter writer(file);
    // Gives the writer a version of its own to remember. The file is then replaced behind its
    // back, so a writer relying on that memory would copy the damage over the good ".previous".
    writer.write(Json{{"v", 1}});
    put(previousSiblingPath(file), R"({"good":true})");
    put(file, GetParam().content);

    writer.write(Json{{"v", 2}});
    EXPECT_EQ(get(file), QByteArray(R"({"v":2})"));
    EXPECT_EQ(get(previousSiblingPath(file)), QByteArray(R"({"good":true})"));
}

// "Array" and "Number" are valid JSON but not objects, and "Empty" is a file of zero bytes. In
// "NotUtf8" the byte C3 opens a two-byte character that 28 cannot continue. "NestedTooDeep" is
// balanced and fails by its depth alone, with 70000 arrays inside each other.
INSTANTIATE_TEST_SUITE_P(Contents, TestAtomicJsonFileUnreadable,
                         ::testing::Values(UnreadableCase{"BrokenJson", R"({"v":1,)"},
                                           UnreadableCase{"Array", R"([{"v":1}])"}, UnreadableCase{"Number", "12"},
                                           UnreadableCase{"Empty", ""},
                                           UnreadableCase{"NotUtf8", "{\"v\":\"\xC3\x28\"}"},
                                           UnreadableCase{"NestedTooDeep", "{\"v\":" + QByteArray(70000, '[')
                                                                               + QByteArray(70000, ']') + "}"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestAtomicJsonFile, WriterKeepsEachVersionItWroteAsPrevious)
{
    const QString file = path(QStringLiteral("data.json"));
    AtomicJsonFileWriter writer(file);
    writer.write(Json{{"v", 1}});
    // The first write finds no file to keep, so there is no ".previous" until the second.
    EXPECT_FALSE(QFile::exists(previousSiblingPath(file)));
    writer.write(Json{{"v", 2}});
    EXPECT_EQ(get(previousSiblingPath(file)), QByteArray(R"({"v":1})"));
    writer.write(Json{{"v", 3}});
    EXPECT_EQ(get(file), QByteArray(R"({"v":3})"));
    EXPECT_EQ(get(previousSiblingPath(file)), QByteArray(R"({"v":2})"));
    EXPECT_FALSE(QFile::exists(nextSiblingPath(file)));
}

TEST_F(TestAtomicJsonFile, WriterChecksFilesItDidNotWrite)
{
    const QString file = path(QStringLiteral("data.json"));
    AtomicJsonFileWriter writer(file);
    // Damage of the same length as the version written, made within the same clock tick: only the bytes or the
    // modification time the writer gave its version tell it apart.
    writer.write(Json{{"v", 1}});
    put(previousSiblingPath(file), R"({"good":true})");
    // Seven bytes, as many as the {"v":1} it replaces, so a comparison of file sizes would not
    // notice the change.
    put(file, R"({"v"::})");
    writer.write(Json{{"v", 2}});
    EXPECT_EQ(get(previousSiblingPath(file)), QByteArray(R"({"good":true})"));

    // A good version written by someone else is kept, as by any write.
    write(file, R"({"other":1})");
    // Finds {"other":1} in place of its own {"v":2}, reads it as a good object and keeps it.
    writer.write(Json{{"v", 3}});
    EXPECT_EQ(get(previousSiblingPath(file)), QByteArray(R"({"other":1})"));

    // A value that is not a map is never trusted as a good version later.
    writer.write(Json::array({1}));
    // The array write moved {"v":3} to ".previous". This write finds [1] in the main file, which
    // is not an object, so it replaces it without copying and ".previous" stays at version 3.
    writer.write(Json{{"v", 4}});
    EXPECT_EQ(get(previousSiblingPath(file)), QByteArray(R"({"v":3})"));
}

TEST_F(TestAtomicJsonFile, ReadPrefersTheMainFile)
{
    const QString file = path(QStringLiteral("data.json"));
    put(file, R"({"main":1})");
    put(previousSiblingPath(file), R"({"previous":1})");
    EXPECT_EQ(read(file), Json::parse(R"({"main":1})"));
}

// Covers both ways to have nothing: first neither file exists, then the main file holds an array
// and ".previous" broken text. Neither case throws; the result is just empty.
TEST_F(TestAtomicJsonFile, ReadGivesNothingWhenNeitherHoldsAnObject)
{
    const QString file = path(QStringLiteral("data.json"));
    EXPECT_FALSE(read(file).has_value());
    put(file, "[]");
    put(previousSiblingPath(file), "{");
    EXPECT_FALSE(read(file).has_value());
}

// A ".next" file can be left by a save that stopped midway, as in the failed copy test below, so
// it does not count as saved data even when it is the only file there.
TEST_F(TestAtomicJsonFile, ReadNeverLooksAtNext)
{
    const QString file = path(QStringLiteral("data.json"));
    put(nextSiblingPath(file), R"({"next":1})");
    EXPECT_FALSE(read(file).has_value());
}

TEST_F(TestAtomicJsonFile, ReadKeepsKeyOrderAndNumberKinds)
{
    const QString file = path(QStringLiteral("data.json"));
    // The keys are out of alphabetical order and 0.0 is a whole number written as a fraction, so
    // sorting the keys or turning 0.0 into 0 would change the dumped text.
    write(file, R"({"z":1,"a":0.0,"m":2.5})");
    const auto value = read(file);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(json::dump(*value), QByteArray(R"({"z":1,"a":0.0,"m":2.5})"));
}

TEST_F(TestAtomicJsonFile, InvalidTextIsRefusedBeforeTheDiskIsTouched)
{
    const QString file = path(QStringLiteral("new/data.json"));
    EXPECT_THROW(write(file, R"({"v":)"), FormatError);
    // The text is checked before the folders are made, so a refused first save leaves no empty
    // "new" folder behind.
    EXPECT_FALSE(QDir(path(QStringLiteral("new"))).exists());

    const QString existing = path(QStringLiteral("data.json"));
    write(existing, R"({"v":1})");
    EXPECT_THROW(write(existing, "not json"), FormatError);
    // The writer refuses the same depth that the reader cannot take back; otherwise a save could
    // succeed and leave a file that no longer loads.
    EXPECT_THROW(write(existing, "{\"v\":" + QByteArray(70000, '[') + QByteArray(70000, ']') + "}"), FormatError);
    EXPECT_EQ(get(existing), QByteArray(R"({"v":1})"));
    EXPECT_FALSE(QFile::exists(nextSiblingPath(existing)));
    // Only one write has succeeded so far, so a ".previous" here would mean that a refused save
    // had already begun to move files.
    EXPECT_FALSE(QFile::exists(previousSiblingPath(existing)));
}

TEST_F(TestAtomicJsonFile, FolderThatCannotBeCreatedFailsTheWrite)
{
    // A regular file where a folder should be: creating the folder fails even for root.
    const QString blocker = path(QStringLiteral("blocker"));
    put(blocker, "x");
    const QString file = blocker + QStringLiteral("/Tinctoria/data.json");
    try {
        write(file, R"({"v":1})");
        FAIL() << "the write succeeded";
    } catch (const FileError& error) {
        // Tests the start of the text only, since what follows the prefix may depend on the
        // system.
        EXPECT_TRUE(error.text().startsWith(QStringLiteral("FileSystemException: "))) << error.text().toStdString();
    }
    EXPECT_EQ(get(blocker), QByteArray("x"));
}

TEST_F(TestAtomicJsonFile, FailedCopyToPreviousLeavesTheMainFileAsItWas)
{
    // A folder in the place of ".previous" makes the copy fail after ".next" was written; the file keeps its
    // last complete version.
    const QString file = path(QStringLiteral("data.json"));
    write(file, R"({"v":1})");
    ASSERT_FALSE(QFile::exists(previousSiblingPath(file)));
    ASSERT_TRUE(QDir().mkpath(previousSiblingPath(file)));
    // The copy to ".previous" comes before the main file is replaced. When it fails, the save
    // stops there and version 1 is still the current one.
    EXPECT_THROW(write(file, R"({"v":2})"), FileError);
    EXPECT_EQ(get(file), QByteArray(R"({"v":1})"));
    EXPECT_EQ(read(file), Json::parse(R"({"v":1})"));

    // The next save after the cause is gone goes through and overwrites the stale ".next".
    ASSERT_TRUE(QDir(previousSiblingPath(file)).removeRecursively());
    write(file, R"({"v":3})");
    EXPECT_EQ(get(file), QByteArray(R"({"v":3})"));
    // Version 2 never reached the main file, so the version kept is 1, not the one from the failed
    // save.
    EXPECT_EQ(get(previousSiblingPath(file)), QByteArray(R"({"v":1})"));
}

TEST_F(TestAtomicJsonFile, TargetThatIsAFolderFailsTheWrite)
{
    const QString file = path(QStringLiteral("data.json"));
    // The inner folder is there to show that the failed write neither removed nor emptied the
    // folder standing in its way.
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/inner")));
    EXPECT_THROW(write(file, R"({"v":1})"), FileError);
    EXPECT_TRUE(QDir(file + QStringLiteral("/inner")).exists());
}

TEST_F(TestAtomicJsonFile, DamagedFileIsKeptBesideTheFile)
{
    const QString file = path(QStringLiteral("data.json"));
    // With no file there is nothing to keep, which gives an empty result and not an error.
    EXPECT_FALSE(preserveDamagedFile(file).has_value());

    put(file, R"({"pendingOperations":[{"id":)");
    const auto copy = preserveDamagedFile(file);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(*copy, damagedSiblingPath(file));
    EXPECT_EQ(get(*copy), QByteArray(R"({"pendingOperations":[{"id":)"));

    // The same damage seen at the next start gives no second copy.
    EXPECT_EQ(preserveDamagedFile(file), damagedSiblingPath(file));
    EXPECT_FALSE(QFile::exists(damagedSiblingPath(file) + QStringLiteral(".2")));

    // A save then replaces the damaged file and leaves the copy alone.
    write(file, R"({"v":1})");
    EXPECT_EQ(get(*copy), QByteArray(R"({"pendingOperations":[{"id":)"));

    // Different damage later never replaces the first copy.
    put(file, "[1,2");
    EXPECT_EQ(preserveDamagedFile(file), damagedSiblingPath(file) + QStringLiteral(".2"));
    EXPECT_EQ(get(damagedSiblingPath(file)), QByteArray(R"({"pendingOperations":[{"id":)"));
    EXPECT_EQ(get(damagedSiblingPath(file) + QStringLiteral(".2")), QByteArray("[1,2"));
}

TEST_F(TestAtomicJsonFile, DamagedCopyThatCannotBeWrittenThrows)
{
    const QString file = path(QStringLiteral("data.json"));
    put(file, "{");
    ASSERT_TRUE(QDir().mkpath(damagedSiblingPath(file)));
    // A copy that cannot be made is an error and not an empty result, so a caller can tell it from
    // having nothing to keep and hold off from overwriting the only damaged original.
    EXPECT_THROW(preserveDamagedFile(file), FileError);
    EXPECT_EQ(get(file), QByteArray("{"));
}

} // namespace
} // namespace tinctoria
