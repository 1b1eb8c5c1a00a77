#pragma once

#include "base/Json.h"
#include "einvoicing/KsefHttpClient.h"
#include "einvoicing/KsefSession.h"
#include "einvoicing/UpoReader.h"
#include "invoices/model/Invoice.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tinctoria {

class BackendClient;

// What the panel needs beyond the backend client.
struct KsefSendPanelServices {
    // The session a call is made under; none: the backend client's own.
    KsefSessionSource sessions;
    // The save dialog: writes the bytes where the user chooses and gives the path, or none when cancelled. Missing:
    // files cannot be saved on this device.
    std::function<QCoro::Task<std::optional<QString>>(QStringList extensions, QByteArray bytes, QString name)>
        saveBytesAs;
};

// The state of "Faktura · KSeF produkcyjny": the production KSeF state of one sales document, its preview, the
// confirmed send and the saving of its acceptance receipt (UPO) and filed XML. One operation runs at a time. Once a
// send has started, a second one is refused until a fresh status says no result is pending: a send whose answer is
// lost keeps the lock.
class KsefSendPanelState : public QObject {
    Q_OBJECT
public:
    // The largest receipt or filed XML saved: the size limit of e-invoicing documents.
    static constexpr qint64 maxFileBytes = maxUpoBytes;

    KsefSendPanelState(BackendClient& backend, QString companyId, QString functionAddress, Invoice document,
                       KsefSendPanelServices services = {}, QObject* parent = nullptr);
    ~KsefSendPanelState() override;

    const Invoice& document() const noexcept { return m_document; }
    const Json& status() const noexcept { return m_status; }
    const Json& preview() const noexcept { return m_preview; }
    bool confirmed() const noexcept { return m_confirmed; }
    bool busy() const noexcept { return m_busy; }
    bool sendLock() const noexcept { return m_sendLock; }
    const std::optional<QString>& errorText() const noexcept { return m_errorText; }
    const std::optional<QString>& message() const noexcept { return m_message; }

    // The status's "state", "unknown" when it has none.
    QString state() const;
    // "Niewysłana" or the label of the state.
    QString stateLabel() const;
    // The status's "ksefNumber" and "detail" as texts; none when missing or null.
    std::optional<QString> ksefNumber() const;
    std::optional<QString> detail() const;
    // An issued document that is not a proforma, not sent yet and not locked.
    bool canSend() const;
    // The preview card is shown: a preview with a revision while sending is possible.
    bool showsPreview() const;
    bool canSaveUpo() const { return state() == u"accepted"; }
    bool canSaveXml() const;

    void setConfirmed(bool confirmed);

    // The operations of the panel's buttons; each does nothing while another runs.
    QCoro::Task<void> refresh();
    QCoro::Task<void> requestPreview();
    QCoro::Task<void> send();
    QCoro::Task<void> saveUpo();
    QCoro::Task<void> saveXml();

    // The panel went away: its client is closed, and operations still on their way change nothing.
    void close();
    bool isClosed() const noexcept { return m_closed; }

signals:
    void changed();

private:
    QCoro::Task<void> run(std::function<QCoro::Task<void>()> operation);
    QCoro::Task<KsefAnswer> call(QByteArray method, QString subResource, std::optional<Json> body,
                                 qint64 maxAnswerBytes = KsefHttpClient::maxJsonAnswerBytes);
    QCoro::Task<void> saveFile(QString kind);
    KsefHttpClient& client();
    void notify();

    BackendClient& m_backend;
    QString m_companyId;
    QString m_functionAddress;
    Invoice m_document;
    KsefSendPanelServices m_services;
    std::unique_ptr<KsefHttpClient> m_client;
    Json m_status = Json::object();
    Json m_preview = Json::object();
    bool m_confirmed = false;
    bool m_busy = false;
    bool m_sendLock = false;
    bool m_closed = false;
    std::optional<QString> m_errorText;
    std::optional<QString> m_message;
};

} // namespace tinctoria
