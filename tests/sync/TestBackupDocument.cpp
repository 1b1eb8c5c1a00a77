// The backup document and the copies written into the backup folders: the document's keys, the file names, a slot
// written once, the retention of each kind of copy, the manual export and the size check of a chosen file.

#include "support/BackupFixture.h"
#include "support/TestSupport.h"

#include "base/Json.h"
#include "sync/BackupCheck.h"
#include "sync/BackupFolders.h"
#include "sync/BackupTexts.h"
#include "sync/ManualBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tinctoria::test {
namespace {

// Letters, digits and hyphens only, so the id passes into folder and file names unchanged; the
// manual export test relies on that when it builds the expected name.
const QString company = QStringLiteral("0f3c7c5e-8a39-4a2e-9d7b-1b2c3d4e5f60");
// The microseconds are not zero, so a test fails if a file name or a written time is cut to
// seconds or milliseconds.
const Instant slot = Instant::fromMicrosSinceEpoch(1'767'268'800'123'456LL, true); // 2026-01-01 12:00:00.123456Z

class TestBackupDocument : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes without a valid
    // documents folder.
    void SetUp() override { ASSERT_TRUE(m_documents.isValid()); }

    // The pattern matches both kinds of copies, because the name of a copy made before a restore
    // starts with the same prefix. Automatic names begin with the date and time, so for them name
    // order is time order and the first entry is the oldest.
    static QStringList copiesIn(const QString& folder)
    {
        return QDir(folder).entryList({QStringLiteral("kopia_automatyczna_*.json")}, QDir::Files, QDir::Name);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file is closed, and so flushed, when the helper returns; callers can read or resize it
    // at once. The ASSERT leaves only this helper, not the calling test.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // createdAt and slot start out equal. The slot decides the file name, so a test that wants a
    // later write into the same slot changes createdAt alone.
    static BackupCopyOptions automatic(const Instant& at)
    {
        BackupCopyOptions options;
        options.createdAt = at;
        options.jobKey = automaticBackupJobKey(QStringLiteral("http://127.0.0.1:54321"));
        options.slot = at;
        return options;
    }
    // Sets neither a job key nor a slot; the file name then comes from createdAt, so two copies
    // need different times to be two files.
    static BackupCopyOptions beforeRestore(const Instant& at)
    {
        BackupCopyOptions options;
        options.createdAt = at;
        options.beforeRestore = true;
        return options;
    }

    ScopedDocumentsFolder m_documents;
    BackupContents m_contents = sampleWorkshop();
};

TEST_F(TestBackupDocument, DocumentKeysInOrderAndRecordsReadBack)
{
    const Json document = buildBackupDocument(m_contents, company, slot);
    QStringList keys;
    // The expected order is not alphabetical ("version" stands before "companyId"), so this also
    // needs a Json type that keeps the order of insertion.
    for (auto it = document.begin(); it != document.end(); ++it)
        keys.append(json::qstr(it.key()));
    EXPECT_EQ(keys, (QStringList{"format", "version", "companyId", "scope", "includesFiles", "createdAt", "customers",
                                 "orders", "powders", "applicators", "coatingRecords"}));
    EXPECT_EQ(document["format"], "Tinctoria backup");
    EXPECT_EQ(document["version"], 3);
    EXPECT_EQ(document["scope"], "application-json");
    EXPECT_EQ(document["includesFiles"], false);
    EXPECT_EQ(document["createdAt"], "2026-01-01T12:00:00.123456Z");
    EXPECT_TRUE(buildBackupDocument(m_contents, std::nullopt, slot)["companyId"].is_null());

    // What is written is what the check reads back.
    const BackupCheckResult read =
        checkBackupText(QString::fromUtf8(json::dump(document)), BackupCheckContext{company, {}, {}});
    // A refusal ends the test here with its reason, before contents that were never filled in are
    // compared.
    ASSERT_FALSE(read.refusal.has_value()) << read.refusal->toStdString();
    EXPECT_EQ(read.contents, m_contents);
}

TEST_F(TestBackupDocument, FoldersAndNames)
{
    // Space, slash, colon and the Polish letter each become one underscore; the hyphen, the
    // underscore and the digit stay.
    EXPECT_EQ(sanitizeFileName(QStringLiteral("a b/c:ż-_9")), QStringLiteral("a_b_c__-_9"));
    // The emoji takes two UTF-16 units in a QString but yields one underscore, so replacement goes
    // by whole characters, not by units.
    EXPECT_EQ(sanitizeFileName(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QStringLiteral("x_y"));
    const QString key = automaticBackupJobKey(QStringLiteral("https://abc.example.co"));
    EXPECT_TRUE(key.startsWith(QStringLiteral("every-6h-")));
    // The prefix "every-6h-" has 9 characters, and the part that follows it has 32.
    EXPECT_EQ(key.size(), 9 + 32);
    // Without a company the folder is "local", and without a job key no further level is added.
    EXPECT_EQ(automaticBackupFolder(std::nullopt),
              m_documents.documents() + QStringLiteral("/Kopie automatyczne/local"));
    EXPECT_EQ(automaticBackupFolder(QStringLiteral("a/b"), key),
              m_documents.documents() + QStringLiteral("/Kopie automatyczne/a_b/") + key);
    // Nothing has been written yet, so the folder exists only because asking for its path creates
    // it.
    EXPECT_TRUE(QFileInfo(m_documents.documents() + QStringLiteral("/Kopie automatyczne/a_b/") + key).isDir());
    // The name carries the slot twice: as a readable UTC time to the second, and as microseconds
    // since the epoch, which keep apart two slots within one second.
    EXPECT_EQ(automaticCopyFileName(slot), QStringLiteral("kopia_automatyczna_20260101_120000Z_1767268800123456.json"));
    EXPECT_EQ(copyBeforeRestoreFileName(slot),
              QStringLiteral("kopia_automatyczna_przed_przywroceniem_1767268800123456.json"));
}

TEST_F(TestBackupDocument, AutomaticCopyRecordsItsSlotAndAnIntactSlotIsNotRewritten)
{
    const QString path = writeBackupCopy(m_contents, company, automatic(slot));
    EXPECT_TRUE(path.endsWith(automaticCopyFileName(slot)));
    // The temporary file beside the copy must be gone once the write returns.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".tmp")));
    const QByteArray first = read(path);
    const Json document = json::parse(first);
    EXPECT_EQ(document["automaticSchedule"],
              (Json{{"intervalHours", 6}, {"scheduledFor", "2026-01-01T12:00:00.123456Z"}}));

    // The same slot again, later and with other records: the intact copy stays as it was.
    BackupCopyOptions again = automatic(slot);
    // Only createdAt moves, by ten minutes. The slot and so the path stay the same, while a
    // rewrite would show up as a different createdAt in the bytes.
    again.createdAt = slot.addSecs(600);
    EXPECT_EQ(writeBackupCopy(sampleWorkshop(), company, again), path);
    EXPECT_EQ(read(path), first);

    // A damaged copy of the slot is replaced.
    write(path, "{\"format\": \"Tinctoria backup\"");
    writeBackupCopy(m_contents, company, again);
    // 12:00:00 plus 600 seconds: the later createdAt proves that the file was written anew.
    EXPECT_EQ(json::parse(read(path))["createdAt"], "2026-01-01T12:10:00.123456Z");
}

TEST_F(TestBackupDocument, FolderKeepsTheNewest28AutomaticCopies)
{
    QString folder;
    // Thirty slots six hours apart, i from 0 to 29. Two are over the limit of 28, so those with i
    // = 0 and i = 1 go and the oldest one left is i = 2, twelve hours after the first slot.
    for (int i = 0; i < 30; ++i)
        folder = QFileInfo(writeBackupCopy(m_contents, company, automatic(slot.addSecs(i * 6 * 3600)))).path();
    const QStringList copies = copiesIn(folder);
    ASSERT_EQ(copies.size(), 28);
    EXPECT_EQ(copies.first(), QFileInfo(automaticCopyFileName(slot.addSecs(2 * 6 * 3600))).fileName());
    EXPECT_EQ(copies.last(), automaticCopyFileName(slot.addSecs(29 * 6 * 3600)));
}

TEST_F(TestBackupDocument, EighthCopyBeforeRestoreDeletesTheOldestByTimeAndLeavesAutomaticCopies)
{
    const QString automaticCopy = writeBackupCopy(m_contents, company, automatic(slot));
    QStringList written;
    for (int i = 0; i < 7; ++i) {
        // The names differ only in their last digits, from ...123456 for i = 0 to ...123462 for i
        // = 6.
        const QString path = writeBackupCopy(m_contents, company, beforeRestore(slot.addMicros(i)));
        written.append(QFileInfo(path).fileName());
        // The fourth copy is the oldest by its time although its name is not the smallest.
        QFile file(path);
        // setFileTime needs an open file, and ReadWrite opens it without emptying it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The copy with i = 3 is dated 100 million seconds before the first one; the others follow
        // each other by a second.
        const qint64 seconds = i == 3 ? 1'600'000'000 : 1'700'000'000 + i;
        ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(seconds), QFileDevice::FileModificationTime));
    }
    // This copy keeps the modification time of its real writing, later than all the times set
    // above. It makes eight, one over the limit of seven.
    const QString eighth = writeBackupCopy(m_contents, company, beforeRestore(slot.addMicros(100)));
    const QStringList kept = copiesIn(QFileInfo(eighth).path());
    EXPECT_EQ(kept.size(), 7);
    // Deleting by name would have removed written[0], which has the smallest number; deleting by
    // time removes written[3].
    EXPECT_FALSE(kept.contains(written[3]));
    EXPECT_TRUE(kept.contains(written[0]));
    EXPECT_TRUE(kept.contains(QFileInfo(eighth).fileName()));
    EXPECT_TRUE(QFileInfo::exists(automaticCopy));
}

TEST_F(TestBackupDocument, ManualExportsGoToTheDocumentsFolderUnderTheirOwnTimes)
{
    const QString first = saveManualBackup(m_contents, company, slot);
    // One microsecond is enough for a second file, so exports made in quick succession do not
    // overwrite each other.
    const QString second = saveManualBackup(m_contents, company, slot.addMicros(1));
    EXPECT_EQ(first,
              m_documents.documents() + QStringLiteral("/kopia_") + company + QStringLiteral("_1767268800123456.json"));
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(saveManualBackup(m_contents, std::nullopt, slot)).fileName(),
              QStringLiteral("kopia_local_1767268800123456.json"));
    const Json document = json::parse(read(first));
    // The schedule entry belongs to automatic copies; a manual export has no slot to record.
    EXPECT_FALSE(document.contains("automaticSchedule"));
    EXPECT_EQ(document["companyId"], json::utf8(company));
}

TEST_F(TestBackupDocument, ChosenFileOverTheLimitIsRefusedWithoutBeingRead)
{
    const QString path = m_documents.documents() + QStringLiteral("/duzy.json");
    QDir().mkpath(m_documents.documents());
    write(path, "{}");
    // A sparse file: as large as it says without filling the disk.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), maxBackupTextLength + 1), 0);
    // A try block instead of EXPECT_THROW, because the message has to be compared as well as the
    // type.
    try {
        readBackupFileText(path);
        FAIL() << "read";
    } catch (const StateError& error) {
        EXPECT_EQ(error.message(), backup_texts::tooLarge);
    }
    // write empties the file first, so its size is back under the limit. The non-ASCII letter
    // shows that the bytes are decoded as UTF-8.
    write(path, "{\"ż\": 1}");
    EXPECT_EQ(readBackupFileText(path), QStringLiteral("{\"ż\": 1}"));
    // A file that cannot be found gives an empty optional, while one that is too large throws, so
    // callers have to handle both.
    EXPECT_FALSE(readBackupFileText(path + QStringLiteral(".brak")).has_value());
}

} // namespace
} // namespace tinctoria::test
