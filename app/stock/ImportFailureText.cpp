/*
 * Chooses the text by the exception's dynamic type, so a FormatError is recognised behind the
 * std::exception reference.
 */
#include "stock/ImportFailureText.h"

#include "base/ActionErrorMessage.h"
#include "base/Errors.h"

namespace tinctoria {

QString importFailureText(const std::exception& error)
{
    if (const auto* format = dynamic_cast<const FormatError*>(&error))
        return format->message();
    return actionErrorMessage(error);
}

} // namespace tinctoria
