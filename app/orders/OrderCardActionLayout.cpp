/*
 * Works out which controls an order card offers from the order's state, the member's rights and
 * the card's width. orderCardActionLayout draws nothing: it fills flags and ordered lists, and the
 * order of its appends is the order of the controls. The other two functions turn an action from
 * those lists into its wording and its fixed object name, so a new action needs an entry in both.
 */
#include "orders/OrderCardActionLayout.h"

namespace tinctoria {

OrderCardActionLayout orderCardActionLayout(const Order& order, const OrderCardRights& rights, bool showActions,
                                            bool wide, bool customerHasPhone)
{
    OrderCardActionLayout layout;
    const bool edit = rights.canEditOrders;
    // The settlement and the payment need both rights: someone who edits orders without seeing
    // prices gets neither.
    const bool money = rights.canEditOrders && rights.canViewPrices;
    // The installation tile and the QR code do not depend on showActions, so they are set before
    // the early return and survive it.
    layout.installation = order.isInternal && rights.canAccessInternalProduction;
    layout.stageSelector = showActions && edit;
    layout.edit = showActions && edit && !order.isInternal;
    layout.qrCode = rights.companyKnown;
    // The area is asked for only when the order has items and is not a wheel renovation. The
    // missing quote is mentioned only to those who may see prices.
    if (showActions && edit) {
        if (!order.isWheelRenovation && order.isAreaIncomplete() && !order.items.isEmpty())
            layout.completion.append(OrderCardAction::completeArea);
        if (rights.canViewPrices && order.isQuoteIncomplete())
            layout.completion.append(OrderCardAction::completeQuote);
    }
    // Without actions the icon buttons and the menu stay empty and menuButton stays false.
    if (!showActions)
        return layout;

    // The frequent actions: icon buttons when the card is wide, menu entries when it is narrow.
    QList<OrderCardControl> frequent;
    // The two widths order the same actions differently. With all rights, wide gives element,
    // settlement, gallery, SMS, payment, quality; narrow gives element, gallery, settlement,
    // payment, SMS, quality. That is why settlement and SMS each appear twice, under opposite
    // conditions.
    if (edit)
        frequent.append({OrderCardAction::addElement});
    if (money && wide)
        frequent.append({OrderCardAction::settlement});
    if (edit)
        frequent.append({OrderCardAction::gallery});
    if (money && !wide)
        frequent.append({OrderCardAction::settlement});
    // SMS needs no right, and without a phone number it is disabled instead of left out, so its
    // text can give the reason.
    if (wide)
        frequent.append({OrderCardAction::sms, customerHasPhone});
    if (money)
        frequent.append({OrderCardAction::payment});
    if (!wide)
        frequent.append({OrderCardAction::sms, customerHasPhone});
    frequent.append({OrderCardAction::quality});

    // Comes before the appends below so that the frequent actions lead the row. For a customer's
    // order and a member with all rights, a wide card has 6 + 4 = 10 icon buttons and a narrow one
    // only the last 4.
    if (wide)
        layout.iconButtons = frequent;
    layout.iconButtons.append({OrderCardAction::measurements});
    // Own production gets no acceptance or release protocol.
    if (!order.isInternal) {
        layout.iconButtons.append({OrderCardAction::acceptanceProtocol});
        layout.iconButtons.append({OrderCardAction::releaseProtocol});
    }
    if (edit)
        layout.iconButtons.append({OrderCardAction::deleteOrder});

    // Set for both widths. On a wide card the list behind it holds at most the assignment, since
    // the frequent actions are already buttons.
    layout.menuButton = true;
    if (rights.canManageEmployees)
        layout.menu.append({OrderCardAction::assign});
    // Appended after the assignment, which therefore opens the narrow menu. With all rights that
    // makes 1 + 6 = 7 entries.
    if (!wide)
        layout.menu.append(frequent);
    return layout;
}

// Only the SMS text depends on enabled; the other actions read the same either way.
QString orderCardActionText(OrderCardAction action, bool enabled)
{
    switch (action) {
    case OrderCardAction::edit:
        return QStringLiteral("Edytuj");
    case OrderCardAction::completeArea:
        return QStringLiteral("Uzupełnij m²");
    case OrderCardAction::completeQuote:
        return QStringLiteral("Uzupełnij wycenę");
    case OrderCardAction::addElement:
        return QStringLiteral("Dodaj element");
    case OrderCardAction::settlement:
        return QStringLiteral("Rozliczenie zlecenia");
    case OrderCardAction::gallery:
        return QStringLiteral("Galeria zdjęć");
    case OrderCardAction::sms:
        return enabled ? QStringLiteral("Wyślij SMS do klienta") : QStringLiteral("Klient nie ma numeru telefonu");
    case OrderCardAction::payment:
        return QStringLiteral("Płatność");
    case OrderCardAction::quality:
        return QStringLiteral("Poprawka lub wada");
    case OrderCardAction::measurements:
        return QStringLiteral("Pomiar grubości powłoki");
    case OrderCardAction::acceptanceProtocol:
        return QStringLiteral("Protokół przyjęcia PDF");
    case OrderCardAction::releaseProtocol:
        return QStringLiteral("Protokół wydania PDF");
    case OrderCardAction::qrCode:
        return QStringLiteral("Kod QR");
    case OrderCardAction::assign:
        return QStringLiteral("Przydziel pracownika");
    case OrderCardAction::deleteOrder:
        return QStringLiteral("Usuń zlecenie");
    case OrderCardAction::installation:
        return QStringLiteral("Umów montaż");
    case OrderCardAction::open:
        return QStringLiteral("Otwórz zlecenia");
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new action lacks a case.
    return {};
}

// The keys are written out because they do not always follow the enumerator: addElement gives
// "order-action-element" and deleteOrder "order-action-delete". Changing one breaks whatever finds
// the control by its object name.
QString orderCardActionKey(OrderCardAction action)
{
    switch (action) {
    case OrderCardAction::edit:
        return QStringLiteral("order-action-edit");
    case OrderCardAction::completeArea:
        return QStringLiteral("order-action-complete-area");
    case OrderCardAction::completeQuote:
        return QStringLiteral("order-action-complete-quote");
    case OrderCardAction::addElement:
        return QStringLiteral("order-action-element");
    case OrderCardAction::settlement:
        return QStringLiteral("order-action-settlement");
    case OrderCardAction::gallery:
        return QStringLiteral("order-action-gallery");
    case OrderCardAction::sms:
        return QStringLiteral("order-action-sms");
    case OrderCardAction::payment:
        return QStringLiteral("order-action-payment");
    case OrderCardAction::quality:
        return QStringLiteral("order-action-quality");
    case OrderCardAction::measurements:
        return QStringLiteral("order-action-measurements");
    case OrderCardAction::acceptanceProtocol:
        return QStringLiteral("order-action-acceptance-protocol");
    case OrderCardAction::releaseProtocol:
        return QStringLiteral("order-action-release-protocol");
    case OrderCardAction::qrCode:
        return QStringLiteral("order-action-qr");
    case OrderCardAction::assign:
        return QStringLiteral("order-action-assign");
    case OrderCardAction::deleteOrder:
        return QStringLiteral("order-action-delete");
    case OrderCardAction::installation:
        return QStringLiteral("order-action-installation");
    case OrderCardAction::open:
        return QStringLiteral("order-action-open");
    }
    return {};
}

} // namespace tinctoria
