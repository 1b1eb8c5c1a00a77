/*
 * Builds a caption, a line edit and an optional hint as one widget, and offers the caption and
 * error labels separately for forms that arrange their own fields.
 */
#include "shell/ui/FormField.h"

#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tinctoria {

FormField::FormField(const QString& fieldName, const QString& label, const QString& iconName, const QString& hint,
                     QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(label, this))
    , m_edit(new QLineEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_label->setProperty("textRole", QStringLiteral("fieldLabel"));
    // Ties the caption to the field, so a mnemonic in the caption moves the focus there.
    m_label->setBuddy(m_edit);
    layout->addWidget(m_label);
    m_edit->setObjectName(fieldName);
    m_edit->setAccessibleName(label);
    if (!iconName.isEmpty())
        m_edit->addAction(appIcon(iconName, colors::secondaryText), QLineEdit::LeadingPosition);
    layout->addWidget(m_edit);
    // No pointer to the hint is kept, so its text is settled at construction.
    if (!hint.isEmpty()) {
        auto* hintLabel = new QLabel(hint, this);
        hintLabel->setProperty("textRole", QStringLiteral("secondary"));
        hintLabel->setWordWrap(true);
        layout->addWidget(hintLabel);
    }
}

// Caption and accessible name change together, or a screen reader would go on announcing the old
// one.
void FormField::setLabel(const QString& label)
{
    m_label->setText(label);
    m_edit->setAccessibleName(label);
}

QString FormField::label() const { return m_label->text(); }

QLabel* fieldCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("textRole", QStringLiteral("fieldLabel"));
    label->setWordWrap(true);
    return label;
}

QLabel* fieldErrorLine(const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setProperty("textRole", QStringLiteral("error"));
    label->setWordWrap(true);
    // A hidden label takes no room in a layout, so the form closes up until there is an error.
    label->hide();
    return label;
}

} // namespace tinctoria
