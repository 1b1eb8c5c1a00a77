#pragma once

#include <QCoroTask>
#include <QDialog>

namespace tinctoria {

// "Zatwierdzić remanent?" with the value of own paints: "Wróć" answers no, "Zatwierdź" yes.
class StocktakeApprovalDialog : public QDialog {
    Q_OBJECT
public:
    StocktakeApprovalDialog(qint64 ownValueCents, QWidget* parent);
};

// True when the user approved.
QCoro::Task<bool> askStocktakeApproval(QWidget* parent, qint64 ownValueCents);

} // namespace tinctoria
