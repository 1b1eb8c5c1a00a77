#pragma once
// A store over a data file in a fresh temporary folder, with a backend client that reaches nothing (closed port).

#include "support/TestSupport.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "base/Json.h"
#include "root/BuildAppStore.h"
#include "store/AppStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace tinctoria::test {

// Gives the client a session that needs no server (it expires in the far future).
inline void signInClient(BackendClient& client, const QString& accessToken = QStringLiteral("access-token-123"))
{
    Json session = Json::object();
    session["access_token"] = accessToken.toStdString();
    session["token_type"] = "bearer";
    session["expires_in"] = 3600;
    session["expires_at"] = 4102444800LL;
    session["refresh_token"] = "refresh-token-456";
    session["user"] = Json{{"id", "user-1"}, {"email", "owner@example.com"}};
    runTask(client.auth().restoreSession(QString::fromStdString(session.dump())));
}

class AppStoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("Tinctoria/tinctoria_desk_data_v2_test.json"));
        m_store = makeStore();
    }

    // A screen action that outlives its test (a save still on its worker thread under a loaded machine) would
    // resume into a destroyed store; the store ends only after its running action has settled.
    void TearDown() override
    {
        if (m_store)
            waitUntil([this] { return !m_store->actionBusy(); });
    }

    std::unique_ptr<AppStore> makeStore() const
    {
        auto* backend =
            new BackendClient(BackendSettings{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("test-key")});
        return makeAppStore(m_path, backend);
    }

    // Gives the store's client a session that needs no server (it expires in the far future).
    static void signIn(AppStore& store, const QString& accessToken = QStringLiteral("access-token-123"))
    {
        signInClient(store.backend(), accessToken);
    }

    void writeFile(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void writeData(const Json& data) const { writeFile(m_path, json::dump(data)); }

    static QByteArray readFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }
    Json readData() const { return json::parse(readFile(m_path)); }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<AppStore> m_store;
};

} // namespace tinctoria::test
