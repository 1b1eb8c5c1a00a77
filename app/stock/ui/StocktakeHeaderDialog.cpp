/*
 * Edits the header of a stocktake document: company data, the person preparing it, the day and the
 * price basis. The constructor fills the controls from a StocktakeHeaderForm made from the
 * document, and form() gathers them into a new one, so the document itself is not changed. The day
 * is held in m_day, with the tile showing it as text, and pickDay updates both.
 * showStocktakeHeaderDialog opens the dialog, waits and returns the form, or nothing after a
 * cancel.
 */
#include "stock/ui/StocktakeHeaderDialog.h"

#include "base/Clock.h"
#include "base/StartDetached.h"
#include "invoices/ui/DatePickerDialog.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/FormField.h"
#include "stock/StocktakeDocument.h"

#include <QComboBox>
#include <QCoroSignal>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

StocktakeHeaderDialog::StocktakeHeaderDialog(const StocktakeDocument& document, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("stocktake-header-dialog"));
    auto* frame = new DialogFrame(this, QStringLiteral("Dane remanentu"), 460);
    QWidget* body = frame->body();
    QVBoxLayout* column = frame->bodyLayout();
    column->setSpacing(12);
    const StocktakeHeaderForm form = StocktakeHeaderForm::fromDocument(document);
    // Adds a labelled field to the column and returns its line edit, which form() reads later. The
    // fields appear in the order of the calls.
    const auto field = [&](const QString& name, const QString& label, const QString& text) {
        auto* block = new FormField(name, label, {}, {}, body);
        block->edit()->setText(text);
        column->addWidget(block);
        return block->edit();
    };
    m_companyName = field(QStringLiteral("stocktake-header-company"), QStringLiteral("Nazwa firmy"), form.companyName);
    m_taxId = field(QStringLiteral("stocktake-header-tax-id"), QStringLiteral("NIP"), form.taxId);
    m_address = field(QStringLiteral("stocktake-header-address"), QStringLiteral("Adres firmy"), form.address);
    m_preparedBy = field(QStringLiteral("stocktake-header-prepared-by"), QStringLiteral("Osoba sporządzająca spis"),
                         form.preparedBy);

    column->addWidget(fieldCaption(QStringLiteral("Dzień spisu"), body));
    // A document without a valid day starts with today's local date.
    m_day = form.day.isValid() ? form.day : Clock::nowLocal().toDateTime().date();
    m_dayTile = new QPushButton(body);
    m_dayTile->setObjectName(QStringLiteral("stocktake-header-day"));
    m_dayTile->setIcon(appIcon(QStringLiteral("calendar-check"), colors::primary));
    m_dayTile->setStyleSheet(QStringLiteral("text-align: left; padding: 8px 12px;"));
    column->addWidget(m_dayTile);
    showDay();
    // pickDay is a coroutine, so it is started detached, with the dialog as its context.
    connect(m_dayTile, &QPushButton::clicked, this, [this] { startDetached(pickDay(), this); });

    column->addWidget(fieldCaption(QStringLiteral("Podstawa cen do wyceny"), body));
    m_basis = new QComboBox(body);
    m_basis->setObjectName(QStringLiteral("stocktake-header-basis"));
    m_basis->addItems(stocktakePriceBases());
    // An unknown basis gives index -1, which is raised to 0, so the first basis is selected.
    m_basis->setCurrentIndex(qMax(0, stocktakePriceBases().indexOf(form.priceBasis)));
    column->addWidget(m_basis);

    auto* note = new QLabel(QStringLiteral("Zmiana podstawy nie przelicza VAT. Sprawdź ceny każdej pozycji. Wybór daty "
                                           "nie odtwarza historycznych stanów."),
                            body);
    note->setWordWrap(true);
    note->setProperty("textRole", QStringLiteral("secondary"));
    column->addWidget(note);

    frame->addCancel(QStringLiteral("stocktake-header-cancel"));
    QPushButton* save = frame->addMainAction(QStringLiteral("stocktake-header-save"), QStringLiteral("Zapisz"));
    // Saving accepts the fields as they stand, empty ones included.
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
}

// The ISO form puts the year first, as in 2025-03-09. To be called after each change of m_day,
// since the tile does not follow it by itself.
void StocktakeHeaderDialog::showDay() { m_dayTile->setText(m_day.toString(Qt::ISODate)); }

QCoro::Task<void> StocktakeHeaderDialog::pickDay()
{
    QPointer<StocktakeHeaderDialog> self = this;
    const QDate today = Clock::nowLocal().toDateTime().date();
    // The choice runs from the start of 2020 to the end of next year: at any time in 2025 the last
    // day is 2026-12-31.
    QCoro::Task<std::optional<QDate>> picking =
        showDatePickerDialog(this, QDate(2020, 1, 1), m_day, QDate(today.year() + 1, 12, 31));
    const std::optional<QDate> picked = co_await std::move(picking);
    // The dialog is checked before its members are used, as it may have gone during the wait.
    // Leaving the picker without a date keeps the earlier day.
    if (!self || !picked)
        co_return;
    m_day = *picked;
    showDay();
}

// The texts are taken as typed, without trimming. The day comes from m_day and is not parsed back
// from the tile.
StocktakeHeaderForm StocktakeHeaderDialog::form() const
{
    StocktakeHeaderForm form;
    form.companyName = m_companyName->text();
    form.taxId = m_taxId->text();
    form.address = m_address->text();
    form.preparedBy = m_preparedBy->text();
    form.day = m_day;
    form.priceBasis = m_basis->currentText();
    return form;
}

QCoro::Task<std::optional<StocktakeHeaderForm>> showStocktakeHeaderDialog(QWidget* parent,
                                                                          const StocktakeDocument& document)
{
    // The document is read only by the constructor, before the first wait, so the reference is not
    // used after it.
    QPointer<StocktakeHeaderDialog> dialog = new StocktakeHeaderDialog(document, parent);
    dialog->open();
    auto finished = qCoro(dialog.data(), &QDialog::finished);
    const int outcome = co_await finished;
    // A dialog destroyed while open counts as cancelled, since its fields can no longer be read.
    if (!dialog)
        co_return std::nullopt;
    // The form is copied out while the dialog still exists; only then is it scheduled for
    // deletion.
    std::optional<StocktakeHeaderForm> result =
        outcome == QDialog::Accepted ? std::optional<StocktakeHeaderForm>(dialog->form()) : std::nullopt;
    // Deletion is deferred because this code may be resumed from within the dialog's own finished
    // signal.
    dialog->deleteLater();
    co_return result;
}

} // namespace tinctoria
