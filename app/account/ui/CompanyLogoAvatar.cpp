/*
 * Paints a company logo as a circle and falls back to an icon. Bytes handed over directly go
 * straight to the decoder, while a link is first downloaded by a coroutine. Direct bytes win for
 * good: once showPicture has run, new links are ignored and a download still under way is dropped
 * on arrival.
 */
#include "account/ui/CompanyLogoAvatar.h"

#include "backend/BackendClient.h"
#include "base/StartDetached.h"
#include "shell/ui/AppIcons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

namespace tinctoria {

CompanyLogoAvatar::CompanyLogoAvatar(BackendClient& backend, int diameter, QWidget* parent)
    : QLabel(parent)
    , m_backend(backend)
    , m_diameter(diameter)
{
    setObjectName(QStringLiteral("companyLogoAvatar"));
    setFixedSize(diameter, diameter);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("background: #EEF1F4; border-radius: %1px;").arg(diameter / 2));
    showIcon();
}

void CompanyLogoAvatar::showIcon()
{
    m_showsPicture = false;
    setPixmap(
        iconPixmap(QStringLiteral("business"), QColor(0x17, 0x1E, 0x26), m_diameter * 26 / 48, devicePixelRatioF()));
}

bool CompanyLogoAvatar::setPicture(const QByteArray& bytes)
{
    QImage image;
    if (!image.loadFromData(bytes))
        return false;
    // The picture is built in device pixels, and the ratio is set only after painting. With
    // diameter 56 and ratio 1.5 the side is 84; a 200 × 100 logo is scaled to 168 × 84 and cut
    // from x = 42, so its middle fills the circle.
    const qreal ratio = devicePixelRatioF();
    const int side = qRound(m_diameter * ratio);
    const QImage filled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage scaled = filled.copy((filled.width() - side) / 2, (filled.height() - side) / 2, side, side);
    QPixmap round(side, side);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(0, 0, side, side);
    painter.setClipPath(circle);
    painter.drawImage(0, 0, scaled);
    painter.end();
    round.setDevicePixelRatio(ratio);
    setPixmap(round);
    m_showsPicture = true;
    emit pictureShown();
    return true;
}

void CompanyLogoAvatar::showPicture(const QByteArray& bytes)
{
    m_fromBytes = true;
    if (!setPicture(bytes))
        showIcon();
}

void CompanyLogoAvatar::showLink(const QString& url)
{
    if (m_fromBytes || url == m_link)
        return;
    // Stored before the download starts, so that a repeated call with the same link returns early
    // and load() can notice a newer one.
    m_link = url;
    if (url.isEmpty()) {
        showIcon();
        return;
    }
    startDetached(load(url), this);
}

QCoro::Task<void> CompanyLogoAvatar::load(QString url)
{
    QPointer<CompanyLogoAvatar> self(this);
    QCoro::Task<QByteArray> fetching = m_backend.fetch(QUrl(url));
    QByteArray bytes;
    try {
        bytes = co_await std::move(fetching);
    } catch (...) {
        // The icon stays; the next refresh hands out a new link and tries again.
    }
    // self is tested first, because the other two checks read members of an avatar that may be
    // gone by now.
    if (!self || m_fromBytes || m_link != url)
        co_return;
    if (bytes.isEmpty() || !setPicture(bytes))
        showIcon();
}

} // namespace tinctoria
