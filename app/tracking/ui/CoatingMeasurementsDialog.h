#pragma once
// "Pomiar grubości powłoki": the coating thickness measurements of one order, each with its average and whether its
// readings keep to the range given, and "Dodaj pomiar" for a new one. Follows the store while it is open.

#include "records/Order.h"

#include <QCoroTask>
#include <QDialog>
#include <QSet>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class AppStore;

class CoatingMeasurementsDialog : public QDialog {
    Q_OBJECT
public:
    CoatingMeasurementsDialog(AppStore& store, Order order, QWidget* parent = nullptr);

    // The order shown: the store's version, or the one passed once the store no longer holds it.
    const Order& order() const noexcept { return m_order; }
    // "Dodaj pomiar": the form, until it closes.
    QCoro::Task<void> addMeasurement();

private:
    void render();
    bool mayWrite() const;

    AppStore& m_store;
    Order m_order;
    bool m_held = true;
    QSet<QString> m_expanded;
    QLabel* m_heading;
    QWidget* m_cards;
    QVBoxLayout* m_cardColumn;
    QPushButton* m_add;
};

// Opens the measurements of the order over `parent` and completes when the dialog closed.
QCoro::Task<void> showOrderCoatingMeasurements(QWidget* parent, AppStore& store, Order order);

} // namespace tinctoria
