#pragma once

#include "orders/AreaCalculatorState.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tinctoria {

class DialogFrame;

// "Kalkulator powierzchni malowania": the dimensions of one kind of element and a number of pieces turned into the
// surface to paint. Every change recomputes the total; "Użyj wyniku" closes with it.
class AreaCalculator : public QDialog {
    Q_OBJECT
public:
    explicit AreaCalculator(QWidget* parent = nullptr);

    const AreaCalculatorState& state() const noexcept { return m_state; }
    // The total "Użyj wyniku" closed with; none after "Anuluj" or a dismissal.
    std::optional<double> chosenArea() const noexcept { return m_chosen; }

private:
    struct Field {
        QWidget* box = nullptr;
        QLabel* label = nullptr;
        QLineEdit* edit = nullptr;
    };
    Field addField(const QString& objectName, const QString& label, QString AreaCalculatorState::*text, QWidget* parent,
                   bool wholeNumber, const QString& unit = {}, const QString& note = {});
    void chooseKind(int index);
    void arrangeForKind();
    void recompute();

    DialogFrame* m_frame;
    AreaCalculatorState m_state;
    std::optional<double> m_chosen;
    QComboBox* m_kind;
    QLabel* m_explanation;
    Field m_length;
    Field m_width;
    Field m_height;
    Field m_diameter;
    Field m_thickness;
    Field m_depth;
    QWidget* m_profileCounts;
    QWidget* m_insideBox;
    QCheckBox* m_inside;
    QCheckBox* m_edges;
    QLabel* m_total;
    QPushButton* m_use;
};

// Opens the calculator and completes with the unrounded total in m² after "Użyj wyniku", none otherwise.
QCoro::Task<std::optional<double>> showAreaCalculatorDialog(QWidget* context);

} // namespace tinctoria
