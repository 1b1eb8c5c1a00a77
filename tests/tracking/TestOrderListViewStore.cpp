/*
 * Checks the store that keeps one view file per scope: how files are named, what they contain, and
 * how loads and saves behave on bad content, failed writes and overlapping calls. Saves and loads
 * are tasks, which runTask drives to their end, rethrowing their errors. Tests that need damaged
 * or foreign content write the file themselves and then load it through the store.
 */
#include "support/TestSupport.h"

#include "support/OrderListSupport.h"
#include "sync/AtomicJsonFile.h"
#include "sync/FileError.h"
#include "tracking/OrderListViewStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tinctoria {
namespace {

using test::runTask;

const QString scope = QStringLiteral("11111111-1111-4111-8111-111111111111|user-1|false");

// Sort, query, start date and saved list all differ from the defaults, so a round trip that lost
// one of them would not compare equal.
OrderListView sampleView()
{
    OrderListView view;
    view.sort = OrderListSort::deadlineSoonest;
    view.filter.query = QStringLiteral("felga");
    view.filter.from = QDate(2026, 3, 1);
    view.saved.append(SavedOrderFilter{QStringLiteral("Do odbioru"),
                                       OrderListFilter().copyWith({.status = OrderStatus::painted}),
                                       OrderListSort::oldest});
    return view;
}

class TestOrderListViewStore : public ::testing::Test {
protected:
    QString supportFolder() const { return m_dir.path(); }
    QString viewsFolder() const { return m_dir.filePath(QStringLiteral("order-list-views")); }
    QString fileOf(const QString& forScope) const
    {
        return viewsFolder() + QLatin1Char('/') + OrderListViewStore::fileNameForScope(forScope);
    }
    // Makes the folder itself, because tests use it before any save has created one.
    void writeRaw(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A file that cannot be opened reads as empty.
    static QByteArray readRaw(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    // Declared after m_dir, whose path its callback asks for.
    OrderListViewStore m_store{[this] { return supportFolder(); }};
};

TEST_F(TestOrderListViewStore, NamesFilesByTheScopeInUrlSafeBase64WithoutPadding)
{
    // The scope has 17 bytes, for which Base64 would give 24 characters ending in one "="; without
    // the padding 23 remain.
    EXPECT_EQ(OrderListViewStore::fileNameForScope(QStringLiteral("_local|null|false")),
              QStringLiteral("X2xvY2FsfG51bGx8ZmFsc2U.json"));
    // Letters outside ASCII are encoded as UTF-8. The name contains "_" and "-" where ordinary
    // Base64 has "/" and "+"; a slash would split the file name into a folder and a file.
    EXPECT_EQ(OrderListViewStore::fileNameForScope(QStringLiteral("Lakiernia Żółw?|ów>~|false")),
              QStringLiteral("TGFraWVybmlhIMW7w7PFgnc_fMOzdz5-fGZhbHNl.json"));
    EXPECT_EQ(m_store.fileForScope(scope),
              m_dir.path() + QStringLiteral("/order-list-views/")
                  + QStringLiteral("MTExMTExMTEtMTExMS00MTExLTgxMTEtMTExMTExMTExMTExfHVzZXItMXxmYWxzZQ.json"));
}

TEST_F(TestOrderListViewStore, WritesScopeSortFilterSavedAndReadsThemBack)
{
    runTask(m_store.save(scope, sampleView()));
    const QByteArray written = readRaw(fileOf(scope));
    // The scope is written into the file as its first key, which lets a load recognise a file that
    // belongs to another scope.
    EXPECT_TRUE(written.startsWith(
        R"({"scope":"11111111-1111-4111-8111-111111111111|user-1|false","sort":"deadlineSoonest","filter":{"query":"felga",)"))
        << written.toStdString();
    EXPECT_TRUE(written.contains(R"("saved":[{"name":"Do odbioru","filter":{)"));
    EXPECT_FALSE(written.contains('\n'));
    EXPECT_EQ(runTask(m_store.load(scope)), sampleView());

    // A second write keeps the first as ".previous", the atomic helper's way.
    OrderListView changed = sampleView();
    changed.sort = OrderListSort::newest;
    runTask(m_store.save(scope, changed));
    EXPECT_EQ(readRaw(previousSiblingPath(fileOf(scope))), written);
    EXPECT_EQ(runTask(m_store.load(scope)), changed);
}

TEST_F(TestOrderListViewStore, LoadsTheDefaultViewWhenTheFileIsNotThisScopes)
{
    struct Row {
        const char* name;
        QByteArray content; // empty: no file
    };
    const Row rows[] = {
        {"no file", {}},
        {"not JSON", "{\"scope\": tru"},
        {"not a map", "[1, 2, 3]"},
        {"another scope", OrderListViewStore::fileContent(QStringLiteral("other|user-1|false"), sampleView())},
        {"no scope at all", json::dump(sampleView().toJson())},
        {"the other page of the same user",
         OrderListViewStore::fileContent(QStringLiteral("11111111-1111-4111-8111-111111111111|user-1|true"),
                                         sampleView())},
    };
    for (const Row& row : rows) {
        // Each row starts without a file. Rows are written raw and not through save, so no
        // previous version arises that the load could fall back to.
        QFile::remove(fileOf(scope));
        if (!row.content.isEmpty())
            writeRaw(fileOf(scope), row.content);
        EXPECT_EQ(runTask(m_store.load(scope)), OrderListView()) << row.name;
    }
}

TEST_F(TestOrderListViewStore, FallsBackToThePreviousVersion)
{
    // The intact older version lies beside a broken current file, and the load must return it
    // instead of the default view.
    writeRaw(previousSiblingPath(fileOf(scope)), OrderListViewStore::fileContent(scope, sampleView()));
    writeRaw(fileOf(scope), "{\"scope\": \"" + scope.toUtf8() + "\", \"sort\": "); // cut off mid-write
    EXPECT_EQ(runTask(m_store.load(scope)), sampleView());
}

TEST_F(TestOrderListViewStore, LoadWaitsForWritesStartedBeforeIt)
{
    // Neither task is awaited before both are started: the load must see the write.
    QCoro::Task<void> save = m_store.save(scope, sampleView());
    QCoro::Task<OrderListView> load = m_store.load(scope);
    EXPECT_EQ(runTask(std::move(load)), sampleView());
    runTask(std::move(save));
}

TEST_F(TestOrderListViewStore, FailedWriteReachesTheCallerAndDelaysNoLaterWrite)
{
    writeRaw(viewsFolder(), "a file where the folder should be");
    // The folder cannot be created while a file has its name, so the task ends with the error.
    QCoro::Task<void> blocked = m_store.save(scope, sampleView());
    EXPECT_THROW(runTask(std::move(blocked)), FileError);

    QFile::remove(viewsFolder());
    // The same store object must go on working: an earlier failure may not stay in its queue and
    // block or fail this write.
    runTask(m_store.save(scope, sampleView()));
    EXPECT_EQ(runTask(m_store.load(scope)), sampleView());
}

TEST(TestOrderListViewStoreFolder, UnknownFolderFailsLoadAndSave)
{
    // Creating the store must not throw; the callback's error is expected from the load and save
    // tasks.
    OrderListViewStore store([]() -> QString {
        throw FileError(QStringLiteral("Nie można ustalić folderu danych aplikacji"), QString(), {});
    });
    EXPECT_THROW(runTask(store.load(scope)), FileError);
    EXPECT_THROW(runTask(store.save(scope, OrderListView())), FileError);
}

} // namespace
} // namespace tinctoria
