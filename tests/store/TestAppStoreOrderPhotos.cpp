/*
 * Checks what becomes of an order photo handed to a store that cannot reach its backend. Bytes and
 * a file extension pass the size, type and company checks or are refused with a text. An accepted
 * photo turns into an upload_photo entry, which is then followed into the data file, the card
 * picture and the gallery list. A refused one must leave no trace in the queue or on the card.
 */
#include "support/OrdersFixture.h"

#include "base/Errors.h"
#include "store/AppStore.h"

namespace tinctoria::test {
namespace {

using TestAppStoreOrderPhotos = OrdersFixture;

// The refusal's text, or an empty text when the photo went to the queue.
QString uploadRefusal(AppStore& store, const QByteArray& bytes, const QString& extension, const Order& order)
{
    try {
        // The photo type is fixed to completed, which the offline test finds again in the payload.
        runTask(store.uploadOrderPhoto(bytes, extension, order, QStringLiteral("completed")));
    } catch (const AppError& error) {
        return error.message();
    }
    return {};
}

TEST_F(TestAppStoreOrderPhotos, RefusedPicturesReachNeitherQueueNorFile)
{
    const Order order = gateOrder();
    loadWithOrders({order});
    const QString size = QStringLiteral("Zdjęcie jest puste lub przekracza 10 MB.");
    const QString type = QStringLiteral("Wybierz zdjęcie JPG, PNG lub WebP.");
    struct Case {
        const char* label;
        qsizetype bytes;
        const char* extension;
        QString refusal;
    };
    // 10 MB is 10 * 1024 * 1024 = 10485760 bytes, so the first case is one byte too long. The
    // filler is no real picture: the type is judged by the extension, not by the content.
    const Case cases[] = {
        {"one byte over 10 MB", 10485761, "jpg", size}, {"empty", 0, "jpg", size},      {"gif", 20, "gif", type},
        {"a folder's dot", 20, "png/photo", type},      {"no extension", 20, "", type},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(uploadRefusal(*m_store, QByteArray(item.bytes, 'x'), QString::fromLatin1(item.extension), order),
                  item.refusal)
            << item.label;
    }
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    EXPECT_FALSE(m_store->orderPhotoBytes().contains(order.id));
    // The file may lack the key or hold an empty list; both mean that nothing was queued.
    EXPECT_FALSE(readData().contains("pendingOperations") && !readData()["pendingOperations"].empty());
}

TEST_F(TestAppStoreOrderPhotos, WithoutACompanyTheUploadFailsAndKeepsNothing)
{
    const Order order = gateOrder();
    Json data = baseData();
    data.erase("companyId");
    loadWithOrders({order}, data);
    ASSERT_FALSE(m_store->data().companyId);

    // Size and extension are valid here, so the missing company is the reason for the refusal.
    EXPECT_EQ(uploadRefusal(*m_store, QByteArray(20, 'x'), QStringLiteral("jpg"), order),
              QStringLiteral("Wybierz lakiernię."));
    EXPECT_TRUE(m_store->data().pendingOperations.isEmpty());
    EXPECT_FALSE(m_store->orderPhotoBytes().contains(order.id));
}

TEST_F(TestAppStoreOrderPhotos, OfflinePhotoWaitsInTheFileWithItsPayload)
{
    const Order order = gateOrder();
    loadWithOrders({order});
    const QByteArray first(4096, 'a');
    const QByteArray second("second picture");

    // The capital JPG is accepted and comes out in lower case at the end of the storage path.
    EXPECT_EQ(uploadRefusal(*m_store, first, QStringLiteral("JPG"), order), QString());
    EXPECT_EQ(uploadRefusal(*m_store, second, QStringLiteral("png"), order), QString());

    ASSERT_EQ(queuedTypes(), (QStringList{QStringLiteral("upload_photo"), QStringLiteral("upload_photo")}));
    const Json& payload = m_store->data().pendingOperations.first().payload;
    QStringList keys;
    for (auto it = payload.begin(); it != payload.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    // Checks the order of the keys as well as their names.
    EXPECT_EQ(keys, (QStringList{"id", "company_id", "order_id", "storage_path", "photo_type", "bytes"}));
    const QString photoId = QString::fromStdString(payload["id"].get<std::string>());
    EXPECT_EQ(QString::fromStdString(payload["storage_path"].get<std::string>()),
              companyA + u'/' + order.id + u'/' + photoId + QStringLiteral(".jpg"));
    EXPECT_EQ(payload["company_id"], companyA.toStdString());
    EXPECT_EQ(payload["order_id"], order.id.toStdString());
    EXPECT_EQ(payload["photo_type"], "completed");
    // The queue is written to a JSON file, which cannot hold raw picture bytes in a string, so
    // they are kept as Base64 text.
    EXPECT_EQ(QByteArray::fromStdString(payload["bytes"].get<std::string>()), first.toBase64());
    EXPECT_EQ(m_store->syncStatus(), AppStore::queuedChangesNotice);

    // The card keeps the first picture; the file holds both uploads for the next start.
    EXPECT_EQ(m_store->orderPhotoBytes().value(order.id), first);
    const Json saved = readData();
    ASSERT_EQ(saved["pendingOperations"].size(), 2u);
    EXPECT_EQ(saved["pendingOperations"][0]["payload"], payload);

    // The gallery lists both as waiting, in queue order, with their bytes.
    const QList<OrderPhotoEntry> photos = runTask(m_store->loadOrderPhotos(order.id));
    ASSERT_EQ(photos.size(), 2);
    EXPECT_EQ(photos[0].id, photoId);
    EXPECT_TRUE(photos[0].pending);
    EXPECT_EQ(photos[0].localBytes, first);
    EXPECT_EQ(photos[1].localBytes, second);
    // A waiting photo has no link yet; its picture comes from localBytes.
    EXPECT_EQ(photos[1].url, std::nullopt);
    EXPECT_TRUE(runTask(m_store->loadOrderPhotos(gateOrder(QStringLiteral("other")).id)).isEmpty());
}

} // namespace
} // namespace tinctoria::test
