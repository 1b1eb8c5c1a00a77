/*
 * Asks for the number and text of a message and then carries out the chosen way of sending it. The
 * coroutine waits twice, for the dialog and for the relay, and after each wait it checks that what
 * it still needs exists.
 */
#include "orders/ui/card/CustomerSmsFlow.h"

#include "base/Errors.h"
#include "orders/ui/card/CustomerSmsDialog.h"
#include "shell/ui/SnackBar.h"
#include "store/AppStore.h"
#include "store/SmsTemplate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <exception>

namespace tinctoria {

namespace {

const QString relayFailedText =
    QStringLiteral("Nie udało się przekazać wiadomości. Sprawdź połączenie i spróbuj ponownie.");

} // namespace

QCoro::Task<void> sendCustomerSms(QWidget* context, AppStore& store, ContactServices services, Order order,
                                  std::optional<QString> message)
{
    QPointer<QWidget> screen(context);
    QPointer<AppStore> storeGuard(&store);
    const std::optional<Customer> customer = store.customerForOrder(order);
    // Without a customer the flow ends before any dialog or notice.
    if (!customer)
        co_return;
    // A given message wins even when it is empty; the template is filled only when none was
    // passed.
    const QString text = message ? *message : fillSmsTemplate(store, *customer, order);
    QCoro::Task<std::optional<SmsDialogResult>> asking =
        showCustomerSmsDialog(context ? context->window() : nullptr, customer->phone, text);
    const std::optional<SmsDialogResult> result = co_await std::move(asking);
    // The store arrives as a reference and may be gone after the wait, so it is guarded like the
    // screen.
    if (!result || !screen || !storeGuard)
        co_return;

    // Copying and sharing finish inside the switch; only the phone choice goes on to the relay
    // below.
    switch (result->choice) {
    case SmsChoice::copy:
        QGuiApplication::clipboard()->setText(result->message);
        showSnackBar(screen, QStringLiteral("Treść wiadomości skopiowano."));
        co_return;
    case SmsChoice::share:
        if (!services.shareText) {
            showSnackBar(screen, QStringLiteral("Nie udało się otworzyć SMS: brak udostępniania na tym urządzeniu."));
            co_return;
        }
        try {
            services.shareText(smsShareText(result->message, result->phone));
        } catch (const std::exception& error) {
            showSnackBar(screen, QStringLiteral("Nie udało się otworzyć SMS: ") + errorText(error));
        }
        co_return;
    case SmsChoice::phone:
        break;
    }

    bool relayed = false;
    try {
        // Uses the number from the dialog, which the user may have changed, and not the customer's
        // stored one.
        QCoro::Task<void> relay = store.relaySmsToPhone(customer->id, result->message, order.id, result->phone);
        co_await std::move(relay);
        relayed = true;
    } catch (const std::exception&) {
        relayed = false;
    }
    // Only the screen matters now, as the store is not used again.
    if (!screen)
        co_return;
    showSnackBar(screen, relayed ? QStringLiteral("Wiadomość przekazano do Tinctoria na telefonie.") : relayFailedText);
}

} // namespace tinctoria
