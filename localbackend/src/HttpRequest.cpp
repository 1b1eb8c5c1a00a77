/*
 * Looks up headers, query items and path segments in a request already held in memory. Lookups
 * return the first match, and an empty value when there is none, so hasQueryItem() is what tells a
 * missing item from an empty one.
 */
#include "HttpRequest.h"

#include <QUrl>

namespace tinctoria::localbackend {

QByteArray HttpRequest::header(const QByteArray& lowerCaseName) const
{
    for (const auto& [name, value] : headers) {
        if (name == lowerCaseName)
            return value;
    }
    return {};
}

bool HttpRequest::hasQueryItem(const QString& name) const
{
    for (const auto& item : query) {
        if (item.first == name)
            return true;
    }
    return false;
}

QString HttpRequest::queryItem(const QString& name) const
{
    for (const auto& item : query) {
        if (item.first == name)
            return item.second;
    }
    return {};
}

QStringList HttpRequest::segmentsAfter(const QString& prefix) const
{
    if (!path.startsWith(prefix))
        return {};
    QStringList segments;
    // Splitting before decoding keeps an encoded slash inside its segment: "a%2Fb/c" gives "a/b"
    // and "c".
    for (const QString& part : path.mid(prefix.size()).split(u'/'))
        segments.append(QUrl::fromPercentEncoding(part.toUtf8()));
    return segments;
}

} // namespace tinctoria::localbackend
