// The system-wide open dialog: its one type group and the file it hands back unread.

#include "shell/ui/PickFileToOpen.h"

#include "support/FakeFileDialogs.h"
#include "support/RunTask.h"
#include "support/TestSupport.h"

namespace tinctoria::test {
namespace {

TEST(TestPickFileToOpen, OneGroupNamedPlikiHoldsEveryExtension)
{
    EXPECT_TRUE(fileTypeGroups({}).empty()) << "no extensions: every file shows";
    const std::vector<engine::FileFilter> csv = fileTypeGroups({QStringLiteral("csv")});
    ASSERT_EQ(csv.size(), 1u);
    EXPECT_EQ(csv.front().name, QStringLiteral("Pliki"));
    // The extension is passed without a dot, and the pattern adds it: "csv" becomes "*.csv".
    EXPECT_EQ(csv.front().patterns, QStringList{QStringLiteral("*.csv")});
    const std::vector<engine::FileFilter> pictures =
        fileTypeGroups({QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")});
    ASSERT_EQ(pictures.size(), 1u);
    // Several extensions stay in one group, in the order given.
    EXPECT_EQ(pictures.front().patterns, (QStringList{"*.png", "*.jpg", "*.jpeg"}));
}

TEST(TestPickFileToOpen, TheChosenPathComesBackAndACancelGivesNothing)
{
    FakeFileDialogs dialogs;
    dialogs.answer = QStringLiteral("C:\\Users\\anna\\logo.png");
    const std::optional<PickedFile> picked = runTask(pickFileToOpen(dialogs, {QStringLiteral("png")}));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->name(), QStringLiteral("logo.png"));
    ASSERT_EQ(dialogs.requests.size(), 1u);
    // The dialog gets exactly the groups that fileTypeGroups() makes from the same extensions, and
    // no starting folder.
    EXPECT_EQ(dialogs.requests.front().filters, fileTypeGroups({QStringLiteral("png")}));
    EXPECT_TRUE(dialogs.requests.front().initialDirectory.isEmpty());

    // An empty optional stands for a cancelled dialog.
    dialogs.answer.reset();
    EXPECT_FALSE(runTask(pickFileToOpen(dialogs, {QStringLiteral("csv")})));
    // A path of nothing but spaces counts as no choice, just like a cancel.
    dialogs.answer = QStringLiteral("  ");
    EXPECT_FALSE(runTask(pickFileToOpen(dialogs, {QStringLiteral("csv")})));
}

} // namespace
} // namespace tinctoria::test
