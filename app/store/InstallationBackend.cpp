/*
 * Reads a company's appointments page by page and saves a single one through a server function,
 * both as coroutines over a borrowed client. Each page is awaited from the network, decoded on a
 * worker and appended before the next is requested, so a failure in any page fails the whole read
 * and no partial list is returned.
 */
#include "store/InstallationBackend.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>

// Requests are started into named tasks before they are awaited: GCC 12 mishandles temporaries with destructors
// inside a co_await expression.

namespace tinctoria {

namespace {

struct InstallationPage {
    QList<InstallationAppointment> appointments;
    qsizetype rows = 0;
};

InstallationPage readInstallationPage(const QByteArray& body)
{
    const Json rows = json::parse(body);
    // An answer that is not a list must fail: read as an empty page, it would end the paging and
    // look like a company without appointments.
    if (!rows.is_array())
        throw FormatError(QStringLiteral("installation_appointments: oczekiwano listy"));
    InstallationPage page;
    page.rows = qsizetype(rows.size());
    page.appointments.reserve(page.rows);
    for (const Json& row : rows)
        page.appointments.append(InstallationAppointment::fromRow(row));
    return page;
}

// Turns a null client into a StateError with a readable text before any request is built.
BackendClient& requireClient(BackendClient* client)
{
    if (!client)
        throw StateError(QStringLiteral("Brak połączenia z serwerem. Sprawdź internet i spróbuj ponownie."));
    return *client;
}

} // namespace

QCoro::Task<QList<InstallationAppointment>> InstallationBackend::fetchAll(QString company) const
{
    BackendClient& client = requireClient(m_client);
    QList<InstallationAppointment> all;
    // With 1200 rows the offsets are 0, 500 and 1000, and the third page of 200 ends the loop.
    // With exactly 1000 rows a third, empty page ends it.
    for (int offset = 0;; offset += pageSize) {
        RestQuery query = client.from(QStringLiteral("installation_appointments"));
        // Offsets count positions in the sorted result, so without a fixed order the pages could
        // repeat or skip rows.
        query.select()
            .eq(QStringLiteral("company_id"), company)
            .order(QStringLiteral("order_id"))
            .offset(offset)
            .limit(pageSize);
        QCoro::Task<QByteArray> read = query.executeBody();
        const QByteArray body = co_await std::move(read);
        QFuture<InstallationPage> decoded = runOnWorker([body] { return readInstallationPage(body); });
        InstallationPage page = co_await decoded;
        all.append(std::move(page.appointments));
        if (page.rows < pageSize)
            break;
    }
    co_return all;
}

QCoro::Task<InstallationAppointment> InstallationBackend::save(QString company, InstallationAppointment appointment,
                                                               qint64 base, QString mutation) const
{
    BackendClient& client = requireClient(m_client);
    Json params = Json::object();
    params["p_company"] = json::utf8(company);
    params["p_order"] = json::utf8(appointment.orderId);
    params["p_base_revision"] = base;
    params["p_mutation"] = json::utf8(mutation);
    params["p_details"] = appointment.toDetails();
    QCoro::Task<Json> call = client.rpc(QStringLiteral("save_installation_appointment"), params);
    const Json answer = co_await std::move(call);
    co_return InstallationAppointment::fromRow(answer);
}

} // namespace tinctoria
