/*
 * Checks the steps that turn a file chosen by the user into an accepted picture. PickedFile gives
 * the name and the bytes, photoExtensionOfName takes the type from the name, and
 * validatePickedPhoto refuses a picture by its size or type.
 */
#include "support/TestSupport.h"

#include "base/Errors.h"
#include "records/PickedFile.h"
#include "records/PickedPhoto.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tinctoria::test {
namespace {

// The refusal text, or an empty text when the picture is accepted.
QString refusalOf(const PickedPhoto& photo)
{
    try {
        validatePickedPhoto(photo);
    } catch (const FormatError& error) {
        return error.message();
    }
    return {};
}

TEST(TestPickedPhoto, PicturesAreCheckedForSizeAndType)
{
    const QString size = QStringLiteral("Zdjęcie jest puste lub przekracza 10 MB.");
    const QString type = QStringLiteral("Wybierz zdjęcie JPG, PNG lub WebP.");
    struct Case {
        const char* label;
        qsizetype bytes;
        const char* extension;
        QString refusal;
    };
    // The limit is 10 * 1024 * 1024 = 10485760 bytes and is itself allowed. Size is judged before
    // type, so an empty gif gets the text about size.
    const Case cases[] = {
        {"exactly 10 MB", 10485760, "jpg", QString()},
        {"one byte more", 10485761, "jpg", size},
        {"empty", 0, "png", size},
        {"empty and of a wrong type", 0, "gif", size},
        {"jpeg", 10, "jpeg", QString()},
        {"webp", 10, "webp", QString()},
        {"upper case", 10, "PNG", QString()},
        {"gif", 10, "gif", type},
        {"no extension", 10, "", type},
        {"a folder's dot", 10, "png/photo", type},
        {"double extension", 10, "png.exe", type},
    };
    for (const Case& item : cases) {
        // The bytes are just a run of "x", so the type is judged by the extension and not by the
        // content.
        const PickedPhoto photo{QByteArray(item.bytes, 'x'), QString::fromLatin1(item.extension)};
        EXPECT_EQ(refusalOf(photo), item.refusal) << item.label;
    }
}

TEST(TestPickedPhoto, ExtensionComesFromTheFileNameOnly)
{
    struct Case {
        const char* path;
        const char* extension;
    };
    // The result is in lower case, and "jpeg" becomes "jpg". Folders are cut off at both kinds of
    // slash first, so a dot in "a.png/photo" gives no extension. Only the part after the last dot
    // counts: "archiwum.tar.gz" gives "gz".
    const Case cases[] = {
        {"/home/ania/x.JPG", "jpg"},          {"/home/ania/rama.JPEG", "jpg"},
        {"/home/ania/felga.webp", "webp"},    {"/home/ania/a.png/photo", ""},
        {"C:\\Zdjęcia.png\\rama", ""},        {"C:\\Zdjęcia\\rama.Png", "png"},
        {"/home/ania/archiwum.tar.gz", "gz"}, {"rama", ""},
        {"/home/ania/.png", "png"},
    };
    for (const Case& item : cases)
        EXPECT_EQ(photoExtensionOfName(QString::fromUtf8(item.path)), QString::fromLatin1(item.extension)) << item.path;
}

TEST(TestPickedPhoto, PickedFileReadsWhatTheDialogNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder has an extension and the file has none, so the name must come from the last part
    // of the path.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("zdjęcia.png")));
    const QString path = dir.filePath(QStringLiteral("zdjęcia.png/rama"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("picture");
    // Closing flushes the seven bytes to disk before PickedFile reads them.
    file.close();

    const PickedFile picked(path);
    EXPECT_EQ(picked.name(), QStringLiteral("rama"));
    EXPECT_EQ(picked.uri().scheme(), QStringLiteral("file"));
    EXPECT_EQ(picked.localFile(), path);
    EXPECT_EQ(picked.readBytes(), QByteArray("picture"));
    EXPECT_EQ(picked.length(), 7);
    EXPECT_EQ(PickedFile(QStringLiteral("C:\\Zdjęcia\\felga.png")).name(), QStringLiteral("felga.png"));

    // A missing file gives no value instead of an empty one, so a failed read can be told from an
    // empty file.
    const PickedFile gone(dir.filePath(QStringLiteral("nie-ma.png")));
    EXPECT_EQ(gone.readBytes(), std::nullopt);
    EXPECT_EQ(gone.length(), std::nullopt);
}

} // namespace
} // namespace tinctoria::test
