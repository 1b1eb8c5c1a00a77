// Order photos: the upload through the queue, the shared load of an order's photo link and the photos still
// waiting on this device.

#include "store/AppStore.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "backend/StorageClient.h"
#include "base/Clock.h"
#include "base/Ids.h"
#include "records/PickedPhoto.h"
#include "sync/SettledTask.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>

#include <coroutine>
#include <memory>
#include <vector>

namespace tinctoria {

// Uploads order photos through the pending queue and supplies signed links and galleries for
// showing them. orderPhotoLink answers from m_orderPhotoLinks, joins a load listed in
// m_orderPhotoLinkLoads or starts one; an upload clears both entries for its order so the new
// photo is taken into account. loadOrderPhotos merges photos still waiting in
// m_data.pendingOperations with those the backend lists. Coroutines that use members after an
// await first test a QPointer, because the store may be gone by then.
Q_DECLARE_LOGGING_CATEGORY(lcStore)

namespace {

const QString orderPhotosBucket = QStringLiteral("order-photos");

// One load of an order's photo link that later callers wait for instead of starting their own.
struct PhotoLinkLoad {
    bool done = false;
    std::optional<QString> link;
    std::vector<std::coroutine_handle<>> waiters;
};

// Awaiter for a load that is already running. It shares ownership, so the load survives its
// removal from the store's map. A finished load is not waited for; otherwise the handle is put on
// the list and resumed by loadAndShareOrderPhotoLink.
struct PhotoLinkWait {
    std::shared_ptr<PhotoLinkLoad> load;
    bool await_ready() const noexcept { return load->done; }
    void await_suspend(std::coroutine_handle<> waiting) { load->waiters.push_back(waiting); }
    std::optional<QString> await_resume() const { return load->link; }
};

} // namespace

// Queues the photo first and asks for a link only if the queue reports it as sent. In both cases
// the order gets a preview from the given bytes if it had none, and listeners are notified. The
// extension is lowercased before the check, so JPG and jpg are treated alike.
QCoro::Task<void> AppStore::uploadOrderPhoto(QByteArray bytes, QString extension, Order order, QString photoType)
{
    if (!m_data.companyId)
        throw StateError(QStringLiteral("Wybierz lakiernię."));
    // Checked here, not only where pictures are picked: whatever passes goes to the data file and the bucket.
    const PickedPhoto photo{bytes, extension.toLower()};
    validatePickedPhoto(photo);
    Json payload = photoUploadPayload(*m_data.companyId, order.id, generateUuid(), photo, photoType);
    // Read before the payload is moved into the queue; the signing request below still needs the
    // path.
    const QString storagePath = json::qstr(payload["storage_path"].get<std::string>());
    QPointer<AppStore> self(this);
    QCoro::Task<bool> queued = queueOperation(QStringLiteral("upload_photo"), std::move(payload));
    const bool sent = co_await std::move(queued);
    if (!self)
        co_return;
    if (!m_orderPhotoBytes.contains(order.id))
        m_orderPhotoBytes.insert(order.id, bytes);
    // A cached entry may say that the order has no photo, and a load in flight may have read the
    // list before this upload. With both dropped, the next caller starts a new load.
    m_orderPhotoLinks.remove(order.id);
    m_orderPhotoLinkLoads.remove(order.id);
    if (sent) {
        std::optional<QString> link;
        // Counted from before the request, so the link is never thought to live longer than it does.
        const Instant expiresAt = Clock::nowUtc().addSecs(photoLinkSeconds);
        try {
            QCoro::Task<QString> signing =
                backend().storage().createSignedUrl(orderPhotosBucket, storagePath, photoLinkSeconds);
            link = co_await std::move(signing);
        } catch (const std::exception& error) {
            // The photo is stored; the tile asks for a link again when it needs one.
            qCDebug(lcStore).noquote() << "No link for the uploaded photo:" << errorText(error);
        }
        if (!self)
            co_return;
        // Without a link no entry is written, so the next orderPhotoLink call reads and signs
        // again.
        if (link)
            m_orderPhotoLinks.insert(order.id, OrderPhotoLink{link, expiresAt});
    }
    notify();
}

// Tries a fresh cached entry, then a load in flight, then a load of its own. An empty result can
// mean no photo, no session or a failed read; callers cannot tell these apart.
QCoro::Task<std::optional<QString>> AppStore::orderPhotoLink(QString orderId)
{
    const auto cached = m_orderPhotoLinks.constFind(orderId);
    if (cached != m_orderPhotoLinks.constEnd()) {
        const OrderPhotoLink entry = cached.value();
        // A link is good for an hour; one about to lapse would show a broken picture, so it is signed again.
        const bool fresh =
            !entry.url || (entry.expiresAt && Clock::nowUtc().addSecs(photoLinkRenewSeconds) < *entry.expiresAt);
        // An entry without a url records that the order has no photo. It does not lapse with time;
        // an upload for the order removes it.
        if (fresh)
            co_return entry.url;
        m_orderPhotoLinks.remove(orderId);
    }
    const auto inFlight = m_orderPhotoLinkLoads.constFind(orderId);
    if (inFlight != m_orderPhotoLinkLoads.constEnd()) {
        // The map stores the load without its type, which is private to this file, hence the cast.
        // After resuming, the waiter reads only the shared load and not the store, so it needs no
        // test of its own.
        PhotoLinkWait wait{std::static_pointer_cast<PhotoLinkLoad>(inFlight.value())};
        co_return co_await wait;
    }
    co_return co_await loadAndShareOrderPhotoLink(std::move(orderId));
}

// Registers the load before the first await so that later callers find it. It relies on
// loadOrderPhotoLink turning standard exceptions into an empty result: an exception leaving that
// await would skip the loop below and leave the waiters suspended for good.
QCoro::Task<std::optional<QString>> AppStore::loadAndShareOrderPhotoLink(QString orderId)
{
    auto load = std::make_shared<PhotoLinkLoad>();
    m_orderPhotoLinkLoads.insert(orderId, load);
    QPointer<AppStore> self(this);
    const std::optional<QString> link = co_await loadOrderPhotoLink(orderId);
    if (self) {
        const auto entry = m_orderPhotoLinkLoads.constFind(orderId);
        // Compared by identity, because an upload may have dropped this load and a newer one may
        // be registered under the same order. Erasing that one would make later callers start yet
        // another load.
        if (entry != m_orderPhotoLinkLoads.constEnd() && entry.value() == load)
            m_orderPhotoLinkLoads.erase(entry);
    }
    // Result and flag are set before any waiter is resumed, since each reads the link from here.
    // The list is emptied as it is walked, so no handle is resumed twice.
    load->done = true;
    load->link = link;
    // Resumed from the event loop, so a waiter never runs inside this coroutine's frame.
    for (const std::coroutine_handle<> waiting : std::exchange(load->waiters, {})) {
        // The application object is the context, not the store, so waiters are resumed even if the
        // store was destroyed during the load.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }
    co_return link;
}

// Caches only definite answers: a signed link, or the fact that there is no photo. A missing
// session or an error leaves the cache untouched, so the next call tries again.
QCoro::Task<std::optional<QString>> AppStore::loadOrderPhotoLink(QString orderId)
{
    if (!hasSession())
        co_return std::nullopt;
    QPointer<AppStore> self(this);
    try {
        QCoro::Task<Json> reading = backend()
                                        .from(QStringLiteral("order_photos"))
                                        .select(QStringLiteral("storage_path"))
                                        .eq(QStringLiteral("order_id"), orderId)
                                        .order(QStringLiteral("created_at"))
                                        .limit(1)
                                        .execute();
        const Json rows = co_await std::move(reading);
        if (!self)
            co_return std::nullopt;
        if (!rows.is_array() || rows.empty()) {
            m_orderPhotoLinks.insert(orderId, OrderPhotoLink{});
            co_return std::nullopt;
        }
        const QString path = json::requireString(rows.front(), "storage_path");
        // Taken before the signing request, as in uploadOrderPhoto, so the time spent waiting
        // shortens the assumed life and does not extend it.
        const Instant expiresAt = Clock::nowUtc().addSecs(photoLinkSeconds);
        QCoro::Task<QString> signing = backend().storage().createSignedUrl(orderPhotosBucket, path, photoLinkSeconds);
        const QString link = co_await std::move(signing);
        if (!self)
            co_return std::nullopt;
        m_orderPhotoLinks.insert(orderId, OrderPhotoLink{link, expiresAt});
        co_return link;
    } catch (const std::exception& error) {
        qCDebug(lcStore).noquote() << "Photo link not loaded:" << errorText(error);
    }
    co_return std::nullopt;
}

// Waiting photos come first, then the stored ones. If the backend cannot be read, the waiting
// photos alone are returned; with none of those the error is rethrown, so a failed read does not
// look like an empty gallery.
QCoro::Task<QList<OrderPhotoEntry>> AppStore::loadOrderPhotos(QString orderId)
{
    QList<OrderPhotoEntry> local;
    for (const Json& photo : pendingOrderPhotos(orderId, {})) {
        OrderPhotoEntry entry;
        entry.id = json::optString(photo, "id");
        entry.photoType = json::optString(photo, "photo_type");
        // pendingOrderPhotos adds this binary value to each photo. The QByteArray constructor
        // copies the data, so the entry does not depend on the temporary Json.
        const auto& bytes = photo.at("local_bytes").get_binary();
        entry.localBytes = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        entry.pending = true;
        local.append(std::move(entry));
    }
    if (!hasSession())
        co_return local;

    QPointer<AppStore> self(this);
    QList<OrderPhotoEntry> stored;
    try {
        QCoro::Task<Json> reading = backend()
                                        .from(QStringLiteral("order_photos"))
                                        .select(QStringLiteral("id,storage_path,photo_type,created_at"))
                                        .eq(QStringLiteral("order_id"), orderId)
                                        .order(QStringLiteral("created_at"))
                                        .execute();
        const Json rows = co_await std::move(reading);
        if (!self)
            co_return local;
        // Every row is read before any link is asked for, and the links are asked for all at once: a gallery of ten
        // photos waits for one round trip, not ten. The list fails only after every request has answered.
        QStringList paths;
        // paths and stored grow together, so one index names the same photo in both; the signing
        // results below are assigned by that index.
        for (const Json& row : rows) {
            OrderPhotoEntry entry;
            entry.id = json::requireString(row, "id");
            entry.photoType = json::optString(row, "photo_type");
            paths.append(json::requireString(row, "storage_path"));
            stored.append(std::move(entry));
        }
        std::vector<QCoro::Task<QString>> signings;
        signings.reserve(std::size_t(paths.size()));
        // A QCoro task starts running when it is created, so this loop sends all requests before
        // the first one is awaited.
        for (const QString& path : std::as_const(paths))
            signings.push_back(backend().storage().createSignedUrl(orderPhotosBucket, path, photoLinkSeconds));
        std::exception_ptr failure;
        for (std::size_t i = 0; i < signings.size(); ++i) {
            QCoro::Task<QString> link = settle(signings[i], failure);
            stored[qsizetype(i)].url = co_await std::move(link);
        }
        if (!self)
            co_return local;
        // Thrown inside the try block, so a single failed link is handled like a failed read and
        // the stored photos are left out as a whole.
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        qCDebug(lcStore).noquote() << "Order photos not read:" << errorText(error);
        if (local.isEmpty())
            throw;
        co_return local;
    }
    // The waiting list was taken before the request, and a photo may have been sent since. The
    // stored entry wins: waiting a and b with stored a and c give b, a, c.
    QSet<QString> storedIds;
    for (const OrderPhotoEntry& entry : std::as_const(stored))
        storedIds.insert(entry.id);
    QList<OrderPhotoEntry> photos;
    for (OrderPhotoEntry& entry : local) {
        if (!storedIds.contains(entry.id))
            photos.append(std::move(entry));
    }
    photos.append(stored);
    co_return photos;
}

// Leaves the queue unchanged and returns copies of the payloads, extended with decoded bytes and a
// pending mark. Company and order both have to match, so uploads queued for another company do not
// show. loadOrderPhotos passes no listed ids because it removes duplicates itself once the backend
// has answered.
QList<Json> AppStore::pendingOrderPhotos(const QString& orderId, const QSet<QString>& listedIds) const
{
    QList<Json> photos;
    if (!m_data.companyId)
        return photos;
    for (const PendingOperation& entry : m_data.pendingOperations) {
        if (entry.type != QLatin1String("upload_photo"))
            continue;
        const Json& payload = entry.payload;
        if (json::optString(payload, "order_id") != orderId
            || json::optString(payload, "company_id") != *m_data.companyId)
            continue;
        if (listedIds.contains(json::optString(payload, "id")))
            continue;
        Json photo = payload;
        // The payload keeps the picture as base64 text; AQID, for example, decodes to the bytes 1,
        // 2, 3.
        const QByteArray bytes = QByteArray::fromBase64(json::optString(payload, "bytes").toLatin1());
        photo["local_bytes"] = Json::binary(std::vector<std::uint8_t>(bytes.cbegin(), bytes.cend()));
        photo["pending"] = true;
        photos.append(std::move(photo));
    }
    return photos;
}

} // namespace tinctoria
