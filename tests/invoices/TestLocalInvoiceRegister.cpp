/*
 * Runs the on-disk invoice register and its settings against real files in a temporary folder that
 * is new for each test. Register objects are built from a path and a company id, so two objects
 * made for one company meet on the same file, lock and queue. Calls on the register return tasks,
 * which test::runTask drives to their result or exception before the next check. The checks then
 * look at the outcome from two sides: what a later read returns, and which bytes and side files
 * (.lock, .bak, .tmp) are left on disk. Refusals are compared by their exact Polish text, because
 * the same call can be refused for different reasons.
 */
#include "support/InvoiceFixtures.h"
#include "support/TestSupport.h"

#include "invoices/store/InvoiceRegisterFiles.h"
#include "invoices/store/LocalInvoiceRegister.h"
#include "sync/FileLock.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>

using namespace std::chrono_literals;

namespace tinctoria {
namespace {

using test::sampleInvoice;

// A file that cannot be opened gives empty bytes, the same as an empty file, so comparing two
// results does not prove that the file exists. The tests take their reference bytes after a
// successful write for that reason.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Turns a StateError into its message so that a test can compare the text. Any other exception
// passes through and fails the test, and an action that succeeds gives the placeholder "(no
// refusal)", which then shows up in the failed comparison.
QString refusalText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const StateError& error) {
        return error.message();
    }
    return QStringLiteral("(no refusal)");
}

class TestLocalInvoiceRegister : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with paths below a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString registerFile(const QString& company = QStringLiteral("company-1")) const
    {
        return invoiceRegisterFile(m_dir.path(), company);
    }
    // Returns a new object at each call. Two calls with the same company give two stores over one
    // file, which the queue test needs.
    LocalInvoiceRegister localRegister(const QString& company = QStringLiteral("company-1")) const
    {
        return LocalInvoiceRegister(registerFile(company), company);
    }
    // Shortens documents to "id@revision" in list order, for example "a@3", so one comparison
    // covers which documents are there, their order and their revisions.
    static QStringList idsAndRevisions(const QList<Invoice>& documents)
    {
        QStringList out;
        for (const Invoice& d : documents)
            out.append(d.id + QLatin1Char('@') + QString::number(d.revision));
        return out;
    }

    // Deletes the folder with its content when the fixture goes away. The framework builds a new
    // fixture for each test, so no files carry over from one test to the next.
    QTemporaryDir m_dir;
};

TEST_F(TestLocalInvoiceRegister, FirstWriteMakesTheFolderAndLockSecondKeepsABackup)
{
    const LocalInvoiceRegister reg = localRegister();
    // A register whose file does not exist yet reads as an empty list and not as an error.
    EXPECT_TRUE(test::runTask(reg.readLocalRegister()).isEmpty());
    EXPECT_FALSE(QFile::exists(reg.registerFile())) << "construction and reading touch no file";

    test::runTask(reg.putLocal(sampleInvoice("a")));
    // The lock file stays behind after the write, while the temporary file must be gone. There is
    // no backup yet because the first write had no earlier content to keep.
    EXPECT_TRUE(QFile::exists(reg.registerFile() + ".lock"));
    EXPECT_FALSE(QFile::exists(reg.registerFile() + ".bak"));
    EXPECT_FALSE(QFile::exists(reg.registerFile() + ".tmp"));
    const QByteArray first = fileBytes(reg.registerFile());
    const Json content = json::parse(first);
    EXPECT_EQ(content.at("version"), 1);
    EXPECT_EQ(content.at("companyId"), "company-1");
    EXPECT_EQ(content.at("invoices").size(), 1u);
    // Sorted keys would put "companyId" first, so this holds only while the JSON type keeps keys
    // in the order they were written.
    EXPECT_EQ(content.begin().key(), "version");

    test::runTask(reg.putLocal(sampleInvoice("b")));
    // The backup is the previous file byte for byte: it still holds only "a" while the register
    // already holds both documents.
    EXPECT_EQ(fileBytes(reg.registerFile() + ".bak"), first);
    EXPECT_EQ(idsAndRevisions(test::runTask(reg.readLocalRegister())), (QStringList{"a@0", "b@0"}));
}

TEST_F(TestLocalInvoiceRegister, ALargeRegisterReadsInFileOrderAndADamagedDocumentAnywhereRefusesIt)
{
    const LocalInvoiceRegister reg = localRegister();
    QList<Invoice> documents;
    // The ids run from d0 to d2499, so a document read back in the wrong place differs from the
    // one expected there.
    for (int i = 0; i < 2500; ++i)
        documents.append(sampleInvoice(QStringLiteral("d%1").arg(i)));
    test::runTask(reg.saveLocalRegister(documents));
    EXPECT_EQ(test::runTask(reg.readLocalRegister()), documents);
    const QByteArray written = fileBytes(reg.registerFile());
    const Json content = json::parse(written);
    EXPECT_EQ(content.at("invoices").size(), 2500u);

    // Replaces the file without going through the register, so the next read has to notice what is
    // on disk now. The bytes are flushed when the QFile closes at the end of the lambda. A failed
    // ASSERT_TRUE leaves only the lambda, not the test.
    const auto rewrite = [&](const QByteArray& bytes) {
        QFile file(reg.registerFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // The same register spelled another way (by hand, by another version) reads the same.
    for (const int indent : {-1, 2}) {
        rewrite(json::dump(content, indent));
        EXPECT_EQ(test::runTask(reg.readLocalRegister()), documents) << indent;
    }
    // The first document, one well inside the list and the last one, so that a reader checking
    // only part of the file would be caught.
    for (const int damaged : {0, 1500, 2499}) {
        // A document without its lines: in the file's own layout, and in one line.
        QList<QByteArray> lines = written.split('\n');
        lines[damaged + 1].replace("\"lines\":", "\"linez\":");
        rewrite(lines.join('\n'));
        EXPECT_THROW(test::runTask(reg.readLocalRegister()), FormatError) << damaged;
        Json broken = content;
        // Takes the same key out of the parsed form, which is then dumped in a layout other than
        // the register's own. Both ways of reading have to find the damage.
        broken["invoices"][std::size_t(damaged)].erase("lines");
        rewrite(json::dump(broken));
        EXPECT_THROW(test::runTask(reg.readLocalRegister()), FormatError) << damaged;
    }
    // A line cut short is damage too, not another layout.
    QList<QByteArray> lines = written.split('\n');
    lines[700].chop(40);
    rewrite(lines.join('\n'));
    EXPECT_THROW(test::runTask(reg.readLocalRegister()), FormatError);
}

TEST_F(TestLocalInvoiceRegister, FileNameOfTheCompany)
{
    // Slashes and blanks become underscores, while letters, digits, hyphens and underscores stay.
    // Different ids can therefore share one file name: "a/b c" and "a_b_c" both give a_b_c.json.
    // That is why the file also stores the company id and the register compares it.
    EXPECT_EQ(invoiceRegisterFile("/x", "a/b c"), QStringLiteral("/x/invoices/a_b_c.json"));
    EXPECT_EQ(invoiceRegisterFile("/x", "0b5c-A_z"), QStringLiteral("/x/invoices/0b5c-A_z.json"));
}

TEST_F(TestLocalInvoiceRegister, AnotherCompanysRegisterIsRefusedAndLeftUntouched)
{
    test::runTask(localRegister("company-2").putLocal(sampleInvoice("x", "invoice", "company-2")));
    // The same file read by a store of another company (a copied file, a company id clash after sanitising).
    const LocalInvoiceRegister intruder(registerFile("company-2"), "company-1");
    const QByteArray before = fileBytes(intruder.registerFile());
    const QString message = QStringLiteral("Niezgodna lakiernia w rejestrze faktur.");
    // Reading, adding and even replacing the whole list are refused alike, so a save has to look
    // at the existing file before it overwrites it.
    EXPECT_EQ(refusalText([&] { test::runTask(intruder.readLocalRegister()); }), message);
    EXPECT_EQ(refusalText([&] { test::runTask(intruder.putLocal(sampleInvoice("a"))); }), message);
    EXPECT_EQ(refusalText([&] { test::runTask(intruder.saveLocalRegister({})); }), message);
    EXPECT_EQ(fileBytes(intruder.registerFile()), before);
    // The file has been written once so far, so a backup here would mean that a refused change had
    // got as far as the backup step.
    EXPECT_FALSE(QFile::exists(intruder.registerFile() + ".bak"));

    const LocalInvoiceRegister reg = localRegister();
    const QString other = QStringLiteral("Niezgodna lakiernia.");
    // Here the register's own file is not at fault but the document handed in, and the message is
    // a different, shorter one.
    EXPECT_EQ(refusalText([&] { test::runTask(reg.putLocal(sampleInvoice("y", "invoice", "company-2"))); }), other);
    EXPECT_EQ(refusalText([&] { test::runTask(reg.storeDraftLocally(sampleInvoice("y", "invoice", "company-2"))); }),
              other);
    EXPECT_EQ(
        refusalText([&] {
            // One foreign document refuses the whole list. The valid "a" beside it is not stored
            // either.
            test::runTask(reg.saveLocalRegister({sampleInvoice("a"), sampleInvoice("y", "invoice", "company-2")}));
        }),
        other);
    EXPECT_FALSE(QFile::exists(reg.registerFile())) << "a refused change writes nothing";
}

TEST_F(TestLocalInvoiceRegister, PutLocalKeepsTheNewestRevision)
{
    const LocalInvoiceRegister reg = localRegister();
    Invoice a = sampleInvoice("a");
    a.revision = 3;
    // Saving the whole list stores the revisions as given, which lets the test start from a@3.
    test::runTask(reg.saveLocalRegister({a, sampleInvoice("b")}));
    Invoice older = a;
    older.revision = 2;
    older.notes = "starsza";
    // Revision 2 is behind the stored 3, so the call leaves the stored copy alone. It does so
    // without an exception: the task simply completes.
    test::runTask(reg.putLocal(older));
    EXPECT_EQ(test::runTask(reg.readLocalRegister()).first().notes, QString());
    Invoice same = a;
    same.notes = "ta sama";
    // An equal revision replaces the stored copy. The rule is therefore "not older than what is
    // stored", not "strictly newer".
    test::runTask(reg.putLocal(same));
    EXPECT_EQ(test::runTask(reg.readLocalRegister()).first().notes, QStringLiteral("ta sama"));
    test::runTask(reg.putLocal(sampleInvoice("c")));
    // The replaced document keeps its place at the front, and an unknown id goes to the end.
    EXPECT_EQ(idsAndRevisions(test::runTask(reg.readLocalRegister())), (QStringList{"a@3", "b@0", "c@0"}));
}

TEST_F(TestLocalInvoiceRegister, StoreDraftRefusesNewerCopiesBeforeIssuedOnes)
{
    const LocalInvoiceRegister reg = localRegister();
    Invoice issued = sampleInvoice("a");
    issued.state = "issued";
    issued.revision = 5;
    test::runTask(reg.saveLocalRegister({issued}));
    Invoice draft = sampleInvoice("a");
    draft.revision = 4;
    // Both reasons to refuse apply here: revision 4 is behind the stored 5, and the stored copy is
    // issued. The message shows that the revision is compared first.
    EXPECT_EQ(refusalText([&] { test::runTask(reg.storeDraftLocally(draft)); }),
              QStringLiteral("Szkic zmieniono na innym urządzeniu. Odśwież dokument."));
    // With equal revisions the first reason falls away and the lock on issued documents is what
    // remains.
    draft.revision = 5;
    EXPECT_EQ(refusalText([&] { test::runTask(reg.storeDraftLocally(draft)); }),
              QStringLiteral("Wystawiony dokument jest zablokowany. Użyj korekty."));
    const Invoice fresh = sampleInvoice("b");
    // A draft with an unknown id is stored and handed back unchanged. Its revision is not raised,
    // as b@0 in the next check shows.
    EXPECT_EQ(test::runTask(reg.storeDraftLocally(fresh)), fresh);
    EXPECT_EQ(idsAndRevisions(test::runTask(reg.readLocalRegister())), (QStringList{"a@5", "b@0"}));
}

TEST_F(TestLocalInvoiceRegister, QueuedChangesOfTwoStoresRunInTurnAndAFailureDoesNotBlock)
{
    // Two separate objects over one file: their changes must share one queue, or the second could
    // work on a list the first is still changing.
    const LocalInvoiceRegister first = localRegister();
    const LocalInvoiceRegister second = localRegister();
    QStringList order;
    // All three changes are requested before the first result is awaited, so their order comes
    // from the queue and not from the test. The lambdas hold a reference to `order`, which has to
    // outlive the tasks.
    auto failing = first.runQueued([&order](QList<Invoice>&) {
        order.append("first");
        throw StateError("nie");
    });
    auto appending = second.runQueued([&order](QList<Invoice>& documents) {
        order.append("second");
        documents.append(sampleInvoice("b"));
    });
    auto third = first.putLocal(sampleInvoice("c"));
    // The exception reaches the task whose change threw it. The two changes behind it still run
    // and are stored.
    EXPECT_THROW(test::runTask(std::move(failing)), StateError);
    test::runTask(std::move(appending));
    test::runTask(std::move(third));
    EXPECT_EQ(order, (QStringList{"first", "second"}));
    // "c" was asked for through the first store but stands after "b" from the second, so the queue
    // follows the order of the calls across both objects.
    EXPECT_EQ(idsAndRevisions(test::runTask(first.readLocalRegister())), (QStringList{"b@0", "c@0"}));
}

TEST_F(TestLocalInvoiceRegister, AnotherProcessHoldingTheLockDelaysTheWrite)
{
    const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
    if (flock.isEmpty())
        GTEST_SKIP() << "the flock tool is not installed";
    const LocalInvoiceRegister reg = localRegister();
    // This write creates the folder and the lock file that the flock tool is pointed at next.
    test::runTask(reg.putLocal(sampleInvoice("a")));
    const QByteArray before = fileBytes(reg.registerFile());

    // The helper holds the lock until its input ends, however long the write has to wait.
    QProcess holder;
    // flock keeps the lock for as long as the command it runs, and cat runs until its standard
    // input is closed. The test thereby decides when the lock is released, with no fixed delay.
    holder.start(flock, {QStringLiteral("--exclusive"), reg.registerFile() + ".lock", QStringLiteral("cat")});
    ASSERT_TRUE(holder.waitForStarted());
    // A started process does not yet hold the lock, so the test polls until it can no longer take
    // the lock itself. Without this wait the write could get there before the helper.
    ASSERT_TRUE(test::waitUntil([&] { return !FileLock::tryAcquire(reg.registerFile() + ".lock").has_value(); }));

    bool written = false;
    // The captures live in the lambda object and not in the coroutine, so the lambda is kept in a
    // variable that outlives the running task. Calling it as a temporary would leave the coroutine
    // with dangling captures.
    auto write = [&]() -> QCoro::Task<void> {
        QCoro::Task<void> putting = reg.putLocal(sampleInvoice("b"));
        co_await std::move(putting);
        written = true;
    };
    auto writing = write();
    // Let the write get as far as it can: it must stop at the lock.
    test::waitUntil([&] { return written; }, 300ms);
    EXPECT_FALSE(written);
    EXPECT_EQ(fileBytes(reg.registerFile()), before) << "nothing is written while another process holds the lock";
    // Ends the input of cat, so flock exits and gives up the lock. The waiting write can then
    // finish when the task is run below.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished());
    test::runTask(std::move(writing));
    EXPECT_TRUE(written);
    EXPECT_EQ(idsAndRevisions(test::runTask(reg.readLocalRegister())), (QStringList{"a@0", "b@0"}));
}

TEST_F(TestLocalInvoiceRegister, SettingsNumberingChecks)
{
    const LocalInvoiceRegister reg = localRegister();
    EXPECT_EQ(test::runTask(reg.readLocalSettings()), Json::object());
    const QString startMessage = QStringLiteral("Numer początkowy musi wynosić od 1 do 999999999.");
    // Whole numbers from 1 to 999999999 pass, as a JSON number or as a string of digits. Zero,
    // negatives, fractions, booleans, an empty string and digits followed by a letter do not. The
    // accepted 1 has to stay last, because a later check expects it to be the stored value.
    const struct {
        Json value;
        bool accepted;
    } starts[] = {{0, false},    {1000000000, false}, {"12a", false}, {12.5, false},     {-3, false}, {"", false},
                  {true, false}, {12, true},          {"12", true},   {999999999, true}, {1, true}};
    for (const auto& start : starts) {
        Json settings = {{"sellerName", "Lakiernia"}, {"numberStartFV", start.value}};
        const QString refusal = refusalText([&] { test::runTask(reg.saveLocalSettings(settings)); });
        if (start.accepted) {
            EXPECT_EQ(refusal, QStringLiteral("(no refusal)")) << start.value.dump();
            // The settings come back as they were given: the string "12" stays a string, and the
            // seller's name beside it is kept.
            EXPECT_EQ(test::runTask(reg.readLocalSettings()), settings) << start.value.dump();
        } else {
            EXPECT_EQ(refusal, startMessage) << start.value.dump();
        }
    }
    // A later series is checked too, after the earlier ones pass.
    EXPECT_EQ(refusalText([&] { test::runTask(reg.saveLocalSettings({{"numberStartROZ", "0"}})); }), startMessage);
    EXPECT_EQ(refusalText([&] {
                  test::runTask(reg.saveLocalSettings({{"numberingMode", "weekly"}}));
              }),
              QStringLiteral("Wybierz numerację roczną lub miesięczną."));
    // Nothing was written by the refusals: the last accepted settings stay.
    EXPECT_EQ(test::runTask(reg.readLocalSettings()).at("numberStartFV"), 1);
    // Saving replaces the settings as a whole and does not merge them. After an empty object the
    // earlier keys are gone.
    test::runTask(reg.saveLocalSettings(Json::object()));
    EXPECT_EQ(test::runTask(reg.readLocalSettings()), Json::object());
    EXPECT_FALSE(QFile::exists(reg.registerFile() + ".settings.tmp"));
}

} // namespace
} // namespace tinctoria
