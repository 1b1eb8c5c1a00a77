#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <nlohmann/json.hpp>

namespace tinctoria::localbackend {

// One HTTP answer; `dropConnection` closes the connection instead of answering.
struct HttpResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool dropConnection = false;

    static HttpResponse json(int status, const nlohmann::ordered_json& body);
    // A body that already is JSON text (built by PostgreSQL, passed through unchanged).
    static HttpResponse jsonText(int status, const QByteArray& body);
    static HttpResponse empty(int status);

    void setHeader(const QByteArray& name, const QByteArray& value);
    QByteArray header(const QByteArray& name) const;
};

} // namespace tinctoria::localbackend
