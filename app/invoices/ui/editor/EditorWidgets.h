#pragma once
// Small pieces every step of the invoice editor is made of.

#include <QString>
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace tinctoria {

// The column a step is laid out in, sections 16 pixels apart.
QVBoxLayout* editorStepColumn(QWidget* step, const QString& objectName);

// A thin line between the parts of the editor.
QFrame* editorDivider(QWidget* parent);

// A raised card holding one section: its title above the section's controls, which take the card's full width.
QFrame* editorSectionCard(const QString& objectName, const QString& title, QWidget* parent, QVBoxLayout*& layout);

// A wrapping line of explanation in the muted text role.
QLabel* editorNote(const QString& text, QWidget* parent, const QString& objectName = {});

// A choice with its caption above it; the combo box carries the object name. `items` are the texts shown, `values`
// (the item data) the same texts unless given.
QWidget* editorChoice(const QString& objectName, const QString& caption, const QStringList& items, QWidget* parent,
                      QComboBox*& combo, const QStringList& values = {});

// Selects the item whose data is the value, without reporting it as the user's choice; none when there is none.
void selectChoiceValue(QComboBox* combo, const QString& value);

} // namespace tinctoria
