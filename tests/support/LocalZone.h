#pragma once
// Runs a test under a fixed local time zone (TZ), restoring the previous one afterwards, so tests of local-time
// conversions do not depend on the machine's zone and see local and UTC days differ.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace tinctoria::test {

class LocalZone {
public:
    explicit LocalZone(const char* zone = "Europe/Warsaw")
        : m_hadPrevious(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_hadPrevious)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    bool m_hadPrevious;
    QByteArray m_previous;
};

} // namespace tinctoria::test
