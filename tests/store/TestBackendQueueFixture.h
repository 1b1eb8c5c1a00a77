#pragma once
// Two-sided fixture of the pending-queue tests: the local side is an AppStore with its data file in a temporary
// folder, the remote side a workshop (owner, company) in the local backend, read back through sql().

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "base/Json.h"
#include "store/AppStore.h"
#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include "base/Ids.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace tinctoria::test {

class QueueFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalBackend& server = LocalBackend::instance();
        server.resetFaults();
        ASSERT_TRUE(m_folder.isValid());
        m_email = QStringLiteral("owner-%1@queue.invalid").arg(generateUuid());
        m_ownerId = server.createUser(m_email, m_password, {{"display_name", "Właściciel"}});
        m_companyId = text(server
                               .sql(QStringLiteral("insert into public.companies (name, owner_user_id) "
                                                   "values ('Lakiernia testowa', $1::uuid) returning id"),
                                    {m_ownerId.toStdString()})
                               .at(0)
                               .at("id"));
    }

    void TearDown() override { LocalBackend::instance().resetFaults(); }

    static QString text(const Json& value) { return json::qstr(value.get<std::string>()); }

    QString dataFile() const { return m_folder.filePath(QStringLiteral("tinctoria.json")); }

    // A store over the data file whose client talks to `baseUrl` (the local backend unless a test says otherwise).
    std::unique_ptr<AppStore> makeStore(const QString& baseUrl = {})
    {
        LocalBackend& server = LocalBackend::instance();
        auto* client =
            new BackendClient(BackendSettings{baseUrl.isEmpty() ? server.baseUrl() : baseUrl, server.apiKey()});
        return std::make_unique<AppStore>(dataFile(), client);
    }

    // The owner's membership as a full refresh would have left it, plus what the test adds, loaded from the file.
    void seedDataFile(AppStore& store, Json extra = Json::object())
    {
        Json data = Json::object();
        data["companyId"] = json::utf8(m_companyId);
        data["companyName"] = "Lakiernia testowa";
        data["memberUserId"] = json::utf8(m_ownerId);
        data["memberRole"] = "owner";
        for (auto it = extra.begin(); it != extra.end(); ++it)
            data[it.key()] = it.value();
        QFile file(dataFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json::dump(data));
        file.close();
        runTask(store.loadLocalData());
        ASSERT_EQ(store.data().companyId, m_companyId);
    }

    void signIn(AppStore& store) { runTask(store.backend().auth().signInWithPassword(m_email, m_password)); }

    // The session of a signed-in store as the saved-session text, for a store whose server is unreachable.
    QString savedSession()
    {
        auto online = makeStore();
        signIn(*online);
        return QString::fromUtf8(json::dump(toJson(*online->backend().auth().session())));
    }

    // The data file as saved on disk.
    Json savedData() const
    {
        QFile file(dataFile());
        if (!file.open(QIODevice::ReadOnly))
            return Json::object();
        return json::parse(file.readAll());
    }

    static QStringList pendingIds(const AppStore& store)
    {
        QStringList ids;
        for (const PendingOperation& entry : store.data().pendingOperations)
            ids.append(entry.id);
        return ids;
    }

    QStringList savedPendingIds() const
    {
        QStringList ids;
        const Json data = savedData();
        if (const auto it = data.find("pendingOperations"); it != data.end()) {
            for (const Json& entry : *it)
                ids.append(text(entry.at("id")));
        }
        return ids;
    }

    // The customers of the workshop on the server as {id: name}, in name order.
    QList<std::pair<QString, QString>> serverCustomers()
    {
        QList<std::pair<QString, QString>> out;
        const Json rows = LocalBackend::instance().sql(
            QStringLiteral("select id::text, name from public.customers where company_id = $1::uuid order by name"),
            {m_companyId.toStdString()});
        for (const Json& row : rows)
            out.append({text(row.at("id")), text(row.at("name"))});
        return out;
    }

    static QList<std::pair<QString, QString>> storeCustomers(const AppStore& store)
    {
        QList<std::pair<QString, QString>> out;
        for (const Customer& customer : store.data().customers)
            out.append({customer.id, customer.name});
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        return out;
    }

    Customer customer(const QString& name) const
    {
        Customer out;
        out.id = generateUuid();
        out.name = name;
        return out;
    }

    // An "upsert" of a customer row, sent the way the replay sends it.
    QCoro::Task<bool> queueCustomer(AppStore& store, const Customer& value)
    {
        Json payload = Json::object();
        payload["table"] = "customers";
        payload["data"] = value.toRow(m_companyId);
        Json row = payload["data"];
        AppStore* target = &store;
        return store.queueOperation(QStringLiteral("upsert"), payload, [target, row]() {
            return target->saveCompanyRecord(QStringLiteral("customers"), row);
        });
    }

    QCoro::Task<void> queueCustomerAction(AppStore& store, Customer value) { co_await queueCustomer(store, value); }

    static QCoro::Task<void> noRequest() { co_return; }

    QTemporaryDir m_folder;
    QString m_email;
    const QString m_password = QStringLiteral("Haslo-testowe-123");
    QString m_ownerId;
    QString m_companyId;
};

} // namespace tinctoria::test
