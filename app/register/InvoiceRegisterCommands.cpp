// The command runner of one document, and the period picker of the filter bar.

#include "register/InvoiceRegisterState.h"

#include "backend/BackendClient.h"
#include "einvoicing/KsefAddress.h"
#include "register/InvoiceRegisterHost.h"
#include "register/ledger/SettlementEntry.h"
#include "store/AppStore.h"

#include <QHash>
#include <QPointer>

namespace tinctoria {

// Looks the key up and awaits its handler, so the command is finished when this task completes.
// Handlers that take exactly one Invoice sit in the table. The ones with an optional document or a
// further parameter are branches, because a pointer to member carries no default arguments and
// must match the Command type exactly. A new command of the plain form needs only a table entry.
QCoro::Task<void> InvoiceRegisterState::runCommand(QString key, Invoice document)
{
    // While a command or a load runs, nothing else starts; the menus and buttons say so by being disabled.
    if (m_acting || m_loading)
        co_return;
    using Command = QCoro::Task<void> (InvoiceRegisterState::*)(Invoice);
    // Built on the first call and shared by the register instances: the entries are unbound member
    // pointers, and the object is supplied at the call through this->*.
    static const QHash<QString, Command> commands{
        {QStringLiteral("remind"), &InvoiceRegisterState::openReminder},
        {QStringLiteral("final"), &InvoiceRegisterState::newFinalInvoice},
        {QStringLiteral("ksef_send"), &InvoiceRegisterState::openSendPanel},
        {QStringLiteral("ksef"), &InvoiceRegisterState::openSendPanel},
        {QStringLiteral("view"), &InvoiceRegisterState::showHistory},
        {QStringLiteral("pdf"), &InvoiceRegisterState::savePdf},
        {QStringLiteral("print"), &InvoiceRegisterState::printDocument},
        {QStringLiteral("share"), &InvoiceRegisterState::shareCommand},
        {QStringLiteral("copy"), &InvoiceRegisterState::newSimilarDocument},
        {QStringLiteral("correct"), &InvoiceRegisterState::issueCorrection},
        {QStringLiteral("delete"), &InvoiceRegisterState::deleteDraft},
    };
    if (key == u"edit") {
        QCoro::Task<void> opening = openEditor(std::move(document));
        co_await std::move(opening);
    } else if (key == u"advance") {
        QCoro::Task<void> running = issueAdvanceFromProforma(std::move(document));
        co_await std::move(running);
    } else if (key == u"pay") {
        QCoro::Task<void> running = showPaymentDialog(std::move(document));
        co_await std::move(running);
    } else if (key == u"refund_unallocated") {
        QCoro::Task<void> running = showPaymentDialog(std::move(document), true);
        co_await std::move(running);
    } else if (key == u"ledger") {
        // The buyer's settlements: his key as the ledger groups rows.
        const auto party = [&document](const char* field) {
            // A buyer that is not a JSON object gives end(), and so does a missing field, so both
            // end as an empty text. A field that is there but is no string, say a nip stored as a
            // number, also counts as empty.
            const auto value = document.buyer.is_object() ? document.buyer.find(field) : document.buyer.end();
            return value != document.buyer.end() && value->is_string()
                       ? QString::fromStdString(value->get<std::string>())
                       : QString();
        };
        QCoro::Task<void> opening =
            openSettlementsSheet(false, counterpartyKey(party("nip"), party("name"), party("address"), document.id));
        // QHash::value gives a null member pointer for a key it does not hold, so an unknown key
        // falls through and does nothing.
        co_await std::move(opening);
    } else if (const Command command = commands.value(key)) {
        QCoro::Task<void> running = (this->*command)(std::move(document));
        co_await std::move(running);
    }
}

// Both "ksef_send" and "ksef" lead here. Without a screen or a company id nothing opens; otherwise
// the task waits until the panel's page has closed and then loads the register again.
QCoro::Task<void> InvoiceRegisterState::openSendPanel(Invoice document)
{
    const std::optional<QString> companyId = m_store.data().companyId;
    if (!m_host || !companyId || companyId->isEmpty())
        co_return;
    // The register can be destroyed while this coroutine waits for the page. The pointer lives in
    // the coroutine's frame and turns null then, so it has to be tested before any member is
    // touched.
    QPointer<InvoiceRegisterState> self = this;
    QCoro::Task<void> showing =
        m_host->showKsefSendPanel(*companyId, std::move(document),
                                  ksefProductionAddress(m_store.backend().settings().baseUrl), m_services.sendPanel);
    co_await std::move(showing);
    if (!self || !isShown())
        co_return;
    // What was sent shows in the register's statuses.
    try {
        QCoro::Task<void> reloading = reload();
        co_await std::move(reloading);
    } catch (const std::exception&) {
        // The register shows the failure itself.
    }
}

// Only a running command blocks the picker; unlike runCommand it may open while a load runs.
QCoro::Task<void> InvoiceRegisterState::choosePeriod()
{
    if (!m_host || m_acting)
        co_return;
    QPointer<InvoiceRegisterState> self = this;
    QCoro::Task<std::optional<DateRange>> picking =
        m_host->pickDateRange(QDate(2020, 1, 1), m_view.period, QDate(2100, 1, 1));
    const std::optional<DateRange> chosen = co_await std::move(picking);
    // A cancelled picker leaves the period as it was, so this path can set or change the period
    // but never clear it.
    if (!self || !isShown() || !chosen)
        co_return;
    updateViewState([&chosen](RegisterView& view) { view.period = chosen; });
}

} // namespace tinctoria
