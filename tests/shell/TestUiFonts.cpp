/*
 * Checks where the interface fonts are looked for under Windows and how their files are registered
 * under our own family names. The paths are only built as text, so no Windows folder is needed;
 * registration is tried on a temporary folder with one good font file.
 */
#include "shell/UiFonts.h"
#include "shell/ui/AppResources.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>

namespace tinctoria {
namespace {

TEST(TestUiFonts, FontsFolderFollowsWindir)
{
    // An empty variable falls back to C:\Windows.
    EXPECT_EQ(windowsFontsFolder(QString()), QStringLiteral("C:\\Windows/Fonts"));
    EXPECT_EQ(windowsFontsFolder(QStringLiteral("D:\\WIN")), QStringLiteral("D:\\WIN/Fonts"));
    const QList<UiFontSource> sources = windowsUiFonts(QStringLiteral("C:\\Windows/Fonts"));
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[0].family, QStringLiteral("TinctoriaSegoe"));
    EXPECT_EQ(sources[0].path, QStringLiteral("C:\\Windows/Fonts/segoeui.ttf"));
    EXPECT_EQ(sources[1].family, QStringLiteral("TinctoriaSegoeBold"));
    EXPECT_EQ(sources[1].path, QStringLiteral("C:\\Windows/Fonts/segoeuib.ttf"));
}

TEST(TestUiFonts, MissingOrBrokenFileSkipsOnlyThatFamily)
{
    // Needed before the copy below, which reads a font from the application's resources.
    initAppResources();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The regular cut is there; the bold one is missing; a third file holds no font at all.
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(":/fonts/NotoSans-Regular.ttf"), folder.filePath(QStringLiteral("segoeui.ttf"))));
    QFile broken(folder.filePath(QStringLiteral("broken.ttf")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a font");
    // Closing writes the buffered bytes out before the file is registered.
    broken.close();

    QList<UiFontSource> sources = windowsUiFonts(folder.path());
    sources.append({QStringLiteral("TinctoriaBroken"), folder.filePath(QStringLiteral("broken.ttf"))});
    // Three sources go in and one family comes out, so neither failure stops the good file.
    EXPECT_EQ(registerUiFonts(sources), QStringList{QStringLiteral("TinctoriaSegoe")});

    // Text set in our family is drawn with the registered file's face.
    QFont font(QStringLiteral("TinctoriaSegoe"));
    // QFontInfo reports the face really matched, not the name asked for.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans"));
}

} // namespace
} // namespace tinctoria
