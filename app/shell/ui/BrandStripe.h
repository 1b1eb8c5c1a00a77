#pragma once

#include <QWidget>

namespace tinctoria {

// The thin six-colour brand bar across the top of the page area.
class BrandStripe : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 4;
    explicit BrandStripe(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tinctoria
