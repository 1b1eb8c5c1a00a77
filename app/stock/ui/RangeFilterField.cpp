/*
 * Stacks a caption over a row made of a fixed-width line edit and its unit, and leaves reading the
 * value to whoever uses edit().
 */
#include "stock/ui/RangeFilterField.h"

#include "shell/ui/FormField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tinctoria {

RangeFilterField::RangeFilterField(const QString& objectName, const QString& label, const QString& unit,
                                   QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(fieldCaption(label, this));
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(objectName);
    // The caption is a separate label, so screen readers get the field's name from here.
    m_edit->setAccessibleName(label);
    // This only suggests a keyboard layout for on-screen input; it does not restrict the text,
    // which can still be anything.
    m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_edit->setFixedWidth(150);
    line->addWidget(m_edit);
    auto* suffix = new QLabel(unit, this);
    suffix->setProperty("textRole", QStringLiteral("secondary"));
    line->addWidget(suffix);
    line->addStretch(1);
    column->addLayout(line);
}

} // namespace tinctoria
