// The local backend under load, beside PostgreSQL alone:
//   * SmallReads/server: 8 clients, each on its own keep-alive connection, send 500 small signed-in reads each;
//   * SmallReads/postgres: the statements the server runs for such a read (transaction, caller settings, the read)
//     sent straight to PostgreSQL on 8 connections;
//   * OrdersRead/fresh and OrdersRead/analysed: the full-refresh read of 10,000 orders with 5 items each, right after
//     the rows were loaded (no statistics yet) and after ANALYZE;
//   * OrdersRead/server_vs_postgres: the same read through the server and, in turns with it, the same function called
//     straight on PostgreSQL by the signed-in owner (libpq, the answer's bytes as they come), its floor.
// Counters: requests per second, p50 and p99 in milliseconds. Needs the local backend's cluster, as the backend
// tests do (scripts/localbackend cluster).

#include "BenchSupport.h"
#include "support/LocalBackend.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using tinctoria::test::LocalBackend;
using Json = nlohmann::ordered_json;

// Each client gets a thread of its own, so one run of a small-read benchmark asks for 8 * 500 =
// 4,000 reads.
constexpr int clients = 8;
constexpr int readsPerClient = 500;
// Used both to load the orders and to check each answer, so an answer with any other number of
// orders makes the read fail.
constexpr int largeOrders = 10000;

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// A signed-in owner of a company with a few customers, and the settings a direct connection needs.
struct Fixture {
    QString company;
    QString customer;
    QString token;
    // The decoded payload of the token. Direct connections pass it as request.jwt.claims, so
    // PostgreSQL sees the same caller as it does behind the signed-in requests.
    Json claims;
    // An absolute path: libpq takes a host that begins with a slash as the folder of a Unix
    // socket, not as a network name.
    QString socketFolder;
    QString database;

    Fixture()
    {
        LocalBackend& server = LocalBackend::instance();
        const QString email = QStringLiteral("bench-") + newId().left(12) + QStringLiteral("@example.com");
        const QString password = QStringLiteral("Haslo-benchmark-1");
        const QString owner = server.createUser(email, password);
        company = newId();
        server.sql(QStringLiteral("insert into companies (id, name, owner_user_id) values ($1::uuid, 'Lakiernia', "
                                  "$2::uuid)"),
                   {company.toStdString(), owner.toStdString()});
        // The conflict clause lets an owner's membership that already exists stand instead of
        // failing the insert.
        server.sql(QStringLiteral("insert into company_members (company_id, user_id, role) values ($1::uuid, "
                                  "$2::uuid, 'owner') on conflict do nothing"),
                   {company.toStdString(), owner.toStdString()});
        // Returns the ids of all 50 customers; the first becomes the one that every small read
        // asks for, so a right answer holds exactly one row.
        const Json rows = server.sql(QStringLiteral("insert into customers (company_id, name) select $1::uuid, "
                                                    "'Klient ' || g from generate_series(1, 50) g returning id"),
                                     {company.toStdString()});
        customer = QString::fromStdString(rows.at(0).at("id").get<std::string>());
        token = signIn(email, password);
        // A JWT is header.payload.signature, each part in base64url. value(1) gives an empty
        // string when there is no second part, and the parse, told not to throw, then yields a
        // discarded value.
        const QStringList parts = token.split(u'.');
        claims =
            Json::parse(QByteArray::fromBase64(parts.value(1).toLatin1(), QByteArray::Base64UrlEncoding).toStdString(),
                        nullptr, false);
        socketFolder = QFileInfo(server.clusterDir() + QStringLiteral("/run")).canonicalFilePath();
        database = server.databaseName();
    }

    // Trades the email and password for an access token, blocking until the answer is in. An
    // answer object without access_token gives an empty string.
    static QString signIn(const QString& email, const QString& password)
    {
        LocalBackend& server = LocalBackend::instance();
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(server.baseUrl() + QStringLiteral("/auth/v1/token?grant_type=password")));
        request.setRawHeader("apikey", server.apiKey().toUtf8());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply* reply = network.post(
            request, QByteArray::fromStdString(
                         Json{{"email", email.toStdString()}, {"password", password.toStdString()}}.dump()));
        // The network manager works only while an event loop runs. Connecting after post() misses
        // nothing, since finished is delivered from this loop.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const Json session = Json::parse(reply->readAll().toStdString(), nullptr, false);
        reply->deleteLater();
        return QString::fromStdString(session.value("access_token", std::string()));
    }

    // Logs in as postgres over the socket. The caller's role and claims are set later, inside each
    // transaction, by the code that reads.
    bool openDirect(QSqlDatabase& db) const
    {
        db.setHostName(socketFolder);
        db.setUserName(QStringLiteral("postgres"));
        db.setDatabaseName(database);
        return db.open();
    }
};

// Built on the first call, so the user and company are created once and every benchmark works on
// the same ones.
Fixture& fixture()
{
    static Fixture shared;
    return shared;
}

struct Latencies {
    std::vector<double> milliseconds;
    std::atomic<int> failures{0};
};

// Turns the merged samples of all clients into counters. `seconds` is the wall time of the whole
// run, not the sum of the samples: 4,000 samples in 2 s give 2,000 requests per second. The vector
// is taken by value because it is sorted here.
void report(benchmark::State& state, std::vector<double> all, double seconds, int failures)
{
    std::sort(all.begin(), all.end());
    // Picks the sample at index p * size of the sorted list: with 4,000 samples p50 is index 2,000
    // and p99 index 3,960. The min keeps the index inside the list, and no samples give 0.
    const auto percentile = [&](double p) {
        return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(p * double(all.size())))];
    };
    state.SetIterationTime(seconds);
    state.counters["requests_per_s"] = double(all.size()) / seconds;
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["failures"] = failures;
}

// One client: a keep-alive connection sending the same read `count` times, each answer read whole.
void readOverHttp(quint16 port, const QByteArray& request, int count, std::vector<double>& times,
                  std::atomic<int>& failures)
{
    // The socket is made in the client's own thread and driven by the blocking waitFor calls, so
    // the thread needs no event loop.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(10000)) {
        // A client that cannot connect counts all its reads as failed and adds no samples.
        failures += count;
        return;
    }
    QElapsedTimer clock;
    for (int i = 0; i < count; ++i) {
        clock.start();
        socket.write(request);
        QByteArray received;
        // The full length of the answer, headers included; -1 until the end of the headers has
        // arrived, which keeps the loop reading.
        qsizetype expected = -1;
        while (expected < 0 || received.size() < expected) {
            // A silence of 30 seconds or a closed connection ends this client, which keeps the
            // samples it has so far.
            if (!socket.waitForReadyRead(30000)) {
                ++failures;
                return;
            }
            received += socket.readAll();
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end >= 0 && expected < 0) {
                // Lower-cased because header names may come in any case. The blank line is cut
                // off, so when Content-Length is the last header the search for its line end finds
                // nothing; the length passed to mid() is then negative and mid() takes the rest.
                const QByteArray head = received.left(end).toLower();
                const qsizetype at = head.indexOf("content-length:");
                // 15 is the length of "content-length:" and 4 that of the blank line. With headers
                // ending at 120 and a body of 45 bytes, the answer is whole at 120 + 4 + 45 = 169
                // bytes.
                expected = end + 4 + head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
                // Another status counts as a failure, but the answer is still read to its end and
                // timed, so the next request starts on an empty connection.
                if (!received.startsWith("HTTP/1.1 200"))
                    ++failures;
            }
        }
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
}

void smallReadsServer(benchmark::State& state)
{
    Fixture& data = fixture();
    LocalBackend& server = LocalBackend::instance();
    const quint16 port = quint16(QUrl(server.baseUrl()).port());
    // Built once and sent unchanged by every client. HTTP/1.1 keeps the connection open unless
    // told otherwise, so no Connection header is needed.
    const QByteArray request = "GET /rest/v1/customers?select=id,name&id=eq." + data.customer.toUtf8()
                               + " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + server.apiKey().toUtf8()
                               + "\r\nAuthorization: Bearer " + data.token.toUtf8() + "\r\n\r\n";
    for (auto _ : state) {
        // One vector per client lets the threads record times without a lock. The outer vector has
        // its full size before the threads start and is not resized, so the references they hold
        // stay valid; only the failure count is shared, hence atomic.
        std::vector<std::vector<double>> times(clients);
        std::atomic<int> failures{0};
        QElapsedTimer clock;
        clock.start();
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back(readOverHttp, port, request, readsPerClient, std::ref(times[size_t(c)]),
                                 std::ref(failures));
        // All threads must have ended before their vectors are merged. The run's time therefore
        // includes connecting and lasts until the slowest client is done.
        for (auto& thread : threads)
            thread.join();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        std::vector<double> all;
        for (const auto& part : times)
            all.insert(all.end(), part.begin(), part.end());
        report(state, all, seconds, failures);
    }
}

// What the server sends PostgreSQL for one small read, on a connection of the calling thread.
void readDirectly(const Fixture& data, int client, int count, std::vector<double>& times, std::atomic<int>& failures)
{
    // Qt keeps connections by name and lets each be used only in the thread that created it, so
    // every client needs its own name.
    const QString name = QStringLiteral("bench-direct-%1").arg(client);
    {
        // The inner block destroys the handle and both queries before removeDatabase() below,
        // which must not be called while any of them still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!data.openDirect(db)) {
            failures += count;
        } else {
            QSqlQuery setCaller(db);
            QSqlQuery run(db);
            // Both statements are prepared once, outside the timed loop. The third argument of
            // set_config, true, limits a setting to the current transaction, so the role and
            // claims must be set again for every read.
            setCaller.prepare(
                QStringLiteral("select set_config('role', ?, true), set_config('request.jwt.claims', ?, true)"));
            run.prepare(QStringLiteral("select ok, row_count, body, sql_state, message, detail, hint "
                                       "from localbackend.run(?, ?::json)"));
            // This text is itself a bound value of run, so its $1 is not one of the placeholders
            // of that query. `$1->>0` takes the first element of the JSON array in params as text,
            // here the customer's id.
            const QString statement = QStringLiteral(
                "select count(*), coalesce(json_agg(_r), '[]'::json) from (select _t0.\"id\" as \"id\", _t0.\"name\" "
                "as \"name\" from public.\"customers\" _t0 where _t0.\"id\" = ($1->>0)::uuid) _r");
            const QString params = QString::fromStdString(Json::array({data.customer.toStdString()}).dump());
            const QString claims = QString::fromStdString(data.claims.dump());
            QElapsedTimer clock;
            for (int i = 0; i < count; ++i) {
                clock.start();
                // Opened before the caller is set: without a transaction the role and claims would
                // be gone before the read runs.
                db.transaction();
                setCaller.bindValue(0, QStringLiteral("authenticated"));
                setCaller.bindValue(1, claims);
                run.bindValue(0, statement);
                run.bindValue(1, params);
                // The order matters: the caller is set first, and each later step runs only if the
                // one before it succeeded. Columns 0 and 1 are ok and row_count.
                const bool ok =
                    setCaller.exec() && run.exec() && run.next() && run.value(0).toBool() && run.value(1).toInt() == 1;
                // Also reached after a failed statement, when PostgreSQL rolls the transaction
                // back. Either way the connection returns to its login role before the next read.
                db.commit();
                if (!ok)
                    ++failures;
                times.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Keeps the same clients, reads and timing as smallReadsServer, so the counters of the two can be
// set side by side. The fixture is built before the threads start, and they only read it.
void smallReadsPostgres(benchmark::State& state)
{
    Fixture& data = fixture();
    for (auto _ : state) {
        std::vector<std::vector<double>> times(clients);
        std::atomic<int> failures{0};
        QElapsedTimer clock;
        clock.start();
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back(readDirectly, std::cref(data), c, readsPerClient, std::ref(times[size_t(c)]),
                                 std::ref(failures));
        for (auto& thread : threads)
            thread.join();
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        std::vector<double> all;
        for (const auto& part : times)
            all.insert(all.end(), part.begin(), part.end());
        report(state, all, seconds, failures);
    }
}

// 10,000 orders of 5 items written straight into the database (not through the server, which would analyse them),
// with autovacuum kept off these tables so the first reads meet them without statistics.
struct LargeCompany {
    QString company;
    QString token;
    // Goes from false to true and never back: once the tables have statistics, the fresh read can
    // no longer be measured in this process.
    bool analysed = false;

    LargeCompany()
    {
        // The orders go to the fixture's company, so its token belongs to their owner.
        Fixture& data = fixture();
        company = data.company;
        token = data.token;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bench-load"));
        {
            if (!data.openDirect(db))
                return;
            QSqlQuery query(db);
            query.exec(QStringLiteral("alter table public.orders set (autovacuum_enabled = false)"));
            query.exec(QStringLiteral("alter table public.order_items set (autovacuum_enabled = false)"));
            // For g = 1 this gives ZL/2025/00001, received a minute ago; for g = 10,000
            // ZL/2025/10000, received almost seven days ago. now() is fixed within a statement, so
            // every order has its own time.
            query.exec(QStringLiteral("insert into public.orders (company_id, order_number, received_at, "
                                      "painting_price_per_m2, walk_in_name) select '%1'::uuid, 'ZL/2025/' || "
                                      "lpad(g::text, 5, '0'), now() - g * interval '1 minute', 40, 'Klient ' || g "
                                      "from generate_series(1, %2) g")
                           .arg(company)
                           .arg(largeOrders));
            // The cross join pairs each order with k = 1 to 5, making 50,000 items with quantities
            // 1 to 5 and areas 0.25 to 1.25.
            query.exec(QStringLiteral("insert into public.order_items (company_id, order_id, name, quantity, area_m2, "
                                      "ral_color) select o.company_id, o.id, 'Element ' || k, k, 0.25 * k, 'RAL 9016' "
                                      "from public.orders o cross join generate_series(1, 5) k "
                                      "where o.company_id = '%1'::uuid")
                           .arg(company));
            db.close();
        }
    }

    // Gathers statistics for both tables on the first call; later calls do nothing, so each
    // benchmark that needs them may ask.
    void analyse()
    {
        if (analysed)
            return;
        LocalBackend::instance().sql(QStringLiteral("analyze public.orders"));
        LocalBackend::instance().sql(QStringLiteral("analyze public.order_items"));
        analysed = true;
    }
};

// The rows are loaded on the first call, outside any timed read, and then shared by all the orders
// benchmarks.
LargeCompany& largeCompany()
{
    static LargeCompany shared;
    return shared;
}

// One read of the whole orders answer through the server; its time in seconds, or a negative number when not every
// order came.
double readOrdersThroughServer(QNetworkAccessManager& network, const LargeCompany& data)
{
    LocalBackend& server = LocalBackend::instance();
    QNetworkRequest request(QUrl(server.baseUrl() + QStringLiteral("/rest/v1/rpc/read_company_records")));
    request.setRawHeader("apikey", server.apiKey().toUtf8());
    request.setRawHeader("Authorization", "Bearer " + data.token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A stalled transfer is aborted after 120 seconds. That also ends the wait below, and the
    // missing 200 status makes the read fail.
    request.setTransferTimeout(120000);
    QElapsedTimer clock;
    clock.start();
    QNetworkReply* reply = network.post(
        request, QByteArray::fromStdString(
                     Json{{"target_company_id", data.company.toStdString()}, {"resource", "orders"}}.dump()));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    // The clock stops once the body is in hand, before the JSON is parsed, so checking the answer
    // is not part of the measured time.
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    // The parse does not throw: text that is not JSON becomes a discarded value, whose size is not
    // 10,000 either.
    if (status != 200 || Json::parse(body.toStdString(), nullptr, false).size() != size_t(largeOrders))
        return -1;
    return seconds;
}

void ordersRead(benchmark::State& state, bool analyse)
{
    LargeCompany& data = largeCompany();
    // The fresh read is refused once analyse() has run, because its figure would then be that of
    // an analysed table under the wrong name.
    if (analyse)
        data.analyse();
    else if (data.analysed) {
        state.SkipWithError("the tables were analysed already: run the fresh read first");
        return;
    }
    QNetworkAccessManager network;
    const auto readOnce = [&] { return readOrdersThroughServer(network, data); };
    // The first read warms the caches of the database and the server; it is not counted.
    if (readOnce() < 0) {
        state.SkipWithError("the read did not answer every order");
        return;
    }
    for (auto _ : state) {
        const double seconds = readOnce();
        if (seconds < 0) {
            state.SkipWithError("the read did not answer every order");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["orders"] = largeOrders;
}

// The read of the orders answer straight from PostgreSQL, as the signed-in owner: its time in seconds, or a negative
// number when not every order came.
double readOrdersDirectly(PGconn* connection, const LargeCompany& data)
{
    // These strings must outlive the calls below, which receive only pointers into them.
    const std::string claims = fixture().claims.dump();
    const std::string company = data.company.toStdString();
    QElapsedTimer clock;
    clock.start();
    // The settings that follow are local to a transaction, so the caller, the read and the commit
    // must stay in this order on one connection.
    PGresult* begun = PQexec(connection, "begin");
    PQclear(begun);
    const char* callerValues[] = {"authenticated", claims.c_str()};
    // Null types let PostgreSQL infer the parameters, which are passed as text, so no lengths are
    // needed. The final 0 asks for the result as text.
    PGresult* caller =
        PQexecParams(connection, "select set_config('role', $1, true), set_config('request.jwt.claims', $2, true)", 2,
                     nullptr, callerValues, nullptr, nullptr, 0);
    // The status is kept now because PQclear frees the result it is read from.
    const bool callerSet = PQresultStatus(caller) == PGRES_TUPLES_OK;
    PQclear(caller);
    const char* readValues[] = {company.c_str()};
    PGresult* read = PQexecParams(connection, "select public.read_company_records($1::uuid, 'orders')", 1, nullptr,
                                  readValues, nullptr, nullptr, 0);
    QByteArray body;
    // The bytes are copied before PQclear frees them. If any step failed the body stays empty,
    // does not parse, and the function returns -1.
    if (callerSet && PQresultStatus(read) == PGRES_TUPLES_OK && PQntuples(read) == 1)
        body = QByteArray(PQgetvalue(read, 0, 0), PQgetlength(read, 0, 0));
    PQclear(read);
    PGresult* ended = PQexec(connection, "commit");
    PQclear(ended);
    // Stopped before parsing, as in readOrdersThroughServer, so the two times can be compared.
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (Json::parse(body.toStdString(), nullptr, false).size() != size_t(largeOrders))
        return -1;
    return seconds;
}

// The middle of the sorted values: index 3 of 7. An even count gives the upper of the two middle
// values, and an empty list gives 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Takes one read of each kind in every iteration, so a change in the machine's load touches both.
// The iteration time is the server's alone; PostgreSQL's shows only in the counters.
void ordersReadBesidePostgres(benchmark::State& state)
{
    LargeCompany& data = largeCompany();
    data.analyse();
    const std::string conninfo =
        "host=" + fixture().socketFolder.toStdString() + " user=postgres dbname=" + fixture().database.toStdString();
    PGconn* connection = PQconnectdb(conninfo.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        // The message belongs to the connection, so it is handed over before PQfinish, which is
        // required even when connecting failed.
        state.SkipWithError(PQerrorMessage(connection));
        PQfinish(connection);
        return;
    }
    QNetworkAccessManager network;
    const auto readThroughServer = [&] { return readOrdersThroughServer(network, data); };
    // One of each first, to warm both caches.
    if (readThroughServer() < 0 || readOrdersDirectly(connection, data) < 0) {
        state.SkipWithError("a read did not answer every order");
        PQfinish(connection);
        return;
    }
    std::vector<double> serverTimes;
    std::vector<double> postgresTimes;
    for (auto _ : state) {
        const double throughServer = readThroughServer();
        const double direct = readOrdersDirectly(connection, data);
        if (throughServer < 0 || direct < 0) {
            state.SkipWithError("a read did not answer every order");
            // Leaves the loop rather than the function, so the connection is still closed and the
            // medians cover the pairs read so far.
            break;
        }
        serverTimes.push_back(throughServer);
        postgresTimes.push_back(direct);
        state.SetIterationTime(throughServer);
    }
    PQfinish(connection);
    const double serverMedian = median(serverTimes);
    const double postgresMedian = median(postgresTimes);
    state.counters["server_ms"] = serverMedian * 1000.0;
    state.counters["postgres_ms"] = postgresMedian * 1000.0;
    // How many times longer the server takes than PostgreSQL alone: 300 ms against 200 ms gives
    // 1.5. With no direct times the ratio is 0 instead of a division by zero.
    state.counters["ratio"] = postgresMedian > 0 ? serverMedian / postgresMedian : 0.0;
}

void ordersReadFresh(benchmark::State& state) { ordersRead(state, false); }

void ordersReadAnalysed(benchmark::State& state) { ordersRead(state, true); }

} // namespace

// One iteration is already 4,000 reads. Manual time makes the library use the seconds set in
// report().
BENCHMARK(smallReadsServer)->Name("SmallReads/server")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(smallReadsPostgres)
    ->Name("SmallReads/postgres")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Benchmarks run in the order they are registered, so this one must stay above the two that
// analyse the tables.
BENCHMARK(ordersReadFresh)->Name("OrdersRead/fresh")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ordersReadAnalysed)
    ->Name("OrdersRead/analysed")
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// An odd number of iterations gives each median a true middle value.
BENCHMARK(ordersReadBesidePostgres)
    ->Name("OrdersRead/server_vs_postgres")
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return tinctoria::bench::runBenchmarks(argc, argv); }
