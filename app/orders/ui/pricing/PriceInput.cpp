/*
 * Stacks a label, an edit field with its unit, and a help line, whose texts the owner sets through
 * setTexts. The field itself is exposed by edit(), so owners connect to its signals directly.
 */
#include "orders/ui/pricing/PriceInput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tinctoria {

PriceInput::PriceInput(const QString& name, const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_edit(new QLineEdit(text, this))
    , m_unit(new QLabel(this))
    , m_help(new QLabel(this))
{
    m_label->setProperty("textRole", QStringLiteral("fieldLabel"));
    m_help->setProperty("textRole", QStringLiteral("secondary"));
    m_help->setWordWrap(true);
    m_edit->setObjectName(name);
    // This only suggests a numeric on-screen keyboard; it rejects no characters, so whoever reads
    // the text has to parse and check it.
    m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(m_edit, 1);
    row->addWidget(m_unit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_label);
    layout->addLayout(row);
    layout->addWidget(m_help);
}

void PriceInput::setTexts(const QString& label, const QString& unit, const QString& help)
{
    m_label->setText(label);
    m_unit->setText(unit);
    m_help->setText(help);
    // A hidden help label drops out of the layout, so fields without help leave no gap below.
    m_help->setVisible(!help.isEmpty());
}

void PriceInput::setText(const QString& text)
{
    // QLineEdit::setText moves the cursor to the end and clears the undo history, even when the
    // text is the same.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

QString PriceInput::help() const { return m_help->text(); }

} // namespace tinctoria
