// The automatic-backup card: hidden from members who are not the owner, the first-copy text before any copy, the
// last and next copy with the folder after one, and the retry text after a failure.

#include "support/BackupFixture.h"
#include "support/RunTask.h"
#include "support/StoreFixture.h"

#include "backup/ui/AutoBackupStatusCard.h"
#include "base/Clock.h"
#include "sync/AutoBackupController.h"
#include "sync/BackupFolders.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include <memory>

namespace tinctoria::test {
namespace {

const Instant now = Instant::fromMicrosSinceEpoch(1'767'261'600'000'000LL, true);
const QString company = QStringLiteral("7a4b2c1d-0e9f-4a8b-9c7d-6e5f4a3b2c1d");

// Gives each test a store, a documents folder of its own and a clock that stands still, so that
// the times on the card can be compared as exact text.
class TestAutoBackupStatusCard : public AppStoreFixture {
protected:
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no copy is written
        // without a valid folder.
        ASSERT_TRUE(m_documents.isValid());
        Clock::setFixed(now);
    }
    // The fixed time is static state of Clock and would otherwise stay in force for later tests in
    // the same process.
    void TearDown() override { Clock::setFixed(std::nullopt); }

    // Writes the local data with the given role and loads it into the store. The tests call this
    // before they build the card, so the role is known when the card is constructed.
    void loadRole(const char* role)
    {
        writeData(Json{{"companyId", company.toStdString()}, {"memberRole", role}});
        runTask(m_store->loadLocalData());
    }

    // A controller whose callbacks write real copies of empty contents. The folder and the write
    // callback both derive the job key from the scope's address "x", so the copies and the
    // schedule belong to the same job.
    std::unique_ptr<AutoBackupController> makeController()
    {
        AutoBackupController::Callbacks callbacks;
        callbacks.scope = [] { return std::optional<AutoBackupScope>(AutoBackupScope{company, QStringLiteral("x")}); };
        callbacks.allowed = [] { return true; };
        callbacks.folder = [](const AutoBackupScope& scope) {
            return automaticBackupFolder(scope.companyId, automaticBackupJobKey(scope.backendBaseUrl));
        };
        // The coroutine takes its arguments by value, which keeps them in its own frame, and
        // captures nothing, so it does not depend on the lambda object staying alive.
        callbacks.write = [](AutoBackupScope scope, Instant slot, Instant at) -> QCoro::Task<BackupCopyResult> {
            BackupCopyOptions options;
            options.createdAt = at;
            options.jobKey = automaticBackupJobKey(scope.backendBaseUrl);
            options.slot = slot;
            co_return BackupCopyResult{writeBackupCopy(BackupContents{}, scope.companyId, options), at};
        };
        return std::make_unique<AutoBackupController>(std::move(callbacks));
    }

    // A missing label gives a marker text instead of an empty one, so a renamed object name shows
    // up clearly in the failure message.
    QString text(const AutoBackupStatusCard& card, const char* name) const
    {
        const auto* label = card.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<brak>");
    }
    // isHidden() looks at the label's own state; isVisible() would also be false whenever the card
    // around it is not on screen.
    bool shown(const AutoBackupStatusCard& card, const char* name) const
    {
        const auto* label = card.findChild<QLabel*>(QString::fromLatin1(name));
        return label && !label->isHidden();
    }
    // The expected time is worked out in the machine's own zone, because the card prints local
    // time.
    static QString local(const Instant& instant)
    {
        return instant.toLocal().toDateTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
    }

    ScopedDocumentsFolder m_documents;
};

TEST_F(TestAutoBackupStatusCard, HiddenFromAWorker)
{
    loadRole("worker");
    // No controller is passed, so the role alone has to decide whether the card appears.
    AutoBackupStatusCard card(*m_store, nullptr);
    EXPECT_TRUE(card.isHidden());
}

TEST_F(TestAutoBackupStatusCard, BeforeTheFirstCopyTheCardSaysWhenItComes)
{
    loadRole("owner");
    AutoBackupStatusCard card(*m_store, nullptr);
    EXPECT_FALSE(card.isHidden());
    EXPECT_EQ(text(card, "autoBackupTitle"), QStringLiteral("Automatyczne kopie co 6 godzin"));
    EXPECT_EQ(text(card, "autoBackupLast"),
              QStringLiteral("Pierwsza kopia wykona się po wczytaniu danych właściciela."));
    EXPECT_FALSE(shown(card, "autoBackupNext"));
    EXPECT_FALSE(shown(card, "autoBackupError"));
    EXPECT_FALSE(shown(card, "autoBackupFolder"));
    // Only the end of the note is pinned. At one copy every 6 hours, 28 copies span 168 hours, or
    // seven days.
    EXPECT_TRUE(text(card, "autoBackupNote").endsWith(QStringLiteral("Zachowujemy 28 ostatnich kopii.")));
    EXPECT_TRUE(text(card, "autoBackupScope").startsWith(QStringLiteral("Zakres JSON: klienci, zlecenia")));
}

TEST_F(TestAutoBackupStatusCard, AfterACopyTheCardShowsItTheNextOneAndTheFolder)
{
    loadRole("owner");
    auto controller = makeController();
    AutoBackupStatusCard card(*m_store, controller.get());
    // The card already exists when the copy is made, so this also checks that it follows the
    // controller instead of reading it once.
    runTask(controller->tick());
    processPendingEvents();
    EXPECT_EQ(text(card, "autoBackupLast"), QStringLiteral("Ostatnia kopia: ") + local(now));
    // The next copy is counted from this one: made at 10:00 UTC, it is followed by one at 16:00
    // UTC.
    EXPECT_EQ(text(card, "autoBackupNext"), QStringLiteral("Następna: ") + local(now.addSecs(6 * 3600)));
    EXPECT_TRUE(shown(card, "autoBackupFolder"));
    EXPECT_EQ(text(card, "autoBackupFolderLabel"), QStringLiteral("Folder kopii na tym urządzeniu:"));
    EXPECT_EQ(text(card, "autoBackupFolder"), *controller->folderPath());
    EXPECT_FALSE(shown(card, "autoBackupError"));
}

TEST_F(TestAutoBackupStatusCard, ADamagedScheduleShowsTheRetryText)
{
    loadRole("owner");
    auto controller = makeController();
    // Must be the company and the address that makeController uses, or the controller would look
    // for its schedule in another folder.
    const QString folder = automaticBackupFolder(company, automaticBackupJobKey(QStringLiteral("x")));
    QFile state(folder + QStringLiteral("/.every-6h.json"));
    // Opening a file for writing creates no directories, so the folder has to exist by now.
    ASSERT_TRUE(state.open(QIODevice::WriteOnly));
    state.write("nie json");
    // Closing flushes the text to disk before the controller reads the file.
    state.close();

    AutoBackupStatusCard card(*m_store, controller.get());
    runTask(controller->tick());
    processPendingEvents();
    EXPECT_TRUE(shown(card, "autoBackupError"));
    EXPECT_EQ(text(card, "autoBackupError"),
              QStringLiteral("Nie udało się zapisać kopii. Program ponowi próbę za minutę."));
    // The failed attempt leaves no copy behind, so the text from before the first copy stays next
    // to the error.
    EXPECT_EQ(text(card, "autoBackupLast"),
              QStringLiteral("Pierwsza kopia wykona się po wczytaniu danych właściciela."));
}

} // namespace
} // namespace tinctoria::test
