// Customer operations and the new-order helpers the order editor uses: photos picked in the editor and the paint
// estimate of one layer.

#include "store/AppStore.h"

#include "base/Ids.h"
#include "store/AppStoreRules.h"
#include "backend/BackendClient.h"
#include "records/PickedPhoto.h"
#include "backend/RestQuery.h"
#include "base/Clock.h"

#include <QPointer>

#include <cmath>
#include <exception>

namespace tinctoria {

namespace {

constexpr qsizetype maxNewOrderPhotos = 10;
constexpr qsizetype maxPhotoBytes = 10485760;

bool isAcceptedPhoto(const PickedPhoto& photo)
{
    static const QStringList extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                           QStringLiteral("webp")};
    return !photo.bytes.isEmpty() && photo.bytes.size() <= maxPhotoBytes
           && extensions.contains(photo.extension.toLower());
}

} // namespace

// ---- customers --------------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::addCustomer(Customer customer)
{
    if (rules::hasDuplicateTaxNumber(m_customers, customer))
        co_return rules::duplicateTaxNumberMessage();
    QPointer<AppStore> self(this);
    std::function<QCoro::Task<void>()> action = [self, customer]() -> QCoro::Task<void> {
        if (!self)
            throw StateError(QStringLiteral("Magazyn danych został zamknięty."));
        return self->saveCustomerRecord(customer);
    };
    co_return co_await runAction(std::move(action));
}

QCoro::Task<std::optional<QString>> AppStore::updateCustomer(Customer customer)
{
    // The same write: the record replaces the one with its id, or joins the list when another device removed it.
    co_return co_await addCustomer(std::move(customer));
}

QCoro::Task<void> AppStore::saveCustomerRecord(Customer customer)
{
    QPointer<AppStore> self(this);
    Json payload = Json::object();
    payload["table"] = "customers";
    payload["data"] = customer.toRow(m_companyId.value_or(QString()));
    const Json row = payload["data"];
    std::function<QCoro::Task<void>()> send = [self, row]() -> QCoro::Task<void> {
        if (!self)
            throw StateError(QStringLiteral("Magazyn danych został zamknięty."));
        return self->saveCompanyRecord(QStringLiteral("customers"), row);
    };
    co_await queueOperation(QStringLiteral("upsert"), payload, std::move(send));
    if (!self)
        co_return;
    rules::replaceRecord(m_customers, customer);
    rules::sortCustomers(m_customers);
    co_await saveLocalData();
}

QCoro::Task<std::optional<QString>> AppStore::deleteCustomer(Customer customer)
{
    if (rules::isCustomerInUse(m_orders, customer.id))
        co_return QStringLiteral("Nie można usunąć klienta, który ma zlecenia.");
    QPointer<AppStore> self(this);
    std::function<QCoro::Task<void>()> action = [self, customer]() -> QCoro::Task<void> {
        if (!self)
            throw StateError(QStringLiteral("Magazyn danych został zamknięty."));
        return [](QPointer<AppStore> store, QString id) -> QCoro::Task<void> {
            Json payload = Json::object();
            payload["table"] = "customers";
            payload["id"] = json::utf8(id);
            BackendClient* client = &store->backend();
            std::function<QCoro::Task<void>()> send = [client, id]() -> QCoro::Task<void> {
                return [](BackendClient* backend, QString customerId) -> QCoro::Task<void> {
                    co_await backend->from(QStringLiteral("customers"))
                        .remove()
                        .eq(QStringLiteral("id"), customerId)
                        .execute();
                }(client, id);
            };
            co_await store->queueOperation(QStringLiteral("delete"), payload, std::move(send));
            if (!store)
                co_return;
            store->m_customers.removeIf([&id](const Customer& held) { return held.id == id; });
            co_await store->saveLocalData();
        }(self, customer.id);
    };
    co_return co_await runAction(std::move(action));
}

// ---- new-order helpers ------------------------------------------------------------------------------------------

QCoro::Task<void> AppStore::queueOrderPhotos(Order order, QList<PickedPhoto> photos)
{
    if (photos.isEmpty())
        co_return;
    if (photos.size() > maxNewOrderPhotos
        || !std::all_of(photos.cbegin(), photos.cend(), [](const PickedPhoto& photo) { return isAcceptedPhoto(photo); }))
        throw StateError(QStringLiteral("Dodaj maksymalnie 10 zdjęć JPG, PNG lub WebP, do 10 MB każde."));
    if (!m_companyId || !orderById(order.id))
        throw StateError(QStringLiteral("Zapisz zlecenie w lakierni przed dodaniem zdjęć."));

    const QString companyId = *m_companyId;
    QStringList added;
    for (const PickedPhoto& photo : std::as_const(photos)) {
        const QString photoId = generateUuid();
        Json payload = Json::object();
        payload["id"] = json::utf8(photoId);
        payload["company_id"] = json::utf8(companyId);
        payload["order_id"] = json::utf8(order.id);
        payload["storage_path"] =
            json::utf8(companyId + QLatin1Char('/') + order.id + QLatin1Char('/') + photoId + QLatin1Char('.')
                       + photo.extension.toLower());
        payload["photo_type"] = "received";
        payload["bytes"] = json::utf8(QString::fromLatin1(photo.bytes.toBase64()));
        PendingOperation entry;
        entry.id = generateUuid();
        entry.type = QStringLiteral("upload_photo");
        entry.payload = std::move(payload);
        entry.createdAt = Clock::nowUtc();
        added.append(entry.id);
        m_pendingOperations.append(std::move(entry));
    }

    QPointer<AppStore> self(this);
    std::exception_ptr failure;
    co_await saveLocalDataCatching(failure);
    if (!self)
        co_return;
    if (failure) {
        m_pendingOperations.removeIf([&added](const PendingOperation& entry) { return added.contains(entry.id); });
        std::rethrow_exception(failure);
    }
    if (!m_orderPhotoBytes.contains(order.id))
        m_orderPhotoBytes.insert(order.id, photos.first().bytes);
    notify();
}

double AppStore::estimatePowderKg(qint64 quantity, bool wheelOrder, double areaM2) const
{
    const double kg = wheelOrder ? double(quantity) * m_powderKgPerWheel : areaM2 * m_powderKgPerM2;
    return std::round(kg * 1000.0) / 1000.0;
}

} // namespace tinctoria
