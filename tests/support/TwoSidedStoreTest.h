#pragma once
// Two-sided store tests: the local side is an AppStore over a data file in a fresh folder, the remote side the
// workshop's rows in the local backend, written and read back through sql() as the database owner. Every test gets
// an owner with a workshop of their own; tests that need more people or companies make them.

#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "base/Ids.h"
#include "base/Json.h"
#include "root/BuildAppStore.h"
#include "store/AppStore.h"

#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace tinctoria::test {

class TwoSidedStoreTest : public ::testing::Test {
protected:
    static constexpr const char* password = "Haslo-testowe-123";

    struct Person {
        QString id;
        QString email;
    };

    void SetUp() override
    {
        server().resetFaults();
        ASSERT_TRUE(m_folder.isValid());
        m_owner = createPerson(QStringLiteral("owner"));
        m_email = m_owner.email;
        m_ownerId = m_owner.id;
        m_companyId = createCompany(m_owner);
    }

    void TearDown() override
    {
        server().resetFaults();
        for (auto& store : m_stores) {
            if (store)
                store->dispose();
        }
    }

    static LocalBackend& server() { return LocalBackend::instance(); }
    static QString newId() { return generateUuid(); }
    static std::string utf8(const QString& text) { return text.toStdString(); }
    static QString text(const Json& value) { return json::qstr(value.get<std::string>()); }

    // ---- the remote side ---------------------------------------------------------------------------------------

    static Person createPerson(const QString& label)
    {
        Person person;
        person.email = label + QLatin1Char('-') + newId().left(12) + QStringLiteral("@example.com");
        person.id = server().createUser(person.email, QString::fromLatin1(password));
        return person;
    }

    // The owner's membership row comes from the companies trigger.
    static QString createCompany(const Person& owner, const QString& name = QStringLiteral("Lakiernia Testowa"))
    {
        const QString id = newId();
        server().sql(QStringLiteral("insert into companies (id, name, owner_user_id) values ($1::uuid, $2, $3::uuid)"),
                     {utf8(id), utf8(name), utf8(owner.id)});
        return id;
    }

    static void addMember(const QString& company, const Person& person, const QString& role, const Json& flags)
    {
        server().sql(
            QStringLiteral("insert into company_members (company_id, user_id, role) values ($1::uuid, $2::uuid, $3)"),
            {utf8(company), utf8(person.id), utf8(role)});
        for (const auto& [column, value] : flags.items()) {
            // Column names come from the test's own table, never from outside.
            server().sql(QStringLiteral("update company_members set %1 = $3::boolean where company_id = $1::uuid "
                                        "and user_id = $2::uuid")
                             .arg(QString::fromStdString(column)),
                         {utf8(company), utf8(person.id), value.get<bool>() ? "true" : "false"});
        }
    }

    static void insertApplicator(const QString& company, const QString& name)
    {
        server().sql(QStringLiteral("insert into applicators (company_id, name) values ($1::uuid, $2)"),
                     {utf8(company), utf8(name)});
    }

    // How many paint cards the owner's workshop has on the server.
    int serverPowderCount() const
    {
        const Json rows =
            server().sql(QStringLiteral("select count(*)::text as n from public.powders where company_id = $1::uuid"),
                         {utf8(m_companyId)});
        return std::stoi(rows.at(0).at("n").get<std::string>());
    }

    // Ids (as texts) of a query's rows, in the server's order.
    static QStringList serverIds(const QString& statement, const Json& params)
    {
        QStringList ids;
        for (const Json& row : server().sql(statement, params))
            ids.append(text(row.at("id")));
        return ids;
    }

    // The customers of the owner's workshop on the server as (id, name), in name order.
    QList<std::pair<QString, QString>> serverCustomers()
    {
        QList<std::pair<QString, QString>> out;
        const Json rows = server().sql(
            QStringLiteral("select id::text, name from public.customers where company_id = $1::uuid order by name"),
            {utf8(m_companyId)});
        for (const Json& row : rows)
            out.append({text(row.at("id")), text(row.at("name"))});
        return out;
    }

    // ---- the local side ----------------------------------------------------------------------------------------

    QString dataFile() const { return m_folder.filePath(QStringLiteral("tinctoria.json")); }

    // A store over the data file whose client talks to `baseUrl` (the local backend unless a test says otherwise).
    std::unique_ptr<AppStore> makeStore(const QString& baseUrl = {}) const
    {
        auto* client =
            new BackendClient(BackendSettings{baseUrl.isEmpty() ? server().baseUrl() : baseUrl, server().apiKey()});
        return makeAppStore(dataFile(), client);
    }

    // Keeps the store until the end of the test so TearDown can dispose it.
    AppStore& keep(std::unique_ptr<AppStore> store)
    {
        m_stores.push_back(std::move(store));
        return *m_stores.back();
    }

    // A device of the person with a data file of its own in the test's folder, signed in and refreshed once.
    AppStore& openDevice(const Person& person, const QString& file, const QString& baseUrl = {})
    {
        auto* client =
            new BackendClient(BackendSettings{baseUrl.isEmpty() ? server().baseUrl() : baseUrl, server().apiKey()});
        AppStore& store = keep(std::make_unique<AppStore>(m_folder.filePath(file), client));
        runTask(store.loadLocalData());
        signIn(store, person);
        syncOnce(store);
        return store;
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

    void signIn(AppStore& store) { signIn(store, m_owner); }
    static void signIn(AppStore& store, const Person& person)
    {
        runTask(store.backend().auth().signInWithPassword(person.email, QString::fromLatin1(password)));
        ASSERT_TRUE(store.hasSession());
    }

    // The owner's session as the saved-session text, for a store whose server is unreachable.
    QString savedSession()
    {
        auto online = makeStore();
        signIn(*online);
        return QString::fromUtf8(json::dump(toJson(*online->backend().auth().session())));
    }

    // One synchronisation: what waits is sent, then the workshop is read back.
    // A refresh already running (one a realtime event started) may have read before the latest change elsewhere, and
    // a refresh asked for meanwhile is dropped: let it end first, then read once more.
    static void syncOnce(AppStore& store)
    {
        waitUntil([&store] { return !store.refreshing(); });
        runTask(store.refreshAll());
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

    static QList<std::pair<QString, QString>> storeCustomers(const AppStore& store)
    {
        QList<std::pair<QString, QString>> out;
        for (const Customer& customer : store.data().customers)
            out.append({customer.id, customer.name});
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        return out;
    }

    static Customer customer(const QString& name)
    {
        Customer out;
        out.id = generateUuid();
        out.name = name;
        return out;
    }

    // The "upsert" of a customer row of the owner's workshop.
    Json customerUpsert(const Customer& value) const
    {
        Json payload = Json::object();
        payload["table"] = "customers";
        payload["data"] = value.toRow(m_companyId);
        return payload;
    }

    QCoro::Task<bool> queueCustomer(AppStore& store, const Customer& value)
    {
        return store.queueOperation(QStringLiteral("upsert"), customerUpsert(value));
    }

    QCoro::Task<void> queueCustomerAction(AppStore& store, Customer value) { co_await queueCustomer(store, value); }

    QTemporaryDir m_folder;
    Person m_owner;
    QString m_email;
    QString m_ownerId;
    QString m_companyId;
    const QString m_password = QString::fromLatin1(password);
    std::vector<std::unique_ptr<AppStore>> m_stores;
};

// Counts the refreshes that ended: the store notifies once with `refreshing` false at the end of each, after having
// notified at least once while it ran.
class RefreshCounter : public QObject {
public:
    explicit RefreshCounter(AppStore& store)
        : m_store(store)
    {
        connect(&store, &AppStore::changed, this, [this] {
            const bool refreshing = m_store.refreshing();
            if (m_wasRefreshing && !refreshing)
                ++m_ended;
            m_wasRefreshing = refreshing;
        });
    }
    int ended() const noexcept { return m_ended; }

private:
    AppStore& m_store;
    bool m_wasRefreshing = false;
    int m_ended = 0;
};

} // namespace tinctoria::test
