#pragma once
// Two-sided store tests: the local side is an AppStore over a data file in a fresh folder, the remote side the
// workshop's rows in the local backend, written through sql() as the database owner.

#include "support/LocalBackend.h"
#include "support/TestSupport.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "base/Json.h"
#include "store/AppStore.h"

#include <QObject>
#include <QTemporaryDir>
#include <QUuid>

#include <memory>

namespace tinctoria::test {

class BackendStoreTest : public ::testing::Test {
protected:
    static constexpr const char* password = "Haslo-testowe-1";

    struct Person {
        QString id;
        QString email;
    };

    static LocalBackend& server() { return LocalBackend::instance(); }
    static QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
    static std::string utf8(const QString& text) { return text.toStdString(); }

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

    // Ids (as texts) of a query's rows, in the server's order.
    static QStringList serverIds(const QString& statement, const Json& params)
    {
        QStringList ids;
        for (const Json& row : server().sql(statement, params))
            ids.append(QString::fromStdString(row.at("id").get<std::string>()));
        return ids;
    }

    std::unique_ptr<AppStore> makeStore(const QString& baseUrl) const
    {
        auto* backend = new BackendClient(BackendSettings{baseUrl, server().apiKey()});
        return std::make_unique<AppStore>(m_dir.filePath(QStringLiteral("tinctoria_data.json")), backend);
    }

    static void signIn(AppStore& store, const Person& person)
    {
        runTask(store.backend().auth().signInWithPassword(person.email, QString::fromLatin1(password)));
        ASSERT_TRUE(store.hasSession());
    }

    void TearDown() override
    {
        server().resetFaults();
        for (auto& store : m_stores) {
            if (store)
                store->dispose();
        }
    }

    // Keeps the store until the end of the test so TearDown can dispose it.
    AppStore& keep(std::unique_ptr<AppStore> store)
    {
        m_stores.push_back(std::move(store));
        return *m_stores.back();
    }

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<AppStore>> m_stores;
};

// Counts the refreshes that ended: the store notifies once with `refreshing` false at the end of each, after having
// notified at least once while it ran (its data-file save or a queued write's save).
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
