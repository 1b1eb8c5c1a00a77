/*
 * Supplies the building blocks that give the invoice editor's steps a common look: columns,
 * dividers, cards, notes and captioned choices. The functions keep no state, and the widgets they
 * make belong to the parent passed in. Two of them also return an inner object through a reference
 * parameter, so the caller can go on filling or connecting it.
 */
#include "invoices/ui/editor/EditorWidgets.h"

#include "shell/ui/FormField.h"
#include "shell/ui/RaisedCard.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tinctoria {

QVBoxLayout* editorStepColumn(QWidget* step, const QString& objectName)
{
    step->setObjectName(objectName);
    // Constructing the layout with the step installs it there, so the step must not have a layout
    // already.
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    return column;
}

QFrame* editorDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #DBE0E4;"));
    return line;
}

QFrame* editorSectionCard(const QString& objectName, const QString& title, QWidget* parent, QVBoxLayout*& layout)
{
    auto* card = new QFrame(parent);
    card->setObjectName(objectName);
    makeRaisedCard(*card);
    // The caller's pointer is overwritten with the card's layout. The heading goes in first, so
    // whatever the caller adds later lands below it.
    layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(10);
    auto* heading = new QLabel(title, card);
    heading->setObjectName(objectName + QStringLiteral("-title"));
    heading->setProperty("textRole", QStringLiteral("headline"));
    heading->setWordWrap(true);
    layout->addWidget(heading);
    return card;
}

QLabel* editorNote(const QString& text, QWidget* parent, const QString& objectName)
{
    auto* note = new QLabel(text, parent);
    if (!objectName.isEmpty())
        note->setObjectName(objectName);
    note->setProperty("textRole", QStringLiteral("secondary"));
    note->setWordWrap(true);
    return note;
}

QWidget* editorChoice(const QString& objectName, const QString& caption, const QStringList& items, QWidget* parent,
                      QComboBox*& combo, const QStringList& values)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    QLabel* label = fieldCaption(caption, box);
    layout->addWidget(label);
    combo = new QComboBox(box);
    combo->setObjectName(objectName);
    combo->setAccessibleName(caption);
    combo->setMinimumHeight(46);
    // With no values given, each text doubles as its data. A list of values shorter than the items
    // gives the remaining ones empty data: three items with one value get that value, then two
    // empty strings.
    for (qsizetype i = 0; i < items.size(); ++i)
        combo->addItem(items.at(i), values.isEmpty() ? items.at(i) : values.value(i));
    label->setBuddy(combo);
    layout->addWidget(combo);
    return box;
}

void selectChoiceValue(QComboBox* combo, const QString& value)
{
    // setCurrentIndex would otherwise emit currentIndexChanged. A value that is not found gives
    // index -1, which clears the selection.
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(combo->findData(value));
}

} // namespace tinctoria
