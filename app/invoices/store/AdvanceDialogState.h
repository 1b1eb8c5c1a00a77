#pragma once

#include "invoices/model/Invoice.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace tinctoria {

class InvoiceStore;

// The money of a proforma that decides whether an advance invoice can be issued for it (minor units).
struct AdvanceFigures {
    qint64 value = 0;     // the proforma's gross
    qint64 advanced = 0;  // the gross its advances and their corrections cover now
    qint64 available = 0; // received, less what advances hold and what corrections owe back
    qint64 maximum = 0;   // the value not yet advanced, at most what is available, never below 0
    bool operator==(const AdvanceFigures&) const = default;
};
AdvanceFigures advanceFigures(const Invoice& proforma, const QList<Invoice>& documents);

enum class AdvanceStart {
    // Nothing received is free: the payment dialog comes first.
    needsPayment,
    // Advances cover the whole value already.
    fullyCovered,
    open,
};
AdvanceStart advanceStart(const AdvanceFigures& figures);
QString advanceNeedsPaymentText();
QString advanceFullyCoveredText();

// "Wystaw fakturę zaliczkową": the amount or percentage of the proforma's value, the confirmation tick, and the issue
// of the advance invoice under the draft id, the same for every attempt from one opening.
class AdvanceDialogState : public QObject {
    Q_OBJECT
public:
    AdvanceDialogState(Invoice proforma, QString draftId, QList<Invoice> documents, std::shared_ptr<InvoiceStore> store,
                       QObject* parent = nullptr);

    const Invoice& proforma() const noexcept { return m_proforma; }
    const QString& draftId() const noexcept { return m_draftId; }
    const AdvanceFigures& figures() const noexcept { return m_figures; }
    const QString& amountText() const noexcept { return m_amountText; }
    // An edit of the amount asks for the confirmation again.
    void setAmountText(const QString& text);
    bool percent() const noexcept { return m_percent; }
    // Percent mode starts at "30", amount mode at the maximum; either way the confirmation goes.
    void setPercent(bool percent);
    bool confirmed() const noexcept { return m_confirmed; }
    void setConfirmed(bool confirmed);
    bool busy() const noexcept { return m_busy; }
    const std::optional<QString>& errorText() const noexcept { return m_error; }
    bool canIssue() const noexcept { return m_confirmed && !m_busy; }

    // The amount in minor units the text stands for, or the refusal's text.
    std::variant<qint64, QString> requestedAmount() const;
    // "Wystaw zaliczkową": true once the advance is issued (the dialog closes); a refusal sets the error line.
    QCoro::Task<bool> submit();

signals:
    void changed();

private:
    Invoice m_proforma;
    QString m_draftId;
    QList<Invoice> m_documents;
    std::shared_ptr<InvoiceStore> m_store;
    AdvanceFigures m_figures;
    QString m_amountText;
    bool m_percent = false;
    bool m_confirmed = false;
    bool m_busy = false;
    std::optional<QString> m_error;
};

} // namespace tinctoria
