#pragma once
// "Portal klienta": the owner's progress links of customers' orders.

#include "production/ui/centre/CentreArea.h"
#include "records/Order.h"

class QLabel;

namespace tinctoria {

class CentreCardList;

class ProductionPortalArea : public CentreArea {
    Q_OBJECT
public:
    explicit ProductionPortalArea(CentreContext context, QWidget* parent = nullptr);
    void render() override;

private:
    QLabel* m_ownersOnly;
    QLabel* m_none;
    CentreCardList* m_list;
};

// After a synchronisation with nothing left waiting, a new 7-day link of the order with its QR code.
QCoro::Task<void> createOrderLink(CentreContext context, QString orderId);
// Revokes the order's links and says so.
QCoro::Task<void> revokeOrderLinks(CentreContext context, QString orderId);

} // namespace tinctoria
