/*
 * Shows two required line edits, name and phone, each with its own error line, and a note below
 * them. Typing is reported through a signal per field, after the errors have been brought up to
 * date. Errors depend on two things only: whether the form has switched them on and whether a
 * field is blank.
 */
#include "orders/ui/blocks/WalkInCustomerFields.h"

#include "orders/ui/blocks/IntakeWidgets.h"
#include "shell/ui/FormField.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tinctoria {

WalkInCustomerFields::WalkInCustomerFields(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    column->addWidget(fieldCaption(QStringLiteral("Imię klienta *"), this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("order-walk-in-name"));
    // Caps what can be typed or pasted at 120 characters; the phone below stops at 60.
    m_name->setMaxLength(120);
    column->addWidget(m_name);
    m_nameError = fieldErrorLine(QStringLiteral("order-walk-in-name-error"), this);
    column->addWidget(m_nameError);

    column->addSpacing(6);
    column->addWidget(fieldCaption(QStringLiteral("Telefon klienta *"), this));
    m_phone = new QLineEdit(this);
    m_phone->setObjectName(QStringLiteral("order-walk-in-phone"));
    m_phone->setMaxLength(60);
    // The input hints only suggest a keyboard to the platform. They do not check the number, so
    // letters from a hardware keyboard still get in.
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly | Qt::ImhNoAutoUppercase);
    column->addWidget(m_phone);
    m_phoneError = fieldErrorLine(QStringLiteral("order-walk-in-phone-error"), this);
    column->addWidget(m_phoneError);

    auto* note = new QLabel(
        QStringLiteral("Dane zostaną zapisane tylko przy tym zleceniu, bez dodawania do kartoteki klientów."), this);
    note->setProperty("textRole", QStringLiteral("secondary"));
    note->setWordWrap(true);
    column->addWidget(note);

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        updateErrors();
        emit nameEdited(text);
    });
    // Enter in the name moves on to the phone, as the next field of the pair.
    connect(m_name, &QLineEdit::returnPressed, m_phone, qOverload<>(&QWidget::setFocus));
    connect(m_phone, &QLineEdit::textEdited, this, [this](const QString& text) {
        updateErrors();
        emit phoneEdited(text);
    });
}

void WalkInCustomerFields::setValues(const QString& name, const QString& phone)
{
    // Both blockers last until the method returns, so neither line edit sends its own signals
    // while the texts are replaced.
    const QSignalBlocker nameBlock(m_name);
    const QSignalBlocker phoneBlock(m_phone);
    // An equal text is left alone, as setting it again would move the cursor to the end while the
    // user types.
    if (m_name->text() != name)
        m_name->setText(name);
    if (m_phone->text() != phone)
        m_phone->setText(phone);
    updateErrors();
}

void WalkInCustomerFields::setShowErrors(bool show)
{
    m_showErrors = show;
    updateErrors();
}

void WalkInCustomerFields::setReadOnly(bool readOnly)
{
    m_name->setReadOnly(readOnly);
    m_phone->setReadOnly(readOnly);
}

// Works out both lines on each call, so an edit in one field also refreshes the other's error.
void WalkInCustomerFields::updateErrors()
{
    const auto error = [this](const QLineEdit* field, const QString& text) -> std::optional<QString> {
        // Spaces alone count as blank: a name of three spaces trims to nothing and gets the error.
        // Nothing else about the text is checked here.
        if (m_showErrors && field->text().trimmed().isEmpty())
            return text;
        return std::nullopt;
    };
    intake::setErrorLine(m_nameError, error(m_name, QStringLiteral("Podaj imię klienta")));
    intake::setErrorLine(m_phoneError, error(m_phone, QStringLiteral("Podaj telefon klienta")));
}

} // namespace tinctoria
