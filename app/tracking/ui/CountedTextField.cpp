/*
 * Wraps either a QLineEdit or a QPlainTextEdit behind one interface, with an error line and a
 * length counter below. The constructor creates just one of the two editors, and the other methods
 * tell which by whether m_line is set. Each accepted edit updates the counter first and then emits
 * textChanged().
 */
#include "tracking/ui/CountedTextField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace tinctoria {

CountedTextField::CountedTextField(const QString& objectName, const QString& caption, int maxLength, int lines,
                                   QWidget* parent)
    : QWidget(parent)
    , m_maxLength(maxLength)
    , m_counter(new QLabel(this))
    , m_error(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(caption, this);
    label->setProperty("textRole", QStringLiteral("fieldLabel"));
    label->setWordWrap(true);
    column->addWidget(label);
    // The choice is final: one of m_line and m_lines stays null for the life of the field.
    if (lines <= 1) {
        m_line = new QLineEdit(this);
        m_line->setObjectName(objectName);
        m_line->setMaxLength(maxLength);
        label->setBuddy(m_line);
        column->addWidget(m_line);
        connect(m_line, &QLineEdit::textChanged, this, [this] {
            count();
            Q_EMIT textChanged();
        });
    } else {
        m_lines = new QPlainTextEdit(this);
        m_lines->setObjectName(objectName);
        m_lines->setTabChangesFocus(true);
        // With 3 lines at a spacing of 16 pixels, the height is 3 * 16 + 18 = 66.
        m_lines->setFixedHeight(lines * m_lines->fontMetrics().lineSpacing() + 18);
        label->setBuddy(m_lines);
        column->addWidget(m_lines);
        connect(m_lines, &QPlainTextEdit::textChanged, this, [this] {
            // A paste past the limit keeps what fits, as a one-line field does.
            const QString typed = m_lines->toPlainText();
            // QPlainTextEdit has no length limit of its own. With a limit of 300 and 310
            // characters present, setPlainText cuts to 300 and runs this handler again, and that
            // inner run counts and emits. The outer one returns, so listeners hear of the change
            // once. The cursor is moved because setPlainText puts it at the start.
            if (typed.size() > m_maxLength) {
                m_lines->setPlainText(typed.left(m_maxLength));
                m_lines->moveCursor(QTextCursor::End);
                return;
            }
            count();
            Q_EMIT textChanged();
        });
    }
    auto* under = new QHBoxLayout;
    under->setContentsMargins(0, 0, 0, 0);
    m_error->setObjectName(objectName + QStringLiteral("-error"));
    m_error->setProperty("textRole", QStringLiteral("error"));
    m_error->setWordWrap(true);
    m_error->hide();
    m_counter->setObjectName(objectName + QStringLiteral("-counter"));
    m_counter->setProperty("textRole", QStringLiteral("secondary"));
    under->addWidget(m_error, 1);
    under->addWidget(m_counter, 0, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(under);
    // Shows the zero count before anything is typed.
    count();
}

QString CountedTextField::text() const { return m_line ? m_line->text() : m_lines->toPlainText(); }

// The one-line editor cuts to its maximum length itself; the other is cut here, which spares its
// handler the second pass.
void CountedTextField::setText(const QString& text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_lines->setPlainText(text.left(m_maxLength));
    count();
}

void CountedTextField::setReadOnly(bool readOnly)
{
    if (m_line)
        m_line->setReadOnly(readOnly);
    else
        m_lines->setReadOnly(readOnly);
}

QWidget* CountedTextField::editor() const
{
    if (m_line)
        return m_line;
    return m_lines;
}

void CountedTextField::showError(const QString& text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

// Counts UTF-16 units, as the limit does, so an emoji outside the basic plane adds 2.
void CountedTextField::count()
{
    m_counter->setText(QString::number(text().size()) + QLatin1Char('/') + QString::number(m_maxLength));
}

} // namespace tinctoria
