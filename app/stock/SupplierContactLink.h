#pragma once
// The contact links of the suppliers directory: a firm's phone, text message, e-mail and web site opened in the
// system's handler. The values are shared data from the backend, so a link is built with its scheme and its path
// apart, and a web site opens only as http or https.

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tinctoria {

enum class SupplierContactScheme { Tel, Sms, Mailto, Https };

// None when the trimmed value is empty (nothing to open). Otherwise the link, which is not valid when it must not be
// opened: a web site without "://" gets "https://" in front and one with it is kept, but only an http or https
// address with a host passes; "tel", "sms" and "mailto" take the trimmed value as their path, encoded.
std::optional<QUrl> supplierContactUrl(const QString& value, SupplierContactScheme scheme);

enum class SupplierContactOutcome { Nothing, Opened, Failed };

// Opens the value's link through `open` (the system's link handler, true when it opened); Failed when the link is
// refused or nothing opened it.
SupplierContactOutcome openSupplierContact(const std::function<bool(const QUrl&)>& open, const QString& value,
                                           SupplierContactScheme scheme);

inline const QString supplierContactFailedText = QStringLiteral("Nie udało się otworzyć wybranej aplikacji.");

} // namespace tinctoria
