/*
 * Keeps each value in its own AES-256-GCM encrypted file, all under one random master key stored
 * in the same folder. Writing loads or creates that key, encrypts the value and replaces the
 * entry's file; reading only loads the key, then checks and decrypts. The object holds nothing but
 * the folder path, so the key is read from disk on each call that needs it. An absent entry is an
 * ordinary result, while a damaged or unreadable one throws.
 */
#include "plugins/secure_storage/EncryptedFileStore.h"

#include "engine/Plugin.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace tinctoria::plugins {

namespace {

// Entry file: magic, nonce, ciphertext, tag. The magic and the entry's key are authenticated with the ciphertext,
// so an entry cannot be moved under another key unnoticed.
constexpr char entryMagic[] = "TCS1";
// Four bytes leave out the string's terminating zero. These sizes fix the layout of the entry
// file: a 5-byte value gives 4 + 12 + 5 + 16 = 37 bytes. Changing one makes existing entries
// unreadable.
constexpr int magicSize = 4;
constexpr int masterKeySize = 32;
constexpr int nonceSize = 12;
constexpr int tagSize = 16;

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder needs the execute bit as well, or its owner could not reach the files inside.
constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnly | QFileDevice::ExeOwner;

[[noreturn]] void fail(const QString& message) { throw engine::PluginError(message.toStdString()); }

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// The buffer starts uninitialised, so it may be used only when RAND_bytes reports 1; any other
// result throws.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), size) != 1)
        fail(QStringLiteral("No random bytes for the secure storage"));
    return bytes;
}

QByteArray associatedData(const QString& key) { return QByteArray(entryMagic, magicSize) + key.toUtf8(); }

// Takes a fresh nonce on every call, because GCM loses its protection when a nonce repeats under
// the same key. Writing the same value twice therefore gives different files.
QByteArray encrypt(const QByteArray& masterKey, const QString& key, const QByteArray& plain)
{
    const QByteArray nonce = randomBytes(nonceSize);
    const QByteArray aad = associatedData(key);
    CipherContext context(EVP_CIPHER_CTX_new());
    QByteArray cipher(plain.size(), Qt::Uninitialized);
    QByteArray tag(tagSize, Qt::Uninitialized);
    int length = 0;
    int finalLength = 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then the key
    // and nonce. The update with a null output feeds the associated data, which must precede the
    // plain text. The second update overwrites length, so the final call writes after the cipher
    // text. The tag exists only after that final call.
    const bool ok =
        context && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1
        && EVP_EncryptInit_ex(context.get(), nullptr, nullptr,
                              reinterpret_cast<const unsigned char*>(masterKey.constData()),
                              reinterpret_cast<const unsigned char*>(nonce.constData()))
               == 1
        && EVP_EncryptUpdate(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(aad.constData()),
                             static_cast<int>(aad.size()))
               == 1
        && EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(cipher.data()), &length,
                             reinterpret_cast<const unsigned char*>(plain.constData()), static_cast<int>(plain.size()))
               == 1
        && EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(cipher.data()) + length, &finalLength)
               == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagSize, tag.data()) == 1;
    if (!ok)
        fail(QStringLiteral("Encrypting a secure storage entry failed"));
    return QByteArray(entryMagic, magicSize) + nonce + cipher + tag;
}

QByteArray decrypt(const QByteArray& masterKey, const QString& key, const QByteArray& entry)
{
    // The shortest valid entry is 4 + 12 + 16 = 32 bytes, which holds an empty value. Checking
    // this first keeps the cipher text length below from going negative.
    if (entry.size() < magicSize + nonceSize + tagSize || !entry.startsWith(QByteArray(entryMagic, magicSize)))
        fail(QStringLiteral("A secure storage entry is damaged"));
    const QByteArray nonce = entry.mid(magicSize, nonceSize);
    const QByteArray cipher = entry.mid(magicSize + nonceSize, entry.size() - magicSize - nonceSize - tagSize);
    QByteArray tag = entry.right(tagSize);
    const QByteArray aad = associatedData(key);
    CipherContext context(EVP_CIPHER_CTX_new());
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    int length = 0;
    int finalLength = 0;
    // Mirrors the steps of encrypt, except that the expected tag is handed over before the final
    // call, since that call compares it. Until it succeeds, plain holds unverified bytes and must
    // not leave this function.
    const bool ok =
        context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) == 1
        && EVP_DecryptInit_ex(context.get(), nullptr, nullptr,
                              reinterpret_cast<const unsigned char*>(masterKey.constData()),
                              reinterpret_cast<const unsigned char*>(nonce.constData()))
               == 1
        && EVP_DecryptUpdate(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(aad.constData()),
                             static_cast<int>(aad.size()))
               == 1
        && EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                             reinterpret_cast<const unsigned char*>(cipher.constData()),
                             static_cast<int>(cipher.size()))
               == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagSize, tag.data()) == 1
        && EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + length, &finalLength)
               == 1;
    if (!ok)
        fail(QStringLiteral("A secure storage entry failed its authentication check"));
    return plain;
}

} // namespace

EncryptedFileStore::EncryptedFileStore(QString folder)
    : m_folder(std::move(folder))
{
}

QString EncryptedFileStore::entryPath(const QString& key) const
{
    // The key itself never appears on disk: the file is named by its digest.
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    // The name is 64 hex digits plus the suffix. A digest cannot be turned back into its key, so
    // the folder does not tell which keys are stored.
    return QDir(m_folder).filePath(QString::fromLatin1(digest) + QStringLiteral(".entry"));
}

QString EncryptedFileStore::keyFilePath() const
{
    return QDir(m_folder).filePath(QStringLiteral("secure-storage.key"));
}

// Empty only when there is no key file. An unreadable file or one of the wrong length throws
// instead, so loadOrCreateMasterKey never takes it for a missing key and makes a new one, which
// could not open the existing entries.
std::optional<QByteArray> EncryptedFileStore::loadMasterKey() const
{
    QFile file(keyFilePath());
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("The secure storage key cannot be read: ") + file.errorString());
    const QByteArray key = file.readAll();
    if (key.size() != masterKeySize)
        fail(QStringLiteral("The secure storage key is damaged"));
    return key;
}

QByteArray EncryptedFileStore::loadOrCreateMasterKey()
{
    if (auto key = loadMasterKey())
        return *key;
    if (!QDir().mkpath(m_folder))
        fail(QStringLiteral("The secure storage folder cannot be created: ") + m_folder);
    // Narrowed before the key file is created inside, also when the folder already existed.
    QFile::setPermissions(m_folder, ownerOnlyFolder);
    const QByteArray key = randomBytes(masterKeySize);
    QFile file(keyFilePath());
    // Created owner-only from the start and never over an existing key (another process may have just made one).
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly)) {
        // If another process created the file after the first look, its key is taken, so that both
        // encrypt under the same one. If there is still no file, the open failed for another
        // reason.
        if (auto existing = loadMasterKey())
            return *existing;
        fail(QStringLiteral("The secure storage key cannot be created: ") + file.errorString());
    }
    // Flushing brings a write error to light here rather than at close. A partial key file is
    // removed, because its wrong length would make every later load throw.
    if (file.write(key) != key.size() || !file.flush()) {
        file.remove();
        fail(QStringLiteral("The secure storage key cannot be written"));
    }
    file.close();
    return key;
}

// The entry is looked for before the key, so an unknown key gives an empty result even in a folder
// never written to. An entry without a master key throws; creating one here would not help, as it
// could not decrypt the entry.
std::optional<QString> EncryptedFileStore::read(const QString& key) const
{
    QFile file(entryPath(key));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("A secure storage entry cannot be read: ") + file.errorString());
    const QByteArray entry = file.readAll();
    const auto masterKey = loadMasterKey();
    if (!masterKey)
        fail(QStringLiteral("The secure storage key is missing"));
    return QString::fromUtf8(decrypt(*masterKey, key, entry));
}

void EncryptedFileStore::write(const QString& key, const QString& value)
{
    // Comes first because it also creates the folder, which must exist before the entry can be
    // saved.
    const QByteArray masterKey = loadOrCreateMasterKey();
    const QByteArray entry = encrypt(masterKey, key, value.toUtf8());
    const QString path = entryPath(key);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the previous entry intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(entry) != entry.size() || !file.commit())
        fail(QStringLiteral("A secure storage entry cannot be written: ") + file.errorString());
    QFile::setPermissions(path, ownerOnly);
}

// Removing an absent entry succeeds silently. The master key stays, even after the last entry is
// gone.
void EncryptedFileStore::remove(const QString& key)
{
    QFile file(entryPath(key));
    if (file.exists() && !file.remove())
        fail(QStringLiteral("A secure storage entry cannot be deleted: ") + file.errorString());
}

} // namespace tinctoria::plugins
