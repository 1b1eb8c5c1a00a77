#pragma once
// "Dowolny kolor RAL": any palette colour with a finish and an amount, for an order to a paint supplier. "Dodaj"
// closes the dialog with the colour only when the code is a palette key and the amount is above zero.

#include "stock/ExtraRalColor.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;

namespace tinctoria {

class AnyRalColorDialog : public QDialog {
    Q_OBJECT
public:
    explicit AnyRalColorDialog(QWidget* parent = nullptr);

    // The colour "Dodaj" accepted; none while open and after a cancel.
    const std::optional<ExtraRalColor>& chosenColor() const noexcept { return m_result; }
    // The suggestions the colour field offers now.
    QStringList suggestions() const;

private:
    void onColourEdited(const QString& text);
    void add();

    QLineEdit* m_colour;
    QStringListModel* m_suggestions;
    QCompleter* m_completer;
    QLabel* m_error;
    QComboBox* m_finish;
    QLineEdit* m_quantity;
    QPushButton* m_cancel;
    QPushButton* m_add;
    std::optional<ExtraRalColor> m_result;
};

// Opens the picker over the screen and completes with the chosen colour, or none when it was cancelled or dismissed.
QCoro::Task<std::optional<ExtraRalColor>> showAnyRalColorDialog(QWidget* parent);

} // namespace tinctoria
