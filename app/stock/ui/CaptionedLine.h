#pragma once
// The one-line text field of the stock forms: its caption above it, after a small gap in the form's column.

#include <QString>

class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace tinctoria {

// Adds the caption and the field (named `objectName`, read aloud as the caption) to the column; returns the field.
QLineEdit* addCaptionedLine(QVBoxLayout* column, QWidget* parent, const QString& objectName, const QString& caption,
                            const QString& text);

} // namespace tinctoria
