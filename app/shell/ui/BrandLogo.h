#pragma once

#include <QWidget>

namespace tinctoria {

// The product's logo, drawn as a square of the given side (144 px unless told).
class BrandLogo : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultSize = 144;

    explicit BrandLogo(int size = defaultSize, QWidget* parent = nullptr);
    void setLogoSize(int size);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tinctoria
