/*
 * Stacks a gap, a caption and a line edit at the end of a form's column, so repeated calls build
 * the form downward.
 */
#include "stock/ui/CaptionedLine.h"

#include "shell/ui/FormField.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tinctoria {

QLineEdit* addCaptionedLine(QVBoxLayout* column, QWidget* parent, const QString& objectName, const QString& caption,
                            const QString& text)
{
    column->addSpacing(6);
    column->addWidget(fieldCaption(caption, parent));
    // `parent` owns the edit; the returned pointer is for reading and connecting.
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(caption);
    column->addWidget(edit);
    return edit;
}

} // namespace tinctoria
