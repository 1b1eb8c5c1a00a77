// What the queued changes of the company's menu and order-form layout send: an update of the companies row, which
// only the owner may make.

#include "account/CompanyPreferenceOperations.h"

#include "backend/BackendClient.h"
#include "backend/RestQuery.h"
#include "store/AppStore.h"
#include "store/PendingQueue.h"

#include <utility>

namespace tinctoria {

namespace {

// Both kinds of change run through here, and the flag picks the column and the error texts. The
// parameters are taken by value because the coroutine still needs them after its caller has
// returned.
QCoro::Task<void> sendCompanyPreferences(OperationContext context, Json payload, bool menu)
{
    const Json company = json::valueOrNull(payload, "company_id");
    const std::optional<QString> companyId = context.workshop().companyId;
    // Checked when the change is sent, not when it was queued: by then the member may have lost
    // ownership or be in another company. A mismatch throws before any request is made.
    if (!context.store().isOwner() || !sameText(company, companyId)) {
        throw StateError(menu ? QStringLiteral("Tylko właściciel może zmieniać menu swojej lakierni.")
                              : QStringLiteral("Tylko właściciel może zmieniać wygląd zleceń swojej lakierni."));
    }
    Json values = Json::object();
    // Only the one column is in the update, so saving the menu cannot overwrite the order-form
    // layout, or the reverse.
    values[menu ? "menu_preferences" : "order_form_preferences"] = json::valueOrNull(payload, "preferences");
    // Asking for the id back is what makes a matched row visible: one row gives a value, no row
    // gives an empty optional.
    QCoro::Task<std::optional<Json>> update = context.backend()
                                                  .from(QStringLiteral("companies"))
                                                  .update(std::move(values))
                                                  .eq(QStringLiteral("id"), *companyId)
                                                  .select(QStringLiteral("id"))
                                                  .maybeSingle();
    const std::optional<Json> updated = co_await std::move(update);
    // Row-level security lets a refused update match no row instead of failing.
    if (!updated) {
        throw StateError(menu ? QStringLiteral("Brak uprawnień do zmiany menu lakierni.")
                              : QStringLiteral("Brak uprawnień do zmiany ustawień lakierni."));
    }
}

// Not a coroutine itself: it hands on the task of the shared function, with the payload moved
// along.
QCoro::Task<void> sendMenuPreferences(OperationContext context, Json payload)
{
    return sendCompanyPreferences(std::move(context), std::move(payload), true);
}

QCoro::Task<void> sendOrderFormPreferences(OperationContext context, Json payload)
{
    return sendCompanyPreferences(std::move(context), std::move(payload), false);
}

} // namespace

void registerCompanyPreferenceOperations(PendingQueue& queue)
{
    // The registered names equal the column names written above, but the two are separate literals
    // and are not derived from each other.
    queue.registerOperation({QStringLiteral("menu_preferences"), &sendMenuPreferences});
    queue.registerOperation({QStringLiteral("order_form_preferences"), &sendOrderFormPreferences});
}

} // namespace tinctoria
