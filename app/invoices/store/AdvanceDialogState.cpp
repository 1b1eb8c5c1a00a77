/*
 * Works out how much of a proforma can still be invoiced as an advance and issues that invoice.
 * advanceFigures derives the limits from the proforma and the other documents, and the dialog
 * state keeps them from its construction on. The typed text is turned into minor units by
 * requestedAmount, whose refusal stops submit before any work starts. An accepted amount goes into
 * a draft made from the proforma, which the store then issues inside runDialogWork.
 */
#include "invoices/store/AdvanceDialogState.h"

#include "base/Clock.h"
#include "base/Errors.h"
#include "base/Formatting.h"
#include "invoices/model/ReceiptSettlement.h"
#include "invoices/model/SettlementIndex.h"
#include "invoices/model/SettlementInvoices.h"
#include "invoices/store/DialogWork.h"
#include "invoices/store/InvoiceStore.h"

#include <algorithm>
#include <cmath>

namespace tinctoria {

namespace {

// A decimal text with "," read as ".", as a finite number; none otherwise.
std::optional<double> decimalOf(QString text)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

AdvanceFigures advanceFigures(const Invoice& proforma, const QList<Invoice>& documents)
{
    const SettlementIndex index(documents);
    AdvanceFigures figures;
    figures.value = proforma.grossTotal();
    figures.advanced = advanceGrossTotal(proforma.id, index);
    figures.available = proforma.settledTotal() - figures.advanced - advanceCorrectionExcess(proforma.id, index);
    // With a value of 100000, 30000 advanced and 50000 received with no correction excess, 20000
    // is available, so 70000 is cut to 20000. The inner max keeps the upper bound at 0 or more,
    // since std::clamp is undefined when it lies below the lower one.
    figures.maximum = std::clamp<qint64>(figures.value - figures.advanced, 0, std::max<qint64>(figures.available, 0));
    return figures;
}

AdvanceStart advanceStart(const AdvanceFigures& figures)
{
    // Must be tested first: with nothing available the maximum is 0 too, and the other order would
    // report an unpaid proforma as fully covered.
    if (figures.available <= 0)
        return AdvanceStart::needsPayment;
    if (figures.maximum <= 0)
        return AdvanceStart::fullyCovered;
    return AdvanceStart::open;
}

QString advanceNeedsPaymentText()
{
    return QStringLiteral("Najpierw dodaj otrzymaną wpłatę na proformie. Następnie wybierz „Wystaw zaliczkową”.");
}

QString advanceFullyCoveredText()
{
    return QStringLiteral("Cała wartość została objęta zaliczkami. Faktura końcowa nie jest potrzebna.");
}

// The figures are computed from the members, since the parameters have been moved from by then.
// This relies on the declaration order in the class: m_proforma and m_documents before m_figures,
// and m_figures before m_amountText.
AdvanceDialogState::AdvanceDialogState(Invoice proforma, QString draftId, QList<Invoice> documents,
                                       std::shared_ptr<InvoiceStore> store, QObject* parent)
    : QObject(parent)
    , m_proforma(std::move(proforma))
    , m_draftId(std::move(draftId))
    , m_documents(std::move(documents))
    , m_store(std::move(store))
    , m_figures(advanceFigures(m_proforma, m_documents))
    , m_amountText(formatMinorUnitsBig(m_figures.maximum))
{
}

void AdvanceDialogState::setAmountText(const QString& text)
{
    if (m_busy || m_amountText == text)
        return;
    m_amountText = text;
    m_confirmed = false;
    emit changed();
}

void AdvanceDialogState::setPercent(bool percent)
{
    if (m_busy)
        return;
    // There is no test for an unchanged mode, so choosing the current mode again also resets the
    // amount and the confirmation.
    m_percent = percent;
    m_amountText = percent ? QStringLiteral("30") : formatMinorUnitsBig(m_figures.maximum);
    m_confirmed = false;
    emit changed();
}

void AdvanceDialogState::setConfirmed(bool confirmed)
{
    if (m_busy || m_confirmed == confirmed)
        return;
    m_confirmed = confirmed;
    emit changed();
}

std::variant<qint64, QString> AdvanceDialogState::requestedAmount() const
{
    const std::optional<double> number = decimalOf(m_amountText);
    if (!number || *number <= 0 || (m_percent && *number > 100))
        return QStringLiteral("Podaj poprawną kwotę lub procent od 0 do 100.");
    // In percent mode 30 of a value of 12345 gives 3703.5, rounded to 3704 below; in amount mode
    // "12,50" gives 1250.
    const double minor = m_percent ? double(m_figures.value) * *number / 100.0 : *number * 100.0;
    const double rounded = std::round(minor);
    // The limits are compared as doubles before the cast, because a huge typed number would not
    // fit a qint64. The lower test catches amounts that round to nothing: "0,004" is 0.4 of a
    // minor unit and becomes 0.
    if (rounded > double(m_figures.maximum) || rounded < 1)
        return QStringLiteral("Kwota nie może przekraczać ") + formatMoney(m_figures.maximum) + QStringLiteral(".");
    return qint64(rounded);
}

QCoro::Task<bool> AdvanceDialogState::submit()
{
    if (m_busy)
        co_return false;
    const std::variant<qint64, QString> requested = requestedAmount();
    // A refused amount never raises the busy flag, so the error line is set and announced here
    // instead of by runDialogWork.
    if (const QString* refusal = std::get_if<QString>(&requested)) {
        m_error = *refusal;
        emit changed();
        co_return false;
    }
    const qint64 amount = std::get<qint64>(requested);
    // The lambda is a coroutine that uses its captures after suspending. That works because
    // runDialogWork takes the function by value and so keeps it in its own frame until the work
    // ends.
    QCoro::Task<std::optional<QString>> issuing =
        runDialogWork(this, m_busy, &m_error, [this, amount]() -> QCoro::Task<void> {
            if (!m_store)
                throw StateError(QStringLiteral("Najpierw wybierz lakiernię."));
            // The clock is read once, so the three dates agree even when midnight passes during
            // the issue.
            const QString today = formatDateIso(Clock::nowLocal());
            json::MapBuilder settlement(2);
            // The same proforma id by which advanceFigures looks up the advances already made.
            settlement.add("contractId", json::value(m_proforma.id));
            settlement.add("amount", amount);
            // These fourteen keys replace the proforma's own values in the copy. Number,
            // conversion links and payments are emptied so that the advance does not carry over
            // those of the proforma.
            json::MapBuilder overlay(14);
            overlay.add("id", json::value(m_draftId));
            overlay.add("kind", "advance");
            overlay.add("state", "draft");
            overlay.add("revision", 0);
            overlay.add("pendingSync", false);
            overlay.add("issueDate", json::value(today));
            overlay.add("saleDate", json::value(today));
            overlay.add("dueDate", json::value(today));
            overlay.add("number", "");
            overlay.add("proformaId", "");
            overlay.add("convertedTo", "");
            overlay.add("convertedNumber", "");
            overlay.add("payments", Json::array());
            overlay.add("settlement", settlement.take());
            const Invoice advance = buildSettlementInvoice(m_proforma.copyWith(overlay.take()), m_documents);
            // The local pointer keeps the store alive during the wait, even if the dialog's state
            // and its m_store are gone by then.
            const std::shared_ptr<InvoiceStore> store = m_store;
            QCoro::Task<Invoice> issuing = store->saveOrIssue(advance, true);
            co_await std::move(issuing);
        });
    const std::optional<QString> failure = co_await std::move(issuing);
    co_return !failure;
}

} // namespace tinctoria
