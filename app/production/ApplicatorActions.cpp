/*
 * Checks a new applicator against the register's rules before the store adds it, and dials a
 * service contact; both return a message on failure and none on success.
 */
#include "production/ApplicatorActions.h"

#include "orders/CustomerContact.h"
#include "production/ApplicatorRegister.h"
#include "store/AppStore.h"

namespace tinctoria {

QCoro::Task<std::optional<QString>> addApplicatorAction(AppStore& store, Applicator applicator)
{
    // This check has to come first, because the next step moves the applicator away.
    if (std::optional<QString> refusal = applicatorAddRefusal(store.data().applicators, applicator))
        co_return refusal;
    QCoro::Task<std::optional<QString>> adding = store.addApplicator(std::move(applicator));
    co_return co_await std::move(adding);
}

std::optional<QString> callServiceTechnician(const std::function<bool(const QUrl&)>& open, const Applicator& applicator)
{
    if (launchPhoneCall(open, applicator.serviceContactPhone.trimmed()))
        return std::nullopt;
    return applicatorPhoneFailedText;
}

} // namespace tinctoria
