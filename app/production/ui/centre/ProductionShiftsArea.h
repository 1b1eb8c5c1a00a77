#pragma once
// "Zmiany i przestoje": the shift reports, then the stoppages, each newest first.

#include "production/ui/centre/CentreArea.h"

class QLabel;
class QPushButton;

namespace tinctoria {

class CentreCardList;

class ProductionShiftsArea : public CentreArea {
    Q_OBJECT
public:
    explicit ProductionShiftsArea(CentreContext context, QWidget* parent = nullptr);
    void render() override;

private:
    QPushButton* m_add;
    QPushButton* m_stoppage;
    QLabel* m_none;
    CentreCardList* m_list;
};

} // namespace tinctoria
