/*
 * Gives each client-side failure a short English text for the AppError base and keeps the failure
 * value itself for callers that branch on it, as the connection state does.
 */
#include "einvoicing/KsefCallError.h"

namespace tinctoria {

namespace {

QString describe(KsefCallFailure failure)
{
    switch (failure) {
    case KsefCallFailure::NoSession:
        return QStringLiteral("no session");
    case KsefCallFailure::BadAddress:
        return QStringLiteral("address refused before sending");
    case KsefCallFailure::SessionChanged:
        return QStringLiteral("the session changed while the answer was on its way");
    }
    return {};
}

} // namespace

KsefCallError::KsefCallError(KsefCallFailure failure)
    : AppError(describe(failure))
    , m_failure(failure)
{
}

} // namespace tinctoria
