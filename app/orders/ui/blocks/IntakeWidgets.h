#pragma once
// Small pieces the order forms share: an error line under a field, a secondary line, a bare column, a chip.

#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tinctoria::intake {

// Shows the text in an error line made by fieldErrorLine, or hides the line when there is none.
void setErrorLine(QLabel* line, const std::optional<QString>& text);
// A wrapping line in the muted text role, found by its object name.
QLabel* secondaryLine(const QString& objectName, QWidget* parent);
// A widget holding a vertical layout without margins, so a block of a form shows or hides as one.
QWidget* plainColumn(QWidget* parent, QVBoxLayout*& layout, int spacing = 8);
// A rounded outlined label.
QLabel* chipLabel(const QString& text, QWidget* parent);
// A rounded outlined button.
QPushButton* chipButton(const QString& text, QWidget* parent);

} // namespace tinctoria::intake
