#pragma once

#include "base/Instant.h"
#include "base/Json.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace tinctoria {

class AccountantAccessHost;
class BackendClient;

// The owner's grants of read access to the company's issued sales invoices: the rows of
// "invoice_accountant_grants" as the server returns them, the last day of a new or extended grant, and the one
// change at a time sent through "invoice_accountant_manage". The access check (the member is still the owner of
// the same company) is asked before every read and change and again after every wait; nothing that ends after the
// screen closed changes the state.
class AccountantAccessState : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultGrantDays = 90;
    static constexpr int longestGrantDays = 366;

    AccountantAccessState(BackendClient& backend, QString companyId, std::function<bool()> accessCheck,
                          QObject* parent = nullptr);

    // The view that shows the dialogs; it must outlive the state or clear itself first.
    void setHost(AccountantAccessHost* host) { m_host = host; }
    // The screen went away: what ends later is dropped.
    void close() { m_closed = true; }

    bool hasAccess() const { return m_accessCheck && m_accessCheck(); }
    const QString& companyId() const noexcept { return m_companyId; }
    // Maps of "email", "valid_until" and "revoked_at", in the server's order.
    const QList<Json>& grants() const noexcept { return m_grants; }
    // The last day of a new or extended grant: 90 days of 24 hours after the screen was opened, until one is
    // chosen.
    const Instant& endDay() const noexcept { return m_endDay; }
    bool busy() const noexcept { return m_busy; }
    const std::optional<QString>& message() const noexcept { return m_message; }

    // Reads the company's grants; a failure keeps the list and sets the message.
    QCoro::Task<void> loadGrants();
    // Confirms and sends one grant, extension (enabled) or revocation, then reads the grants again.
    QCoro::Task<void> setAccess(QString email, bool enabled, Instant endDay);
    // The end-day picker: from today to today plus 366 days.
    QCoro::Task<void> chooseUntilDay();

    // The server's own text for its refusals of a bad value (22023) or a missing right (42501); the general text
    // for anything else.
    static QString grantErrorText(const std::exception_ptr& failure);
    static bool isRevoked(const Json& grant);
    // "Do <valid_until> · przyznany" or "… · cofnięty".
    static QString grantLine(const Json& grant);
    static QString grantEmail(const Json& grant);
    static QString confirmTitle(bool enabled);
    static QString confirmContent(const QString& email, bool enabled, const Instant& endDay);

signals:
    void changed();

private:
    bool shown() const { return !m_closed; }

    BackendClient& m_backend;
    QString m_companyId;
    std::function<bool()> m_accessCheck;
    AccountantAccessHost* m_host = nullptr;
    QList<Json> m_grants;
    Instant m_endDay;
    bool m_busy = false;
    std::optional<QString> m_message;
    bool m_closed = false;
};

} // namespace tinctoria
