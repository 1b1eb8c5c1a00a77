/*
 * Collects an order in a modal sheet whose widgets write each change into one form object, so that
 * the submit button and the finished order depend on the form rather than on the widgets.
 * openSupplierOrderSheet drives it: it opens the sheet, awaits its finished signal, copies the
 * form out, builds the order and passes it to sendSupplierOrder. Colours from outside the stock
 * come from a second awaited dialog and appear as removable chips.
 */
#include "stock/ui/SupplierOrderSheet.h"

#include "base/Clock.h"
#include "base/Ids.h"
#include "base/StartDetached.h"
#include "purchasing/SupplierOrderMessage.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/DialogFrame.h"
#include "shell/ui/WrapLayout.h"
#include "stock/ui/AnyRalColorDialog.h"
#include "stock/ui/RalSwatch.h"
#include "stock/ui/SupplierOrderSending.h"
#include "store/AppStore.h"

#include <QCheckBox>
#include <QCoro/QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tinctoria {

// The rows are built once from the paints handed in, so a store change while the sheet is open
// does not alter them.
SupplierOrderSheet::SupplierOrderSheet(const PaintSupplier& supplier, QList<Powder> paints, bool byEmail,
                                       QWidget* parent)
    : QDialog(parent)
    , m_paints(std::move(paints))
{
    setObjectName(QStringLiteral("supplier-order-sheet"));
    setModal(true);
    m_frame =
        new DialogFrame(this,
                        QStringLiteral("Zamówienie ") + (byEmail ? QStringLiteral("e-mail") : QStringLiteral("SMS"))
                            + QStringLiteral(" • ") + supplier.name,
                        600);
    QWidget* body = m_frame->body();
    QVBoxLayout* column = m_frame->bodyLayout();
    m_frame->errorLine(QStringLiteral("supplier-order-error"));

    auto* addColour = new QPushButton(appIcon(QStringLiteral("palette"), colors::primary),
                                      QStringLiteral("Dodaj dowolny kolor z palety RAL"), body);
    addColour->setObjectName(QStringLiteral("supplier-order-add-colour"));
    column->addWidget(addColour, 0, Qt::AlignLeft);
    m_chips = new QWidget(body);
    m_chips->setObjectName(QStringLiteral("supplier-order-chips"));
    // renderChips() finds this layout again through m_chips->layout(), so the chips' container
    // must keep it.
    new WrapLayout(8, 6, m_chips);
    column->addWidget(m_chips);

    auto* stockHeading = new QLabel(QStringLiteral("Lub zaznacz farby posiadane w magazynie:"), body);
    stockHeading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(stockHeading);
    for (const Powder& paint : m_paints) {
        auto* row = new QWidget(body);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto* tick = new QCheckBox(row);
        tick->setObjectName(QStringLiteral("supplier-order-paint-") + paint.id);
        line->addWidget(tick);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* title = new QLabel(paint.ralColor + QStringLiteral(" • ") + paint.name, row);
        title->setWordWrap(true);
        auto* finish = new QLabel(paint.finish, row);
        finish->setProperty("textRole", QStringLiteral("secondary"));
        texts->addWidget(title);
        texts->addWidget(finish);
        line->addLayout(texts, 1);
        auto* quantityBox = new QWidget(row);
        auto* quantityRow = new QHBoxLayout(quantityBox);
        quantityRow->setContentsMargins(0, 0, 0, 0);
        auto* quantity = new QLineEdit(m_form.quantityText(paint.id), quantityBox);
        quantity->setObjectName(QStringLiteral("supplier-order-quantity-") + paint.id);
        quantity->setPlaceholderText(QStringLiteral("Ilość"));
        quantity->setToolTip(QStringLiteral("Ilość"));
        quantity->setFixedWidth(95);
        quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        quantityRow->addWidget(quantity);
        quantityRow->addWidget(new QLabel(QStringLiteral("kg"), quantityBox));
        // The quantity box and the swatch take turns at the end of the row: an unticked paint
        // shows its colour, a ticked one its kg field.
        quantityBox->hide();
        line->addWidget(quantityBox);
        auto* swatch = new RalSwatch(paint.ralColor, paint.finish, 44, 32, row);
        line->addWidget(swatch);
        m_quantities.insert(paint.id, quantity);
        column->addWidget(row);
        connect(tick, &QCheckBox::toggled, this, [this, id = paint.id, quantityBox, swatch](bool on) {
            setTicked(id, on);
            quantityBox->setVisible(on);
            swatch->setVisible(!on);
        });
        // The typed text is kept under the paint's id and survives unticking, as setTicked()
        // changes only the selection: type 25, untick, tick again, and 25 is still there. The text
        // itself is judged in submit().
        connect(quantity, &QLineEdit::textChanged, this,
                [this, id = paint.id](const QString& text) { m_form.quantityTexts.insert(id, text); });
    }
    column->addWidget(new QLabel(QStringLiteral("Dodatkowe uwagi do zamówienia"), body));
    m_notes = new QPlainTextEdit(body);
    m_notes->setObjectName(QStringLiteral("supplier-order-notes"));
    // Room for two lines of text plus 16 pixels: a line spacing of 17 gives 2 * 17 + 16 = 50.
    m_notes->setFixedHeight(2 * m_notes->fontMetrics().lineSpacing() + 16);
    column->addWidget(m_notes);
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { m_form.notes = m_notes->toPlainText(); });

    m_frame->addCancel(QStringLiteral("supplier-order-cancel"));
    m_submit = m_frame->addMainAction(QStringLiteral("supplier-order-submit"),
                                      byEmail ? QStringLiteral("Podgląd e-maila") : QStringLiteral("Przygotuj SMS"));
    m_submit->setIcon(appIcon(byEmail ? QStringLiteral("mail") : QStringLiteral("sms"), Qt::white));
    connect(m_submit, &QPushButton::clicked, this, &SupplierOrderSheet::submit);
    connect(addColour, &QPushButton::clicked, this, [this] {
        QPointer<SupplierOrderSheet> self = this;
        QCoro::Task<std::optional<ExtraRalColor>> picking = showAnyRalColorDialog(this);
        // The pointer and the task go in as parameters because a coroutine keeps its parameters in
        // its own frame, while captures would die with the temporary lambda at the first
        // suspension.
        startDetached(
            [](QPointer<SupplierOrderSheet> sheet,
               QCoro::Task<std::optional<ExtraRalColor>> task) -> QCoro::Task<void> {
                const std::optional<ExtraRalColor> colour = co_await std::move(task);
                // Without a colour there is nothing to add, and the sheet may have been closed and
                // deleted while the picker was open.
                if (colour && sheet)
                    sheet->addExtraColor(*colour);
            }(self, std::move(picking)),
            this);
    });
    setMinimumHeight(480);
    render();
}

// The form is changed first, since both render calls read it. The colour is appended without
// looking for an equal one, so picking the same colour twice gives two chips.
void SupplierOrderSheet::addExtraColor(const ExtraRalColor& color)
{
    m_form.extraColors.append(color);
    renderChips();
    render();
}

void SupplierOrderSheet::setTicked(const QString& paintId, bool ticked)
{
    if (ticked)
        m_form.selectedPaintIds.insert(paintId);
    else
        m_form.selectedPaintIds.remove(paintId);
    render();
}

// Rebuilds every chip from the form instead of removing a single one, because each remove button
// holds the index its colour had when the chip was made. With three colours, removing index 0
// moves the second to index 0, and the rebuild gives its new button i = 0.
void SupplierOrderSheet::renderChips()
{
    QLayout* row = m_chips->layout();
    while (QLayoutItem* item = row->takeAt(0)) {
        // Hidden at once: a chip's own remove button may be running this, so the chip goes only later.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() passes the layout item to the caller, and deleting the item does not delete the
        // widget it wrapped; that is why the two are disposed of separately.
        delete item;
    }
    for (qsizetype i = 0; i < m_form.extraColors.size(); ++i) {
        const ExtraRalColor& colour = m_form.extraColors.at(i);
        auto* chip = new QFrame(m_chips);
        chip->setObjectName(QStringLiteral("supplier-order-chip"));
        chip->setStyleSheet(QStringLiteral("#supplier-order-chip { border: 1px solid #C8CDD6; border-radius: 16px; }"));
        auto* line = new QHBoxLayout(chip);
        line->setContentsMargins(6, 4, 4, 4);
        line->addWidget(new RalSwatch(colour.ral, colour.finish, 22, 22, chip));
        line->addWidget(new QLabel(extraColorChipText(colour), chip));
        auto* remove = new QToolButton(chip);
        remove->setObjectName(QStringLiteral("supplier-order-chip-remove"));
        remove->setIcon(appIcon(QStringLiteral("close"), colors::secondaryText));
        remove->setToolTip(QStringLiteral("Usuń"));
        remove->setAutoRaise(true);
        line->addWidget(remove);
        row->addWidget(chip);
        // The index is captured by value and checked against the current size, so an index past
        // the end removes nothing. The chips are then rebuilt and the submit button is set again,
        // as a removed colour can change whether the form may be sent.
        connect(remove, &QToolButton::clicked, this, [this, i] {
            if (i < m_form.extraColors.size())
                m_form.extraColors.removeAt(i);
            renderChips();
            render();
        });
    }
    m_chips->setVisible(!m_form.extraColors.isEmpty());
}

void SupplierOrderSheet::render() { m_submit->setEnabled(m_form.canSubmit()); }

// Asks the form two questions: whether there is anything to submit, and whether the quantities are
// acceptable. A quantity error is shown in the frame and the sheet stays open with its input;
// otherwise accept() emits finished, which resumes openSupplierOrderSheet.
void SupplierOrderSheet::submit()
{
    if (!m_form.canSubmit())
        return;
    if (const std::optional<QString> error = m_form.quantityError()) {
        m_frame->showError(*error);
        return;
    }
    accept();
}

// The supplier and the opener are taken by value because the coroutine outlives the caller's
// statement; the page and the store are watched through QPointer instead. A null page gives a
// sheet without a parent, and the later check of the screen then ends the call without sending.
QCoro::Task<void> openSupplierOrderSheet(QWidget* page, AppStore& store, PaintSupplier supplier, bool byEmail,
                                         UrlOpener openUrl)
{
    QPointer<QWidget> screen = page;
    QPointer<AppStore> alive = &store;
    QPointer<SupplierOrderSheet> sheet =
        new SupplierOrderSheet(supplier, store.data().powders, byEmail, page ? page->window() : nullptr);
    // Deleted by hand once read: a dialog deleted on close would be gone before the awaited signal resumes us.
    sheet->open();
    auto finished = qCoro(sheet.data(), &QDialog::finished);
    const int result = co_await std::move(finished);
    // The sheet is a child of the page's window and can be destroyed with it during the wait.
    if (!sheet)
        co_return;
    // Copied before the sheet is given up. deleteLater() leaves the deletion to the event loop, so
    // the sheet is still there while its own finished signal is being handled.
    const SupplierOrderSheetForm form = sheet->form();
    sheet->deleteLater();
    if (result != QDialog::Accepted || !alive || !screen || !screen->isVisible())
        co_return;
    // The order is built from the powders the store holds now, not from the list the sheet was
    // opened with.
    const SupplierOrder order = form.build(alive->data().powders, supplier.id, Clock::nowLocal(), &generateUuid);
    // With no purchase order there is nothing to store, so no message is prepared either.
    if (order.purchaseOrders.isEmpty())
        co_return;
    QCoro::Task<void> sending = sendSupplierOrder(screen, *alive, supplier, order, byEmail, std::move(openUrl));
    co_await std::move(sending);
}

} // namespace tinctoria
