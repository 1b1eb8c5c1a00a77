/*
 * Logs the failure of a detached task when no error handler took it.
 */
#include "base/StartDetached.h"

#include "base/Errors.h"

#include <QLoggingCategory>

namespace tinctoria::detail {

Q_LOGGING_CATEGORY(lcTasks, "tinctoria.tasks")

void logDetachedFailure(const std::exception_ptr& error, bool contextAlive)
{
    // Kept for a thrown value that is not a std::exception and so has no text.
    QString text = QStringLiteral("unknown failure");
    try {
        // Rethrowing gives access to the exception's type; the pointer must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = errorText(e);
    } catch (...) {
    }
    qCWarning(lcTasks).noquote() << (contextAlive ? "detached task failed:"
                                                  : "detached task failed after its owner went away:")
                                 << text;
}

} // namespace tinctoria::detail
