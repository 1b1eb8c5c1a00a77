#pragma once

#include "base/Json.h"
#include "invoices/lookups/VatWhiteListResult.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace tinctoria {

class InvoiceRegisterStateBase;

// The most checks the settings' "vatChecks" keep; an older one gives way to a new one.
inline constexpr qsizetype maxVatChecks = 100;

// The "vatChecks" entry of a confirmed check: the account as typed (trimmed) and whether the register lists it,
// null when no account was typed.
Json vatCheckEntry(const VatWhiteListResult& result, const QString& account);
// The list with the entry at its end, the oldest entries dropped beyond maxVatChecks; a value that is no list
// counts as an empty one.
Json withVatCheck(const Json& checks, Json entry);
// What the dialog shows of a confirmed check: the name, the VAT status, the day and the register's identifier,
// and for a typed account whether it is listed.
QString vatWhiteListResultText(const VatWhiteListResult& result, const QString& account);

// The "Sprawdź wykaz VAT" dialog's check: the NIP and account fields, one check at a time, each with an HTTP client
// of its own, and the check recorded in the settings' "vatChecks" only when it wholly succeeded.
class VatWhiteListCheck : public QObject {
    Q_OBJECT
public:
    VatWhiteListCheck(InvoiceRegisterStateBase& register_, QUrl host, QObject* parent = nullptr);

    const QString& nipText() const noexcept { return m_nip; }
    void setNipText(const QString& text) { m_nip = text; }
    const QString& accountText() const noexcept { return m_account; }
    void setAccountText(const QString& text) { m_account = text; }
    bool checking() const noexcept { return m_checking; }
    // The result of the last check, or the message of its failure; none before the first one.
    const std::optional<QString>& resultText() const noexcept { return m_result; }

    // "Sprawdź".
    QCoro::Task<void> check();
    // The dialog went away: a check that ends later changes nothing here.
    void close() { m_closed = true; }

signals:
    void changed();

private:
    InvoiceRegisterStateBase& m_register;
    QUrl m_host;
    QString m_nip;
    QString m_account;
    bool m_checking = false;
    bool m_closed = false;
    std::optional<QString> m_result;
};

} // namespace tinctoria
