#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

namespace tinctoria::localbackend {

// One HTTP request, copied out of the HTTP server so it can be answered later (stalled requests).
struct HttpRequest {
    QByteArray method;
    // Percent-encoded path, e.g. "/rest/v1/orders".
    QString path;
    // Query items decoded, in the order they came.
    QList<QPair<QString, QString>> query;
    // Header names in lower case.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHostAddress peer;

    QByteArray header(const QByteArray& lowerCaseName) const;
    bool hasQueryItem(const QString& name) const;
    QString queryItem(const QString& name) const;
    // Path segments after `prefix` (which must end with "/"), each percent-decoded; empty when the path does not
    // start with the prefix.
    QStringList segmentsAfter(const QString& prefix) const;
};

} // namespace tinctoria::localbackend
