/*
 * Shows one received invoice as a column of cards and offers the actions on it. The cards are
 * built once, in the constructor, from the content held by the preview state; afterwards only
 * access, the mark, the busy display and the error text are refreshed, each time the state reports
 * a change. A button click starts a coroutine on the state, and the state comes back through the
 * prompts installed here when it needs a dialog, another page or a short notice.
 */
#include "purchases/ui/PurchaseInvoicePreviewScreen.h"

#include "base/StartDetached.h"
#include "purchases/PurchaseInvoiceStore.h"
#include "purchases/PurchaseStatus.h"
#include "purchases/ui/PurchaseMarkDialog.h"
#include "purchases/ui/PurchasePaymentsScreen.h"
#include "purchases/ui/PurchaseUiText.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/SnackBar.h"
#include "shell/ui/WrapLayout.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int previewMaxWidth = 1440;
constexpr int previewPartiesGap = 24;

// Returns the label it was given, so the call can be wrapped around a label while it is being
// added to a layout.
QLabel* previewSelectable(QLabel* label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A card with its title; the caller fills the column.
QFrame* previewCard(const QString& title, const QString& name, QWidget* parent, QVBoxLayout*& column,
                    const QString& titleRole = QStringLiteral("headline"))
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setProperty("card", true);
    // The column is handed back through the reference parameter, so callers can pass in a null
    // pointer and use it right after the call.
    column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    // The title's object name is the card's name plus "-title"; the constructor finds the titles
    // of the line cards by that name.
    column->addWidget(purchaseText(title, frame, name + QStringLiteral("-title"), titleRole));
    return frame;
}

// A small label above its selectable value; unwrapped for a row of pairs, which wraps whole pairs instead.
QWidget* previewPair(const PurchasePreviewPair& shown, const QString& name, QWidget* parent, bool wrapped = true)
{
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* label = purchaseText(shown.label, box, name + QStringLiteral("-label"), QStringLiteral("fieldLabel"));
    QLabel* value = previewSelectable(purchaseText(shown.value, box, name + QStringLiteral("-value")));
    label->setWordWrap(wrapped);
    value->setWordWrap(wrapped);
    column->addWidget(label);
    column->addWidget(value);
    return box;
}

// The pairs side by side, wrapping on a narrow page.
QWidget* previewPairRow(const QList<PurchasePreviewPair>& pairs, const QString& name, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    auto* wrap = new WrapLayout(24, 10, row);
    wrap->setContentsMargins(0, 0, 0, 0);
    // Pairs are numbered from 0 in their object names, whereas the line cards are numbered from 1:
    // the first pair of the first line is "purchase-preview-line-1-pairs-0".
    for (qsizetype i = 0; i < pairs.size(); ++i)
        wrap->addWidget(previewPair(pairs.at(i), name + u'-' + QString::number(i), row, false));
    return row;
}

QPushButton* previewButton(const QString& text, const QString& name, QWidget* parent, const QString& variant = {})
{
    auto* made = new QPushButton(text, parent);
    made->setObjectName(name);
    if (!variant.isEmpty())
        made->setProperty("variant", variant);
    return made;
}

} // namespace

// The order of construction matters. The state comes first because the card builders read its
// content, m_content must exist before them because they use it as parent, and render() comes last
// because it uses the finished widgets without checking most of them for null.
PurchaseInvoicePreviewScreen::PurchaseInvoicePreviewScreen(QWidget* window, PurchaseInvoicePreviewState::Inputs inputs)
    : OverlayPage(window, QStringLiteral("Podgląd faktury otrzymanej"))
    , m_state(new PurchaseInvoicePreviewState(std::move(inputs), this))
{
    setObjectName(QStringLiteral("purchase-preview"));
    // This label and m_content share the body; render() shows exactly one of them.
    m_denied = purchaseText(QStringLiteral("Brak dostępu do faktur tej lakierni."), body(),
                            QStringLiteral("purchase-preview-denied"));
    m_denied->setAlignment(Qt::AlignCenter);
    bodyLayout()->addWidget(m_denied, 1);

    m_content = new QWidget(body());
    m_content->setMaximumWidth(previewMaxWidth);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(headerCard());
    column->addWidget(partiesCard());
    column->addWidget(linesCard());
    const QList<PurchasePreviewLineCard>& lines = m_state->content().lines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QVBoxLayout* lineColumn = nullptr;
        const QString name = QStringLiteral("purchase-preview-line-") + QString::number(i + 1);
        // The empty role replaces the default "headline", and the title is made bold below
        // instead. The lookup must keep the same "-title" suffix as previewCard, because its
        // result is used directly.
        QFrame* lineCard = previewCard(lines.at(i).title, name, m_content, lineColumn, {});
        lineCard->findChild<QLabel*>(name + QStringLiteral("-title"))
            ->setStyleSheet(QStringLiteral("font-weight: 700;"));
        lineColumn->addWidget(previewPairRow(lines.at(i).pairs, name + QStringLiteral("-pairs"), lineCard));
        column->addWidget(lineCard);
    }
    column->addWidget(paymentCard());
    setCentredContent(m_content);

    // Installed before the page can be used, since the state's actions reach dialogs, pages and
    // notices through these prompts.
    setPrompts();
    connect(m_state, &PurchaseInvoicePreviewState::changed, this, &PurchaseInvoicePreviewScreen::render);
    render();
}

// The state is a child of this page, so QObject deletes it only after this body has run and
// close() still reaches a live object.
PurchaseInvoicePreviewScreen::~PurchaseInvoicePreviewScreen() { m_state->close(); }

QWidget* PurchaseInvoicePreviewScreen::headerCard()
{
    const PurchasePreviewContent& content = m_state->content();
    QVBoxLayout* column = nullptr;
    QFrame* frame = previewCard(content.kindTitle, QStringLiteral("purchase-preview-header"), m_content, column);
    column->addWidget(previewSelectable(
        purchaseText(content.number, frame, QStringLiteral("purchase-preview-number"), QStringLiteral("title"))));
    column->addWidget(purchaseText(content.issued, frame, QStringLiteral("purchase-preview-issued")));
    // With a KSeF number the source line is normal text that can be selected for copying; without
    // one it is secondary text and not selectable.
    QLabel* source = purchaseText(content.source, frame, QStringLiteral("purchase-preview-ksef"),
                                  m_state->inputs().ksefNumber ? QString() : QStringLiteral("secondary"));
    if (m_state->inputs().ksefNumber)
        previewSelectable(source);
    column->addWidget(source);
    column->addWidget(
        purchaseText(content.amount, frame, QStringLiteral("purchase-preview-amount"), QStringLiteral("title")));
    column->addWidget(purchaseText(QStringLiteral("Kwota z dokumentu nie jest potwierdzeniem salda do zapłaty."), frame,
                                   QStringLiteral("purchase-preview-amount-note"), QStringLiteral("secondary")));

    // The button row is created here but joins the column only after the status and the note,
    // which places it below them. The buttons wrap onto further rows on a narrow page.
    auto* actions = new QWidget(frame);
    auto* wrap = new WrapLayout(8, 8, actions);
    wrap->setContentsMargins(0, 0, 0, 0);
    // The status, the note and the mark button exist only if the state shows marks at this moment.
    // render() asks the same question again and then uses all three without a null check, so the
    // answer must stay the same for the life of the page.
    if (m_state->showsMark()) {
        m_status = purchaseText(QString(), frame, QStringLiteral("purchase-preview-status"));
        column->addWidget(m_status);
        m_note = purchaseText(QString(), frame, QStringLiteral("purchase-preview-note"));
        column->addWidget(m_note);
        m_markButton =
            previewButton(QStringLiteral("Status i notatka"), QStringLiteral("purchase-preview-mark"), actions);
        m_markButton->setIcon(appIcon(QStringLiteral("edit"), colors::primary));
        wrap->addWidget(m_markButton);
        // A click handler cannot await, so the action's coroutine is started detached; the other
        // buttons work the same way.
        connect(m_markButton, &QPushButton::clicked, this, [this] { startDetached(m_state->editMark(), this); });
    }
    // Without payments m_paymentsButton stays null, and render() tests the pointer before using
    // it.
    if (m_state->showsPayments()) {
        m_paymentsButton =
            previewButton(QStringLiteral("Płatności własne"), QStringLiteral("purchase-preview-payments"), actions);
        m_paymentsButton->setIcon(appIcon(QStringLiteral("payment"), colors::primary));
        wrap->addWidget(m_paymentsButton);
        connect(m_paymentsButton, &QPushButton::clicked, this,
                [this] { startDetached(m_state->openPayments(), this); });
    }
    QPushButton* savePdf = previewButton(QStringLiteral("Zapisz PDF"), QStringLiteral("purchase-preview-save-pdf"),
                                         actions, QStringLiteral("filled"));
    savePdf->setIcon(appIcon(QStringLiteral("document-out"), Qt::white));
    QPushButton* print = previewButton(QStringLiteral("Drukuj"), QStringLiteral("purchase-preview-print"), actions);
    print->setIcon(appIcon(QStringLiteral("print"), colors::primary));
    QPushButton* saveXml =
        previewButton(QStringLiteral("Zapisz XML"), QStringLiteral("purchase-preview-save-xml"), actions);
    // The list sets the order of the buttons in the row and lets render() enable or disable all
    // three together. A new file action belongs here too, or it stays clickable while another one
    // is running.
    m_fileButtons = {savePdf, print, saveXml};
    for (QPushButton* made : std::as_const(m_fileButtons))
        wrap->addWidget(made);
    connect(savePdf, &QPushButton::clicked, this, [this] { startDetached(m_state->savePdf(), this); });
    connect(print, &QPushButton::clicked, this, [this] { startDetached(m_state->print(), this); });
    connect(saveXml, &QPushButton::clicked, this, [this] { startDetached(m_state->saveXml(), this); });
    column->addWidget(actions);
    if (m_state->showsMark())
        column->addWidget(
            purchaseText(QStringLiteral("Oznaczenia lokalne — bez połączenia synchronizacji. Bez zmiany danych KSeF."),
                         frame, QStringLiteral("purchase-preview-local"), QStringLiteral("secondary")));
    m_progress = new QProgressBar(frame);
    m_progress->setObjectName(QStringLiteral("purchase-preview-progress"));
    // An empty range makes QProgressBar show a moving busy indicator instead of a percentage, as
    // there is no measured progress to show.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);
    m_error = purchaseText(QString(), frame, QStringLiteral("purchase-preview-error"), QStringLiteral("error"));
    column->addWidget(m_error);
    return frame;
}

// Starts with the buyer below the seller, which matches the initial false of m_partiesSideBySide.
// The two must agree, because placeParties() does nothing when the wanted arrangement equals the
// recorded one.
QWidget* PurchaseInvoicePreviewScreen::partiesCard()
{
    QVBoxLayout* column = nullptr;
    QFrame* frame =
        previewCard(QStringLiteral("Dane stron"), QStringLiteral("purchase-preview-parties"), m_content, column);
    m_parties = frame;
    auto* grid = new QWidget(frame);
    m_partiesGrid = new QGridLayout(grid);
    m_partiesGrid->setContentsMargins(0, 0, 0, 0);
    m_partiesGrid->setHorizontalSpacing(previewPartiesGap);
    m_partiesGrid->setVerticalSpacing(12);
    m_seller =
        previewSelectable(purchaseText(m_state->content().seller, grid, QStringLiteral("purchase-preview-seller")));
    m_buyer = previewSelectable(purchaseText(m_state->content().buyer, grid, QStringLiteral("purchase-preview-buyer")));
    m_seller->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_buyer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_partiesGrid->addWidget(m_seller, 0, 0);
    m_partiesGrid->addWidget(m_buyer, 1, 0);
    column->addWidget(grid);
    // The card itself is watched, not the page, because the arrangement depends on the card's own
    // width.
    frame->installEventFilter(this);
    return frame;
}

QWidget* PurchaseInvoicePreviewScreen::linesCard()
{
    const PurchasePreviewContent& content = m_state->content();
    QVBoxLayout* column = nullptr;
    QFrame* frame = previewCard(content.linesTitle, QStringLiteral("purchase-preview-lines"), m_content, column);
    // An invoice without a VAT summary gets no empty row here.
    if (!content.vatSummary.isEmpty())
        column->addWidget(previewPairRow(content.vatSummary, QStringLiteral("purchase-preview-vat"), frame));
    column->addWidget(purchaseText(content.linesNote, frame, QStringLiteral("purchase-preview-lines-note"),
                                   QStringLiteral("secondary")));
    return frame;
}

QWidget* PurchaseInvoicePreviewScreen::paymentCard()
{
    const PurchasePreviewContent& content = m_state->content();
    QVBoxLayout* column = nullptr;
    QFrame* frame = previewCard(QStringLiteral("Płatność i podsumowanie"), QStringLiteral("purchase-preview-payment"),
                                m_content, column);
    // A value missing from the invoice adds no label at all, so the card leaves no gap for it.
    // Only the bank account is made selectable, for copying into a transfer.
    const auto line = [&](const std::optional<QString>& text, const QString& name, bool selectableText = false) {
        if (!text)
            return;
        QLabel* label = purchaseText(*text, frame, QStringLiteral("purchase-preview-") + name);
        column->addWidget(selectableText ? previewSelectable(label) : label);
    };
    line(content.dueDate, QStringLiteral("due"));
    line(content.paymentForms, QStringLiteral("forms"));
    line(content.bankAccount, QStringLiteral("account"), true);
    line(content.paymentStatus, QStringLiteral("paid"));
    line(content.correctedInvoice, QStringLiteral("corrected"));
    line(content.correctionReason, QStringLiteral("correction-reason"));

    QPushButton* toggle = previewButton(QStringLiteral("Kwoty netto i VAT z XML"),
                                        QStringLiteral("purchase-preview-amounts"), frame, QStringLiteral("text"));
    toggle->setCheckable(true);
    column->addWidget(toggle, 0, Qt::AlignLeft);
    auto* details = new QWidget(frame);
    details->setObjectName(QStringLiteral("purchase-preview-amounts-list"));
    auto* detailsColumn = new QVBoxLayout(details);
    detailsColumn->setContentsMargins(12, 0, 0, 0);
    detailsColumn->setSpacing(8);
    for (qsizetype i = 0; i < content.vatDetails.size(); ++i)
        detailsColumn->addWidget(previewPair(content.vatDetails.at(i),
                                             QStringLiteral("purchase-preview-amount-") + QString::number(i), details));
    // Hidden to match the toggle, which starts unchecked. From then on the checked state is passed
    // straight to setVisible, so the two stay in step without any code in render().
    details->setVisible(false);
    connect(toggle, &QPushButton::toggled, details, &QWidget::setVisible);
    column->addWidget(details);
    column->addWidget(purchaseText(
        QStringLiteral("Podgląd pomocniczy nie zastępuje pełnego XML. Procedury szczególne, załączniki i rozliczenia "
                       "mogą zawierać dodatkowe dane. Odczyt nie księguje kosztu i nie zmienia magazynu farb."),
        frame, QStringLiteral("purchase-preview-disclaimer"), QStringLiteral("secondary")));
    return frame;
}

// Qt has already given the card its new size when the resize event arrives, so placeParties() can
// read the width directly. The event is then passed on, so the card still handles it itself.
bool PurchaseInvoicePreviewScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_parties && event->type() == QEvent::Resize)
        placeParties();
    return OverlayPage::eventFilter(watched, event);
}

// Moves only the buyer; the seller keeps cell (0, 0). With the limit at 600, a card 599 px wide is
// stacked and one of 600 px stands side by side. Widening from 590 to 640 px moves the buyer from
// row 1, column 0 to row 0, column 1.
void PurchaseInvoicePreviewScreen::placeParties()
{
    const bool sideBySide = m_parties->width() >= partiesSideBySideFrom;
    // Most resizes do not cross the limit and end here. This also stops a repeat when the new
    // arrangement changes the card's height and so brings another resize event.
    if (sideBySide == m_partiesSideBySide)
        return;
    m_partiesSideBySide = sideBySide;
    // Taken out first so that the buyer is held by one cell only.
    m_partiesGrid->removeWidget(m_buyer);
    m_partiesGrid->addWidget(m_buyer, sideBySide ? 0 : 1, sideBySide ? 1 : 0);
    // Two equal halves side by side; one column otherwise.
    m_partiesGrid->setColumnStretch(0, 1);
    // Back in one column the stretch returns to 0; otherwise the emptied second column would go on
    // claiming half of the width.
    m_partiesGrid->setColumnStretch(1, sideBySide ? 1 : 0);
}

// Brings the widgets in line with the state and can be run any number of times. It creates
// nothing: the text of the cards is fixed at construction, so only what can change while the page
// is open is handled here.
void PurchaseInvoicePreviewScreen::render()
{
    const bool allowed = m_state->hasAccess();
    m_denied->setVisible(!allowed);
    m_content->setVisible(allowed);
    // Without access the hidden widgets keep their old values; they are refreshed by the next run
    // that finds access granted.
    if (!allowed)
        return;
    // While one action is running every action button is disabled, so a second one cannot be
    // started from this page.
    const bool busy = m_state->busy();
    if (m_state->showsMark()) {
        const PurchaseInvoiceMark mark = m_state->mark();
        m_status->setText(QStringLiteral("Status własny: ") + purchaseStatusLabel(mark.status));
        m_note->setText(QStringLiteral("Notatka: ") + mark.note);
        // An empty note hides the whole label, so the prefix "Notatka: " never stands alone.
        m_note->setVisible(!mark.note.isEmpty());
        m_markButton->setEnabled(!busy);
    }
    if (m_paymentsButton)
        m_paymentsButton->setEnabled(!busy);
    for (QPushButton* made : std::as_const(m_fileButtons))
        made->setEnabled(!busy);
    m_progress->setVisible(busy);
    // The label is emptied as well as hidden once there is no error, so an old message does not
    // remain in it.
    m_error->setText(m_state->errorText().value_or(QString()));
    m_error->setVisible(m_state->errorText().has_value());
}

void PurchaseInvoicePreviewScreen::setPrompts()
{
    // The prompts are stored in the state and their coroutines can outlast a click, so they hold a
    // guarded pointer and check it before touching the page.
    QPointer<PurchaseInvoicePreviewScreen> self(this);
    PurchaseInvoicePreviewState::Prompts prompts;
    prompts.editMark = [self](PurchaseInvoiceMark mark) -> QCoro::Task<std::optional<PurchaseInvoiceMark>> {
        if (!self)
            co_return std::nullopt;
        // The captured pointer and this reference are used only before the co_await. A lambda's
        // captures live in the lambda object, not in the coroutine's frame, so code added after
        // the wait should not rely on them.
        const PurchaseInvoicePreviewState::Inputs& in = self->m_state->inputs();
        QCoro::Task<std::optional<PurchaseInvoiceMark>> asking =
            editPurchaseMark(self, in.store, in.hasAccess, std::move(mark));
        co_return co_await std::move(asking);
    };
    prompts.openPayments = [self]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        const PurchaseInvoicePreviewState::Inputs& in = self->m_state->inputs();
        // The payments page is given the preview's parent as its window, not the preview itself.
        // It opens without the mark-as-paid dialog, since here the user asked for the payments in
        // general.
        auto* page = new PurchasePaymentsScreen(self->parentWidget(), {.payments = in.payments,
                                                                       .ksefNumber = in.ksefNumber.value_or(QString()),
                                                                       .invoice = in.invoice,
                                                                       .hasAccess = in.hasAccess,
                                                                       .store = in.store,
                                                                       .openMarkPaid = false,
                                                                       .saveBytesAs = in.files.saveBytesAs});
        QCoro::Task<void> showing = showOverlayPage(page);
        co_await std::move(showing);
    };
    // A notice that arrives after the page has gone is dropped.
    prompts.notify = [self](QString text) {
        if (self)
            showSnackBar(self, text);
    };
    m_state->setPrompts(std::move(prompts));
}

QCoro::Task<void> showPurchaseInvoicePreview(QWidget* window, PurchaseInvoicePreviewState::Inputs inputs)
{
    // The inputs were taken by value and are moved into the page, so nothing of the caller's has
    // to stay alive during the wait.
    QCoro::Task<void> showing = showOverlayPage(new PurchaseInvoicePreviewScreen(window, std::move(inputs)));
    co_await std::move(showing);
}

} // namespace tinctoria
