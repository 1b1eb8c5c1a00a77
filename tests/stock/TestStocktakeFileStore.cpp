/*
 * Drives the stocktake store against real files in a temporary folder: one JSON file per document,
 * named after its id, beside a .lock file. The tests save through the fixture, which waits for the
 * store's task to end, then check the returned document, the bytes on disk or the exact text of
 * the StateError. A save must start from the revision on disk, so a test goes on from the document
 * the last save returned and provokes a conflict by saving an older copy. The closing tests cover
 * saves that meet, first within this process and then under a lock held by another one.
 */
#include "base/Clock.h"
#include "base/Errors.h"
#include "stock/StocktakeFileStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace tinctoria {
namespace {

using test::runTask;

const QString company = QStringLiteral("company-1");

// Each call makes a document with an id of its own, so three saved drafts of the same day are
// three files and not three revisions of one.
StocktakeDocument draft(const QString& companyId = company)
{
    return StocktakeDocument::create({companyId, QStringLiteral("Lakiernia"), {}, {}, QStringLiteral("Anna")}, {}, {});
}

// Returns a marker text when nothing was thrown, so a refusal that fails to happen shows up as a
// wrong message. An exception of another type passes through and fails the test.
QString stateMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const StateError& error) {
        return error.message();
    }
    return QStringLiteral("(no failure)");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed ASSERT only leaves this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes, which then fail the comparison with the
    // expected JSON.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TestStocktakeFileStore : public ::testing::Test {
protected:
    // The order of these members matters: the folder's path is built from m_dir and the store from
    // m_folder. The temporary directory is also destroyed last, after the store that works in it.
    QTemporaryDir m_dir;
    QString m_folder = m_dir.path() + QStringLiteral("/powder-stocktakes/key");
    StocktakeFileStore m_store{m_folder, company};

    QString fileOf(const StocktakeDocument& document) const
    {
        return m_folder + QLatin1Char('/') + document.id() + QStringLiteral(".json");
    }
    QList<StocktakeDocument> list() { return runTask(m_store.list()); }
    StocktakeDocument save(const StocktakeDocument& document) { return runTask(m_store.save(document)); }
};

TEST_F(TestStocktakeFileStore, NamesOneFolderPerBackendAndCompany)
{
    const QString key = stocktakeFolderKey(QStringLiteral("http://host"), company);
    EXPECT_EQ(key.size(), 64);
    EXPECT_EQ(key, key.toLower());
    // A slash at the end of the address must not change the key, or one company's stocktakes would
    // be split between two folders.
    EXPECT_EQ(stocktakeFolderKey(QStringLiteral("http://host/"), company), key);
    EXPECT_NE(stocktakeFolderKey(QStringLiteral("http://other"), company), key);
    EXPECT_NE(stocktakeFolderKey(QStringLiteral("http://host"), QStringLiteral("company-2")), key);
    EXPECT_EQ(stocktakeFolder(QStringLiteral("/support"), QStringLiteral("http://host"), company),
              QStringLiteral("/support/powder-stocktakes/") + key);
}

TEST_F(TestStocktakeFileStore, ANewFolderListsEmptyWithItsLockFile)
{
    // Building the store touches no disk; the first listing creates the folder and the lock file.
    EXPECT_FALSE(QDir(m_folder).exists());
    EXPECT_TRUE(list().isEmpty());
    EXPECT_TRUE(QFile::exists(m_folder + QStringLiteral("/.lock")));
}

TEST_F(TestStocktakeFileStore, SavesRevisionsAndListsLatestDayFirst)
{
    const StocktakeDocument first = save(draft());
    EXPECT_EQ(first.revision(), 1);
    // The file holds the returned document with its revision already raised to 1, not the draft
    // that was passed in.
    EXPECT_EQ(readFile(fileOf(first)), first.toJsonText());
    const StocktakeDocument second = save(first.copyWith(Json{{"preparedBy", "Jan"}}));
    EXPECT_EQ(second.revision(), 2);
    EXPECT_EQ(second.preparedBy(), QStringLiteral("Jan"));

    QList<StocktakeDocument> sameDay;
    for (int i = 0; i < 3; ++i)
        sameDay << save(draft().copyWith(Json{{"day", "2026-11-30"}}));
    save(draft().copyWith(Json{{"day", "2020-01-01"}}));
    // A write interrupted before its rename leaves only the temporary file behind.
    writeFile(m_folder + QStringLiteral("/0123456789abcdef0123456789abcdef.json.tmp"), QByteArrayLiteral("{"));

    const QList<StocktakeDocument> listed = list();
    ASSERT_EQ(listed.size(), 5);
    QStringList order;
    for (const StocktakeDocument& document : listed)
        order << document.day() + document.id();
    // Days are written year first at a fixed width, so sorting day plus id as text sorts by day
    // and then by id. Sorting the listed entries themselves avoids having to know the generated
    // ids.
    QStringList expected = order;
    std::sort(expected.begin(), expected.end(), std::greater<>());
    EXPECT_EQ(order, expected);
    EXPECT_EQ(listed.last().day(), QStringLiteral("2020-01-01"));
    EXPECT_EQ(listed.first(), second);
}

TEST_F(TestStocktakeFileStore, OneForeignOrDamagedFileFailsTheListingByName)
{
    const StocktakeDocument own = save(draft());
    const StocktakeDocument foreign = draft(QStringLiteral("company-2"));
    // Written by hand because the store refuses to save another company's document. Revision 1 is
    // what a first save would have given it.
    writeFile(fileOf(foreign), foreign.copyWith(Json{{"revision", 1}}).toJsonText());
    EXPECT_EQ(stateMessage([&] { list(); }), QStringLiteral("Spis należy do innej lakierni."));
    QFile::remove(fileOf(foreign));

    const struct {
        const char* name;
        QByteArray bytes;
    } damaged[] = {{"not JSON", QByteArrayLiteral("{\"id\":")},
                   {"not an object", QByteArrayLiteral("[1,2]")},
                   {"lines not a list", QByteArrayLiteral(R"({"companyId":"company-1","lines":5})")}};
    for (const auto& c : damaged) {
        writeFile(m_folder + QStringLiteral("/zz.json"), c.bytes);
        EXPECT_EQ(stateMessage([&] { list(); }),
                  QStringLiteral("Nie można odczytać spisu zz.json. Przenieś ten plik z folderu spisów."))
            << c.name;
    }
    // A file too big for a stocktake is refused before it is read.
    QFile big(m_folder + QStringLiteral("/zz.json"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Gives the file a length one byte over the limit without writing any content.
    ASSERT_TRUE(big.resize(maxStocktakeFileBytes + 1));
    big.close();
    EXPECT_EQ(stateMessage([&] { list(); }),
              QStringLiteral("Nie można odczytać spisu zz.json. Przenieś ten plik z folderu spisów."));
    QFile::remove(m_folder + QStringLiteral("/zz.json"));
    // With the bad file gone the listing works again, and the failures before it have not harmed
    // the company's own document.
    EXPECT_EQ(list(), QList<StocktakeDocument>{own});
}

TEST_F(TestStocktakeFileStore, RefusesSavesThatWouldLoseOrBreakAVersion)
{
    EXPECT_EQ(stateMessage([&] {
                  // A new id at revision 2 claims an earlier version, but the folder has no file
                  // for it.
                  save(draft().copyWith(Json{{"revision", 2}}));
              }),
              QStringLiteral("Brak wcześniejszej wersji spisu."));
    EXPECT_EQ(stateMessage([&] { save(draft(QStringLiteral("company-2"))); }), QStringLiteral("Nieprawidłowy spis."));
    EXPECT_EQ(stateMessage([&] {
                  // The id becomes the file name, so this one would point outside the folder.
                  save(draft().copyWith(Json{{"id", "../escape"}}));
              }),
              QStringLiteral("Nieprawidłowy spis."));

    // The same document opened in two windows: the second save was made from the version before the first.
    const StocktakeDocument opened = save(draft());
    const StocktakeFileStore otherWindow(m_folder, company);
    const StocktakeDocument theirs = runTask(otherWindow.save(opened.copyWith(Json{{"preparedBy", "Jan"}})));
    // The other window has raised the file from revision 1 to 2, while this copy still carries 1.
    EXPECT_EQ(stateMessage([&] {
                  save(opened.copyWith(Json{{"preparedBy", "Ewa"}}));
              }),
              QStringLiteral("Spis zmienił się w innym oknie. Otwórz go ponownie."));
    EXPECT_EQ(readFile(fileOf(opened)), theirs.toJsonText());

    const StocktakeDocument approved =
        save(theirs.copyWith(Json{{"physicalConfirmed", true}, {"finalizedAt", "2026-12-18T10:00:00.000Z"}}));
    // Only the approval time is removed. The revision still matches the file, so the refusal comes
    // from the approval on disk and not from an outdated copy.
    Json reopened = approved.toJson();
    reopened.erase("finalizedAt");
    EXPECT_EQ(stateMessage([&] { save(StocktakeDocument::fromJson(reopened)); }),
              QStringLiteral("Zatwierdzonego spisu nie można nadpisać."));
    EXPECT_EQ(readFile(fileOf(opened)), approved.toJsonText());
}

TEST_F(TestStocktakeFileStore, SavesOfOneProcessRunInTurn)
{
    const StocktakeDocument opened = save(draft());
    const StocktakeFileStore otherWindow(m_folder, company);
    // Both saves start from revision 1 before either has run: the first one requested wins.
    QCoro::Task<StocktakeDocument> first = m_store.save(opened.copyWith(Json{{"preparedBy", "Jan"}}));
    QCoro::Task<StocktakeDocument> second = otherWindow.save(opened.copyWith(Json{{"preparedBy", "Ewa"}}));
    // The first save takes the file from revision 1 to 2, so the second, also made from 1, no
    // longer fits when its turn comes.
    EXPECT_EQ(runTask(std::move(first)).preparedBy(), QStringLiteral("Jan"));
    EXPECT_EQ(stateMessage([&] { runTask(std::move(second)); }),
              QStringLiteral("Spis zmienił się w innym oknie. Otwórz go ponownie."));
}

TEST_F(TestStocktakeFileStore, ASaveWaitsForAnotherProcessHoldingTheLock)
{
    // Creates the folder and the lock file that the other process is about to open.
    list();
    QProcess holder;
    // The holder keeps the lock until its input closes; its shell does not inherit the lock ("-o").
    holder.start(QStringLiteral("flock"),
                 {QStringLiteral("-x"), QStringLiteral("-o"), m_folder + QStringLiteral("/.lock"), QStringLiteral("-c"),
                  QStringLiteral("echo held; read line")});
    // The shell prints its word only once flock has the lock, so the save below is sure to find it
    // taken.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readAllStandardOutput().trimmed(), QByteArrayLiteral("held"));

    bool done = false;
    std::optional<StocktakeDocument> saved;
    // The flag shows whether the save has ended without blocking on it. The coroutine reaches its
    // captures through this lambda object, which must therefore outlive the running task.
    auto saving = [&]() -> QCoro::Task<void> {
        QCoro::Task<StocktakeDocument> save = m_store.save(draft());
        saved = co_await std::move(save);
        done = true;
    };
    QCoro::Task<void> running = saving();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    QElapsedTimer waited;
    waited.start();
    // A free event loop would tick about 40 times in 400 ms at 10 ms each; asking for more than 5
    // leaves room for a slow machine.
    while (waited.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(done);
    EXPECT_GT(ticks, 5) << "the event loop was held while waiting for the lock";

    // Closing the input ends the shell's read, the holder exits and the lock is released, so the
    // waiting save can finish.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    runTask(std::move(running), std::chrono::seconds(10));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->revision(), 1);
}

} // namespace
} // namespace tinctoria
