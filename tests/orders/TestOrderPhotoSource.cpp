/*
 * Checks that each kind of failure while adding a photo, handed over as an exception pointer,
 * becomes the message the user should read.
 */
#include "support/TestSupport.h"

#include "base/Errors.h"
#include "orders/OrderPhotoSource.h"

#include <stdexcept>

namespace tinctoria::test {
namespace {

TEST(TestOrderPhotoSource, FailedPickIsToldInTheUsersTerms)
{
    const QString access = QStringLiteral(
        "Brak dostępu do aparatu lub zdjęć. Zezwól na dostęp w ustawieniach telefonu albo wybierz zdjęcie z plików.");
    const QString platform =
        QStringLiteral("Nie udało się otworzyć aparatu lub odczytać zdjęcia. Spróbuj ponownie albo wybierz plik.");
    const QString general = QStringLiteral("Nie udało się dodać zdjęcia. Dane zlecenia pozostały w formularzu.");
    // The error's code picks the text, in lower or upper case, and the placeholder "x" must never
    // reach the user. A FormatError already carries wording meant for the user, so its message
    // passes through unchanged. A StateError or a standard exception falls back to the general
    // text, which hides "Coś" and "boom".
    const std::pair<std::exception_ptr, QString> cases[] = {
        {std::make_exception_ptr(PhotoSourceError(QStringLiteral("photo_access_denied"), QStringLiteral("x"))), access},
        {std::make_exception_ptr(PhotoSourceError(QStringLiteral("CAMERA_RESTRICTED"), QStringLiteral("x"))), access},
        {std::make_exception_ptr(PhotoSourceError(QStringLiteral("read_failed"), QStringLiteral("x"))), platform},
        {std::make_exception_ptr(FormatError(QStringLiteral("Wybierz zdjęcie JPG, PNG lub WebP."))),
         QStringLiteral("Wybierz zdjęcie JPG, PNG lub WebP.")},
        {std::make_exception_ptr(StateError(QStringLiteral("Coś"))), general},
        {std::make_exception_ptr(std::runtime_error("boom")), general},
    };
    // The function takes an exception_ptr, so unrelated exception types can sit in one table and
    // no throw is needed here.
    for (const auto& [failure, text] : cases)
        EXPECT_EQ(intakePhotoFailureText(failure), text) << text.toStdString();
}

} // namespace
} // namespace tinctoria::test
