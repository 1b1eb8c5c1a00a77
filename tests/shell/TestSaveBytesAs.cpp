/*
 * Saves bytes through a fake dialog into a temporary folder and reads the result back from disk.
 * The dialog's answer decides the path: a chosen file is replaced, a cancel gives no path, and a
 * failed write comes out of the task as FileError. Writing goes through a sibling with ".tmp"
 * added to the name, which must be gone after a successful save.
 */
#include "shell/ui/SaveBytesAs.h"

#include "support/FakeFileDialogs.h"
#include "support/RunTask.h"
#include "support/TestSupport.h"
#include "sync/FileError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tinctoria::test {
namespace {

// Uses EXPECT because ASSERT works only in functions returning void. If the file cannot be opened,
// the failure is recorded and the result is empty.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A failed ASSERT leaves just this helper, not the calling test. The file is closed on return, so
// the bytes have been handed to the system before the test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(TestSaveBytesAs, AsksWithOneGroupAndReplacesTheChosenFile)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Brakujace-farby.csv"));
    // Longer than the new bytes, so that a write over the old file without truncating it would
    // leave a visible tail.
    writeFile(target, "an older and much longer content that must not survive");
    FakeFileDialogs dialogs;
    dialogs.saveAnswer = target;

    // The literal is split after the byte order mark because "a" is a hex digit and would
    // otherwise be read as part of the last escape.
    const std::optional<QString> saved = runTask(saveBytesAs(dialogs, {QStringLiteral("csv")},
                                                             QByteArray("\xEF\xBB\xBF"
                                                                        "a;b\r\n"),
                                                             QStringLiteral("Brakujace-farby-2026-12-18.csv")));

    // The path returned is the one chosen in the dialog, not the suggested name, which carries a
    // date here.
    ASSERT_EQ(saved, std::optional<QString>(target));
    EXPECT_EQ(contentOf(target), QByteArray("\xEF\xBB\xBF"
                                            "a;b\r\n"));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".tmp")));
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    const engine::SaveFileRequest& asked = dialogs.saveRequests.front();
    EXPECT_EQ(asked.suggestedName, QStringLiteral("Brakujace-farby-2026-12-18.csv"));
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters.front().name, QStringLiteral("CSV"));
    EXPECT_EQ(asked.filters.front().patterns, QStringList{QStringLiteral("*.csv")});
}

TEST(TestSaveBytesAs, CancelledDialogWritesNothing)
{
    QTemporaryDir folder;
    FakeFileDialogs dialogs;

    // With saveAnswer left unset, the dialog counts as cancelled.
    const std::optional<QString> saved = runTask(saveBytesAs(dialogs, {QStringLiteral("pdf"), QStringLiteral("json")},
                                                             QByteArray("x"), QStringLiteral("spis.pdf")));

    EXPECT_FALSE(saved.has_value());
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    // Several extensions share one group, named by them in capitals and joined with a comma.
    EXPECT_EQ(dialogs.saveRequests.front().filters.front().name, QStringLiteral("PDF, JSON"));
    EXPECT_EQ(dialogs.saveRequests.front().filters.front().patterns,
              (QStringList{QStringLiteral("*.pdf"), QStringLiteral("*.json")}));
}

TEST(TestSaveBytesAs, FailedWriteReachesTheCaller)
{
    QTemporaryDir folder;
    FakeFileDialogs dialogs;
    // The folder in this path is never created, so the file cannot be written there.
    dialogs.saveAnswer = folder.filePath(QStringLiteral("missing-folder/list.csv"));

    EXPECT_THROW(runTask(saveBytesAs(dialogs, {QStringLiteral("csv")}, QByteArray("x"), QStringLiteral("list.csv"))),
                 FileError);
}

// The new bytes go to a sibling first: a write that fails there leaves the file the user had whole.
TEST(TestSaveBytesAs, FailedSaveLeavesTheEarlierFileWhole)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("Protokol_wydania_ZL_2025_0007.pdf"));
    writeFile(target, "%PDF-1.4 the protocol saved yesterday");
    // The sibling cannot be written: a folder stands in its place.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Protokol_wydania_ZL_2025_0007.pdf.tmp")));
    FakeFileDialogs dialogs;
    dialogs.saveAnswer = target;

    // The blocking folder must bear exactly the sibling's name, the target plus ".tmp"; if that
    // naming changes, this save no longer fails and the setup has to follow.
    EXPECT_THROW(runTask(saveBytesAs(dialogs, {QStringLiteral("pdf")}, QByteArray("%PDF-1.4 today"),
                                     QStringLiteral("Protokol_wydania_ZL_2025_0007.pdf"))),
                 FileError);
    EXPECT_EQ(contentOf(target), QByteArray("%PDF-1.4 the protocol saved yesterday"));
}

} // namespace
} // namespace tinctoria::test
