// The installation store's state: its block of the data file, the account it belongs to and the reads the screens
// make. The operations that change it and the synchronisation live in InstallationStoreSync.cpp.
#include "store/InstallationStore.h"

#include "base/Ids.h"
#include "store/SubStoreBlockReader.h"

#include <QSet>

#include <algorithm>

namespace tinctoria {

namespace {

// A queued write is sent as it stands, so one that could not be sent would block every write behind it.
Json readOutboxEntry(const Json& element)
{
    // These checks cover the fields the synchronisation reads later; their results are dropped and
    // the element is kept unchanged.
    json::requireMap(element, "outbox");
    const QString orderId = json::requireString(element, "orderId");
    json::requireInt(element, "base");
    json::requireString(element, "mutation");
    const InstallationAppointment record = InstallationAppointment::fromJson(json::valueOrNull(element, "record"));
    // The pass picks its action by orderId but sends the record, so the two must name the same
    // order.
    if (record.orderId != orderId)
        throw FormatError(QStringLiteral("record: inne zlecenie niż ") + orderId);
    return element;
}

} // namespace

// Chosen by sync() when the error text contains "installation_conflict"; other failures get
// syncFailedMessage.
const QString InstallationStore::conflictMessage = QStringLiteral(
    "Ten montaż zmieniono na innym urządzeniu. Zachowano Twoją wersję lokalną. Porównaj ją z zapisem serwera.");
const QString InstallationStore::syncFailedMessage =
    QStringLiteral("Nie zsynchronizowano montażów. Zmiany pozostają na tym urządzeniu; sprawdź połączenie i "
                   "konfigurację modułu.");

// The backend is built from m_context because the parameter has already been moved from. This
// relies on m_context being declared before m_backend in the class.
InstallationStore::InstallationStore(Context context, QObject* parent)
    : StoreBase(parent)
    , m_context(std::move(context))
    , m_backend(m_context.backend)
{
}

// ---- the data file ------------------------------------------------------------------------------------------------

QStringList InstallationStore::restoreFromJson(const Json& block)
{
    json::requireMap(block, "installationsWorkspace");
    SubStoreBlockReader reader(block);

    m_company = reader.optionalText("company");
    m_principal = reader.optionalText("principal");
    m_records.clear();
    // Raised here as well as in put(), since a block without records never reaches put() and the
    // cached list would still look current.
    ++m_recordsVersion;
    // Going through put() keeps one appointment per order: of two elements with the same order,
    // the later replaces the earlier in its place.
    reader.eachElement("records", [this](const Json& element) { put(InstallationAppointment::fromJson(element)); });
    m_outbox.clear();
    reader.eachElement("outbox", [this](const Json& element) { m_outbox.append(readOutboxEntry(element)); });
    notify();
    return reader.problems();
}

Json InstallationStore::toJson() const
{
    Json block = Json::object();
    block["company"] = json::value(m_company);
    block["principal"] = json::value(m_principal);
    block["records"] = json::recordList(m_records);
    // The array keeps the queue's order, which the restore relies on to send the oldest write
    // first.
    Json outbox = Json::array();
    for (const Json& change : m_outbox)
        outbox.push_back(change);
    block["outbox"] = std::move(outbox);
    return block;
}

// ---- account ------------------------------------------------------------------------------------------------------

std::optional<QString> InstallationStore::currentCompany() const
{
    // An unset callback counts as no company, the same answer as during start-up.
    return m_context.companyId ? m_context.companyId() : std::nullopt;
}

std::optional<QString> InstallationStore::currentUser() const
{
    return m_context.userId ? m_context.userId() : std::nullopt;
}

void InstallationStore::resetIfAccountChanged()
{
    const std::optional<QString> company = currentCompany();
    const std::optional<QString> user = currentUser();
    if (!company || !user)
        return;
    // A store that has no account yet also differs here, so its first known account empties it and
    // is then recorded.
    if (company == m_company && user == m_principal)
        return;
    // The queued writes go too: they belong to the former account and must not be sent under the
    // new one.
    wipe();
    m_company = company;
    m_principal = user;
}

bool InstallationStore::isCurrent(const QString& company, const QString& user) const
{
    // Disposal is tested first, so the context's callbacks are not called for a disposed store. An
    // unknown company or user is nullopt and never equals the given text.
    return !isDisposed() && currentCompany() == company && currentUser() == user && canRead();
}

void InstallationStore::notifyIfAlive()
{
    if (!isDisposed())
        notify();
}

void InstallationStore::wipe()
{
    m_records.clear();
    // The cached visible list is not cleared here; the raised version is what makes it stale.
    ++m_recordsVersion;
    m_outbox.clear();
    m_syncMessage.reset();
}

void InstallationStore::clearAfterSignOut()
{
    wipe();
    m_company.reset();
    m_principal.reset();
    notifyIfAlive();
}

// ---- reads --------------------------------------------------------------------------------------------------------

bool InstallationStore::isInternalOrder(const QString& orderId) const
{
    // An order absent from the list gets the same answer as one that is not internal. The
    // synchronisation acts on that answer by dropping the order's queued writes, so a change here
    // also changes what is sent.
    if (!m_context.orders)
        return false;
    const QList<Order> orders = m_context.orders();
    return std::any_of(orders.cbegin(), orders.cend(),
                       [&orderId](const Order& order) { return order.isInternal && order.id == orderId; });
}

QList<InstallationAppointment> InstallationStore::appointmentsForVisibleOrders()
{
    // The account is compared before the cache is consulted; a wipe raises the version, so a list
    // made for the former account cannot be returned.
    resetIfAccountChanged();
    if (!canRead() || !m_context.orders)
        return {};
    const QList<Order> orders = m_context.orders();
    // The list is asked for at every render of the page and at every keystroke of its search; it changes only with
    // the stored appointments or the order list. The cache holds the order list it was made from, so the central
    // store cannot change that list in place (it would copy it first) and the same data means the same orders.
    if (m_visible && m_visible->recordsVersion == m_recordsVersion
        && m_visible->orders.constData() == orders.constData() && m_visible->orders.size() == orders.size())
        return m_visible->appointments;
    // Collecting the ids first costs one walk over the orders, instead of one for each
    // appointment.
    QSet<QString> internal;
    for (const Order& order : orders) {
        if (order.isInternal)
            internal.insert(order.id);
    }
    QList<InstallationAppointment> visible;
    visible.reserve(m_records.size());
    for (const InstallationAppointment& appointment : std::as_const(m_records)) {
        if (internal.contains(appointment.orderId))
            visible.append(appointment);
    }
    // The stable sort leaves appointments with the same start in their stored order, so they do
    // not swap places between renders.
    std::stable_sort(
        visible.begin(), visible.end(),
        [](const InstallationAppointment& a, const InstallationAppointment& b) { return a.start < b.start; });
    // The list is stamped with the version it was made from: if that is 7, the next put() raises
    // the counter to 8 and the following call builds the list again.
    m_visible = VisibleAppointments{orders, m_recordsVersion, visible};
    return visible;
}

std::optional<InstallationAppointment> InstallationStore::appointmentForOrder(const QString& orderId)
{
    resetIfAccountChanged();
    // The caller gets nullopt for lack of access, for an order that is not internal and for an
    // order without an appointment, with no way to tell them apart.
    if (!canRead() || !isInternalOrder(orderId))
        return std::nullopt;
    const qsizetype at = indexOf(orderId);
    if (at < 0)
        return std::nullopt;
    return m_records.at(at);
}

bool InstallationStore::hasQueued(const QString& orderId) const
{
    // Reading the field directly relies on each entry having a textual orderId, which
    // readOutboxEntry checks on restore and saveInTurn writes for new entries.
    return std::any_of(m_outbox.cbegin(), m_outbox.cend(), [&orderId](const Json& entry) {
        return json::qstr(entry.at("orderId").get<std::string>()) == orderId;
    });
}

bool InstallationStore::hasPendingFor(const QString& orderId) const { return canRead() && hasQueued(orderId); }

int InstallationStore::pendingCount()
{
    resetIfAccountChanged();
    return canRead() ? int(m_outbox.size()) : 0;
}

QString InstallationStore::newMutationId() { return generateUuid(); }

// ---- the stored appointments ------------------------------------------------------------------------------------

qsizetype InstallationStore::indexOf(const QString& orderId) const
{
    // A linear search; the first match is enough because put() does not add a second appointment
    // for an order.
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        if (m_records[i].orderId == orderId)
            return i;
    }
    return -1;
}

void InstallationStore::put(const InstallationAppointment& appointment)
{
    // Code that changes m_records without put() or remove() has to raise the version itself, as
    // wipe() and the synchronisation do.
    ++m_recordsVersion;
    const qsizetype at = indexOf(appointment.orderId);
    // Replacing in place keeps the appointment's position, which decides the order among equal
    // starts.
    if (at >= 0)
        m_records[at] = appointment;
    else
        m_records.append(appointment);
}

void InstallationStore::remove(const QString& orderId)
{
    // Raised even when nothing is found; the only cost is one rebuild of the visible list.
    ++m_recordsVersion;
    const qsizetype at = indexOf(orderId);
    if (at >= 0)
        m_records.removeAt(at);
}

} // namespace tinctoria
