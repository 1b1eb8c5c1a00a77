/*
 * Shows a dialog for picking a palette colour, finish and amount, and wraps it in a coroutine that
 * yields the choice. Typing refreshes the suggestion list and clears the error; "Dodaj" sends the
 * three field texts through checkExtraRalColor, which either gives the colour to store or an error
 * that keeps the dialog open. showAnyRalColorDialog waits for the dialog to finish, copies the
 * stored colour and then schedules the dialog's deletion.
 */
#include "stock/ui/AnyRalColorDialog.h"

#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include <QCoroSignal>

namespace tinctoria {

namespace {

constexpr int pickerContentWidth = 460;
constexpr int suggestionListHeight = 200;

// No text hides the line as well as clearing it, so an absent error takes no room in the column.
void showPickerError(QLabel* line, const std::optional<QString>& text)
{
    line->setText(text.value_or(QString()));
    line->setVisible(text.has_value());
}

} // namespace

AnyRalColorDialog::AnyRalColorDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("any-ral-dialog"));
    auto* frame = new DialogFrame(this, QStringLiteral("Dowolny kolor RAL"), pickerContentWidth);
    QWidget* content = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(4);

    QLabel* colourLabel = fieldCaption(QStringLiteral("Kolor z palety RAL"), content);
    m_colour = new QLineEdit(QStringLiteral("RAL 7016"), content);
    m_colour->setObjectName(QStringLiteral("any-ral-colour"));
    m_colour->setPlaceholderText(QStringLiteral("np. RAL 7016"));
    colourLabel->setBuddy(m_colour);
    // The suggestions are matched here (the palette keys containing the typed text); the completer only shows them.
    m_suggestions = new QStringListModel(ralKeysContaining(m_colour->text()), this);
    m_completer = new QCompleter(m_suggestions, this);
    // Unfiltered mode matters because the completer would otherwise keep only keys that start with
    // the typed text: "016" would lose "RAL 7016", though the model offers it.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->popup()->setObjectName(QStringLiteral("any-ral-suggestions"));
    m_completer->popup()->setMaximumHeight(suggestionListHeight);
    m_colour->setCompleter(m_completer);
    m_error = fieldErrorLine(QStringLiteral("any-ral-error"), content);
    column->addWidget(colourLabel);
    column->addWidget(m_colour);
    column->addWidget(m_error);

    column->addSpacing(8);
    QLabel* finishLabel = fieldCaption(QStringLiteral("Wykończenie"), content);
    m_finish = new QComboBox(content);
    m_finish->setObjectName(QStringLiteral("any-ral-finish"));
    m_finish->addItems(extraRalColorFinishes());
    m_finish->setCurrentIndex(0);
    finishLabel->setBuddy(m_finish);
    column->addWidget(finishLabel);
    column->addWidget(m_finish);

    column->addSpacing(8);
    QLabel* quantityLabel = fieldCaption(QStringLiteral("Ilość"), content);
    m_quantity = new QLineEdit(QStringLiteral("25"), content);
    m_quantity->setObjectName(QStringLiteral("any-ral-quantity"));
    m_quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    quantityLabel->setBuddy(m_quantity);
    auto* quantityRow = new QHBoxLayout;
    quantityRow->setSpacing(6);
    quantityRow->addWidget(m_quantity, 1);
    quantityRow->addWidget(new QLabel(QStringLiteral("kg"), content));
    column->addWidget(quantityLabel);
    column->addLayout(quantityRow);
    column->addStretch(1);

    m_cancel = frame->addCancel(QStringLiteral("any-ral-cancel"));
    m_add = frame->addMainAction(QStringLiteral("any-ral-add"), QStringLiteral("Dodaj"));
    m_add->setIcon(appIcon(QStringLiteral("add"), Qt::white));

    // textEdited fires for typing but not for text set by code, so picking a suggestion doesn't
    // reach this slot. The completer's signal below clears the error in that case.
    connect(m_colour, &QLineEdit::textEdited, this, &AnyRalColorDialog::onColourEdited);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            [this] { showPickerError(m_error, std::nullopt); });
    connect(m_add, &QPushButton::clicked, this, &AnyRalColorDialog::add);
}

// Reflects the last typed text; picking a suggestion leaves the list as it was.
QStringList AnyRalColorDialog::suggestions() const { return m_suggestions->stringList(); }

void AnyRalColorDialog::onColourEdited(const QString& text)
{
    m_suggestions->setStringList(ralKeysContaining(text));
    showPickerError(m_error, std::nullopt);
}

void AnyRalColorDialog::add()
{
    const ExtraRalColorCheck check = checkExtraRalColor(m_colour->text(), m_quantity->text(), m_finish->currentText());
    if (check.color) {
        // Stored before accept(), because closing emits the signal the waiting coroutine resumes
        // on, and it then reads this value. A cancel never gets here, so the result stays empty.
        m_result = check.color;
        accept();
        return;
    }
    showPickerError(m_error, check.error);
}

QCoro::Task<std::optional<ExtraRalColor>> showAnyRalColorDialog(QWidget* parent)
{
    // The guarded pointer becomes null if the dialog is destroyed while the coroutine is
    // suspended, for example along with its parent; that counts as no choice.
    QPointer<AnyRalColorDialog> dialog = new AnyRalColorDialog(parent);
    // open() returns at once, and finished can't be missed before the wait starts, since control
    // doesn't go back to the event loop in between.
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    co_await std::move(finished);
    if (!dialog)
        co_return std::nullopt;
    // Taken as a copy, since chosenColor() returns a reference into the dialog that is about to be
    // deleted.
    const std::optional<ExtraRalColor> chosen = dialog->chosenColor();
    // Deleted here rather than on close: a dialog deleted on close can be gone before this coroutine resumes.
    dialog->deleteLater();
    co_return chosen;
}

} // namespace tinctoria
