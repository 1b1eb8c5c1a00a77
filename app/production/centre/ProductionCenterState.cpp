/*
 * Holds what the page has selected and runs its actions under one busy flag. A setter emits
 * changed() only when the value really changes, and ignores an invalid area or day. A failure
 * thrown by an action is caught and returned as text.
 */
#include "production/centre/ProductionCenterState.h"

#include "base/Errors.h"

#include <QPointer>

namespace tinctoria {

std::optional<QString> productionOwnMessage(const std::exception_ptr& failure)
{
    // Rethrowing is how the type behind an exception_ptr is found; the pointer must not be null.
    try {
        std::rethrow_exception(failure);
    } catch (const FormatError& error) {
        return error.message();
    } catch (const StateError& error) {
        return error.message();
    } catch (...) {
    }
    return std::nullopt;
}

QString productionActionErrorText(const std::exception_ptr& failure)
{
    return productionOwnMessage(failure).value_or(productionActionFailedText);
}

ProductionCenterState::ProductionCenterState(QDate today, QObject* parent)
    : QObject(parent)
    , m_selectedDay(today)
{
}

void ProductionCenterState::setSelectedArea(int area)
{
    if (area == m_selectedArea || productionAreaLabel(area).isEmpty())
        return;
    m_selectedArea = area;
    emit changed();
}

void ProductionCenterState::setSelectedDay(const QDate& day)
{
    if (!day.isValid() || day == m_selectedDay)
        return;
    m_selectedDay = day;
    emit changed();
}

void ProductionCenterState::setBatchSearch(const QString& text)
{
    const QString lower = text.toLower();
    if (lower == m_batchSearch)
        return;
    m_batchSearch = lower;
    emit changed();
}

QCoro::Task<std::optional<QString>> ProductionCenterState::runAction(std::function<QCoro::Task<void>()> action)
{
    // A refused second start returns the same empty result as a success, so callers cannot tell
    // the two apart.
    if (m_busy)
        co_return std::nullopt;
    m_busy = true;
    emit changed();
    // The object can be destroyed while the action is suspended, so members are touched afterwards
    // only through this guard; the message is a local and survives.
    QPointer<ProductionCenterState> self(this);
    std::optional<QString> message;
    try {
        // Called inside the try, so an action that throws before returning its task is reported
        // too.
        QCoro::Task<void> task = action();
        co_await std::move(task);
    } catch (...) {
        message = productionActionErrorText(std::current_exception());
    }
    // The page may have closed meanwhile; its state went with it.
    if (self) {
        m_busy = false;
        emit changed();
    }
    co_return message;
}

} // namespace tinctoria
