/*
 * Paints a horizontal colour gradient over a bar of fixed height that stretches with its layout.
 */
#include "shell/ui/BrandStripe.h"

#include "shell/BrandColors.h"

#include <QLinearGradient>
#include <QPainter>

namespace tinctoria {

BrandStripe::BrandStripe(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("brand-stripe"));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BrandStripe::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The gradient spans the current width, so the stops move with it: at 400 px, blue sits at 112
    // px and violet at 180.
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0.0, colors::cyan);
    gradient.setColorAt(0.28, colors::blue);
    gradient.setColorAt(0.45, colors::violet);
    gradient.setColorAt(0.65, colors::magenta);
    gradient.setColorAt(0.85, colors::orange);
    gradient.setColorAt(1.0, colors::yellow);
    painter.fillRect(rect(), gradient);
}

} // namespace tinctoria
