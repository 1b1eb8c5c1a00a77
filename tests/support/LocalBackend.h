#pragma once
// The local backend of one test program: a server of its own, started on first use with the control endpoint,
// over a fresh database copied from the cluster's template.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>

class QProcess;
class QTemporaryDir;

namespace tinctoria::test {

class LocalBackend {
public:
    // The server of this test program, started on first use with --control against a fresh database made from
    // the cluster's template (cluster found through env TINCTORIA_LOCALBACKEND_DIR, set by scripts/test;
    // when it is not set, use <repo>/.localbackend and run `scripts/localbackend up` if the cluster is not running).
    // Fails the test (throws std::runtime_error with a clear text) if no cluster can be had. Stops the server and
    // drops the database at process exit.
    static LocalBackend& instance();

    QString baseUrl() const; // "http://127.0.0.1:<port>"
    QString apiKey() const;
    QByteArray jwtSecret() const;
    QString closedPortUrl() const; // an address on loopback where nothing listens
    // Rows as objects; runs as the database owner (no row-level security). Parameters are $1, $2 … in the text.
    nlohmann::ordered_json sql(const QString& statement,
                               const nlohmann::ordered_json& params = nlohmann::ordered_json::array());
    // A confirmed user; returns the id.
    QString createUser(const QString& email, const QString& password,
                       const nlohmann::ordered_json& metadata = nlohmann::ordered_json::object());
    void failNext(int count, int httpStatus, const QString& code = {}, const QString& message = {},
                  const QString& pathPrefix = {});
    void stallNext(int count, int milliseconds, const QString& pathPrefix = {});
    void dropNextAfterCommit(int count, const QString& pathPrefix = {});
    void resetFaults();
    // How the KSeF stand-in answers from now on (page_size, truncated, hwm, rate_limit, statuses_environment; see
    // the control endpoint).
    void setKsef(const nlohmann::ordered_json& settings);
    // Files an FA(3) document in the KSeF stand-in as another issuer sent it to the buyer's NIP; the metadata row.
    nlohmann::ordered_json fileKsefDocument(const QByteArray& xml,
                                            const nlohmann::ordered_json& options = nlohmann::ordered_json::object());

    // For tests of the server itself: the cluster folder, this program's database and the server program, so a
    // test can start a second server with other options.
    QString clusterDir() const;
    QString databaseName() const;
    QString serverProgram() const;
    // Starts the server program with `arguments` plus the cluster's connection, key and secret options; returns
    // its port once it listens. The process belongs to the caller.
    static quint16 startServer(QProcess& process, const QStringList& arguments);

    ~LocalBackend();
    LocalBackend(const LocalBackend&) = delete;
    LocalBackend& operator=(const LocalBackend&) = delete;

private:
    LocalBackend();
    void start();
    void stop();
    nlohmann::ordered_json control(const QString& path, const nlohmann::ordered_json& body);

    QString m_clusterDir;
    QString m_database;
    quint16 m_port = 0;
    QByteArray m_jwtSecret;
    std::unique_ptr<QTemporaryDir> m_dataDir;
    std::unique_ptr<QProcess> m_server;
};

} // namespace tinctoria::test
