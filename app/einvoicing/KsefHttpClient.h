#pragma once

#include "einvoicing/KsefSession.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>

namespace tinctoria {

class BackendClient;

// A call checked and ready to go: its address and the session it was started under.
struct KsefPreparedCall {
    QUrl address;
    KsefSession session;
};

// What a call's answer was, whatever its status.
struct KsefAnswer {
    int status = 0;
    QByteArray body;
    // The body was longer than the call's limit: only that much of it was read.
    bool bodyCut = false;
};

// The one call procedure of the KSeF connection screen and the send panel; each screen owns one client, made when it
// first calls and closed when it goes. A call is two steps so a screen can act in between (the connection screen
// empties its token field only once a call is sure to be sent):
//   prepare: takes the session and checks the address (the function's address followed by the path); either one
//            missing fails with KsefCallError before anything is sent;
//   send:    sends with the bearer and the JSON content type alone, redirects not followed, at most 90 s for the
//            answer's head and 90 s more for its body (a time-out is a NetworkError), and drops an answer that
//            arrives for another user or after the sign-out (KsefCallError SessionChanged). Any status is returned;
//            reading it is the screen's. Nothing is repeated.
// The requests go through the application's backend client, which owns the connections. A screen closes its client
// by deleting it: a call on its way completes without touching the client, and the screen, gone by then, ignores it.
class KsefHttpClient {
public:
    static constexpr std::chrono::seconds headLimit{90};
    static constexpr std::chrono::seconds bodyLimit{90};

    KsefHttpClient(BackendClient& backend, KsefSessionSource sessions);

    KsefPreparedCall prepare(const QString& functionAddress, const QString& path, bool connectionScreen) const;
    // The answer is read up to `maxAnswerBytes` (answers from outside are read with a limit); the reply says whether
    // it was cut there.
    QCoro::Task<KsefAnswer> send(KsefPreparedCall call, QByteArray method, QByteArray body = {},
                                 qint64 maxAnswerBytes = maxJsonAnswerBytes) const;

    // The largest JSON answer read: a status, a preview or the settings are a few hundred bytes.
    static constexpr qint64 maxJsonAnswerBytes = 1'000'000;

private:
    BackendClient* m_backend;
    KsefSessionSource m_sessions;
};

} // namespace tinctoria
