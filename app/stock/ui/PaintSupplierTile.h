#pragma once
// One paint supplier on the "Farby" page: logo, name, contact person and phone, the two ordering buttons and
// "Edytuj dostawcę".

#include "records/PaintSupplier.h"

#include <QFrame>

namespace tinctoria {

class PaintSupplierTile : public QFrame {
    Q_OBJECT
public:
    static constexpr int wideWidth = 350;

    PaintSupplierTile(const PaintSupplier& supplier, QWidget* parent = nullptr);

signals:
    // "sms" or "email".
    void orderRequested(const QString& channel);
    void editRequested();
};

} // namespace tinctoria
