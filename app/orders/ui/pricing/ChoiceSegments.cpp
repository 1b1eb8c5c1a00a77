/*
 * Shows one checkable button per choice and marks the one whose value the owner passes in. A click
 * only emits the value; the owner answers by calling setChoices again, which settles the check
 * marks.
 */
#include "orders/ui/pricing/ChoiceSegments.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

namespace tinctoria {

ChoiceSegments::ChoiceSegments(const QString& name, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void ChoiceSegments::setChoices(const QList<billing::Choice>& choices, const QString& selected)
{
    if (choices != m_choices) {
        // The buttons are destroyed at once, so a caller must not pass different choices while one
        // of them is still emitting its click.
        qDeleteAll(m_buttons);
        m_buttons.clear();
        m_choices = choices;
        auto* row = static_cast<QHBoxLayout*>(layout());
        while (QLayoutItem* item = row->takeAt(0))
            delete item;
        for (qsizetype i = 0; i < choices.size(); ++i) {
            auto* button = new QPushButton(this);
            button->setObjectName(objectName() + QLatin1Char('-') + choices[i].value);
            button->setCheckable(true);
            button->setProperty("variant", QStringLiteral("segment"));
            button->setProperty("segment", i == 0 ? QStringLiteral("first") : QStringLiteral("last"));
            const QString value = choices[i].value;
            connect(button, &QPushButton::clicked, this, [this, value] { emit chosen(value); });
            row->addWidget(button, 1);
            m_buttons.append(button);
        }
    }
    // This runs on unchanged choices too. A click toggles a checkable button by itself, so
    // clicking the selected segment would leave it unchecked without this pass.
    for (qsizetype i = 0; i < m_choices.size(); ++i) {
        const bool on = m_choices[i].value == selected;
        const QSignalBlocker blocker(m_buttons[i]);
        m_buttons[i]->setChecked(on);
        m_buttons[i]->setText((on ? QStringLiteral("✓ ") : QString()) + m_choices[i].label);
    }
}

// Returns null for an unknown value. The pointer holds only until the choices change.
QPushButton* ChoiceSegments::segment(const QString& value) const
{
    for (qsizetype i = 0; i < m_choices.size(); ++i) {
        if (m_choices[i].value == value)
            return m_buttons[i];
    }
    return nullptr;
}

} // namespace tinctoria
