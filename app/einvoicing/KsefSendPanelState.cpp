/*
 * Runs the send panel's requests one at a time and turns each answer into state the panel can
 * show. The public operations hand a lambda to run(), which holds the busy flag, clears the old
 * texts and turns exceptions into one error text; the lambda asks through call(), checks the
 * answer and only then stores it. A send needs a certain order: a status saying "not_sent", a
 * preview with a revision, the tick, then send(). After each co_await the object may be gone or
 * closed, so that is tested before members are used.
 */
#include "einvoicing/KsefSendPanelState.h"

#include "einvoicing/KsefCallError.h"
#include "einvoicing/KsefPanelAnswer.h"
#include "einvoicing/KsefStateLabel.h"
#include "einvoicing/UpoReader.h"

#include <QPointer>

namespace tinctoria {

namespace {

// A value of the status as text; none when it is missing or null.
std::optional<QString> shownValueOf(const Json& map, const char* key)
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return std::nullopt;
    return json::textForm(*it);
}

// The empty object held before the first preview and after a successful send has no revision, so
// it counts as no preview.
bool hasRevision(const Json& preview)
{
    const auto it = preview.find("revision");
    return it != preview.end() && !it->is_null();
}

QString panelText(const KsefCallError& error)
{
    switch (error.failure()) {
    case KsefCallFailure::NoSession:
        return QStringLiteral("Zaloguj się ponownie.");
    case KsefCallFailure::BadAddress:
        return QStringLiteral("Sprawdź adres usługi KSeF.");
    case KsefCallFailure::SessionChanged:
        return QStringLiteral("Sesja zmieniła się.");
    }
    // Failures without a case of their own end here.
    return ksefPanelText::general();
}

} // namespace

KsefSendPanelState::KsefSendPanelState(BackendClient& backend, QString companyId, QString functionAddress,
                                       Invoice document, KsefSendPanelServices services, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
    , m_companyId(std::move(companyId))
    , m_functionAddress(std::move(functionAddress))
    , m_document(std::move(document))
    , m_services(std::move(services))
{
    // The fallback source refers to the backend, which therefore has to outlive this object.
    if (!m_services.sessions)
        m_services.sessions = sessionOf(m_backend);
}

KsefSendPanelState::~KsefSendPanelState() = default;

QString KsefSendPanelState::state() const
{
    // Until the first refresh the status is an empty object, so the state is "unknown" and
    // canSend() is false.
    return shownValueOf(m_status, "state").value_or(QStringLiteral("unknown"));
}

QString KsefSendPanelState::stateLabel() const { return ksefStateLabel(state()); }

std::optional<QString> KsefSendPanelState::ksefNumber() const { return shownValueOf(m_status, "ksefNumber"); }

std::optional<QString> KsefSendPanelState::detail() const { return shownValueOf(m_status, "detail"); }

bool KsefSendPanelState::canSend() const
{
    return state() == u"not_sent" && !m_sendLock && m_document.state == u"issued" && m_document.kind != u"proforma";
}

bool KsefSendPanelState::showsPreview() const { return hasRevision(m_preview) && canSend(); }

bool KsefSendPanelState::canSaveXml() const
{
    const QString current = state();
    // A rejected document passes too: its XML can still be saved, while its receipt cannot.
    return current != u"not_sent" && current != u"unknown";
}

void KsefSendPanelState::setConfirmed(bool confirmed)
{
    // The tick is frozen while an operation runs, so it cannot change under a send or a preview
    // request on its way.
    if (m_busy || m_confirmed == confirmed)
        return;
    m_confirmed = confirmed;
    notify();
}

void KsefSendPanelState::close()
{
    // Set before the client goes, so an operation that resumes during its destruction already
    // finds the panel closed.
    m_closed = true;
    m_client.reset();
}

void KsefSendPanelState::notify()
{
    if (!m_closed)
        emit changed();
}

KsefHttpClient& KsefSendPanelState::client()
{
    if (!m_client)
        m_client = std::make_unique<KsefHttpClient>(m_backend, m_services.sessions);
    return *m_client;
}

// The operation is taken by value: its lambda is a coroutine that reads its captures from the
// closure, which must live in this frame until the awaited task ends.
QCoro::Task<void> KsefSendPanelState::run(std::function<QCoro::Task<void>()> operation)
{
    if (m_busy || m_closed)
        co_return;
    QPointer<KsefSendPanelState> self = this;
    m_busy = true;
    // Texts of the previous operation would otherwise stand beside the new result.
    m_errorText.reset();
    m_message.reset();
    notify();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> running = operation();
        co_await std::move(running);
    } catch (const KsefCallError& error) {
        failure = panelText(error);
    } catch (const StateError& error) {
        failure = error.message();
    } catch (...) {
        // Time-outs, lost connections and answers that do not read: the outcome is unknown.
        failure = ksefPanelText::general();
    }
    // The object may have been destroyed during the wait, so the pointer is tested before any
    // member. After close() the busy flag stays set, but run() refuses a closed panel anyway.
    if (!self || m_closed)
        co_return;
    m_errorText = failure;
    m_busy = false;
    notify();
}

QCoro::Task<KsefAnswer> KsefSendPanelState::call(QByteArray method, QString subResource, std::optional<Json> body,
                                                 qint64 maxAnswerBytes)
{
    // Company "c1", document "i7" and sub-resource "send" give "/companies/c1/invoices/i7/send";
    // the status itself is read without a last part.
    QString path = QStringLiteral("/companies/") + m_companyId + QStringLiteral("/invoices/") + m_document.id;
    if (!subResource.isEmpty())
        path += QLatin1Char('/') + subResource;
    const KsefPreparedCall prepared = client().prepare(m_functionAddress, path, false);
    QByteArray bytes;
    if (body) {
        Json sent = *body;
        // Set on a copy and last, so it replaces any environment the caller's body holds. A call
        // without a body sends no bytes.
        sent["environment"] = "PROD";
        bytes = json::dump(sent);
    }
    QCoro::Task<KsefAnswer> sending = client().send(prepared, std::move(method), std::move(bytes), maxAnswerBytes);
    co_return co_await std::move(sending);
}

QCoro::Task<void> KsefSendPanelState::refresh()
{
    return run([this]() -> QCoro::Task<void> {
        QPointer<KsefSendPanelState> self = this;
        QCoro::Task<KsefAnswer> reading = call("GET", QString(), std::nullopt);
        const KsefAnswer answer = co_await std::move(reading);
        if (!self || m_closed)
            co_return;
        requirePanelSuccess(answer);
        // A refused or unreadable answer throws before this line, so the old status and the old
        // lock both stay.
        m_status = panelJsonObject(answer);
        // Only a status read without a refresh error frees the lock left by a send whose answer
        // was lost.
        m_sendLock = json::isTrue(m_status, "refreshError");
    });
}

QCoro::Task<void> KsefSendPanelState::requestPreview()
{
    return run([this]() -> QCoro::Task<void> {
        QPointer<KsefSendPanelState> self = this;
        QCoro::Task<KsefAnswer> asking = call("POST", QStringLiteral("preview"), Json::object());
        const KsefAnswer answer = co_await std::move(asking);
        if (!self || m_closed)
            co_return;
        requirePanelSuccess(answer);
        m_preview = panelJsonObject(answer);
        // The tick belonged to the earlier preview; the new one has to be confirmed again.
        m_confirmed = false;
    });
}

// The conditions are tested before run(), so a refused send leaves the shown error and message as
// they are.
QCoro::Task<void> KsefSendPanelState::send()
{
    // Sending needs the owner's tick on a preview that can be sent, and never runs twice before a fresh status.
    if (!m_confirmed || !hasRevision(m_preview) || m_sendLock || !canSend())
        return []() -> QCoro::Task<void> { co_return; }();
    return run([this]() -> QCoro::Task<void> {
        QPointer<KsefSendPanelState> self = this;
        // Tested again because run() emits changed() before this body starts, and a receiver may
        // act on it.
        if (!m_confirmed || !hasRevision(m_preview) || m_sendLock)
            co_return;
        // Locked before the request leaves: if the call throws, the lines that unlock are skipped
        // and the document cannot be sent twice on an unknown outcome.
        m_sendLock = true;
        m_confirmed = false;
        // With the lock set canSend() is false, so the preview card goes away while the request is
        // under way.
        notify();
        json::MapBuilder body(2);
        // Names the very preview the user ticked.
        body.add("revision", m_preview.at("revision"));
        body.add("productionConfirmed", true);
        QCoro::Task<KsefAnswer> sending = call("POST", QStringLiteral("send"), body.take());
        const KsefAnswer answer = co_await std::move(sending);
        if (!self || m_closed)
            co_return;
        requirePanelSuccess(answer);
        m_status = panelJsonObject(answer);
        // Without its revision the old preview cannot be sent again, even though the lock is now
        // free.
        m_preview = Json::object();
        m_sendLock = false;
        m_message = QStringLiteral("Żądanie zapisane. Odśwież status, aby sprawdzić wynik KSeF.");
    });
}

QCoro::Task<void> KsefSendPanelState::saveUpo() { return saveFile(QStringLiteral("upo")); }

QCoro::Task<void> KsefSendPanelState::saveXml() { return saveFile(QStringLiteral("xml")); }

QCoro::Task<void> KsefSendPanelState::saveFile(QString kind)
{
    return run([this, kind]() -> QCoro::Task<void> {
        QPointer<KsefSendPanelState> self = this;
        // Documents get their own size limit in place of the one for JSON answers.
        QCoro::Task<KsefAnswer> fetching = call("GET", kind, std::nullopt, maxFileBytes);
        const KsefAnswer answer = co_await std::move(fetching);
        if (!self || m_closed)
            co_return;
        // Comes first, since a refusal carries an error text and not a document.
        requirePanelSuccess(answer);
        const bool receipt = kind == u"upo";
        // A receipt beyond the reader's limit is no receipt, as the reader itself would say.
        if (receipt && answer.bodyCut)
            throw StateError(QStringLiteral("Nieprawidłowy dokument UPO."));
        QByteArray bytes = panelXmlFile(answer);
        // The receipt must name this document's number; what it says otherwise is not used here.
        if (receipt)
            parseUpo(bytes, ksefNumber().value_or(QString()));
        if (!m_services.saveBytesAs)
            throw StateError(QStringLiteral("Zapisywanie plików nie jest dostępne na tym urządzeniu."));
        // Document "i7" is offered as "UPO-i7.xml" or "FA3-i7.xml".
        const QString name =
            (receipt ? QStringLiteral("UPO-") : QStringLiteral("FA3-")) + m_document.id + QStringLiteral(".xml");
        QCoro::Task<std::optional<QString>> saving =
            m_services.saveBytesAs({QStringLiteral("xml")}, std::move(bytes), name);
        // The dialog is awaited inside run(), so the panel stays busy while it is open.
        const std::optional<QString> path = co_await std::move(saving);
        if (!self || m_closed)
            co_return;
        m_message = path ? QStringLiteral("Zapisano plik w wybranym miejscu.") : QStringLiteral("Anulowano zapis.");
    });
}

} // namespace tinctoria
