/*
 * Builds the form for one stocktake line and turns what was typed into a new line. The constructor
 * fills the fields from a form made of the given line, or of none for a new paint; saving reads
 * the fields back into a form and has it converted. A failed conversion shows its message and
 * leaves the dialog open, so a result exists only after an accepted save. The coroutine at the end
 * opens the dialog, waits for it to finish and hands the result to the caller.
 */
#include "stock/ui/StocktakeLineDialog.h"

#include "base/Errors.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"
#include "stock/FixedPoint.h"

#include <QCheckBox>
#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// Counted in QString units, so a character outside the basic plane, such as most emoji, takes two
// of the 400.
constexpr int notesLimit = 400;

// Returns caption, field and optional hint as one widget, so the caller can hide the whole group
// with a single call, as is done for the owner.
QWidget* fieldBlock(const QString& caption, QLineEdit* edit, const QString& hint, QWidget* parent)
{
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* label = fieldCaption(caption, block);
    // The buddy link lets a mnemonic in the caption move the focus to the field.
    label->setBuddy(edit);
    column->addWidget(label);
    // lineEdit() creates the field without a parent; from here on the block owns it and deletes
    // it.
    edit->setParent(block);
    column->addWidget(edit);
    if (!hint.isEmpty()) {
        auto* help = new QLabel(hint, block);
        help->setWordWrap(true);
        help->setProperty("textRole", QStringLiteral("secondary"));
        column->addWidget(help);
    }
    return block;
}

QLineEdit* lineEdit(const QString& objectName, const QString& text)
{
    auto* edit = new QLineEdit(text);
    edit->setObjectName(objectName);
    return edit;
}

} // namespace

// The presence of a line chooses between editing and adding. The frame's title reads m_line and
// not the parameter, which has been moved from by then; this works because m_line is declared
// before m_frame and so is initialised first.
StocktakeLineDialog::StocktakeLineDialog(std::optional<StocktakeLine> line, QWidget* parent)
    : QDialog(parent)
    , m_line(std::move(line))
    , m_frame(new DialogFrame(this, m_line ? m_line->name() : QStringLiteral("Dodaj pominiętą farbę"), 460))
{
    setObjectName(QStringLiteral("stocktake-line-dialog"));
    const StocktakeLineForm form = StocktakeLineForm::fromLine(m_line);
    QWidget* body = m_frame->body();
    QVBoxLayout* column = m_frame->bodyLayout();
    column->setSpacing(12);

    // Only a new paint gets a name field. For an existing line m_name stays null, and form()
    // relies on that to take the name from the line instead.
    if (!m_line) {
        m_name = lineEdit(QStringLiteral("stocktake-line-name"), form.name);
        column->addWidget(fieldBlock(QStringLiteral("Nazwa, RAL i wykończenie"), m_name, {}, body));
    } else {
        // The book quantity is kept in grams and shown with three decimals as kilograms, so 12350
        // g reads as 12 kg and 350 thousandths.
        auto* record = new QLabel(m_line->ral() + QStringLiteral(" · ") + m_line->finish() + QLatin1Char('\n')
                                      + QStringLiteral("Stan programu: ") + formatFixedPoint(m_line->bookGrams(), 3)
                                      + QStringLiteral(" kg"),
                                  body);
        record->setObjectName(QStringLiteral("stocktake-line-record"));
        record->setProperty("textRole", QStringLiteral("secondary"));
        column->addWidget(record);
    }

    m_counted = lineEdit(QStringLiteral("stocktake-line-counted"), form.counted);
    m_counted->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(fieldBlock(QStringLiteral("Ilość faktycznie spisana (kg)"), m_counted,
                                 QStringLiteral("Masa proszku bez opakowania, np. 12,350"), body));
    if (m_line) {
        auto* copyBook = new QPushButton(QStringLiteral("Przepisz stan programu do sprawdzenia"), body);
        copyBook->setObjectName(QStringLiteral("stocktake-line-copy-book"));
        column->addWidget(copyBook, 0, Qt::AlignLeft);
        // Only the text of the counted field changes; the user can still correct it, and nothing
        // reaches the result before save() converts the form.
        connect(copyBook, &QPushButton::clicked, this,
                [this] { m_counted->setText(formatFixedPoint(m_line->bookGrams(), 3)); });
    }

    m_foreign = new QCheckBox(QStringLiteral("Farba obca, np. powierzona przez klienta"), body);
    m_foreign->setObjectName(QStringLiteral("stocktake-line-foreign"));
    m_foreign->setChecked(form.foreign);
    column->addWidget(m_foreign);

    m_owner = lineEdit(QStringLiteral("stocktake-line-owner"), form.owner);
    m_ownerBox = fieldBlock(QStringLiteral("Właściciel farby"), m_owner, {}, body);
    column->addWidget(m_ownerBox);

    // Price and its confirmation share one box because both disappear together for a foreign
    // paint.
    m_priceBox = new QWidget(body);
    auto* priceColumn = new QVBoxLayout(m_priceBox);
    priceColumn->setContentsMargins(0, 0, 0, 0);
    priceColumn->setSpacing(6);
    m_price = lineEdit(QStringLiteral("stocktake-line-price"), form.price);
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    priceColumn->addWidget(fieldBlock(QStringLiteral("Cena do wyceny (zł/kg)"), m_price,
                                      QStringLiteral("Propozycja z magazynu. Sprawdź dokumenty zakupu."), m_priceBox));
    m_priceConfirmed = new QCheckBox(QStringLiteral("Cena sprawdzona i odpowiednia do wyceny"), m_priceBox);
    m_priceConfirmed->setObjectName(QStringLiteral("stocktake-line-price-confirmed"));
    m_priceConfirmed->setChecked(form.priceConfirmed);
    priceColumn->addWidget(m_priceConfirmed);
    column->addWidget(m_priceBox);
    // A price typed anew has not been checked yet.
    connect(m_price, &QLineEdit::textEdited, this, [this] { m_priceConfirmed->setChecked(false); });

    column->addWidget(fieldCaption(QStringLiteral("Uwagi / podstawa zmiany ceny"), body));
    m_notes = new QPlainTextEdit(form.notes, body);
    m_notes->setObjectName(QStringLiteral("stocktake-line-notes"));
    m_notes->setPlaceholderText(QStringLiteral("Np. farba uszkodzona, niższa wartość, miejsce składowania"));
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 3 + 18);
    column->addWidget(m_notes);
    // setPlainText() raises textChanged again from inside this handler. With 401 characters the
    // first pass cuts to 400, the second finds nothing over the limit and the recursion ends.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_notes->toPlainText();
        if (text.size() > notesLimit)
            m_notes->setPlainText(text.left(notesLimit));
    });

    m_frame->errorLine(QStringLiteral("stocktake-line-error"));
    m_frame->addCancel(QStringLiteral("stocktake-line-cancel"));
    QPushButton* save = m_frame->addMainAction(QStringLiteral("stocktake-line-save"), QStringLiteral("Zapisz pozycję"));
    connect(save, &QPushButton::clicked, this, &StocktakeLineDialog::save);
    connect(m_foreign, &QCheckBox::toggled, this, &StocktakeLineDialog::showForeign);
    // The box was ticked before toggled was connected, and an unticked box sends no signal at all,
    // so the first visibility has to be set by hand.
    showForeign(form.foreign);
}

// Exactly one of the two boxes is visible. Hiding a box does not clear it: its text survives
// toggling back and forth, and form() still reads it.
void StocktakeLineDialog::showForeign(bool foreign)
{
    m_ownerBox->setVisible(foreign);
    m_priceBox->setVisible(!foreign);
}

// Collects the raw texts and ticks without checking them; quantities and prices are first parsed
// in toLine().
StocktakeLineForm StocktakeLineDialog::form() const
{
    StocktakeLineForm form;
    form.name = m_name ? m_name->text() : m_line->name();
    form.counted = m_counted->text();
    form.price = m_price->text();
    form.notes = m_notes->toPlainText();
    form.owner = m_owner->text();
    form.foreign = m_foreign->isChecked();
    form.priceConfirmed = m_priceConfirmed->isChecked();
    return form;
}

// The conversion gets the original line as well as the form. m_result is set before accept(),
// because the waiting coroutine reads it once the dialog has finished; on an AppError the method
// returns early and the user can correct the entry.
void StocktakeLineDialog::save()
{
    try {
        m_result = form().toLine(m_line);
    } catch (const AppError& error) {
        m_frame->showError(error.message());
        return;
    }
    accept();
}

QCoro::Task<std::optional<StocktakeLine>> showStocktakeLineDialog(QWidget* parent, std::optional<StocktakeLine> line)
{
    // The parent owns the dialog and may delete it during the wait, so the pointer is tested again
    // before the result is read.
    QPointer<StocktakeLineDialog> dialog = new StocktakeLineDialog(std::move(line), parent);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    const int outcome = co_await finished;
    if (!dialog)
        co_return std::nullopt;
    // The result is copied out before the deletion is scheduled. Any outcome other than Accepted
    // gives none.
    std::optional<StocktakeLine> result = outcome == QDialog::Accepted ? dialog->result() : std::nullopt;
    dialog->deleteLater();
    co_return result;
}

} // namespace tinctoria
