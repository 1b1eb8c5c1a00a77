#pragma once
// A QR code on a white square, drawn from its modules so it stays sharp at any screen scale.

#include "documents/pdf/QrMatrix.h"

#include <QWidget>

#include <optional>

namespace tinctoria {

class QrCodeView : public QWidget {
    Q_OBJECT
public:
    // `side` is the whole white square, `padding` the white border around the modules.
    QrCodeView(const QString& text, int side, int padding, QWidget* parent = nullptr);

    bool hasCode() const noexcept { return m_matrix.has_value(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QrMatrix> m_matrix;
    int m_side;
    int m_padding;
};

} // namespace tinctoria
