#pragma once

#include <QProxyStyle>

namespace tinctoria {

// The application's widget style: Qt's Fusion with the theme's check boxes. The style sheet cannot draw the check
// box's tick: an image in a style sheet is measured by reading it as an image file, and the first such read makes Qt
// look through every image format it has, a cost the first frame should not carry. So the box is drawn here, exactly
// as the sheet drew it: 18 px inside a 2 px border with 3 px corners, grey and white, dark with a white tick when
// checked, pale when disabled.
class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    AppStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace tinctoria
