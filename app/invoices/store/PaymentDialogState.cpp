/*
 * Holds the input of a payment or refund dialog and turns it into one recorded payment.
 * Construction fixes the direction, the refund limit, the suggested amount and the operation id;
 * submitting checks the typed text, records the payment through the store and then refreshes the
 * caller's data. The operation id stays the same across repeated submits, so a retry after a
 * failure repeats one operation.
 */
#include "invoices/store/PaymentDialogState.h"

#include "base/Errors.h"
#include "base/Formatting.h"
#include "base/Ids.h"
#include "invoices/model/ReceiptSettlement.h"
#include "invoices/store/DialogWork.h"
#include "invoices/store/InvoiceStore.h"

#include <QPointer>

#include <cmath>

namespace tinctoria {

namespace {

// In minor units, so the largest amount accepted is 1,000,000,000.00.
constexpr double maxPaymentMinorUnits = 100000000000.0;

QString refusedAmount() { return QStringLiteral("Podaj poprawną kwotę. Zwrot nie może przekraczać salda do zwrotu."); }

} // namespace

qint64 proformaSettledAmount(const Invoice& document, const QList<Invoice>& documents)
{
    if (document.kind != u"proforma" || !document.convertedTo.isEmpty())
        return 0;
    try {
        qint64 sum = 0;
        for (const Json& receipt : availableReceiptsOfProforma(document, documents))
            sum += json::optInt(receipt, "amount");
        return sum;
    } catch (const std::exception&) {
        // Receipts that cannot be read count as nothing to refund, which makes the limit 0 and has
        // submit refuse the refund.
        return 0;
    }
}

PaymentDialogState::PaymentDialogState(Invoice document, bool refundUnallocated, const QList<Invoice>& documents,
                                       std::shared_ptr<InvoiceStore> store,
                                       std::function<QCoro::Task<void>()> refreshAll, QDate today, QObject* parent)
    : QObject(parent)
    , m_document(std::move(document))
    , m_unassigned(refundUnallocated)
    , m_store(std::move(store))
    , m_refreshAll(std::move(refreshAll))
    , m_today(today)
    , m_date(today)
    , m_operationId(generateTimestampId())
{
    // A gross total of 12300 with 15000 settled gives -2700: a refund with limit and suggested
    // amount 2700. With 10000 settled it is a payment, and 2300 is only a suggestion.
    const qint64 balance = m_document.grossTotal() - m_document.settledTotal();
    m_refund = m_unassigned || balance < 0;
    m_limit = m_unassigned ? proformaSettledAmount(m_document, documents) : std::abs(balance);
    m_amountText = formatMinorUnitsBig(m_limit);
}

void PaymentDialogState::setDate(QDate date)
{
    // While a submit runs the date stays fixed; an unchanged or invalid date emits no signal.
    if (m_busy || !date.isValid() || date == m_date)
        return;
    m_date = date;
    emit changed();
}

QDate PaymentDialogState::firstDay() const
{
    // A document dated ahead would leave no day at all between its issue date and today.
    const QDate issued = QDate::fromString(m_document.issueDate, QStringLiteral("yyyy-MM-dd"));
    return issued.isValid() && issued < m_today ? issued : m_today;
}

QCoro::Task<bool> PaymentDialogState::submit()
{
    if (m_busy)
        co_return false;
    QString text = m_amountText;
    // Both "12,50" and "12.50" become 1250 minor units.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool parsed = false;
    const double value = text.trimmed().toDouble(&parsed);
    // Rounding matters: 19.99 * 100 falls just below 1999 in a double, and truncation would lose a
    // unit.
    const double cents = parsed && std::isfinite(value) ? std::round(value * 100.0) : 0;
    // The range is tested on the double, before the cast to qint64, which is undefined for values
    // that do not fit. Only refunds are held to the limit.
    if (!parsed || !std::isfinite(value) || value <= 0 || cents > maxPaymentMinorUnits
        || (m_refund && cents > double(m_limit))) {
        m_error = refusedAmount();
        emit changed();
        co_return false;
    }
    const qint64 amount = qint64(cents);
    QCoro::Task<std::optional<QString>> recording =
        runDialogWork(this, m_busy, &m_error, [this, amount]() -> QCoro::Task<void> {
            if (!m_store)
                throw StateError(QStringLiteral("Najpierw wybierz lakiernię."));
            // This object may be destroyed while the payment is awaited, so the guarded pointer is
            // tested before any member is used again.
            QPointer<PaymentDialogState> self = this;
            // A separate owner keeps the store alive until its operation ends, even if this object
            // goes first.
            const std::shared_ptr<InvoiceStore> store = m_store;
            // The user types a refund as a positive number; 27.00 is sent as -2700.
            QCoro::Task<void> paying = recordInvoicePayment(*store, m_document.id, m_refund ? -amount : amount,
                                                            formatDateIso(m_date), m_noteText.trimmed(), m_operationId);
            co_await std::move(paying);
            // A payment counts on its order too, which the workshop's data then shows.
            if (self && m_refreshAll) {
                QCoro::Task<void> refreshing = m_refreshAll();
                co_await std::move(refreshing);
            }
        });
    const std::optional<QString> failure = co_await std::move(recording);
    co_return !failure;
}

} // namespace tinctoria
