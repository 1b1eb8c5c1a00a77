#pragma once

#include "base/Errors.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace tinctoria {

// What the backend answered over HTTP, whatever the status.
struct BackendReply {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    // The answer's headers as they came.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // The body was longer than the request's maxAnswerBytes: only that much of it was read.
    bool bodyCut = false;

    bool ok() const { return status >= 200 && status < 300; }
    // The first header of that name (any letter case), or empty.
    QByteArray header(const QByteArray& name) const;
    bool operator==(const BackendReply&) const = default;
};

// The error each service family answers with, decoded from a reply outside 2xx.
// REST: PostgREST's {code, message, details, hint}.
BackendError restError(const BackendReply& reply);
// Auth: {msg|message|error_description|error, error_code|error}.
BackendError authError(const BackendReply& reply);
// Storage: {statusCode, error, message}.
BackendError storageError(const BackendReply& reply);
// Server function: the status and the decoded body as the details.
BackendError functionError(const BackendReply& reply);

} // namespace tinctoria
