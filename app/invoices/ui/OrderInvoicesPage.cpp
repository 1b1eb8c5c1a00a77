/*
 * Lists the sales documents of one order in a dialog. openOrderInvoices() creates the page, shows
 * it and then starts load(), so the user sees the waiting text while the read is under way. load()
 * queries by company and order and ends in one of three ways: rows in the list, a text saying
 * there are none, or the error message. The page keeps its own Order but only a reference to the
 * store, which must outlive it.
 */
#include "invoices/ui/OrderInvoicesPage.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "base/ActionErrorMessage.h"
#include "base/StartDetached.h"
#include "store/AppStore.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Any state other than "issued" is shown as a draft.
QString stateText(const QString& state)
{
    return state == QLatin1String("issued") ? QStringLiteral("wystawiona") : QStringLiteral("szkic");
}

// An unknown or empty kind falls through to the plain "Faktura", so a row is still listed under a
// usable name.
QString kindText(const QString& kind)
{
    if (kind == QLatin1String("proforma"))
        return QStringLiteral("Proforma");
    if (kind == QLatin1String("advance"))
        return QStringLiteral("Faktura zaliczkowa");
    if (kind == QLatin1String("final"))
        return QStringLiteral("Faktura końcowa");
    if (kind == QLatin1String("correction"))
        return QStringLiteral("Korekta");
    return QStringLiteral("Faktura");
}

} // namespace

OrderInvoicesPage::OrderInvoicesPage(AppStore& store, Order order, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_order(std::move(order))
{
    setObjectName(QStringLiteral("order-invoices"));
    // The number comes from m_order because the parameter has already been moved from. The title
    // must be set before the heading below, which takes its text from windowTitle().
    setWindowTitle(QStringLiteral("Faktury · ") + m_order.number);
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(windowTitle(), this);
    heading->setProperty("textRole", QStringLiteral("title"));
    column->addWidget(heading);
    m_status = new QLabel(QStringLiteral("Wczytywanie dokumentów…"), this);
    m_status->setObjectName(QStringLiteral("order-invoices-status"));
    m_status->setWordWrap(true);
    column->addWidget(m_status);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("order-invoices-list"));
    column->addWidget(m_list, 1);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName(QStringLiteral("order-invoices-close"));
    close->setProperty("variant", QStringLiteral("text"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(close, 0, Qt::AlignRight);
}

// Counts the rows shown, so 0 can also mean that the read is still running or has failed.
int OrderInvoicesPage::documentCount() const { return m_list->count(); }

QCoro::Task<void> OrderInvoicesPage::load()
{
    QPointer<OrderInvoicesPage> self = this;
    Json rows;
    QString failure;
    try {
        QCoro::Task<Json> read = m_store.backend()
                                     .from(QStringLiteral("sales_invoices"))
                                     .select(QStringLiteral("id,number,kind,state,updated_at"))
                                     .eq(QStringLiteral("company_id"), m_store.data().companyId.value_or(QString()))
                                     .eq(QStringLiteral("order_id"), m_order.id)
                                     .order(QStringLiteral("updated_at"))
                                     .execute();
        rows = co_await std::move(read);
    } catch (const std::exception& error) {
        failure = actionErrorMessage(error);
    }
    // Closing deletes a page opened by openOrderInvoices(), possibly in the middle of the read, so
    // results wait in locals until this check has passed.
    if (!self)
        co_return;
    // Old rows stay visible until the new answer is here. Nothing below suspends, so the rows of
    // two overlapping loads cannot mix; the one finishing last wins.
    m_list->clear();
    if (!failure.isEmpty()) {
        m_status->setText(failure);
        co_return;
    }
    for (const Json& row : rows) {
        const QString number = json::qstr(row.value("number", std::string()));
        const QString kind = json::qstr(row.value("kind", std::string()));
        const QString state = json::qstr(row.value("state", std::string()));
        // The three values go into a single arg() call, which replaces all markers in one pass, so
        // a "%3" inside a number is left alone. Kind "advance", number "12" and state "issued"
        // give "Faktura zaliczkowa 12 · wystawiona".
        m_list->addItem(
            QStringLiteral("%1 %2 · %3")
                .arg(kindText(kind), number.isEmpty() ? QStringLiteral("(bez numeru)") : number, stateText(state)));
    }
    m_status->setText(m_list->count() == 0 ? QStringLiteral("To zlecenie nie ma jeszcze dokumentów sprzedaży.")
                                           : QString());
    m_status->setVisible(m_list->count() == 0);
}

void openOrderInvoices(QWidget* context, AppStore& store, const Order& order, bool openEditor)
{
    Q_UNUSED(openEditor)
    if (!context)
        return;
    QWidget* window = context->window();
    auto* page = new OrderInvoicesPage(store, order, window);
    // Nobody waits for this dialog's result, so it has to delete itself. open() returns at once,
    // which lets the read start while the page is already on screen.
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->resize(window->size());
    page->open();
    QCoro::Task<void> loading = page->load();
    startDetached(std::move(loading), page);
}

} // namespace tinctoria
