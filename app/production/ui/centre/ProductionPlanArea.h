#pragma once
// "Plan pracy": each station's load of the chosen day, the colours waiting for painting and the day's batches.

#include "production/ui/centre/CentreArea.h"

class QLabel;
class QPushButton;

namespace tinctoria {

class CentreCardList;
class ChipCloud;

class ProductionPlanArea : public CentreArea {
    Q_OBJECT
public:
    explicit ProductionPlanArea(CentreContext context, QWidget* parent = nullptr);
    void render() override;

private:
    QPushButton* m_add;
    QPushButton* m_day;
    QLabel* m_noStations;
    CentreCardList* m_loads;
    QLabel* m_noOrders;
    ChipCloud* m_colours;
    CentreCardList* m_batches;
};

} // namespace tinctoria
