/*
 * Keeps one order's card in step with the store while the dialog is open. The constructor builds
 * the frame and a hidden-or-shown notice once, and render() then runs at the start and after each
 * store change, deciding between card and notice. The card is replaced, not updated, while the
 * action object lives as long as the dialog, so connections made by the wiring survive each
 * replacement.
 */
#include "orders/ui/card/OrderCardDialog.h"

#include "orders/OrderCardRights.h"
#include "orders/ui/card/OrderCard.h"
#include "orders/ui/card/OrderCardActions.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/DialogResult.h"
#include "store/AppStore.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tinctoria {

OrderCardDialog::OrderCardDialog(AppStore& store, QString orderId, OrderCardDialogOptions options,
                                 ContactServices contact, const OrderCardActionsWiring& wiring, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_orderId(std::move(orderId))
    , m_options(std::move(options))
    , m_contact(std::move(contact))
    , m_actions(new OrderCardActions(this))
{
    setObjectName(QStringLiteral("order-card-dialog"));
    setWindowModality(Qt::WindowModal);
    auto* frame = new DialogFrame(this, QStringLiteral("Zlecenie"), m_options.width);
    frame->setHeightShare(m_options.heightShare);
    frame->title()->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    m_column = frame->bodyLayout();
    m_unavailable = new QLabel(m_options.unavailableText, frame->body());
    m_unavailable->setObjectName(QStringLiteral("order-card-dialog-unavailable"));
    m_unavailable->setWordWrap(true);
    m_unavailable->setAlignment(Qt::AlignCenter);
    m_column->addWidget(m_unavailable);
    m_column->addStretch(1);
    frame->addClose(QStringLiteral("order-card-dialog-close"));
    // Runs once, before the first card exists, so the wiring has to connect to the action object
    // and not to a card.
    if (wiring)
        wiring(m_actions, this);
    connect(&m_store, &AppStore::changed, this, &OrderCardDialog::render);
    render();
}

void OrderCardDialog::render()
{
    std::optional<Order> order = m_store.orderById(m_orderId);
    // An order refused by the predicate is treated just like a missing one; an empty predicate
    // accepts every order found.
    if (order && m_options.available && !m_options.available(m_store, *order))
        order.reset();
    m_unavailable->setVisible(!order);
    const OrderCardRights rights = OrderCardRights::of(m_store);
    // A store change that leaves both the order and the rights equal keeps the present card.
    if (m_card && (!order || m_card->order() != *order || m_card->rights() != rights)) {
        m_card->hide();
        // Detaching takes the old card out of the dialog at once, while deleteLater() leaves it
        // alive until control returns to the event loop, as the change may have begun in one of
        // its own controls.
        m_card->setParent(nullptr);
        m_card->deleteLater();
        m_card = nullptr;
    }
    if (!order || m_card)
        return;
    OrderCardOptions cardOptions;
    cardOptions.showActions = m_store.isOwner() || m_store.data().canEditOrders;
    m_card = new OrderCard(m_store, *order, std::move(cardOptions), m_actions, m_contact, this);
    // Index 0 keeps the card above the notice and the stretch added by the constructor.
    m_column->insertWidget(0, m_card);
}

QCoro::Task<void> showOrderCardDialog(QWidget* parent, AppStore& store, QString orderId, OrderCardDialogOptions options,
                                      ContactServices contact, OrderCardActionsWiring wiring)
{
    // The wiring is used only during construction, so it need not outlive this call; the store is
    // held by reference and must outlive the dialog.
    return openUntilClosed(
        new OrderCardDialog(store, std::move(orderId), std::move(options), std::move(contact), wiring, parent));
}

} // namespace tinctoria
