#pragma once
// "Analiza": plan against execution of the chosen day's batches, and their costs for members who may see them.

#include "production/ui/centre/CentreArea.h"

class QFrame;
class QLabel;
class QPushButton;

namespace tinctoria {

class CentreCardList;

class ProductionAnalysisArea : public CentreArea {
    Q_OBJECT
public:
    explicit ProductionAnalysisArea(CentreContext context, QWidget* parent = nullptr);
    void render() override;

private:
    QPushButton* m_day;
    QLabel* m_minutes;
    QLabel* m_powder;
    QLabel* m_pieces;
    QFrame* m_costCard;
    QLabel* m_costs;
    QPushButton* m_addCost;
    CentreCardList* m_list;
};

} // namespace tinctoria
