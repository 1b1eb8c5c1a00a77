/*
 * Builds HTTP answers and keeps their header list. json() serializes and hands over to jsonText(),
 * which sets the content type, while empty() sets neither body nor header.
 */
#include "HttpResponse.h"

namespace tinctoria::localbackend {

HttpResponse HttpResponse::json(int status, const nlohmann::ordered_json& body)
{
    return jsonText(status, QByteArray::fromStdString(body.dump()));
}

HttpResponse HttpResponse::jsonText(int status, const QByteArray& body)
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    response.setHeader("content-type", "application/json; charset=utf-8");
    return response;
}

HttpResponse HttpResponse::empty(int status)
{
    HttpResponse response;
    response.status = status;
    return response;
}

void HttpResponse::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& header : headers) {
        // Names compare without regard to case, so setting "Content-Type" after jsonText()
        // replaces the value in place and keeps the first spelling instead of adding a second
        // header.
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    headers.append({name, value});
}

QByteArray HttpResponse::header(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

} // namespace tinctoria::localbackend
