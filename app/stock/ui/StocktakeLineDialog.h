#pragma once
// Editing one stocktake line, or adding a paint the stock does not list: the counted quantity, the valuation price
// or the owner of a foreign paint, and remarks. The dialog closes only with a line that parses.

#include "stock/StocktakeForms.h"
#include "stock/StocktakeLine.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace tinctoria {

class DialogFrame;

class StocktakeLineDialog : public QDialog {
    Q_OBJECT
public:
    // None adds a new paint.
    StocktakeLineDialog(std::optional<StocktakeLine> line, QWidget* parent);

    const std::optional<StocktakeLine>& result() const noexcept { return m_result; }

private:
    StocktakeLineForm form() const;
    void save();
    void showForeign(bool foreign);

    std::optional<StocktakeLine> m_line;
    std::optional<StocktakeLine> m_result;
    DialogFrame* m_frame;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_counted;
    QCheckBox* m_foreign;
    QWidget* m_ownerBox;
    QLineEdit* m_owner;
    QWidget* m_priceBox;
    QLineEdit* m_price;
    QCheckBox* m_priceConfirmed;
    QPlainTextEdit* m_notes;
};

// The edited line, or none when the user cancelled.
QCoro::Task<std::optional<StocktakeLine>> showStocktakeLineDialog(QWidget* parent, std::optional<StocktakeLine> line);

} // namespace tinctoria
