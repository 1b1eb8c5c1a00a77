#include "stock/SupplierContactLink.h"

namespace tinctoria {

namespace {

QUrl webUrl(const QString& value)
{
    const QString text = value.contains(QStringLiteral("://")) ? value : QStringLiteral("https://") + value;
    const QUrl url(text, QUrl::StrictMode);
    // Any other scheme (file, smb, a program's own) would hand shared data to something other than the browser.
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return QUrl();
    return url;
}

QUrl pathUrl(const QString& scheme, const QString& value)
{
    QUrl url;
    url.setScheme(scheme);
    // Decoded mode: a "?" or "#" in the value stays part of the number or address instead of starting a query.
    url.setPath(value, QUrl::DecodedMode);
    return url;
}

} // namespace

std::optional<QUrl> supplierContactUrl(const QString& value, SupplierContactScheme scheme)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    switch (scheme) {
    case SupplierContactScheme::Tel:
        return pathUrl(QStringLiteral("tel"), trimmed);
    case SupplierContactScheme::Sms:
        return pathUrl(QStringLiteral("sms"), trimmed);
    case SupplierContactScheme::Mailto:
        return pathUrl(QStringLiteral("mailto"), trimmed);
    case SupplierContactScheme::Https:
        return webUrl(trimmed);
    }
    return QUrl();
}

SupplierContactOutcome openSupplierContact(const std::function<bool(const QUrl&)>& open, const QString& value,
                                           SupplierContactScheme scheme)
{
    const std::optional<QUrl> url = supplierContactUrl(value, scheme);
    if (!url)
        return SupplierContactOutcome::Nothing;
    if (!url->isValid() || !open)
        return SupplierContactOutcome::Failed;
    try {
        return open(*url) ? SupplierContactOutcome::Opened : SupplierContactOutcome::Failed;
    } catch (...) {
        return SupplierContactOutcome::Failed;
    }
}

} // namespace tinctoria
