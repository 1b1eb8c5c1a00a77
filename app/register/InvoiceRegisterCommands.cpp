// The command runner of one document, and the period picker of the filter bar.

#include "register/InvoiceRegisterState.h"

#include "register/InvoiceRegisterHost.h"

#include <QPointer>

namespace tinctoria {

QCoro::Task<void> InvoiceRegisterState::runCommand(QString key, Invoice document)
{
    if (m_acting || m_loading)
        co_return;
    if (key == u"edit") {
        QCoro::Task<void> opening = openEditor(std::move(document));
        co_await std::move(opening);
    }
}

QCoro::Task<void> InvoiceRegisterState::choosePeriod()
{
    if (!m_host || m_acting)
        co_return;
    QPointer<InvoiceRegisterState> self = this;
    QCoro::Task<std::optional<DateRange>> picking =
        m_host->pickDateRange(QDate(2020, 1, 1), m_view.period, QDate(2100, 1, 1));
    const std::optional<DateRange> chosen = co_await std::move(picking);
    if (!self || !isShown() || !chosen)
        co_return;
    updateViewState([&chosen](RegisterView& view) { view.period = chosen; });
}

} // namespace tinctoria
