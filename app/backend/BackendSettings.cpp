/*
 * Supplies the build's backend address and key, and derives from an address its slash-free form
 * and a short identifier.
 */
#include "backend/BackendSettings.h"

#include "BuildSettings.h"

namespace tinctoria {

BackendSettings BackendSettings::fromBuild()
{
    return {QString::fromUtf8(build::backendUrl), QString::fromUtf8(build::backendKey)};
}

QString canonicalBackendBaseUrl(const QString& baseUrl)
{
    QString base = baseUrl.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString backendProjectRef(const QString& baseUrl)
{
    const QUrl url(baseUrl.trimmed());
    // The encoded host is ASCII, so an international name yields its "xn--" label instead of a row
    // of underscores.
    const QString host = url.host(QUrl::FullyEncoded);
    // Host "my-ref.example" gives "my-ref".
    QString label = host.section(QLatin1Char('.'), 0, 0);
    for (QChar& c : label) {
        const char16_t u = c.unicode();
        const bool kept =
            (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        if (!kept)
            c = QLatin1Char('_');
    }
    return label;
}

} // namespace tinctoria
