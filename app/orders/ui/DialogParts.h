#pragma once
// Small pieces the order dialogs share: labelled fields with a unit, text buttons and the error line.

#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tinctoria {

struct LabelledField {
    QWidget* box = nullptr; // label, field and unit together, to show or hide as one
    QLabel* label = nullptr;
    QLineEdit* edit = nullptr;
};

// The label above the field; `unit` ("kg", "zł", "%") after it; `note` in small print below.
LabelledField labelledField(const QString& objectName, const QString& label, QWidget* parent, const QString& unit = {},
                            const QString& note = {});

QPushButton* textButton(const QString& objectName, const QString& text, QWidget* parent);

// Shows the text in a failure line made by fieldErrorLine, or hides the line when the text is empty.
void showErrorLine(QLabel* line, const QString& text);

} // namespace tinctoria
