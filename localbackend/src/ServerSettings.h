#pragma once

#include <QByteArray>
#include <QString>

namespace tinctoria::localbackend {

// Everything the server is started with (command-line options of tinctoria-localbackend).
struct ServerSettings {
    quint16 port = 54321;
    // Base address the server is reached at; the issuer of access tokens is this + "/auth/v1".
    QString publicUrl;
    QString dbHost;
    int dbPort = 5432;
    QString dbUser = QStringLiteral("postgres");
    QString databaseName;
    // When set, the database is made from this template at start (and may be dropped at exit).
    QString templateName;
    bool dropDatabaseOnExit = false;
    QString apiKey;
    QByteArray jwtSecret;
    // The key KSeF tokens are encrypted with before they are stored; empty: no token can be saved.
    QByteArray ksefTokenKey;
    int accessTokenSeconds = 3600;
    QString staffDomain;
    QString workerPasswordPrefix;
    QString dataDir;
    bool signUpNeedsConfirmation = false;
    bool control = false;
    // Requests one caller may have waiting for a connection beyond those it runs; more are refused.
    int waitingPerCaller = 256;

    bool operator==(const ServerSettings&) const = default;
};

} // namespace tinctoria::localbackend
