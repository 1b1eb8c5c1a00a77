#pragma once

#include "orders/OrderCardActionLayout.h"
#include "orders/OrderCardRights.h"
#include "orders/ui/ContactServices.h"
#include "records/Order.h"
#include "shell/ui/OrderCardLines.h"

#include <QFrame>
#include <QPointer>

#include <functional>

namespace tinctoria {

class AppStore;
class OrderCardActions;

struct OrderCardOptions {
    bool showActions = true;
    bool compact = false;         // the short form of the home dashboard
    std::function<void()> onOpen; // "Otwórz zlecenia" of the compact form
    // A long list builds only the cards near its view: such a card stands as an empty card of a usual height until
    // its list calls buildNow().
    bool buildLater = false;
};

// The view of one order every order list shows: who it is for, what it holds, paints, prices, payment, deadline and
// stage, and the controls of every action on it. Below 720 px of its own width it stacks its parts and moves the
// frequent actions into the "Więcej" menu.
//
// The card changes nothing itself: its controls ask `actions` (which may be shared by many cards), and the card is
// built anew from the store after a change.
class OrderCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int wideFrom = 720;

    OrderCard(AppStore& store, const Order& order, OrderCardOptions options, OrderCardActions* actions,
              ContactServices contact, QWidget* parent = nullptr);

    const Order& order() const noexcept { return m_order; }
    bool isWide() const noexcept { return m_wide; }
    // Whether the card's parts exist (a card made with buildLater has none until buildNow()).
    bool isBuilt() const noexcept { return m_content != nullptr; }
    void buildNow();
    // The rights and order this card was built for: a list rebuilds a card only when either changed.
    const OrderCardRights& rights() const noexcept { return m_rights; }
    // The texts the card draws, in drawing order (the controls' texts not included); `lineText` joins those of one
    // key with new lines, empty when the card has none.
    QList<OrderCardLine> lines() const;
    QString lineText(const QString& key) const;

    // The stage colour of the bar, chip and selector (the application's theme draws them in these colours).
    static QColor stageColour(OrderStatus status);

Q_SIGNALS:
    // The card built its other form after its width crossed 720 px.
    void layoutChanged(bool wide);
    // A card not built yet got its place or size: its list checks whether it is near the view now.
    void placed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void build();
    QWidget* buildMainRow(QWidget* parent);
    QWidget* buildActionArea(QWidget* parent);
    QWidget* buildPaymentBadge(QWidget* parent);
    QWidget* buildContactPanel(QWidget* parent);
    void trigger(OrderCardAction action);

    AppStore& m_store;
    Order m_order;
    OrderCardOptions m_options;
    QPointer<OrderCardActions> m_actions;
    ContactServices m_contact;
    OrderCardRights m_rights;
    QWidget* m_content = nullptr;
    bool m_wide = true;
};

} // namespace tinctoria
