#pragma once
// "Jakość": the quality checks, newest first, with their photos.

#include "production/ui/centre/CentreArea.h"

class QLabel;
class QPushButton;

namespace tinctoria {

class CentreCardList;

class ProductionQualityArea : public CentreArea {
    Q_OBJECT
public:
    explicit ProductionQualityArea(CentreContext context, QWidget* parent = nullptr);
    void render() override;

private:
    QPushButton* m_add;
    QLabel* m_none;
    CentreCardList* m_list;
};

} // namespace tinctoria
