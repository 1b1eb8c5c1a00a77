#pragma once
// Small pieces the intake widgets share: a field label, an error line under a field, a chip.

#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace tinctoria::intake {

// Shows the text in an error line made by fieldErrorLine, or hides the line when there is none.
void setErrorLine(QLabel* line, const std::optional<QString>& text);
// A rounded outlined label.
QLabel* chipLabel(const QString& text, QWidget* parent);
// A rounded outlined button.
QPushButton* chipButton(const QString& text, QWidget* parent);

} // namespace tinctoria::intake
