// Order photos against the local backend: a photo taken offline waits in the data file and arrives once in the
// bucket and in order_photos; the bucket refuses what the store would refuse; a link about to lapse is signed again.

#include "support/RunTask.h"
#include "support/TwoSidedStoreTest.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "records/Order.h"

#include <QUrl>

namespace tinctoria::test {
namespace {

class TestBackendOrderPhotos : public TwoSidedStoreTest {
protected:
    void SetUp() override
    {
        TwoSidedStoreTest::SetUp();
        m_order.id = newId();
        m_order.number = QStringLiteral("ZL/2026/0007");
        server().sql(QStringLiteral("insert into public.orders (id, company_id, order_number) values ($1::uuid, "
                                    "$2::uuid, 'ZL/2026/0007')"),
                     {utf8(m_order.id), utf8(m_companyId)});
    }

    void TearDown() override
    {
        Clock::setFixed(std::nullopt);
        TwoSidedStoreTest::TearDown();
    }

    // (object size, photo_type) of every stored photo of the order: the bucket's object joined to its row.
    QList<std::pair<qint64, QString>> serverPhotos(const QString& photoId) const
    {
        const Json rows = server().sql(
            QStringLiteral("select o.size::int8 as size, p.photo_type from public.order_photos p "
                           "join storage.objects o on o.bucket_id = 'order-photos' and o.name = p.storage_path "
                           "where p.order_id = $1::uuid and p.id = $2::uuid"),
            {utf8(m_order.id), utf8(photoId)});
        QList<std::pair<qint64, QString>> out;
        for (const Json& row : rows)
            out.append({row.at("size").get<qint64>(), text(row.at("photo_type"))});
        return out;
    }

    qint64 objectCount() const
    {
        return server()
            .sql(QStringLiteral("select count(*)::int8 as n from storage.objects where bucket_id = 'order-photos' and "
                                "name like $1 || '/%'"),
                 {utf8(m_companyId)})[0]
            .at("n")
            .get<qint64>();
    }

    Order m_order;
};

TEST_F(TestBackendOrderPhotos, PhotoTakenOfflineWaitsInTheFileAndArrivesOnce)
{
    const QByteArray picture = QByteArray("\xFF\xD8\xFF") + QByteArray(2048, 'j');
    {
        std::unique_ptr<AppStore> offline = makeStore(QStringLiteral("http://127.0.0.1:9"));
        seedDataFile(*offline);
        runTask(offline->uploadOrderPhoto(picture, QStringLiteral("JPG"), m_order, QStringLiteral("received")));
        offline->dispose();
    }
    const Json waiting = savedData()["pendingOperations"];
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0]["type"], "upload_photo");
    const QString photoId = text(waiting[0]["payload"]["id"]);
    EXPECT_EQ(text(waiting[0]["payload"]["storage_path"]),
              m_companyId + u'/' + m_order.id + u'/' + photoId + QStringLiteral(".jpg"));
    EXPECT_EQ(objectCount(), 0);

    AppStore& online = keep(makeStore());
    runTask(online.loadLocalData());
    signIn(online);
    syncOnce(online);
    syncOnce(online);

    EXPECT_TRUE(online.data().pendingOperations.isEmpty());
    EXPECT_TRUE(savedPendingIds().isEmpty());
    EXPECT_EQ(serverPhotos(photoId), (QList<std::pair<qint64, QString>>{{picture.size(), QStringLiteral("received")}}));
    EXPECT_EQ(objectCount(), 1);

    // The gallery now reads it from the server, with a link that serves the same bytes.
    const QList<OrderPhotoEntry> photos = runTask(online.loadOrderPhotos(m_order.id));
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(photos[0].id, photoId);
    EXPECT_FALSE(photos[0].pending);
    ASSERT_TRUE(photos[0].url);
    EXPECT_EQ(runTask(online.backend().fetch(QUrl(*photos[0].url))), picture);
}

// The gallery asks for every photo's link at once; each photo keeps its own link, the newest photo first.
TEST_F(TestBackendOrderPhotos, GalleryGivesEachStoredPhotoItsOwnLink)
{
    AppStore& store = keep(makeStore());
    seedDataFile(store);
    signIn(store);
    const QList<QByteArray> pictures{QByteArray("\x89PNG pierwsze"), QByteArray("\x89PNG drugie"),
                                     QByteArray("\x89PNG trzecie")};
    for (const QByteArray& picture : pictures)
        runTask(store.uploadOrderPhoto(picture, QStringLiteral("png"), m_order, QStringLiteral("completed")));

    const QList<OrderPhotoEntry> photos = runTask(store.loadOrderPhotos(m_order.id));
    ASSERT_EQ(photos.size(), pictures.size());
    for (qsizetype i = 0; i < photos.size(); ++i) {
        ASSERT_TRUE(photos[i].url) << i;
        EXPECT_EQ(runTask(store.backend().fetch(QUrl(*photos[i].url))), pictures[pictures.size() - 1 - i]) << i;
    }
}

TEST_F(TestBackendOrderPhotos, RefusedPictureReachesNeitherBucketNorFile)
{
    AppStore& store = keep(makeStore());
    seedDataFile(store);
    signIn(store);
    QString refusal;
    try {
        runTask(store.uploadOrderPhoto(QByteArray(10485761, 'x'), QStringLiteral("jpg"), m_order,
                                       QStringLiteral("completed")));
    } catch (const AppError& error) {
        refusal = error.message();
    }
    EXPECT_EQ(refusal, QStringLiteral("Zdjęcie jest puste lub przekracza 10 MB."));
    EXPECT_EQ(objectCount(), 0);
    EXPECT_TRUE(savedPendingIds().isEmpty());
    EXPECT_TRUE(
        server()
            .sql(QStringLiteral("select id from public.order_photos where order_id = $1::uuid"), {utf8(m_order.id)})
            .empty());
}

TEST_F(TestBackendOrderPhotos, LinkNearItsExpiryIsSignedAgain)
{
    Clock::setFixed(Clock::nowUtc());
    AppStore& store = keep(makeStore());
    seedDataFile(store);
    signIn(store);
    const QByteArray picture("\x89PNG picture");
    runTask(store.uploadOrderPhoto(picture, QStringLiteral("png"), m_order, QStringLiteral("completed")));
    ASSERT_TRUE(store.orderPhotoLinks().contains(m_order.id));
    const OrderPhotoLink first = store.orderPhotoLinks().value(m_order.id);
    ASSERT_TRUE(first.url && first.expiresAt);
    EXPECT_EQ(*first.expiresAt, Clock::nowUtc().addSecs(3600));

    // Ten minutes before it lapses the link is still handed out as it is.
    Clock::advanceMicros(qint64(3000) * 1'000'000);
    EXPECT_EQ(runTask(store.orderPhotoLink(m_order.id)), first.url);
    EXPECT_EQ(store.orderPhotoLinks().value(m_order.id), first);

    // Four minutes before, it is signed again and lives another hour from now.
    Clock::advanceMicros(qint64(360) * 1'000'000);
    const std::optional<QString> renewed = runTask(store.orderPhotoLink(m_order.id));
    ASSERT_TRUE(renewed);
    const OrderPhotoLink second = store.orderPhotoLinks().value(m_order.id);
    EXPECT_EQ(second.url, renewed);
    EXPECT_EQ(*second.expiresAt, Clock::nowUtc().addSecs(3600));
    EXPECT_EQ(runTask(store.backend().fetch(QUrl(*renewed))), picture);
}

} // namespace
} // namespace tinctoria::test
