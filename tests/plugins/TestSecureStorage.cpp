/*
 * Exercises the secret storage at two levels: through the plugin, whose read, write and remove are
 * tasks run to their end by runTask, and directly on the encrypted file store beneath it. The
 * fixture gives each test a temporary folder of its own, so an entry one test leaves in the files
 * cannot reach another. The tests on the store damage its files at the paths the store itself
 * reports and then expect a throw, not a wrong value. The last test lets the plugin choose where
 * the entry goes and so checks what must hold either way.
 */
#include "support/TestSupport.h"

#include "plugins/secure_storage/EncryptedFileStore.h"
#include "plugins/secure_storage/SecureStoragePlugin.h"

#include "engine/Plugin.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

using namespace tinctoria;
using tinctoria::test::runTask;

namespace {

const QString sessionKey = QStringLiteral("tinctoria_desk_supabase_session_v1_test");
// The Polish letters are there on purpose: Ż and ł do not exist in Latin-1, so a store that
// converted the text that way would fail the round trip.
const QString secret = QStringLiteral(R"({"access_token":"eyJhbGciOi.sekret-Żółw.sig","refresh_token":"r3fr3sh"})");

// Every byte of every file under `folder`.
QByteArray allFileBytes(const QString& folder)
{
    QByteArray bytes;
    // Hidden files and subfolders are walked too, so a plain copy left in one of them would be
    // found.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // EXPECT and not ASSERT, because ASSERT returns without a value and works only in void
        // functions. A file that does not open fails the test and adds no bytes.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        bytes += file.readAll();
    }
    return bytes;
}

class TestSecureStorage : public ::testing::Test {
protected:
    plugins::SecureStoragePlugin fileOnlyStorage()
    {
        // With the last option false the keyring is left out, so the outcome does not depend on
        // the machine.
        return plugins::SecureStoragePlugin({QStringLiteral("TinctoriaTest"), m_folder.path(), false});
    }

    QTemporaryDir m_folder;
};

TEST_F(TestSecureStorage, writesReadsAndDeletesThroughTheEncryptedFileStore)
{
    auto storage = fileOnlyStorage();
    EXPECT_EQ(runTask(storage.read(sessionKey)), std::nullopt);

    runTask(storage.write(sessionKey, secret));
    EXPECT_EQ(runTask(storage.read(sessionKey)), secret);

    runTask(storage.write(sessionKey, QStringLiteral("second")));
    EXPECT_EQ(runTask(storage.read(sessionKey)), QStringLiteral("second"));

    runTask(storage.remove(sessionKey));
    EXPECT_EQ(runTask(storage.read(sessionKey)), std::nullopt);
    // Removing an entry that is already gone must pass quietly.
    EXPECT_NO_THROW(runTask(storage.remove(sessionKey)));
}

TEST_F(TestSecureStorage, filesHoldNeitherTheSecretNorTheKeyInClear)
{
    auto storage = fileOnlyStorage();
    runTask(storage.write(sessionKey, secret));

    const QByteArray onDisk = allFileBytes(m_folder.path());
    // Without this check an empty folder would satisfy all the searches below.
    ASSERT_FALSE(onDisk.isEmpty());
    // The whole text is looked for as UTF-8, Base64 and raw UTF-16 (two bytes per unit, hence the
    // size times two), and a fragment catches a partly readable value. The entry's key is searched
    // for in the contents, not in the file names.
    for (const QByteArray& form :
         {secret.toUtf8(), secret.toUtf8().toBase64(), QByteArray("sekret"),
          QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2), sessionKey.toUtf8()})
        EXPECT_FALSE(onDisk.contains(form)) << form.toStdString();
}

TEST_F(TestSecureStorage, keyAndEntriesAreReadableByTheOwnerOnly)
{
    plugins::EncryptedFileStore store(m_folder.filePath(QStringLiteral("store")));
    store.write(sessionKey, secret);
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    for (const QString& path : {store.keyFilePath(), store.entryPath(sessionKey)}) {
        // The bits are masked before comparing because Qt may also report the current user's own
        // flags. Mode 0600 passes both checks; 0640 fails the second.
        const auto permissions = QFile::permissions(path);
        EXPECT_EQ(permissions & ownerOnly, ownerOnly) << path.toStdString();
        EXPECT_EQ(permissions & others, QFile::Permissions()) << path.toStdString();
    }
}

TEST_F(TestSecureStorage, aTamperedOrMovedEntryIsRefusedNotMisread)
{
    plugins::EncryptedFileStore store(m_folder.path());
    store.write(sessionKey, secret);
    const QString path = store.entryPath(sessionKey);

    // Moved under another key: the key is authenticated with the value.
    const QString otherKey = QStringLiteral("other");
    ASSERT_TRUE(QFile::copy(path, store.entryPath(otherKey)));
    EXPECT_THROW(store.read(otherKey), engine::PluginError);

    // One flipped bit of the ciphertext.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    bytes[20] = static_cast<char>(bytes[20] ^ 0x01);
    // readAll left the position at the end, so without the seek the changed bytes would be
    // appended. The close below flushes them before the store reads the file again.
    file.seek(0);
    file.write(bytes);
    file.close();
    EXPECT_THROW(store.read(sessionKey), engine::PluginError);
}

TEST_F(TestSecureStorage, anEntryWithoutItsKeyFileIsAnError)
{
    plugins::EncryptedFileStore store(m_folder.path());
    store.write(sessionKey, secret);
    ASSERT_TRUE(QFile::remove(store.keyFilePath()));
    // Returning nullopt here would look as if nothing had ever been saved, so the lost key has to
    // surface as an error.
    EXPECT_THROW(store.read(sessionKey), engine::PluginError);
}

TEST_F(TestSecureStorage, roundTripsThroughWhateverAnswersOnThisMachine)
{
    // With a keyring the entry goes there; without one (headless, CI) to the encrypted files.
    plugins::SecureStoragePlugin storage({QStringLiteral("TinctoriaTest"), m_folder.path(), true});
    runTask(storage.write(sessionKey, secret));
    EXPECT_EQ(runTask(storage.read(sessionKey)), secret);
    if (storage.usesFallback()) {
        EXPECT_FALSE(allFileBytes(m_folder.path()).contains(secret.toUtf8()));
    }
    // This also takes the test's entry out of a real keyring, which the temporary folder does not
    // clean up.
    runTask(storage.remove(sessionKey));
    EXPECT_EQ(runTask(storage.read(sessionKey)), std::nullopt);
}

} // namespace
