/*
 * Starts the local backend from command-line options and cleans up after it. main() turns the
 * options into settings and checks them before it touches PostgreSQL, optionally creates the
 * database from a template, reads the schema, starts listening and runs the event loop. A stop
 * signal travels through a socket pair into that loop, so main() continues past exec() instead of
 * being killed. The server lives in an inner block that ends before the database may be dropped,
 * and that order must be kept.
 */
#include "BackendServer.h"
#include "Database.h"
#include "ServerSettings.h"

#include "BuildSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using tinctoria::localbackend::BackendServer;
using tinctoria::localbackend::Database;
using tinctoria::localbackend::DatabaseError;
using tinctoria::localbackend::ServerSettings;

namespace {

// The handler writes to end 0 and the notifier reads end 1. It is global because a signal handler
// receives no context pointer.
int signalPipe[2] = {-1, -1};

// A handler may interrupt any code, so it does nothing but write(), which is async-signal-safe;
// calling quit() from here would not be.
void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so the exit path (dropping a test database) runs.
void quitOnStopSignals(QCoreApplication& app)
{
    // Without the socket pair no handler is installed, and both signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    // Turns the byte into an ordinary event, so quit() is called from the event loop and not in
    // signal context.
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are resumed where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Database names are pasted between double quotes into the create and drop statements, where bound
// values are not possible. Letters, digits and underscores cannot end the quoting. An empty name
// fails too, and 63 is the longest identifier PostgreSQL keeps by default.
bool isPlainName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]{1,63}$"));
    return pattern.match(name).hasMatch();
}

// Returns the exit code 1 so that a check in main() can report and leave in one statement. The
// drop at the end ignores the result, so a failed drop is reported without changing the exit code.
int fail(const QString& message)
{
    std::fprintf(stderr, "tinctoria-localbackend: %s\n", qUtf8Printable(message));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the parser processes arguments and before sockets, notifiers or the event
    // loop are used.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tinctoria-localbackend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the hosted backend"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("54321"));
    const QCommandLineOption publicUrl(QStringLiteral("public-url"),
                                       QStringLiteral("Base address clients use (default http://127.0.0.1:<port>)."),
                                       QStringLiteral("url"));
    const QCommandLineOption dbHost(QStringLiteral("db-host"), QStringLiteral("PostgreSQL host or socket folder."),
                                    QStringLiteral("host"));
    const QCommandLineOption dbPort(QStringLiteral("db-port"), QStringLiteral("PostgreSQL port."),
                                    QStringLiteral("port"), QStringLiteral("5432"));
    const QCommandLineOption dbUser(QStringLiteral("db-user"), QStringLiteral("PostgreSQL user (the schema owner)."),
                                    QStringLiteral("user"), QStringLiteral("postgres"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name."),
                                      QStringLiteral("name"));
    const QCommandLineOption templateName(QStringLiteral("template"),
                                          QStringLiteral("Create the database from this template at start."),
                                          QStringLiteral("name"));
    const QCommandLineOption dropOnExit(QStringLiteral("drop-database-on-exit"),
                                        QStringLiteral("Drop the database when the server stops."));
    // The default comes from the build settings, as do those of the staff domain and the password
    // prefix, so a server and a client built with the same settings agree without options.
    const QCommandLineOption apiKey(QStringLiteral("api-key"), QStringLiteral("Publishable key every request carries."),
                                    QStringLiteral("key"), QString::fromUtf8(tinctoria::build::backendKey));
    const QCommandLineOption secretFile(QStringLiteral("jwt-secret-file"),
                                        QStringLiteral("File holding the HS256 secret of access tokens."),
                                        QStringLiteral("file"));
    const QCommandLineOption ksefKeyFile(
        QStringLiteral("ksef-token-key-file"),
        QStringLiteral("File holding the key saved KSeF tokens are encrypted with (none: tokens cannot be saved)."),
        QStringLiteral("file"));
    const QCommandLineOption tokenSeconds(QStringLiteral("access-token-seconds"),
                                          QStringLiteral("Lifetime of access tokens."), QStringLiteral("seconds"),
                                          QStringLiteral("3600"));
    const QCommandLineOption staffDomain(QStringLiteral("staff-domain"),
                                         QStringLiteral("Sign-in domain of worker accounts."), QStringLiteral("domain"),
                                         QString::fromUtf8(tinctoria::build::staffDomain));
    const QCommandLineOption passwordPrefix(QStringLiteral("worker-password-prefix"),
                                            QStringLiteral("Prefix of worker passwords."), QStringLiteral("prefix"),
                                            QString::fromUtf8(tinctoria::build::workerPasswordPrefix));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Folder of stored objects."),
                                     QStringLiteral("folder"));
    const QCommandLineOption confirmation(QStringLiteral("signup-confirmation"),
                                          QStringLiteral("Sign-ups must confirm their address (no session)."));
    const QCommandLineOption control(QStringLiteral("control"),
                                     QStringLiteral("Serve the test control endpoint on loopback."));
    const QCommandLineOption connections(
        QStringLiteral("connections"), QStringLiteral("Requests served at once, each on its own database connection."),
        QStringLiteral("count"), QStringLiteral("8"));
    const QCommandLineOption statementTimeout(QStringLiteral("statement-timeout-ms"),
                                              QStringLiteral("Longest a request's statement may run (0: no limit)."),
                                              QStringLiteral("milliseconds"), QStringLiteral("15000"));
    const QCommandLineOption waitingPerCaller(
        QStringLiteral("waiting-per-caller"),
        QStringLiteral("Requests one caller may have waiting for a connection; more are refused."),
        QStringLiteral("count"), QStringLiteral("256"));
    // An option must be registered here as well as declared above; the parser rejects one it does
    // not know.
    parser.addOptions({port,         publicUrl,    dbHost,      dbPort,           dbUser,
                       database,     templateName, dropOnExit,  apiKey,           secretFile,
                       ksefKeyFile,  tokenSeconds, staffDomain, passwordPrefix,   dataDir,
                       confirmation, control,      connections, statementTimeout, waitingPerCaller});
    // Does not return for --help, an unknown option or a missing value: it prints the text and
    // ends the process.
    parser.process(app);

    ServerSettings settings;
    settings.port = static_cast<quint16>(parser.value(port).toUInt());
    settings.dbHost = parser.value(dbHost);
    settings.dbPort = parser.value(dbPort).toInt();
    settings.dbUser = parser.value(dbUser);
    settings.databaseName = parser.value(database);
    settings.templateName = parser.value(templateName);
    settings.dropDatabaseOnExit = parser.isSet(dropOnExit);
    settings.apiKey = parser.value(apiKey);
    settings.accessTokenSeconds = parser.value(tokenSeconds).toInt();
    settings.staffDomain = parser.value(staffDomain);
    settings.workerPasswordPrefix = parser.value(passwordPrefix);
    // The fallback depends on the folder the program is started from, so starting it elsewhere
    // uses another set of stored objects.
    settings.dataDir = parser.isSet(dataDir) ? parser.value(dataDir) : QDir::currentPath() + "/localbackend-data";
    settings.signUpNeedsConfirmation = parser.isSet(confirmation);
    settings.control = parser.isSet(control);
    settings.waitingPerCaller = parser.value(waitingPerCaller).toInt();

    // Also makes --database mandatory, since the option has no default and an empty name does not
    // match.
    if (!isPlainName(settings.databaseName))
        return fail(QStringLiteral("--database must be a plain name"));
    // The template is optional: when it is empty, the creation step is skipped and the database
    // must already exist.
    if (!settings.templateName.isEmpty() && !isPlainName(settings.templateName))
        return fail(QStringLiteral("--template must be a plain name"));
    // The lifetime has a default, so this catches a value below one second as well as text that is
    // not a number, which toInt() turns into 0.
    if (settings.apiKey.isEmpty() || settings.accessTokenSeconds < 1)
        return fail(QStringLiteral("--api-key and --access-token-seconds are required"));
    // Constructing the QFile opens nothing. The isSet() test comes first, so open() is not tried
    // when the option is absent.
    QFile secret(parser.value(secretFile));
    if (!parser.isSet(secretFile) || !secret.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("--jwt-secret-file must name a readable file"));
    // Trimmed because text files usually end in a newline, which would otherwise become part of
    // the key and break signatures shared with other programs. The length check below counts what
    // is left: 31 characters and a newline are refused.
    settings.jwtSecret = secret.readAll().trimmed();
    if (settings.jwtSecret.size() < 32)
        return fail(QStringLiteral("the JWT secret must have at least 32 characters"));
    // Optional, unlike the JWT secret. Once a file is named, though, an unreadable or short key
    // stops the start, so the mistake shows now and not when a token is saved.
    if (parser.isSet(ksefKeyFile)) {
        QFile ksefKey(parser.value(ksefKeyFile));
        if (!ksefKey.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("--ksef-token-key-file must name a readable file"));
        settings.ksefTokenKey = ksefKey.readAll().trimmed();
        if (settings.ksefTokenKey.size() < 32)
            return fail(QStringLiteral("the KSeF token key must have at least 32 characters"));
    }
    // The pool size and the session limits go straight to the server's constructor and are not
    // part of the settings. A pool size that is not a number becomes 0 and is refused below.
    const int poolSize = parser.value(connections).toInt();
    Database::SessionSettings session;
    session.statementTimeoutMs = parser.value(statementTimeout).toInt();
    if (poolSize < 1 || poolSize > 64 || session.statementTimeoutMs < 0 || settings.waitingPerCaller < 0)
        return fail(QStringLiteral("--connections must be 1 to 64, --statement-timeout-ms and --waiting-per-caller "
                                   "not negative"));
    // mkpath() also succeeds when the folder exists, so a restart over the same data passes.
    if (!QDir().mkpath(settings.dataDir))
        return fail(QStringLiteral("cannot create the data folder %1").arg(settings.dataDir));

    // Connects to the `postgres` maintenance database, because PostgreSQL will not drop the
    // database a session is connected to. The same location serves the creation here and the drop
    // at exit.
    const Database::Location adminLocation{settings.dbHost, settings.dbPort, settings.dbUser,
                                           QStringLiteral("postgres")};
    if (!settings.templateName.isEmpty()) {
        Database admin(QStringLiteral("admin"));
        QString error;
        if (!admin.open(adminLocation, &error))
            return fail(QStringLiteral("cannot connect to PostgreSQL: %1").arg(error));
        // Several test programs copy the same template at once; PostgreSQL refuses a copy while another session is
        // still connected to the template, so a refusal is retried for a while.
        for (int attempt = 0;; ++attempt) {
            try {
                admin.execOnce(QStringLiteral("create database \"%1\" template \"%2\"")
                                   .arg(settings.databaseName, settings.templateName));
                break;
            } catch (const DatabaseError& failure) {
                // 55006 is PostgreSQL's object_in_use; any other error ends the start at once.
                // Attempts run from 0 to 100, so there are 101 tries with 100 pauses of 100 ms
                // between them, about ten seconds of waiting before giving up.
                if (failure.failure().code != u"55006" || attempt >= 100)
                    return fail(QStringLiteral("cannot create the database: %1").arg(failure.failure().message));
                QThread::msleep(100);
            }
        }
    }

    // Declared outside the block because the value must outlive the server, which is destroyed at
    // the block's end.
    int exitCode = 0;
    {
        const Database::Location location{settings.dbHost, settings.dbPort, settings.dbUser, settings.databaseName};
        BackendServer server(settings, location, session, poolSize);
        {
            // A connection of its own, used just to read the schema and gone when this inner block
            // ends. It is opened with the same location and limits as requests get, so wrong
            // connection settings show up before the server listens.
            Database db(QStringLiteral("main"));
            QString error;
            if (!db.openForRequests(location, session, &error))
                return fail(QStringLiteral("cannot connect to the database: %1").arg(error));
            try {
                // Done before start(), so the schema is known by the time the first client can
                // connect.
                server.readCatalogue(db);
            } catch (const DatabaseError& failure) {
                return fail(QStringLiteral("cannot read the schema: %1").arg(failure.failure().message));
            }
        }
        // Returns the port really in use, which differs from the setting when that was 0; a result
        // of 0 means that listening failed.
        const quint16 actualPort = server.start();
        if (actualPort == 0)
            return fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(settings.port));
        // With port 0 the number is known only now, so the default public address cannot be built
        // any earlier.
        settings.port = actualPort;
        settings.publicUrl =
            parser.isSet(publicUrl) ? parser.value(publicUrl) : QStringLiteral("http://127.0.0.1:%1").arg(actualPort);
        // A loop and not a single test: an address given with two trailing slashes loses both.
        while (settings.publicUrl.endsWith(u'/'))
            settings.publicUrl.chop(1);
        // Installed before the port is announced, so a program that waits for that line can send
        // SIGTERM straight away and still get the normal exit path.
        quitOnStopSignals(app);
        // Meant to be read by the starting program: one KEY=value line on stdout, while the
        // readable message goes to stderr. The flush is needed because stdout is block-buffered
        // when it is a pipe, and the reader would wait for a line still held in memory.
        std::fprintf(stdout, "TINCTORIA_LOCALBACKEND_PORT=%u\n", static_cast<unsigned>(actualPort));
        std::fflush(stdout);
        std::fprintf(stderr, "tinctoria-localbackend: serving %s on %s (database %s)%s\n",
                     qUtf8Printable(settings.publicUrl), qUtf8Printable(QStringLiteral("127.0.0.1:%1").arg(actualPort)),
                     qUtf8Printable(settings.databaseName), settings.control ? " with the control endpoint" : "");
        exitCode = app.exec();
    }

    // The server is gone by now. `with (force)` ends sessions other programs still hold, which
    // would otherwise block the drop, and `if exists` accepts a database that has already been
    // removed.
    if (settings.dropDatabaseOnExit) {
        Database admin(QStringLiteral("admin"));
        QString error;
        if (admin.open(adminLocation, &error)) {
            try {
                admin.execOnce(
                    QStringLiteral("drop database if exists \"%1\" with (force)").arg(settings.databaseName));
            } catch (const DatabaseError& failure) {
                fail(QStringLiteral("cannot drop the database: %1").arg(failure.failure().message));
            }
        }
    }
    return exitCode;
}
