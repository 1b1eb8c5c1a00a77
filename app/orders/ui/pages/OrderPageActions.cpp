/*
 * Turns the signals of the order list and its cards into the dialogs and flows that serve them.
 * connectOrderPageActions handles the page's own requests, then calls connectOrderCardActions for
 * the cards; the work organisation menu receives the same card wiring as a callback. Slots that
 * start a coroutine pass its task to run, which ties it to the page. The page can go away during a
 * wait, so flows with several steps hold it as a QPointer and test it before the next step. The
 * store is held by reference and must outlive the page and its running flows.
 */
#include "orders/ui/pages/OrderPageActions.h"

#include "base/Errors.h"
#include "base/StartDetached.h"
#include "documents/ui/OrderProtocolPreview.h"
#include "orders/CustomerContact.h"
#include "orders/ui/NewOrderDialog.h"
#include "orders/ui/OrderActionFlows.h"
#include "orders/ui/OrderPhotoActions.h"
#include "orders/ui/OrderPhotosDialog.h"
#include "orders/ui/card/CustomerContactActions.h"
#include "orders/ui/card/CustomerSmsFlow.h"
#include "orders/ui/card/OrderCardActions.h"
#include "orders/ui/details/OrderDetailsDialog.h"
#include "orders/ui/elements/OrderElementDialog.h"
#include "orders/ui/labels/OpenScannedOrder.h"
#include "orders/ui/labels/OrderQrLabelDialog.h"
#include "orders/ui/list/OrderListScreen.h"
#include "orders/ui/ownproduction/DeadlinesPanel.h"
#include "orders/ui/ownproduction/OwnProductionDialog.h"
#include "orders/ui/quality/QualityIssueDialog.h"
#include "orders/ui/templates/OrderTemplatePickerDialog.h"
#include "orders/ui/workorg/WorkOrganizationMenu.h"
#include "production/ui/AssignWorkSheet.h"
#include "register/ui/OrderInvoicesPage.h"
#include "shell/ui/SnackBar.h"
#include "stock/ui/PaintDemandScreen.h"
#include "stock/ui/RalSearchPage.h"
#include "store/AppStore.h"
#include "tracking/ui/CoatingMeasurementsDialog.h"

#include <QCoroSignal>
#include <QPointer>

namespace tinctoria {

namespace {

// Shared RAL picker for the details, the element dialog and the complete-area dialog. The answer
// is the argument of the finished signal, so the callback given to openRalSearch does nothing.
QCoro::Task<std::optional<QString>> pickRalFromPalette(QWidget* parent)
{
    QPointer<RalSearchPage> search = openRalSearch(parent, [](const std::optional<QString>&) {});
    auto chosen = qCoro(search.data(), &RalSearchPage::finished);
    co_return co_await std::move(chosen);
}

// Picks a template, then opens the new-order dialog with it. All parameters but store are taken by
// value, because the coroutine can go on after the slot that started it has returned.
QCoro::Task<void> newOrderFromTemplate(QPointer<OrderListScreen> screen, AppStore& store, LabelServices labels,
                                       PhotoSource photos)
{
    QCoro::Task<std::optional<OrderTemplate>> picker = showTemplatePicker(screen, store);
    std::optional<OrderTemplate> chosen = co_await std::move(picker);
    if (!chosen || !screen)
        co_return;
    // Only FormatError becomes a notice; any other exception leaves through the task. The picker
    // runs before the try, so its errors leave the same way.
    try {
        QCoro::Task<void> editor = showNewOrderDialog(screen, store, std::nullopt, std::nullopt, std::move(*chosen),
                                                      labels, std::move(photos));
        co_await std::move(editor);
    } catch (const FormatError& error) {
        if (screen)
            showSnackBar(screen, error.message());
    }
}

// A stage change to "painted" ends with the offer to tell the customer the order is ready.
QCoro::Task<void> changeStage(QPointer<QWidget> screen, AppStore& store, ContactServices contact, QString orderId,
                              OrderStatus target)
{
    // The old status is kept to tell a real transition from a repeat. For an order that was
    // already painted, a change to painted ends at the check below without an SMS.
    const std::optional<Order> before = store.orderById(orderId);
    QCoro::Task<void> change = changeOrderStage(screen, store, orderId, target);
    co_await std::move(change);
    if (!screen || target != OrderStatus::painted || !before || before->status == OrderStatus::painted)
        co_return;
    // changeOrderStage returns no result, so the order is read again. If the change did not go
    // through, the status is not painted and no SMS is offered. Internal orders are skipped as
    // well.
    const std::optional<Order> after = store.orderById(orderId);
    if (!after || after->isInternal || after->status != OrderStatus::painted)
        co_return;
    QCoro::Task<void> sms = sendCustomerSms(screen, store, std::move(contact), *after);
    co_await std::move(sms);
}

// Supplies the details dialog with the actions it leaves to its opener. The callbacks live on
// after this call, so contact and labels are captured as copies, while store is a reference that
// must outlive them.
OrderDetailsParts detailsParts(AppStore& store, const ContactServices& contact, const LabelServices& labels)
{
    OrderDetailsParts parts;
    parts.openQrLabel = [&store, labels](QWidget* parent, const Order& order) {
        QPointer<QWidget> context(parent);
        if (context)
            startDetached(showOrderQrLabelDialog(context, store, order, labels), context.data());
    };
    parts.ralPicker = &pickRalFromPalette;
    parts.contactActions = [&store, contact](QWidget* parent, AppStore&, const Order& order) -> QWidget* {
        QPointer<QWidget> context(parent);
        // From the details the customer is greeted about the order; the ready-for-collection text belongs to the
        // stage change that makes the order ready.
        auto onSms = [&store, contact, order, context] {
            // order is a copy here, so the greeting describes the order as it was when these
            // buttons were made.
            if (context)
                startDetached(sendCustomerSms(context, store, contact, order, orderContactGreeting(order)),
                              context.data());
        };
        return new CustomerContactActions(order, store.customerForOrder(order), contact.openUrl, std::move(onSms),
                                          parent);
    };
    parts.startInvoice = [&store](QWidget* context, const Order& order) {
        openOrderInvoices(context, store, order, true);
    };
    return parts;
}

// The protocol of the order as it is now, for its customer; an order without one has no protocol.
QCoro::Task<void> openOrderProtocol(QPointer<QWidget> screen, AppStore& store, LabelServices labels,
                                    engine::FileDialogs* fileDialogs, QString orderId, bool isRelease)
{
    // customer stays empty both for an unknown order and for an order without a customer, so the
    // single test of customer below also covers the later use of *order.
    const std::optional<Order> order = store.orderById(orderId);
    const std::optional<Customer> customer = order ? store.customerForOrder(*order) : std::nullopt;
    if (!screen || !customer)
        co_return;
    // A missing company name and an empty one are treated alike: both end up as "Lakiernia" in the
    // protocol preview.
    const QString companyName = store.data().companyName.value_or(QString());
    QCoro::Task<void> preview =
        showOrderProtocolPreview(screen, companyName.isEmpty() ? QStringLiteral("Lakiernia") : companyName, *customer,
                                 *order, isRelease, labels.printing, fileDialogs);
    co_await std::move(preview);
}

// When the edit dialog closes with editItems, the flow goes on to the details of the same order;
// any other closing ends it.
QCoro::Task<void> editOrder(QPointer<QWidget> screen, AppStore& store, ContactServices contact, LabelServices labels,
                            QString orderId)
{
    QCoro::Task<OrderEditClosing> edit = showOrderEditDialog(screen, store, orderId);
    const OrderEditClosing closing = co_await std::move(edit);
    if (closing != OrderEditClosing::editItems || !screen)
        co_return;
    QCoro::Task<void> details = showOrderDetails(screen, store, orderId, detailsParts(store, contact, labels));
    co_await std::move(details);
}

} // namespace

// Call this once per screen, which must not be null: a second call would add a second set of
// connections and run each flow twice. The connections end with screen. fileDialogs is kept as a
// plain pointer and must stay valid as long as they do.
void connectOrderPageActions(OrderListScreen* screen, AppStore& store, ContactServices contact, LabelServices labels,
                             PhotoSource photos, engine::FileDialogs* fileDialogs)
{
    const QPointer<OrderListScreen> page(screen);
    // The argument is evaluated before run is entered, so the flow has already been called when
    // page is tested. The test keeps a page that has died since then from being handed to
    // startDetached.
    auto run = [page](QCoro::Task<void> task) {
        if (page)
            startDetached(std::move(task), page.data());
    };
    QObject::connect(screen, &OrderListScreen::newOrderRequested, screen, [run, page, &store, labels, photos] {
        run(showNewOrderDialog(page, store, std::nullopt, std::nullopt, std::nullopt, labels, photos));
    });
    QObject::connect(screen, &OrderListScreen::templatePickerRequested, screen,
                     [run, page, &store, labels, photos] { run(newOrderFromTemplate(page, store, labels, photos)); });
    QObject::connect(screen, &OrderListScreen::ownProductionEntryRequested, screen,
                     [run, page, &store] { run(showOwnProductionEntry(page, store)); });
    QObject::connect(screen, &OrderListScreen::deadlinesPanelRequested, screen,
                     [run, page, &store] { run(showDeadlinesPanel(page, store)); });
    QObject::connect(screen, &OrderListScreen::paintDemandRequested, screen, [run, page, &store, contact, fileDialogs] {
        run(showPowderDemandSheet(page, store, fileDialogs, contact.openUrl));
    });
    QObject::connect(screen, &OrderListScreen::qrScanRequested, screen, [run, page, &store, contact, labels] {
        // Lets the scan flow open an order by id without knowing the services. detailsParts gives
        // the dialog the same actions as when it is opened from a card.
        OpenOrderDetails open = [&store, contact, labels](QWidget* parent, QString id) {
            return showOrderDetails(parent, store, std::move(id), detailsParts(store, contact, labels));
        };
        run(openScannedOrder(page, store, std::move(open)));
    });
    QObject::connect(screen, &OrderListScreen::workOrganisationRequested, screen,
                     [page, &store, contact, labels, photos, fileDialogs](const QList<Order>& shown) {
                         // This slot calls the menu directly instead of passing a task to run, so
                         // it has to test the page itself before using it.
                         if (!page)
                             return;
                         // Lets the menu's code wire card actions over a context widget of its
                         // own, with the same flows as on the list.
                         OrderCardActionsWiring wiring = [&store, contact, labels, photos,
                                                          fileDialogs](OrderCardActions* actions, QWidget* context) {
                             connectOrderCardActions(actions, context, store, contact, labels, photos, fileDialogs);
                         };
                         showWorkOrganizationMenu(page, page->organisationButton(), store, shown,
                                                  WorkOrganizationServices{contact, labels, std::move(wiring)});
                     });

    connectOrderCardActions(screen->cardActions(), screen, store, contact, labels, photos, fileDialogs);
}

// Serves the list's cards and, through the wiring callback, those of the work organisation menu.
// context is both the receiver whose end drops the connections and the widget passed to the flows
// as their parent. Connect an OrderCardActions once, or a click runs its flow twice.
void connectOrderCardActions(OrderCardActions* actions, QWidget* context, AppStore& store, ContactServices contact,
                             LabelServices labels, PhotoSource photos, engine::FileDialogs* fileDialogs)
{
    QWidget* screen = context;
    const QPointer<QWidget> page(context);
    auto run = [page](QCoro::Task<void> task) {
        if (page)
            startDetached(std::move(task), page.data());
    };
    // id refers to the signal's argument, which may not outlive the emit, so changeStage takes its
    // own copy to use after its waits.
    QObject::connect(actions, &OrderCardActions::stageChangeRequested, screen,
                     [run, page, &store, contact](const QString& id, OrderStatus target) {
                         run(changeStage(page, store, contact, id, target));
                     });
    // One handler for editing and for completing a quote, since both start with the edit dialog.
    const auto edit = [run, page, &store, contact, labels](const QString& id) {
        run(editOrder(page, store, contact, labels, id));
    };
    QObject::connect(actions, &OrderCardActions::editRequested, screen, edit);
    QObject::connect(actions, &OrderCardActions::completeQuoteRequested, screen, edit);
    QObject::connect(actions, &OrderCardActions::deleteRequested, screen,
                     [run, page, &store](const QString& id) { run(confirmDeleteOrder(page, store, id)); });
    QObject::connect(actions, &OrderCardActions::paymentRequested, screen,
                     [run, page, &store](const QString& id) { run(openOrderPayment(page, store, id)); });
    QObject::connect(actions, &OrderCardActions::settlementRequested, screen,
                     [run, page, &store](const QString& id) { run(openOrderSettlement(page, store, id)); });
    QObject::connect(actions, &OrderCardActions::addElementRequested, screen, [run, page, &store](const QString& id) {
        run(showOrderElementDialog(page, store, id, std::nullopt, &pickRalFromPalette));
    });
    QObject::connect(actions, &OrderCardActions::completeAreaRequested, screen, [run, page, &store](const QString& id) {
        run(showCompleteAreaDialog(page, store, id, &pickRalFromPalette));
    });
    QObject::connect(actions, &OrderCardActions::qualityIssueRequested, screen,
                     [run, page, &store](const QString& id) { run(showQualityIssueDialog(page, store, id)); });
    QObject::connect(actions, &OrderCardActions::openRequested, screen,
                     [run, page, &store, contact, labels](const QString& id) {
                         run(showOrderDetails(page, store, id, detailsParts(store, contact, labels)));
                     });
    QObject::connect(
        actions, &OrderCardActions::qrCodeRequested, screen,
        [run, page, &store, labels](const QString& id) { run(showOrderQrLabelDialogById(page, store, id, labels)); });
    QObject::connect(actions, &OrderCardActions::galleryRequested, screen,
                     [run, page, &store](const QString& id) { run(showOrderGallery(page, store, id)); });
    QObject::connect(actions, &OrderCardActions::addPhotoRequested, screen,
                     [run, page, &store, photos](const QString& id) { run(addOrderPhoto(page, store, photos, id)); });
    QObject::connect(actions, &OrderCardActions::measurementsRequested, screen, [run, page, &store](const QString& id) {
        // The flow takes an Order, not an id, so the lookup happens here. A request for an order
        // that has left the store is dropped silently.
        if (const std::optional<Order> order = store.orderById(id))
            run(showOrderCoatingMeasurements(page, store, *order));
    });
    QObject::connect(actions, &OrderCardActions::assignRequested, screen, [run, page, &store](const QString& id) {
        // Hands over the order as it is at the moment of the request; an unknown id opens nothing.
        if (const std::optional<Order> order = store.orderById(id))
            run(showAssignWorkSheet(page, store, *order));
    });
    QObject::connect(actions, &OrderCardActions::acceptanceProtocolRequested, screen,
                     [run, page, &store, labels, fileDialogs](const QString& id) {
                         // false asks for the acceptance protocol, true in the next handler for
                         // the release protocol; the two requests are otherwise identical.
                         run(openOrderProtocol(page, store, labels, fileDialogs, id, false));
                     });
    QObject::connect(actions, &OrderCardActions::releaseProtocolRequested, screen,
                     [run, page, &store, labels, fileDialogs](const QString& id) {
                         run(openOrderProtocol(page, store, labels, fileDialogs, id, true));
                     });
}

} // namespace tinctoria
