/*
 * Picks the message for a failed photo pick by rethrowing the stored exception and matching its
 * type; the pointer must hold an exception.
 */
#include "orders/OrderPhotoSource.h"

namespace tinctoria {

QString intakePhotoFailureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PhotoSourceError& error) {
        // Lower-cased so the search ignores case: "Access_Denied" counts as a refusal too.
        const QString code = error.code().toLower();
        if (code.contains(QLatin1String("denied")) || code.contains(QLatin1String("restricted"))) {
            return QStringLiteral("Brak dostępu do aparatu lub zdjęć. Zezwól na dostęp w ustawieniach telefonu albo "
                                  "wybierz zdjęcie z plików.");
        }
        return QStringLiteral(
            "Nie udało się otworzyć aparatu lub odczytać zdjęcia. Spróbuj ponownie albo wybierz plik.");
    } catch (const FormatError& error) {
        // This error already carries a text for the user, so it is shown unchanged.
        return error.message();
    } catch (...) {
    }
    return QStringLiteral("Nie udało się dodać zdjęcia. Dane zlecenia pozostały w formularzu.");
}

} // namespace tinctoria
