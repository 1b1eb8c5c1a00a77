/*
 * Shows a captioned line edit for a weight, with a hint and an error line below it. Typing
 * refreshes the error and is reported through changed, while a text set by the form refreshes the
 * error silently. The validation result only affects the error line: it neither blocks typing nor
 * holds back the signal.
 */
#include "orders/ui/blocks/OrderWeightField.h"

#include "orders/OrderWeight.h"
#include "orders/ui/blocks/IntakeWidgets.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/FormField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tinctoria {

OrderWeightField::OrderWeightField(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(fieldCaption(QStringLiteral("Waga zlecenia"), this));

    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(iconPixmap(QStringLiteral("scale"), colors::secondaryText, 20, devicePixelRatioF()));
    row->addWidget(icon);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("order-weight-kg"));
    m_edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    row->addWidget(m_edit, 1);
    row->addWidget(new QLabel(QStringLiteral("kg"), this));
    column->addLayout(row);

    auto* hint = new QLabel(QStringLiteral("Opcjonalnie. Łączna waga elementów, np. przed ocynkiem."), this);
    hint->setProperty("textRole", QStringLiteral("secondary"));
    hint->setWordWrap(true);
    column->addWidget(hint);
    m_error = fieldErrorLine(QStringLiteral("order-weight-kg-error"), this);
    column->addWidget(m_error);

    // textEdited fires for the user's typing but not for QLineEdit::setText, so a text put in by
    // the form is not reported back to it.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        updateError();
        emit changed(text);
    });
}

void OrderWeightField::setText(const QString& text)
{
    // Setting an equal text would move the cursor to the end, which would disturb the user when a
    // form hands each edit straight back.
    if (m_edit->text() != text) {
        const QSignalBlocker block(m_edit);
        m_edit->setText(text);
    }
    updateError();
}

QString OrderWeightField::text() const { return m_edit->text(); }

void OrderWeightField::setShowValidation(bool show)
{
    m_showValidation = show;
    updateError();
}

void OrderWeightField::setReadOnly(bool readOnly) { m_edit->setReadOnly(readOnly); }

void OrderWeightField::updateError()
{
    // With validation off, nullopt hides the line whatever the text is.
    intake::setErrorLine(m_error, m_showValidation ? validateWeightKg(m_edit->text()) : std::nullopt);
}

} // namespace tinctoria
