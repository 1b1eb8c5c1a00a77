#pragma once

class QPlainTextEdit;

namespace tinctoria {

// Keeps the field at most `maxChars` characters long (typing or pasting beyond is cut off) and between `minLines`
// and `maxLines` lines high, growing with its text.
void boundPlainText(QPlainTextEdit* edit, int maxChars, int minLines, int maxLines);

} // namespace tinctoria
