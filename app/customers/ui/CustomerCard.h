#pragma once

#include "customers/ProfitabilitySummary.h"
#include "records/Customer.h"

#include <QFrame>

#include <optional>

namespace tinctoria {

// One customer on the customers page: avatar, name, contact lines, order count, an options menu and, for members
// who may see prices, the profitability line.
class CustomerCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int cardWidth = 340;

    CustomerCard(const Customer& customer, int orderCount, const std::optional<ProfitabilitySummary>& profitability,
                 bool mayManage, QWidget* parent = nullptr);

Q_SIGNALS:
    void editRequested();
    void historyRequested();
    void deleteRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_mayManage;
};

} // namespace tinctoria
