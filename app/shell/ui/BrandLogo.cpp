/*
 * Paints the logo from its SVG resource, scaled to fill the widget, whose fixed square size
 * setLogoSize sets.
 */
#include "shell/ui/BrandLogo.h"

#include "shell/ui/AppResources.h"
#include "shell/ui/Brand.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tinctoria {

BrandLogo::BrandLogo(int size, QWidget* parent)
    : QWidget(parent)
{
    // The paint event loads the drawing by resource path, so the resources must be registered
    // before the first paint.
    initAppResources();
    setObjectName(QStringLiteral("brand-logo"));
    setAccessibleName(brand::productName + QStringLiteral(" — ") + brand::tagline);
    setLogoSize(size);
}

void BrandLogo::setLogoSize(int size)
{
    setFixedSize(size, size);
    update();
}

void BrandLogo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer renderer(QStringLiteral(":/brand/logo.svg"));
    renderer.render(&painter, QRectF(rect()));
}

} // namespace tinctoria
