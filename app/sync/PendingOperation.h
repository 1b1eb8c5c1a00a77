#pragma once

#include "base/Instant.h"
#include "base/Json.h"
#include "base/JsonText.h"

#include <QString>

namespace tinctoria {

// One change waiting in the store's queue until the backend has taken it. Its JSON form (keys in this order):
// {"id", "type", "payload", "createdAt"}, createdAt as UTC ISO text with milliseconds and a trailing "Z".
struct PendingOperation {
    QString id;   // version-4 UUID, lower-case
    QString type; // which request the replay sends
    Json payload = Json::object();
    Instant createdAt;

    bool operator==(const PendingOperation&) const = default;

    // Throws FormatError for a missing or mistyped key (id, type and createdAt texts, payload an object).
    static PendingOperation fromJson(const Json& map);
    Json toJson() const;
    // The same map as text, without a copy of the payload: a restored backup queues a hundred thousand of them.
    void writeJson(json::JsonText& out) const;
};

// The payload as the queue keeps it: a copy that holds only JSON values and shares nothing with the caller's map
// (pass it moved when the caller has no more use for it). Throws FormatError for a payload that is not an object or
// could not be written to the data file as it is (a number that is not finite, a text that is not UTF-8).
Json copyOperationPayload(Json payload);

} // namespace tinctoria
