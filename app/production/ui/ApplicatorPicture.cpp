/*
 * Builds a label of fixed height and centres the model's picture in it, scaled for the screen's
 * pixel density; an image that cannot be loaded leaves the band empty at the same height.
 */
#include "production/ui/ApplicatorPicture.h"

#include "shell/ui/AppResources.h"

#include <QLabel>
#include <QPixmap>

namespace tinctoria {

QLabel* applicatorPicture(const ApplicatorPreset& preset, int width, int height, QWidget* parent)
{
    initAppResources();
    auto* picture = new QLabel(parent);
    picture->setObjectName(QStringLiteral("applicator-picture"));
    picture->setFixedHeight(height);
    picture->setMinimumWidth(0);
    picture->setMaximumWidth(width);
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(QStringLiteral("background: white; border-radius: 8px;"));
    const qreal ratio = picture->devicePixelRatioF();
    QPixmap pixmap(preset.imageResource());
    if (!pixmap.isNull()) {
        // Scaled in physical pixels, then marked with the ratio: width 310, height 120 and ratio 2
        // give a box of 620 x 224, drawn as at most 310 x 112.
        pixmap = pixmap.scaled(QSize(width, height - 8) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
        picture->setPixmap(pixmap);
    }
    picture->setAccessibleName(preset.manufacturer + QLatin1Char(' ') + preset.model);
    return picture;
}

} // namespace tinctoria
