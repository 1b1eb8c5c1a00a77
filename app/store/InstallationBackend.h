#pragma once

#include "records/InstallationAppointment.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace tinctoria {

class BackendClient;

// The installation appointments on the backend: the company's rows of "installation_appointments", read a page at a
// time, and the one function that writes them. Failures (the conflict "installation_conflict" among them) pass on.
class InstallationBackend {
public:
    static constexpr int pageSize = 500;

    explicit InstallationBackend(BackendClient* client)
        : m_client(client)
    {
    }

    QCoro::Task<QList<InstallationAppointment>> fetchAll(QString company) const;
    // Stores the appointment as a change of revision `base`; a change sent again carries the same `mutation`, so the
    // backend applies it once. Answers the stored row's appointment.
    QCoro::Task<InstallationAppointment> save(QString company, InstallationAppointment appointment, qint64 base,
                                              QString mutation) const;

private:
    BackendClient* m_client;
};

} // namespace tinctoria
