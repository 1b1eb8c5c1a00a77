#pragma once
// The remote side of the installation tests: the company's appointments as the local backend holds them.

#include "support/LocalBackend.h"

#include "records/InstallationAppointment.h"

#include <QList>
#include <QString>

namespace tinctoria::test {

// The rows of installation_appointments of the company, by order id, read as appointments.
inline QList<InstallationAppointment> serverInstallationAppointments(LocalBackend& server, const QString& company)
{
    QList<InstallationAppointment> out;
    const nlohmann::ordered_json rows =
        server.sql(QStringLiteral("select order_id::text as order_id, revision, details from "
                                  "installation_appointments where company_id = $1::uuid order by order_id"),
                   {company.toStdString()});
    for (const nlohmann::ordered_json& row : rows)
        out.append(InstallationAppointment::fromRow(row));
    return out;
}

} // namespace tinctoria::test
