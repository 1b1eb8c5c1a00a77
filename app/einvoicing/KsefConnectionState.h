#pragma once

#include "base/Json.h"
#include "einvoicing/KsefHttpClient.h"
#include "einvoicing/KsefSession.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tinctoria {

class BackendClient;
class KsefTokenField;

// The state of "Połączenie produkcyjne KSeF": the company's production connection as "ksef-connect" reports it,
// and the three actions on it ("settings", "check", "connect"). One action runs at a time. An answer counts only
// when it reports "environment" "PROD" with "sendingEnabled" false. The token is never kept here: it is read from
// the field when a "connect" request is built, and the field is emptied by every action that passes the session and
// address checks.
class KsefConnectionState : public QObject {
    Q_OBJECT
public:
    KsefConnectionState(BackendClient& backend, QString companyId, QString companyName, QString connectAddress,
                        KsefSessionSource sessions = {}, QObject* parent = nullptr);
    ~KsefConnectionState() override;

    // The field the token is pasted in; it must outlive the state or be unset first.
    void setTokenField(KsefTokenField* field) { m_tokenField = field; }

    const QString& companyName() const noexcept { return m_companyName; }
    const std::optional<Json>& settings() const noexcept { return m_settings; }
    bool confirmed() const noexcept { return m_confirmed; }
    bool busy() const noexcept { return m_busy; }
    const std::optional<QString>& errorText() const noexcept { return m_errorText; }
    const std::optional<QString>& message() const noexcept { return m_message; }

    // A token is saved on the server.
    bool configured() const;
    // The settings' "companyNip", empty before the first answer.
    QString companyNip() const;
    // Ten digits of "companyNip" and "identityMatches" true: the token may be checked or exchanged.
    bool ready() const;
    // "identityMatches" false, explicitly.
    bool identityMismatch() const;
    // "checkedAt" in local time; none when missing or unreadable.
    std::optional<QDateTime> lastLogin() const;
    // "Ostatnie poprawne logowanie  <weekday, day month> <HH:mm>" and the line of permissions under it; empty
    // without a last login.
    QString lastLoginText() const;
    QString permissionsText() const;

    void setConfirmed(bool confirmed);
    // The three actions; each does nothing while another runs.
    QCoro::Task<void> run(QString action);
    // The application is paused, hidden or left: the token field is emptied.
    void clearToken();
    // The screen went away: the field is emptied and let go, the client closed; answers still on their way change
    // nothing.
    void close();

signals:
    void changed();

private:
    QCoro::Task<Json> request(QString action);
    void notify();

    BackendClient& m_backend;
    QString m_companyId;
    QString m_companyName;
    QString m_connectAddress;
    KsefSessionSource m_sessions;
    std::unique_ptr<KsefHttpClient> m_client;
    KsefTokenField* m_tokenField = nullptr;
    std::optional<Json> m_settings;
    bool m_confirmed = false;
    bool m_busy = false;
    bool m_closed = false;
    std::optional<QString> m_errorText;
    std::optional<QString> m_message;
};

} // namespace tinctoria
