/*
 * Trims a text field and sets its height, once at the call and again at each change of its text.
 */
#include "purchases/ui/BoundedTextEdit.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>

namespace tinctoria {

void boundPlainText(QPlainTextEdit* edit, int maxChars, int minLines, int maxLines)
{
    const auto fit = [edit, maxChars, minLines, maxLines] {
        const QString text = edit->toPlainText();
        if (text.size() > maxChars) {
            // Without the blocker, replacing the text would emit textChanged and enter this
            // function again. Replacing it also puts the cursor at the start, hence the move to
            // the end.
            const QSignalBlocker blocker(edit);
            edit->setPlainText(text.left(maxChars));
            edit->moveCursor(QTextCursor::End);
        }
        const int lines = std::clamp(edit->document()->lineCount(), minLines, maxLines);
        const QMargins margins = edit->contentsMargins();
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + int(edit->document()->documentMargin() * 2)
                             + margins.top() + margins.bottom() + 4);
    };
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, fit);
    fit();
}

} // namespace tinctoria
