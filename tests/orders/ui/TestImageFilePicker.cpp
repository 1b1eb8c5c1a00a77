// The picture chooser through the file-dialog plug-in: what it asks the dialog, and the photo it makes of the chosen
// file, its type taken from the file's own name.

#include "support/FakeFileDialogs.h"
#include "support/RunTask.h"

#include "base/Errors.h"
#include "orders/ui/ImageFilePicker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tinctoria::test {
namespace {

// Tests the picture chooser with real files in a temporary folder and a fake file dialog that
// returns a prepared answer. Each pick sets that answer, runs the chooser to its end and gives the
// photo, none, or the error it throws. The fake also keeps the requests it received, so the filter
// offered to the user can be checked afterwards.
class TestImageFilePicker : public ::testing::Test {
protected:
    // Creates the folders of the relative path first, since some cases place the file in a folder
    // of its own. The file is closed, and so flushed, when the function returns.
    QString write(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    std::optional<PickedPhoto> pick(const std::optional<QString>& answer)
    {
        m_dialogs.answer = answer;
        return runTask(pickImageFile(m_dialogs));
    }

    QTemporaryDir m_dir;
    FakeFileDialogs m_dialogs;
};

TEST_F(TestImageFilePicker, ChosenFileBecomesAPhotoTypedByItsOwnName)
{
    struct Case {
        const char* file;
        const char* extension;
    };
    // The type is the lower-case ending of the last path part, with jpeg turned into jpg. In
    // "a.png/photo" the dot belongs to the folder, so the type is empty. A gif is accepted
    // although the dialog's filter does not offer it.
    const Case cases[] = {
        {"x.JPG", "jpg"},
        {"rama.jpeg", "jpg"},
        {"felga.WebP", "webp"},
        {"a.png/photo", ""},
        {"zdjęcia.v2/brama.gif", "gif"},
    };
    for (const Case& item : cases) {
        const QString path = write(QString::fromUtf8(item.file), "picture bytes");
        const std::optional<PickedPhoto> photo = pick(path);
        ASSERT_TRUE(photo) << item.file;
        EXPECT_EQ(photo->bytes, QByteArray("picture bytes")) << item.file;
        EXPECT_EQ(photo->extension, QString::fromLatin1(item.extension)) << item.file;
    }
    ASSERT_FALSE(m_dialogs.requests.empty());
    const engine::OpenFileRequest& request = m_dialogs.requests.back();
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters.front().name, QStringLiteral("Obrazy"));
    EXPECT_EQ(request.filters.front().patterns, (QStringList{QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                                             QStringLiteral("*.png"), QStringLiteral("*.webp")}));
}

// Cancelling, a blank path, a missing file and a folder all give none and do not throw.
TEST_F(TestImageFilePicker, NothingChosenOrNoSuchFileGivesNone)
{
    EXPECT_EQ(pick(std::nullopt), std::nullopt);
    EXPECT_EQ(pick(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(pick(m_dir.filePath(QStringLiteral("nie-ma.jpg"))), std::nullopt);
    EXPECT_EQ(pick(m_dir.path()), std::nullopt);
}

TEST_F(TestImageFilePicker, FileOverTenMegabytesIsRefusedUnread)
{
    const QString path = write(QStringLiteral("duze.jpg"), {});
    QFile file(path);
    // 10 × 1024 × 1024 = 10485760, so this is one byte over the limit. Resizing sets the length
    // without writing ten megabytes.
    ASSERT_TRUE(file.resize(10485761));
    // Stays empty if nothing is thrown, so the comparison below fails in that case too.
    QString refusal;
    try {
        pick(path);
    } catch (const FormatError& error) {
        refusal = error.message();
    }
    EXPECT_EQ(refusal, QStringLiteral("Zdjęcie jest puste lub przekracza 10 MB."));
    // Exactly 10 MB is still accepted, and the whole file is read.
    ASSERT_TRUE(file.resize(10485760));
    EXPECT_EQ(pick(path)->bytes.size(), 10485760);
}

// A null plug-in gives a source that cannot pick, which a caller can ask before offering the
// choice. With the plug-in present, the list of lost photos is empty.
TEST_F(TestImageFilePicker, WithoutThePlugInNothingCanBePicked)
{
    EXPECT_FALSE(photoSourceFor(nullptr).canPick());
    const PhotoSource source = photoSourceFor(&m_dialogs);
    ASSERT_TRUE(source.canPick());
    EXPECT_TRUE(runTask(source.retrieveLostPhotos()).isEmpty());
}

} // namespace
} // namespace tinctoria::test
