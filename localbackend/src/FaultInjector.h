#pragma once

#include <QList>
#include <QMutex>
#include <QString>

#include <optional>

namespace tinctoria::localbackend {

// Faults the test control endpoint arms for the next requests, so a client's failure paths meet a real server.
// Armed from a request thread, taken on the server's own thread.
class FaultInjector {
public:
    enum class Mode { Fail, Stall, DropAfterCommit };

    struct Fault {
        Mode mode = Mode::Fail;
        int count = 1;
        int status = 500;
        QString code;
        QString message;
        int stallMilliseconds = 30000;
        // Only requests whose path starts with this are affected; empty: every request.
        QString pathPrefix;
    };

    void arm(const Fault& fault);
    void clear();
    // The fault the request at `path` meets, consuming one of its count.
    std::optional<Fault> take(const QString& path);

private:
    QMutex m_mutex;
    QList<Fault> m_faults;
};

} // namespace tinctoria::localbackend
