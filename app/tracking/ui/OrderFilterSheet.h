#pragma once

#include "tracking/OrderFilterSheetState.h"
#include "tracking/OrderListFilter.h"

#include <QCoroTask>
#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace tinctoria {

// "Własne filtry": edits the conditions of an order list that its quick controls do not reach (customer, kind of
// order, payment, who accepted it, a custom date range) on a copy of the list's filter.
class OrderFilterSheet : public QDialog {
    Q_OBJECT
public:
    // `customers` maps customer keys to labels; the payment list is shown only when `paymentShown`.
    OrderFilterSheet(const OrderListFilter& filter, const QMap<QString, QString>& customers,
                     const QStringList& acceptedByNames, bool paymentShown, QWidget* parent = nullptr);

    // The edited filter once "Zastosuj filtry" closed the sheet; none otherwise.
    const std::optional<OrderListFilter>& appliedFilter() const noexcept { return m_applied; }
    const OrderFilterSheetState& state() const noexcept { return m_state; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QComboBox* addChoice(QBoxLayout* layout, const QString& label, const QString& objectName);
    void fillChoices();
    void connectChoices();
    QWidget* makeDateBound(RangeBound bound, QPushButton*& button, QToolButton*& clear);
    QCoro::Task<void> pickDate(RangeBound bound);
    void render();

    OrderFilterSheetState m_state;
    std::optional<OrderListFilter> m_applied;
    QScrollArea* m_scroll = nullptr;
    QComboBox* m_customer = nullptr;
    QComboBox* m_kind = nullptr;
    QComboBox* m_payment = nullptr;
    QComboBox* m_acceptedBy = nullptr;
    QComboBox* m_rangeField = nullptr;
    QBoxLayout* m_dateRow = nullptr;
    QPushButton* m_fromButton = nullptr;
    QToolButton* m_clearFrom = nullptr;
    QPushButton* m_toButton = nullptr;
    QToolButton* m_clearTo = nullptr;
    QLabel* m_rangeError = nullptr;
    QPushButton* m_apply = nullptr;
};

// Opens the sheet over `parent` and gives the edited filter, or none when it was cancelled or dismissed.
QCoro::Task<std::optional<OrderListFilter>> showOrderFilterSheet(QWidget* parent, OrderListFilter filter,
                                                                 QMap<QString, QString> customers,
                                                                 QStringList acceptedByNames, bool paymentShown);

} // namespace tinctoria
