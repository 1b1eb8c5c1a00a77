/*
 * Checks which folder is chosen for the application's data, with and without an APPDATA override,
 * and the length limit at which it is no longer created.
 */
#include "support/AppDataOverride.h"
#include "support/TestSupport.h"

#include "sync/ApplicationSupportFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace tinctoria {
namespace {

using test::AppDataOverride;

TEST(TestApplicationSupportFolder, CompanyThenProductUnderAppData)
{
    QTemporaryDir dir;
    const AppDataOverride appData(QFile::encodeName(dir.path()));
    const QString folder = applicationSupportFolder();
    EXPECT_EQ(folder, dir.path() + QStringLiteral("/Veltrano/Tinctoria"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(TestApplicationSupportFolder, WithoutAppDataTheUsersDataFolder)
{
    QTemporaryDir dir;
    const AppDataOverride appData(std::nullopt);
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    // qgetenv gives an empty array both for an unset and for an empty variable, so hadXdg is kept
    // apart to restore the right one of the two.
    const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    const QString folder = applicationSupportFolder();
    if (hadXdg)
        qputenv("XDG_DATA_HOME", savedXdg);
    else
        qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(folder, dir.path() + QStringLiteral("/Veltrano/Tinctoria"));
}

TEST(TestApplicationSupportFolder, APathLongerThan260CharactersIsNotCreated)
{
    QTemporaryDir dir;
    // "/Veltrano/Tinctoria" adds 19 characters.
    const QString fits = dir.path() + QLatin1Char('/') + QString(260 - 19 - dir.path().size() - 1, QLatin1Char('a'));
    // With a temporary path of 20 characters, fits gets 220 letters: 20 + 1 + 220 = 241, and the
    // 19 added make exactly 260, which is still created. One more letter gives 261, which is not.
    const QString tooLong = fits + QLatin1Char('b');
    EXPECT_EQ(applicationSupportFolderIn(fits).size(), 260);
    EXPECT_TRUE(QFileInfo(applicationSupportFolderIn(fits)).isDir());
    EXPECT_FALSE(QFileInfo(applicationSupportFolderIn(tooLong)).exists());
}

} // namespace
} // namespace tinctoria
