/*
 * Draws a supplier's logo tile, either into a standalone pixmap or as a live widget. Both routes
 * end in paintLogoTile, which looks the id up among the manufacturers and picks the picture or the
 * truck, so the two look the same. Corner radii and margins are fractions of the box width, which
 * takes the box to be square. The widget keeps the id, not the picture, and repeats the lookup at
 * each paint.
 */
#include "stock/ui/SupplierLogoTile.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/AppResources.h"
#include "stock/PaintManufacturers.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace tinctoria {

namespace {

void paintLogoPlaceholder(QPainter& painter, const QRectF& box, qreal devicePixelRatio)
{
    const qreal side = box.width();
    QColor pale = colors::blue;
    pale.setAlphaF(0.10);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pale);
    painter.drawRoundedRect(box, 0.24 * side, 0.24 * side);
    // Rounded to whole pixels, then centred: a box of 40 gives 20.8, so an icon of 21 placed 9.5
    // from the left and top.
    const int iconSide = qRound(0.52 * side);
    const QPixmap truck = iconPixmap(QStringLiteral("truck"), colors::blue, iconSide, devicePixelRatio);
    painter.drawPixmap(QPointF(box.x() + (side - iconSide) / 2.0, box.y() + (side - iconSide) / 2.0), truck);
}

void paintManufacturerLogo(QPainter& painter, const QRectF& box, const QString& assetPath)
{
    const qreal side = box.width();
    painter.setPen(QPen(QColor(23, 30, 38, 26), 1));
    painter.setBrush(Qt::white);
    // A one-pixel pen straddles its path, so the half-pixel inset keeps the outline inside the box
    // instead of clipping it.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 0.22 * side, 0.22 * side);
    const QRectF inner = box.adjusted(0.1 * side, 0.1 * side, -0.1 * side, -0.1 * side);
    const QString resource = QStringLiteral(":/") + assetPath;
    if (assetPath.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(resource);
        const QSizeF natural = renderer.defaultSize();
        // An SVG without a usable size would give no proportions to scale by, so it fills the
        // inner square.
        const QSizeF fitted = natural.isEmpty() ? inner.size() : natural.scaled(inner.size(), Qt::KeepAspectRatio);
        renderer.render(&painter, QRectF(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted));
        return;
    }
    const QImage image(resource);
    if (image.isNull())
        return;
    // In a box of 40 the inner square is 32, so a 200 by 100 picture becomes 32 by 16, drawn at
    // (4, 12).
    const QSizeF fitted = QSizeF(image.size()).scaled(inner.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image);
}

void paintLogoTile(QPainter& painter, const QRectF& box, const QString& logoId, qreal devicePixelRatio)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (const std::optional<PaintManufacturer> entry = findPaintManufacturer(logoId))
        paintManufacturerLogo(painter, box, entry->assetPath);
    else
        paintLogoPlaceholder(painter, box, devicePixelRatio);
}

} // namespace

QPixmap supplierLogoPixmap(const QString& logoId, int size, qreal devicePixelRatio)
{
    initAppResources();
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap holds undefined pixels, and the corners outside the rounded square are never
    // painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintLogoTile(painter, QRectF(0, 0, size, size), logoId, devicePixelRatio);
    return pixmap;
}

SupplierLogoTile::SupplierLogoTile(const QString& logoId, int size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    initAppResources();
    setObjectName(QStringLiteral("supplier-logo"));
    setFixedSize(size, size);
    setLogoId(logoId);
}

void SupplierLogoTile::setLogoId(const QString& logoId)
{
    m_logoId = logoId;
    const std::optional<PaintManufacturer> entry = findPaintManufacturer(logoId);
    setAccessibleName(entry ? QStringLiteral("Logo ") + entry->name : QStringLiteral("Dostawca bez logo"));
    setToolTip(entry ? entry->name : QString());
    update();
}

void SupplierLogoTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintLogoTile(painter, QRectF(0, 0, m_size, m_size), m_logoId, devicePixelRatioF());
}

} // namespace tinctoria
