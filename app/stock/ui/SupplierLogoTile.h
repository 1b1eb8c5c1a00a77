#pragma once
// A paint supplier's logo: the manufacturer's picture on a white rounded square, or, without a manufacturer of the
// catalogue, a delivery truck on a pale blue square.

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace tinctoria {

// The tile of `logoId` as a picture `size` logical pixels square.
QPixmap supplierLogoPixmap(const QString& logoId, int size, qreal devicePixelRatio = 1.0);

class SupplierLogoTile : public QWidget {
    Q_OBJECT
public:
    SupplierLogoTile(const QString& logoId, int size, QWidget* parent = nullptr);

    void setLogoId(const QString& logoId);
    const QString& logoId() const noexcept { return m_logoId; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_logoId;
    int m_size;
};

} // namespace tinctoria
