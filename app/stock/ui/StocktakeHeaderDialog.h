#pragma once
// "Dane remanentu": the company data printed on the stocktake, who prepares it, its day and the basis of its
// prices. Saving checks nothing; the screen decides what the change clears.

#include "stock/StocktakeForms.h"

#include <QCoroTask>
#include <QDate>
#include <QDialog>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tinctoria {

class StocktakeDocument;

class StocktakeHeaderDialog : public QDialog {
    Q_OBJECT
public:
    StocktakeHeaderDialog(const StocktakeDocument& document, QWidget* parent);

    StocktakeHeaderForm form() const;

private:
    QCoro::Task<void> pickDay();
    void showDay();

    QLineEdit* m_companyName;
    QLineEdit* m_taxId;
    QLineEdit* m_address;
    QLineEdit* m_preparedBy;
    QPushButton* m_dayTile;
    QComboBox* m_basis;
    QDate m_day;
};

// The new header data, or none when the user cancelled.
QCoro::Task<std::optional<StocktakeHeaderForm>> showStocktakeHeaderDialog(QWidget* parent,
                                                                          const StocktakeDocument& document);

} // namespace tinctoria
