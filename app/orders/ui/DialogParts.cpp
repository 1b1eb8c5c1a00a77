/*
 * Builds small dialog widgets with their object names, style properties and parents already set,
 * so the caller has only to place them in a layout and connect them.
 */
#include "orders/ui/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

LabelledField labelledField(const QString& objectName, const QString& label, QWidget* parent, const QString& unit,
                            const QString& note)
{
    LabelledField field;
    // The label, edit, unit and note are children of this box, so deleting it deletes them too and
    // leaves the pointers in the returned struct dangling.
    field.box = new QWidget(parent);
    auto* column = new QVBoxLayout(field.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    field.label = new QLabel(label, field.box);
    field.label->setProperty("textRole", QStringLiteral("fieldLabel"));
    column->addWidget(field.label);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    field.edit = new QLineEdit(field.box);
    field.edit->setObjectName(objectName);
    field.edit->setAccessibleName(label);
    // The buddy ties the label to the edit: a mnemonic in the label text moves the focus there.
    field.label->setBuddy(field.edit);
    row->addWidget(field.edit, 1);
    if (!unit.isEmpty())
        row->addWidget(new QLabel(unit, field.box));
    column->addLayout(row);
    if (!note.isEmpty()) {
        auto* small = new QLabel(note, field.box);
        small->setProperty("textRole", QStringLiteral("secondary"));
        small->setWordWrap(true);
        column->addWidget(small);
    }
    return field;
}

QPushButton* textButton(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("text"));
    return button;
}

void showErrorLine(QLabel* line, const QString& text)
{
    line->setText(text);
    // A hidden line takes no room in its layout, so the dialog shows no gap while there is no
    // error.
    line->setVisible(!text.isEmpty());
}

} // namespace tinctoria
