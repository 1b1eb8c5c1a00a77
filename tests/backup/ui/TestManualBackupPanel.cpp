// The owner's export and restore buttons with the restore dialogue: who sees them, when the restore is offered,
// the export's file, and restores that are cancelled, refused or accepted.

#include "support/BackupFixture.h"
#include "support/OrdersFixture.h"
#include "support/RunTask.h"

#include "support/FakeFileDialogs.h"

#include "backup/ui/ManualBackupPanel.h"
#include "backup/ui/RestoreConfirmationDialog.h"
#include "base/Json.h"
#include "sync/BackupDocument.h"
#include "sync/BackupFolders.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <chrono>

namespace tinctoria::test {
namespace {

using namespace std::chrono_literals;

// The tests load the store, build a panel over it and drive the panel through its buttons, found
// by object name. What happened is read from the panel's message signal, the store and the files
// in the documents folder.
class TestManualBackupPanel : public OrdersFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first. A fatal failure in SetUp makes GoogleTest skip the test
        // body, so without a valid temporary folder no backup is read or written.
        OrdersFixture::SetUp();
        ASSERT_TRUE(m_documents.isValid());
    }

    // findChild gives null for an unknown name and the tests use the result unchecked, so the
    // names here must stay equal to the object names set in the panel.
    static QPushButton* button(const QWidget& panel, const char* name)
    {
        return panel.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // A backup file with one new customer, of the given company.
    QString backupFile(const std::optional<QString>& company)
    {
        // The other lists of the contents stay at their defaults. The customer's id differs from
        // that of the one customer loaded, so a merge has to add a record: 1 + 1 = 2.
        BackupContents contents;
        Customer customer;
        customer.id = QStringLiteral("99999999-9999-4999-8999-999999999999");
        customer.name = QStringLiteral("Anna Nowak");
        contents.customers.append(customer);
        QDir().mkpath(m_documents.documents());
        const QString path = m_documents.documents() + QStringLiteral("/wybrana.json");
        // The file is flushed and closed when this object goes out of scope at the return, so the
        // panel can read it whole as soon as the path is handed over.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The time is fixed at the epoch, so the file's content does not depend on the clock. The
        // company is a parameter because the restore compares it with the loaded one.
        file.write(json::dump(buildBackupDocument(contents, company, Instant::fromMicrosSinceEpoch(0, true))));
        return path;
    }

    // Looks in the sub-folder named after companyA and counts just the copies made before a
    // restore. A folder that does not exist gives an empty list, so this may be called before any
    // copy was made.
    QStringList copiesBeforeRestore() const
    {
        return QDir(m_documents.documents() + QStringLiteral("/Kopie automatyczne/") + companyA)
            .entryList({QStringLiteral("kopia_automatyczna_przed_przywroceniem_*.json")}, QDir::Files);
    }

    // Clicks "Przywróć kopię" and answers the confirmation, when one comes.
    void restore(ManualBackupPanel& panel, bool confirm)
    {
        // m_dialogs.answer must already hold a path here; without one the file choice counts as
        // cancelled and no confirmation appears to wait for.
        button(panel, "restoreBackupButton")->click();
        RestoreConfirmationDialog* dialog = nullptr;
        // The confirmation opens some time after the click, so the panel's children are polled
        // until it exists and is visible. A failed ASSERT leaves this helper alone; the calling
        // test goes on to its own checks.
        ASSERT_TRUE(waitUntil([&] {
            dialog = panel.findChild<RestoreConfirmationDialog*>();
            return dialog != nullptr && dialog->isVisible();
        }));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Przywrócić kopię danych?"));
        EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("restoreConfirmationText"))
                        ->text()
                        .startsWith(QStringLiteral("Aplikacja sprawdzi plik, utworzy bieżącą kopię bezpieczeństwa")));
        // Returns right after the click, while the restore may still be running. The caller has to
        // wait for a message or for the restore button to be enabled again.
        dialog
            ->findChild<QPushButton*>(confirm ? QStringLiteral("restoreConfirmButton")
                                              : QStringLiteral("restoreCancelButton"))
            ->click();
    }

    ScopedDocumentsFolder m_documents;
    // Stands in for the system's file chooser: it records the requests and returns the path set in
    // answer, or a cancelled choice while none is set. As a member of the fixture it outlives the
    // panels, which hold a pointer to it and are local to the tests.
    FakeFileDialogs m_dialogs;
};

TEST_F(TestManualBackupPanel, AWorkerSeesNeitherButton)
{
    // The role is changed in the data before the load, so the panel finds a worker in the store
    // already when it is constructed.
    Json data = baseData();
    data["memberRole"] = "worker";
    load(data);
    ManualBackupPanel panel(*m_store, &m_dialogs);
    EXPECT_TRUE(panel.isHidden());
}

TEST_F(TestManualBackupPanel, WhileAnActionRunsOnlyTheExportIsOffered)
{
    load();
    ManualBackupPanel panel(*m_store, &m_dialogs);
    EXPECT_TRUE(button(panel, "restoreBackupButton")->isEnabled());
    // QCoro tasks start at once, so the store stays busy from this call until the sleep ends. The
    // 300 ms must outlast the two checks below; processing events lets the panel hear of the
    // change.
    QCoro::Task<std::optional<QString>> action =
        m_store->runAction([]() -> QCoro::Task<void> { co_await QCoro::sleepFor(300ms); });
    processPendingEvents();
    EXPECT_FALSE(button(panel, "restoreBackupButton")->isEnabled());
    EXPECT_TRUE(button(panel, "exportBackupButton")->isEnabled());
    // Waits for the action to finish, so that the button can be seen coming back and no coroutine
    // is left running when the store is destroyed.
    runTask(std::move(action));
    processPendingEvents();
    EXPECT_TRUE(button(panel, "restoreBackupButton")->isEnabled());

    // Without a file chooser there is no way to pick a backup, so the restore stays disabled even
    // though the store is idle.
    ManualBackupPanel withoutDialogs(*m_store, nullptr);
    EXPECT_FALSE(button(withoutDialogs, "restoreBackupButton")->isEnabled());
}

TEST_F(TestManualBackupPanel, ExportWritesTheBackupIntoTheDocumentsFolder)
{
    load();
    ManualBackupPanel panel(*m_store, &m_dialogs);
    QSignalSpy messages(&panel, &ManualBackupPanel::message);
    button(panel, "exportBackupButton")->click();
    // The export ends after the click has returned. Its signal carries the text in argument 0 and
    // the error flag in argument 1.
    ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }));
    const QString text = messages[0][0].toString();
    ASSERT_TRUE(text.startsWith(QStringLiteral("Kopia zapisana: "))) << text.toStdString();
    EXPECT_FALSE(messages[0][1].toBool());
    // Everything after the prefix is the path. It is the way this test learns the file's name,
    // which it does not predict.
    const QString path = text.mid(QStringLiteral("Kopia zapisana: ").size());
    EXPECT_EQ(QFileInfo(path).path(), m_documents.documents());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json document = json::parse(file.readAll());
    EXPECT_EQ(document["companyId"], companyA.toStdString());
    EXPECT_EQ(document["customers"].size(), 1u);

    // A second export straight after the first must report another path, so that it does not
    // overwrite the earlier copy.
    button(panel, "exportBackupButton")->click();
    ASSERT_TRUE(waitUntil([&] { return messages.size() == 2; }));
    EXPECT_NE(messages[1][0].toString(), text);
}

TEST_F(TestManualBackupPanel, AFailedExportIsReportedAsAFailure)
{
    load();
    // A file where the documents folder belongs: the copy cannot be written into it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(m_documents.documents()).path()));
    // QFile creates the file but not its missing parents, hence the mkpath above for the parent
    // alone. An empty file is enough, since its name is what blocks the folder.
    QFile blocker(m_documents.documents());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ManualBackupPanel panel(*m_store, &m_dialogs);
    QSignalSpy messages(&panel, &ManualBackupPanel::message);
    button(panel, "exportBackupButton")->click();
    ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }));
    EXPECT_TRUE(messages[0][0].toString().startsWith(QStringLiteral("Nie udało się zapisać kopii: ")))
        << messages[0][0].toString().toStdString();
    EXPECT_TRUE(messages[0][1].toBool()) << "the snack bar shows it in its error form";
}

TEST_F(TestManualBackupPanel, CancelledFileOrConfirmationChangesNothing)
{
    load();
    ManualBackupPanel panel(*m_store, &m_dialogs);
    QSignalSpy messages(&panel, &ManualBackupPanel::message);

    // No answer has been set yet, which acts as a cancelled file choice: the chooser was asked
    // once, with the JSON filter, and the flow ends there.
    button(panel, "restoreBackupButton")->click();
    processPendingEvents();
    ASSERT_EQ(m_dialogs.requests.size(), 1u);
    EXPECT_EQ(m_dialogs.requests[0].filters,
              (std::vector<engine::FileFilter>{{QStringLiteral("Kopie Tinctoria"), {QStringLiteral("*.json")}}}));

    // The second round gets past the file choice and is cancelled at the confirmation instead.
    m_dialogs.answer = backupFile(companyA);
    restore(panel, false);
    // The enabled button shows that the flow has ended. The checks for no message and no copy
    // would prove nothing if made earlier.
    EXPECT_TRUE(waitUntil([&] { return button(panel, "restoreBackupButton")->isEnabled(); }));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(copiesBeforeRestore().isEmpty());
    EXPECT_EQ(m_store->data().customers.size(), 1);
}

TEST_F(TestManualBackupPanel, AFileOfAnotherCompanyIsRefusedAfterTheCopyBeforeRestore)
{
    load();
    ManualBackupPanel panel(*m_store, &m_dialogs);
    QSignalSpy messages(&panel, &ManualBackupPanel::message);
    m_dialogs.answer = backupFile(QStringLiteral("00000000-0000-4000-8000-000000000000"));
    // The confirmation still appears for a foreign file, because the company is compared after the
    // user has agreed and the current data has been copied. That is why one copy exists although
    // the restore is refused and the customers stay at one.
    restore(panel, true);
    ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }));
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("Kopia pochodzi z innej lakierni lub nie ma identyfikatora "
                                                        "lakierni. Skontaktuj się z administratorem."));
    EXPECT_TRUE(messages[0][1].toBool());
    EXPECT_EQ(copiesBeforeRestore().size(), 1);
    EXPECT_EQ(m_store->data().customers.size(), 1);
}

TEST_F(TestManualBackupPanel, AcceptedRestoreMergesTheBackupAndSaysSo)
{
    load();
    ManualBackupPanel panel(*m_store, &m_dialogs);
    QSignalSpy messages(&panel, &ManualBackupPanel::message);
    m_dialogs.answer = backupFile(companyA);
    restore(panel, true);
    ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }));
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("Kopia danych została przywrócona."));
    EXPECT_FALSE(messages[0][1].toBool());
    EXPECT_EQ(copiesBeforeRestore().size(), 1);
    // Fatal on purpose, as the next line indexes the list. The restored customer comes first,
    // ahead of the one loaded.
    ASSERT_EQ(m_store->data().customers.size(), 2);
    EXPECT_EQ(m_store->data().customers[0].name, QStringLiteral("Anna Nowak"));
    // Offline, the record waits in the queue.
    EXPECT_EQ(queuedTypes(), QStringList{QStringLiteral("upsert")});
}

TEST_F(TestManualBackupPanel, AHugeFileIsRefusedWithTheSizeText)
{
    load();
    ManualBackupPanel panel(*m_store, &m_dialogs);
    QSignalSpy messages(&panel, &ManualBackupPanel::message);
    const QString path = backupFile(companyA);
    // 50 × 1024 × 1024 is 52,428,800, so the file is one byte larger than 50 MiB. Resizing extends
    // the valid backup without writing the data out.
    ASSERT_TRUE(QFile::resize(path, 52'428'801));
    m_dialogs.answer = path;
    // Clicks directly instead of calling restore(), which would wait for a confirmation. The size
    // is checked before that dialogue is created.
    button(panel, "restoreBackupButton")->click();
    ASSERT_TRUE(waitUntil([&] { return messages.size() == 1; }));
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("Plik kopii jest zbyt duży."));
    EXPECT_TRUE(messages[0][1].toBool());
    EXPECT_EQ(panel.findChild<RestoreConfirmationDialog*>(), nullptr);
}

} // namespace
} // namespace tinctoria::test
