#pragma once
// "Ustawienia": the recipes and maintenance plans with the owner's buttons, the team's access and, after a failed
// synchronisation with changes waiting, taking the team's version.

#include "production/ui/centre/CentreContext.h"

#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace tinctoria {

class CentreCardList;

class ProductionSettingsArea : public QWidget {
    Q_OBJECT
public:
    ProductionSettingsArea(CentreContext context, QWidget* parent = nullptr);

    void render();

private:
    CentreContext m_context;
    QWidget* m_ownerButtons;
    CentreCardList* m_cards;
    QPushButton* m_resolve;
};

// Asks "Pobrać wersję zespołu?" and, only on yes, gives up the unsent changes for the team's version.
QCoro::Task<void> resolveConflictFromTeam(QWidget* page, AppStore& store);

} // namespace tinctoria
