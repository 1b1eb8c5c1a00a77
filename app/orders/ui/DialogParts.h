#pragma once
// Small pieces the order dialogs share: headings, labelled fields with a unit, buttons and the error line.

#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace tinctoria {

// An icon beside the dialog's bold title.
QWidget* dialogHeading(const QString& iconName, const QString& title, QWidget* parent);

struct LabelledField {
    QWidget* box = nullptr; // label, field and unit together, to show or hide as one
    QLabel* label = nullptr;
    QLineEdit* edit = nullptr;
};

// The label above the field; `unit` ("kg", "zł", "%") after it; `note` in small print below.
LabelledField labelledField(const QString& objectName, const QString& label, QWidget* parent, const QString& unit = {},
                            const QString& note = {});

QPushButton* textButton(const QString& objectName, const QString& text, QWidget* parent);
QPushButton* filledButton(const QString& objectName, const QString& text, QWidget* parent);
// Keeps the button at least as wide as its caption needs each time it is polished or shown: the application's style
// sheet lets a layout squeeze a button down to the sheet's small minimum.
void keepCaptionWhole(QPushButton* button);

// Shows the text in a failure line made by fieldErrorLine, or hides the line when the text is empty.
void showErrorLine(QLabel* line, const QString& text);

} // namespace tinctoria
