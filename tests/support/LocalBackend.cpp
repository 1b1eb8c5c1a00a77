/*
 * Runs one server process for the test program and drives it over HTTP. The first call of
 * instance() gets the cluster ready, reads its JWT secret, picks a database name and starts the
 * server, which reports its port on standard output. SQL statements, users, KSeF settings and
 * faults then all pass through control(), which blocks until the answer is there. Failures of the
 * setup or of a request are thrown as std::runtime_error. The application object has to exist
 * before first use, since paths, networking and the final stop depend on it.
 */
#include "support/LocalBackend.h"

#include "BuildSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>

namespace tinctoria::test {

namespace {

// Both limits are in milliseconds, so a server that hangs fails the test after a minute instead of
// blocking the run.
constexpr int startLimitMs = 60000;
constexpr int requestLimitMs = 60000;
const QString templateDatabase = QStringLiteral("tinctoria_template");

[[noreturn]] void failWith(const QString& text) { throw std::runtime_error("local backend: " + text.toStdString()); }

QString repositoryRoot() { return QStringLiteral(TINCTORIA_SOURCE_DIR); }

// The environment variable wins over the folder in the repository. Cleaning the path drops a
// trailing slash, so "/tmp/pg/" becomes "/tmp/pg" before "/run" or a file name is appended.
QString clusterFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("TINCTORIA_LOCALBACKEND_DIR");
    return QDir::cleanPath(fromEnvironment.isEmpty() ? repositoryRoot() + QStringLiteral("/.localbackend")
                                                     : fromEnvironment);
}

// Without the environment variable the server is expected beside the running test binary.
QString serverProgramPath()
{
    const QString fromEnvironment = qEnvironmentVariable("TINCTORIA_LOCALBACKEND_BIN");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tinctoria-localbackend");
}

// Makes sure the cluster runs and its template is current; the script serialises concurrent callers.
void ensureCluster(const QString& folder)
{
    // The folder is passed on explicitly, so the script works on the same cluster as this program
    // even when the default was taken.
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TINCTORIA_LOCALBACKEND_DIR"), folder);
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral("bash"),
                 {repositoryRoot() + QStringLiteral("/scripts/localbackend"), QStringLiteral("cluster")});
    // The order matters: the exit code only means something after the script has started, finished
    // within five minutes and exited normally.
    if (!script.waitForStarted(startLimitMs) || !script.waitForFinished(300000)
        || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        failWith(QStringLiteral("scripts/localbackend cluster failed for %1: %2")
                     .arg(folder, QString::fromUtf8(script.readAllStandardError()).trimmed()));
    }
}

QNetworkAccessManager& network()
{
    // Created on first use and deliberately not deleted, because a static object would be
    // destroyed after the application object is gone.
    static QNetworkAccessManager* manager = new QNetworkAccessManager();
    return *manager;
}

} // namespace

LocalBackend& LocalBackend::instance()
{
    // Both outcomes of the first start are kept. After a failure, later calls throw the same text
    // at once instead of waiting through the time limits again.
    static LocalBackend* backend = nullptr;
    static QString failure;
    if (backend)
        return *backend;
    if (!failure.isEmpty())
        failWith(failure);
    // The constructor is private, so std::make_unique cannot reach it. If start() throws, the
    // pointer destroys the half-built object, and its destructor stops a server that is already
    // running.
    auto created = std::unique_ptr<LocalBackend>(new LocalBackend());
    try {
        created->start();
    } catch (const std::exception& error) {
        // The prefix is removed because failWith adds it again when the stored text is thrown by a
        // later call.
        failure = QString::fromUtf8(error.what()).remove(QStringLiteral("local backend: "));
        throw;
    }
    backend = created.release();
    // Runs while the application object still exists, so the server can be stopped and its database dropped.
    qAddPostRoutine([] {
        // Only the process is stopped and the object stays, so references handed out earlier
        // remain valid. The lambda can read the static variable without a capture, which it needs
        // in order to convert to the plain function pointer Qt expects.
        if (backend)
            backend->stop();
    });
    return *backend;
}

LocalBackend::LocalBackend() = default;

LocalBackend::~LocalBackend() { stop(); }

QString LocalBackend::clusterDir() const { return m_clusterDir; }

QString LocalBackend::databaseName() const { return m_database; }

QString LocalBackend::serverProgram() const { return serverProgramPath(); }

// Starts the process and waits until it prints its port, for at most the start limit. On failure
// the process is killed before the exception leaves, so the caller gets no running server back.
quint16 LocalBackend::startServer(QProcess& process, const QStringList& arguments)
{
    const QString folder = clusterFolder();
    // The socket folder may be a link to a shorter path (unix socket paths are short); the real path is needed.
    QString socketFolder = QFileInfo(folder + QStringLiteral("/run")).canonicalFilePath();
    // The canonical path is empty when the folder does not exist; the plain path is used then.
    if (socketFolder.isEmpty())
        socketFolder = folder + QStringLiteral("/run");
    QStringList all = arguments;
    // Port 0 lets the system choose a free port, so several test programs can run side by side.
    // The number chosen is read from the output below.
    all << QStringLiteral("--port") << QStringLiteral("0") << QStringLiteral("--db-host") << socketFolder
        << QStringLiteral("--db-user") << QStringLiteral("postgres") << QStringLiteral("--api-key")
        << QString::fromUtf8(build::backendKey) << QStringLiteral("--jwt-secret-file") << folder + "/jwt_secret"
        << QStringLiteral("--ksef-token-key-file") << folder + "/ksef_token_key" << QStringLiteral("--staff-domain")
        << QString::fromUtf8(build::staffDomain) << QStringLiteral("--worker-password-prefix")
        << QString::fromUtf8(build::workerPasswordPrefix);
    process.setProgram(serverProgramPath());
    process.setArguments(all);
    // Standard error stays apart from the lines searched for the port and is kept for the failure
    // text.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // The server ends with this program even when the program is killed, and then drops its database.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start();
    if (!process.waitForStarted(startLimitMs))
        failWith(QStringLiteral("cannot start %1: %2").arg(serverProgramPath(), process.errorString()));
    QByteArray output;
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < startLimitMs) {
        // Buffered lines are checked first, since waiting only reacts to new data. Waiting in
        // slices of 200 ms lets the loop notice soon that the process has ended or the limit has
        // passed.
        if (!process.canReadLine() && !process.waitForReadyRead(200)) {
            if (process.state() == QProcess::NotRunning)
                break;
            continue;
        }
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            // Other output lines are skipped. "TINCTORIA_LOCALBACKEND_PORT=40123" returns 40123.
            if (line.startsWith("TINCTORIA_LOCALBACKEND_PORT="))
                return static_cast<quint16>(line.mid(line.indexOf('=') + 1).toUInt());
        }
    }
    // Reached when the server ended early or stayed silent until the limit.
    const QString errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    process.kill();
    process.waitForFinished(5000);
    failWith(QStringLiteral("the server did not start: %1").arg(errors));
}

// The cluster comes first, because the secret is read from its folder and the new database is made
// from its template.
void LocalBackend::start()
{
    m_clusterDir = clusterFolder();
    ensureCluster(m_clusterDir);
    QFile secret(m_clusterDir + QStringLiteral("/jwt_secret"));
    if (!secret.open(QIODevice::ReadOnly))
        failWith(QStringLiteral("cannot read %1").arg(secret.fileName()));
    m_jwtSecret = secret.readAll().trimmed();
    // The process id keeps programs running at the same time apart, and the random part from 0 to
    // 999999 makes a clash unlikely when an id is used again later.
    m_database = QStringLiteral("tinctoria_test_%1_%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QRandomGenerator::global()->generate() % 1000000);
    const QString tmpBase = qEnvironmentVariable("TINCTORIA_TEST_TMP", QDir::tempPath());
    QDir().mkpath(tmpBase);
    m_dataDir = std::make_unique<QTemporaryDir>(tmpBase + QStringLiteral("/localbackend-XXXXXX"));
    if (!m_dataDir->isValid())
        failWith(QStringLiteral("cannot create a data folder under %1").arg(tmpBase));
    m_server = std::make_unique<QProcess>();
    m_port = startServer(*m_server, {QStringLiteral("--database"), m_database, QStringLiteral("--template"),
                                     templateDatabase, QStringLiteral("--drop-database-on-exit"),
                                     QStringLiteral("--data-dir"), m_dataDir->path(), QStringLiteral("--control")});
}

// May be called more than once: after the first call there is no process left and it returns at
// once.
void LocalBackend::stop()
{
    if (!m_server)
        return;
    if (m_server->state() != QProcess::NotRunning) {
        // The polite request comes first, because the server needs time to drop its database on
        // exit. It is killed only after 15 seconds, as a killed process cannot tidy up.
        m_server->terminate();
        if (!m_server->waitForFinished(15000)) {
            m_server->kill();
            m_server->waitForFinished(5000);
        }
    }
    m_server.reset();
}

QString LocalBackend::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

QString LocalBackend::apiKey() const { return QString::fromUtf8(build::backendKey); }

QByteArray LocalBackend::jwtSecret() const { return m_jwtSecret; }

// The system picks a free port for the probe, and closing the probe leaves an address that refuses
// connections as long as no other program takes the port.
QString LocalBackend::closedPortUrl() const
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        failWith(QStringLiteral("cannot find a free port"));
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Posts the body as JSON and waits in a local event loop, so timers and slots of the test can run
// during the call. Any status outside 200 to 299 throws.
nlohmann::ordered_json LocalBackend::control(const QString& path, const nlohmann::ordered_json& body)
{
    QNetworkRequest request(QUrl(baseUrl() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply* reply = network().post(request, QByteArray::fromStdString(body.dump()));
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(requestLimitMs);
    loop.exec();
    // The loop ends on the answer or on the time limit; an unfinished reply means it was the
    // limit.
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        failWith(QStringLiteral("%1 did not answer").arg(path));
    }
    // Without any HTTP response the attribute is missing and the status becomes 0, so transport
    // errors take the same failure path as a bad status.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    const QString transportError = reply->error() == QNetworkReply::NoError ? QString() : reply->errorString();
    reply->deleteLater();
    if (status < 200 || status > 299) {
        failWith(QStringLiteral("%1 answered %2: %3 %4")
                     .arg(path)
                     .arg(status)
                     .arg(QString::fromUtf8(answer), transportError));
    }
    // Parsing an empty text would throw, so an answer without a body becomes a JSON null.
    if (answer.isEmpty())
        return nullptr;
    return nlohmann::ordered_json::parse(answer.toStdString());
}

// An answer without "rows" throws here instead of passing as an empty result.
nlohmann::ordered_json LocalBackend::sql(const QString& statement, const nlohmann::ordered_json& params)
{
    const auto answer =
        control(QStringLiteral("/__control/sql"), {{"sql", statement.toStdString()}, {"params", params}});
    return answer.at("rows");
}

// The row is inserted directly. The address is stored in lower case, the password is hashed by the
// database, and the metadata travels as text that the statement casts to jsonb.
QString LocalBackend::createUser(const QString& email, const QString& password, const nlohmann::ordered_json& metadata)
{
    const auto rows = sql(QStringLiteral("insert into auth.users (email, encrypted_password, raw_user_meta_data) "
                                         "values (lower($1), crypt($2, gen_salt('bf')), $3::jsonb) returning id"),
                          {email.toStdString(), password.toStdString(), metadata.dump()});
    return QString::fromStdString(rows.at(0).at("id").get<std::string>());
}

void LocalBackend::setKsef(const nlohmann::ordered_json& settings)
{
    control(QStringLiteral("/__control/ksef"), settings);
}

nlohmann::ordered_json LocalBackend::fileKsefDocument(const QByteArray& xml, const nlohmann::ordered_json& options)
{
    // Options that are not an object are replaced by an empty one, and an "xml" key among them is
    // overwritten by the document.
    nlohmann::ordered_json body = options.is_object() ? options : nlohmann::ordered_json::object();
    body["xml"] = xml.toStdString();
    return control(QStringLiteral("/__control/ksef/documents"), body);
}

// The three fault methods post to the same path and differ in "mode" and the fields that go with
// it.
void LocalBackend::failNext(int count, int httpStatus, const QString& code, const QString& message,
                            const QString& pathPrefix)
{
    control(QStringLiteral("/__control/faults"), {{"count", count},
                                                  {"mode", "fail"},
                                                  {"status", httpStatus},
                                                  {"code", code.toStdString()},
                                                  {"message", message.toStdString()},
                                                  {"path_prefix", pathPrefix.toStdString()}});
}

void LocalBackend::stallNext(int count, int milliseconds, const QString& pathPrefix)
{
    control(
        QStringLiteral("/__control/faults"),
        {{"count", count}, {"mode", "stall"}, {"stall_ms", milliseconds}, {"path_prefix", pathPrefix.toStdString()}});
}

void LocalBackend::dropNextAfterCommit(int count, const QString& pathPrefix)
{
    control(QStringLiteral("/__control/faults"),
            {{"count", count}, {"mode", "drop_after_commit"}, {"path_prefix", pathPrefix.toStdString()}});
}

// The endpoint gets an empty object, since control() posts a JSON body with each request.
void LocalBackend::resetFaults() { control(QStringLiteral("/__control/reset"), nlohmann::ordered_json::object()); }

} // namespace tinctoria::test
