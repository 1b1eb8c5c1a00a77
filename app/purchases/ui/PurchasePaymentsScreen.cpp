/*
 * Shows the own payment register of one invoice: balance, deadline, a waiting entry and the
 * history, with buttons that change it. Clicks start coroutines on PurchasePaymentsState, whose
 * changed signal runs render, and render reads what it shows back from the state. In the other
 * direction the state asks the user through the prompts set here, which open dialogs with the
 * screen as parent. Construction ends in a fixed order: prompts, signal, first render, then start,
 * so that a question or change coming from the started state finds the screen ready.
 */
#include "purchases/ui/PurchasePaymentsScreen.h"

#include "base/Clock.h"
#include "base/Formatting.h"
#include "base/StartDetached.h"
#include "einvoicing/FaXmlLabels.h"
#include "purchases/PurchasePaymentMethod.h"
#include "purchases/PurchasePaymentStore.h"
#include "purchases/ui/PurchaseDeadlineBadge.h"
#include "purchases/ui/PurchasePaymentDialogs.h"
#include "purchases/ui/PurchaseUiText.h"
#include "shell/BrandColors.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/ConfirmDialog.h"
#include "shell/ui/WrapLayout.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

constexpr int maxColumnWidth = 1050;
// Compared with the width of the whole page, not of the column; from here on the four figures
// stand side by side.
constexpr int wideFrom = 640;

QLabel* paymentText(const QString& text, const QString& name, QWidget* parent, const QString& role = {})
{
    return purchaseText(text, parent, name, role);
}

// An empty variant leaves the property unset instead of storing an empty text.
QPushButton* pageButton(const QString& text, const QString& name, const QString& variant, QWidget* parent)
{
    auto* made = new QPushButton(text, parent);
    made->setObjectName(name);
    if (!variant.isEmpty())
        made->setProperty("variant", variant);
    return made;
}

QString paymentMoney(const QString& amount, const QString& currency)
{
    return formatXmlAmount(amount) + u' ' + currency;
}

} // namespace

// Builds the lasting widgets once and leaves those that depend on the register empty; render fills
// them. Texts taken from the invoice itself, such as its number and payment forms, are set here
// and not refreshed later.
PurchasePaymentsScreen::PurchasePaymentsScreen(QWidget* window, PurchasePaymentsState::Inputs inputs)
    : OverlayPage(window, QStringLiteral("Płatności faktury zakupowej"))
    , m_state(new PurchasePaymentsState(std::move(inputs), this))
{
    setObjectName(QStringLiteral("purchase-payments"));
    // The parameter was moved into the state, so the rest of the constructor reads the invoice and
    // the register from there.
    const PurchasePaymentsState::Inputs& in = m_state->inputs();
    m_denied = paymentText(QStringLiteral("Brak dostępu do faktur tej lakierni."),
                           QStringLiteral("purchase-payments-denied"), body());
    m_denied->setAlignment(Qt::AlignCenter);
    bodyLayout()->addWidget(m_denied);
    m_content = new QWidget(body());
    m_content->setMaximumWidth(maxColumnWidth);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(paymentText(in.invoice.faText(u"P_2"), QStringLiteral("purchase-payments-number"), m_content,
                                  QStringLiteral("title")));
    column->addWidget(paymentText(QStringLiteral("Własny rejestr · KSeF ") + in.payments->environment()
                                      + QStringLiteral(" · bez wykonywania przelewów. Rozliczenia zapisujesz na tym "
                                                       "urządzeniu, bez synchronizacji między urządzeniami."),
                                  QStringLiteral("purchase-payments-intro"), m_content, QStringLiteral("secondary")));
    column->addWidget(paymentText(QStringLiteral("Sposób płatności na fakturze: ") + in.invoice.paymentFormsText(),
                                  QStringLiteral("purchase-payments-forms"), m_content));
    if (in.invoice.isPaidPerIssuer())
        column->addWidget(
            paymentText(in.invoice.paymentStatusText()
                            + QStringLiteral(". Informacja wystawcy nie dodaje wpłaty do własnego rejestru."),
                        QStringLiteral("purchase-payments-issuer"), m_content));

    auto* actions = new QWidget(m_content);
    auto* wrap = new WrapLayout(8, 8, actions);
    wrap->setContentsMargins(0, 0, 0, 0);
    m_markPaid = pageButton(QStringLiteral("Oznacz jako zapłaconą"), QStringLiteral("purchase-payments-mark-paid"),
                            QStringLiteral("filled"), actions);
    m_markPaid->setIcon(appIcon(QStringLiteral("check-white"), Qt::white));
    m_addPayment = pageButton(QStringLiteral("Dodaj zapłatę"), QStringLiteral("purchase-payments-add"),
                              QStringLiteral("filled"), actions);
    m_addPayment->setIcon(appIcon(QStringLiteral("payment"), Qt::white));
    m_addRefund =
        pageButton(QStringLiteral("Dodaj zwrot od dostawcy"), QStringLiteral("purchase-payments-refund"), {}, actions);
    m_reload = pageButton(QStringLiteral("Ponów / odśwież"), QStringLiteral("purchase-payments-reload"), {}, actions);
    m_reload->setIcon(appIcon(QStringLiteral("refresh"), colors::primary));
    m_exportCsv = pageButton(QStringLiteral("Eksport historii CSV"), QStringLiteral("purchase-payments-export"),
                             QStringLiteral("text"), actions);
    for (QPushButton* made : {m_markPaid, m_addPayment, m_addRefund, m_reload, m_exportCsv})
        wrap->addWidget(made);
    column->addWidget(actions);
    // addEntry takes the refund flag first and the mark-as-paid flag second: (false, true) marks
    // as paid, (false) adds a payment, (true) adds a refund. The tasks run detached, so a click
    // handler returns without waiting for the dialog.
    connect(m_markPaid, &QPushButton::clicked, this, [this] { startDetached(m_state->addEntry(false, true), this); });
    connect(m_addPayment, &QPushButton::clicked, this, [this] { startDetached(m_state->addEntry(false), this); });
    connect(m_addRefund, &QPushButton::clicked, this, [this] { startDetached(m_state->addEntry(true), this); });
    connect(m_reload, &QPushButton::clicked, this, [this] { startDetached(m_state->load(), this); });
    connect(m_exportCsv, &QPushButton::clicked, this, [this] { startDetached(m_state->exportHistoryCsv(), this); });

    m_balanceCard = new QFrame(m_content);
    m_balanceCard->setObjectName(QStringLiteral("purchase-payments-balance"));
    m_balanceCard->setProperty("card", true);
    auto* balanceLayout = new QVBoxLayout(m_balanceCard);
    balanceLayout->setContentsMargins(16, 14, 16, 14);
    balanceLayout->setSpacing(10);
    m_balanceStatus = paymentText(QString(), QStringLiteral("purchase-payments-balance-status"), m_balanceCard,
                                  QStringLiteral("headline"));
    balanceLayout->addWidget(m_balanceStatus);
    auto* figures = new QWidget(m_balanceCard);
    m_figures = new QGridLayout(figures);
    m_figures->setContentsMargins(0, 0, 0, 0);
    m_figures->setHorizontalSpacing(24);
    m_figures->setVerticalSpacing(2);
    // The order is a contract with render, which fills m_figureValues by index: gross, settled,
    // due, recover. The key ends the value's object name, as in "purchase-payments-due".
    const QList<std::pair<QString, QString>> captions{
        {QStringLiteral("Kwota dokumentu (P_15)"), QStringLiteral("gross")},
        {QStringLiteral("Rozliczono (zapłaty − zwroty)"), QStringLiteral("settled")},
        {QStringLiteral("Do zapłaty"), QStringLiteral("due")},
        {QStringLiteral("Do odzyskania"), QStringLiteral("recover")}};
    for (const auto& [caption, key] : captions) {
        QLabel* title = paymentText(caption, {}, figures, QStringLiteral("fieldLabel"));
        title->setWordWrap(false);
        m_figureTitles.append(title);
        QLabel* value = paymentText(QString(), QStringLiteral("purchase-payments-") + key, figures);
        value->setWordWrap(false);
        m_figureValues.append(value);
    }
    // The labels are not in the grid yet. placeFigures removes before it adds, and removing a
    // widget that the layout does not hold does nothing.
    placeFigures();
    balanceLayout->addWidget(figures);
    m_dueDate = paymentText(QString(), QStringLiteral("purchase-payments-due-date"), m_balanceCard);
    balanceLayout->addWidget(m_dueDate);
    // Holds the place of the deadline badge, which render deletes and makes again. Without a row
    // of its own the new badge would land at the bottom of the card, below the explanatory text.
    m_badgeRow = new QHBoxLayout;
    m_badgeRow->setContentsMargins(0, 0, 0, 0);
    balanceLayout->addLayout(m_badgeRow);
    balanceLayout->addWidget(
        paymentText(QStringLiteral("Saldo obejmuje wyłącznie wpisy potwierdzone w tym rejestrze, także kompensaty. "
                                   "Korekty rozliczasz osobno; aplikacja nie łączy automatycznie sald różnych "
                                   "faktur."),
                    {}, m_balanceCard, QStringLiteral("secondary")));
    column->addWidget(m_balanceCard);

    auto* helpToggle = pageButton(QStringLiteral("Jak rozliczać zaliczki, korekty i terminy?"),
                                  QStringLiteral("purchase-payments-help"), QStringLiteral("text"), m_content);
    // Starts unchecked with the text hidden; the toggled signal carries the new state straight
    // into setVisible, so no flag is needed.
    helpToggle->setCheckable(true);
    QLabel* help = paymentText(
        QStringLiteral("Podstawą jest kwota P_15 z XML. W fakturze rozliczeniowej może już uwzględniać wcześniejsze "
                       "zaliczki — nie rejestruj ich ponownie jako zapłaty tej faktury. Każdą korektę rozliczasz "
                       "osobno; kompensatę wprowadź na odpowiednich dokumentach po sprawdzeniu rozrachunków. Termin "
                       "jest odczytywany tylko z pojedynczego, jednoznacznego pola daty. Opisowych terminów i "
                       "harmonogramów rat aplikacja nie zgaduje."),
        QStringLiteral("purchase-payments-help-text"), m_content, QStringLiteral("secondary"));
    help->setVisible(false);
    connect(helpToggle, &QPushButton::toggled, help, &QWidget::setVisible);
    column->addWidget(helpToggle, 0, Qt::AlignLeft);
    column->addWidget(help);

    m_status = paymentText(QString(), QStringLiteral("purchase-payments-status"), m_content, QStringLiteral("notice"));
    column->addWidget(m_status);
    m_noBasis =
        paymentText(QStringLiteral("Nie ustalono zgodnej podstawy rozliczenia. Sprawdź kwotę, walutę i historię. "
                                   "Kwoty nie są automatycznie zaokrąglane."),
                    QStringLiteral("purchase-payments-no-basis"), m_content, QStringLiteral("error"));
    column->addWidget(m_noBasis);
    m_pending = paymentText(QString(), QStringLiteral("purchase-payments-pending"), m_content);
    m_pending->setProperty("card", true);
    m_pending->setStyleSheet(QStringLiteral("padding: 10px 14px;"));
    column->addWidget(m_pending);
    m_progress = new QProgressBar(m_content);
    m_progress->setObjectName(QStringLiteral("purchase-payments-progress"));
    // Equal minimum and maximum make Qt draw a busy indicator with no known end.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);
    column->addSpacing(20);
    column->addWidget(paymentText(QStringLiteral("Historia rozliczeń"),
                                  QStringLiteral("purchase-payments-history-title"), m_content,
                                  QStringLiteral("headline")));
    m_noEntries = paymentText(QStringLiteral("Brak potwierdzonych wpisów. Zapłatę wskazaną przez wystawcę w XML "
                                             "zarejestruj tylko po sprawdzeniu własnych rozliczeń."),
                              QStringLiteral("purchase-payments-no-entries"), m_content, QStringLiteral("secondary"));
    column->addWidget(m_noEntries);
    m_history = new QVBoxLayout;
    m_history->setSpacing(8);
    column->addLayout(m_history);
    setCentredContent(m_content);

    setPrompts();
    connect(m_state, &PurchasePaymentsState::changed, this, &PurchasePaymentsScreen::render);
    render();
    m_state->start();
}

// Runs while the screen's members still exist. The state is a child object, so Qt deletes it only
// later, in a base class destructor.
PurchasePaymentsScreen::~PurchasePaymentsScreen() { m_state->dispose(); }

// The figures are laid out again only when the width crosses the limit: going from 700 to 650 px
// changes nothing, from 650 to 630 px stacks them.
void PurchasePaymentsScreen::resizeEvent(QResizeEvent* event)
{
    OverlayPage::resizeEvent(event);
    if ((width() >= wideFrom) != m_wide) {
        m_wide = width() >= wideFrom;
        placeFigures();
    }
}

void PurchasePaymentsScreen::placeFigures()
{
    // Side by side where the page has room, one under another where it has not: caption, value and a gap under
    // each run.
    const int perRow = m_wide ? 4 : 1;
    for (int place = 0; place < m_figureTitles.size(); ++place) {
        m_figures->removeWidget(m_figureTitles.at(place));
        m_figures->removeWidget(m_figureValues.at(place));
    }
    // A grid does not forget row heights when its widgets leave: after a switch from narrow to
    // wide, the 10 px gap in row 2, for instance, would stay.
    for (int row = 0; row < m_figures->rowCount(); ++row)
        m_figures->setRowMinimumHeight(row, 0);
    for (int place = 0; place < m_figureTitles.size(); ++place) {
        // A run takes three grid rows. Wide, figures 0 to 3 all get row 0 and differ by column.
        // Narrow, figure 2 gets (2 / 1) * 3 = 6, so its caption is in row 6, its value in row 7
        // and its gap in row 8.
        const int row = (place / perRow) * 3;
        m_figures->addWidget(m_figureTitles.at(place), row, place % perRow);
        m_figures->addWidget(m_figureValues.at(place), row + 1, place % perRow);
        // One gap per run, set at its first column and skipped after the last run. Wide, 0 + 4 < 4
        // is false, so there is none; narrow, figures 0 to 2 get one and figure 3 does not, as 3 +
        // 1 < 4 is false.
        if (place % perRow == 0 && place + perRow < m_figureTitles.size())
            m_figures->setRowMinimumHeight(row + 2, 10);
    }
    m_figures->invalidate();
    m_figures->parentWidget()->updateGeometry();
}

// Each prompt holds a QPointer and not this, and when the screen is gone it gives the answer that
// lets nothing happen: no entry, no confirmation, no reason. The arguments come by value because
// the coroutine is suspended while its dialog is open.
void PurchasePaymentsScreen::setPrompts()
{
    QPointer<PurchasePaymentsScreen> self(this);
    PurchasePaymentsState::Prompts prompts;
    // A vanished screen counts as lost access. The payment dialogs keep this function and call it
    // again on store changes and before they accept a form.
    const auto access = [self] { return self && self->m_state->hasAccess(); };
    prompts.askEntry = [self, access](PurchasePaymentDraft draft,
                                      PurchasePaymentBasis basis) -> QCoro::Task<std::optional<PurchasePaymentEntry>> {
        if (!self)
            co_return std::nullopt;
        QCoro::Task<std::optional<PurchasePaymentEntry>> asking =
            askPurchasePaymentEntry(self, self->m_state->inputs().store, access, std::move(draft), std::move(basis));
        co_return co_await std::move(asking);
    };
    prompts.confirmExtra = [self](QString text) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        ConfirmAnswers answers;
        answers.confirmName = QStringLiteral("purchase-extra-confirm");
        answers.confirmText = QStringLiteral("Potwierdzam dodatkowy wpis");
        answers.cancelName = QStringLiteral("purchase-extra-cancel");
        answers.cancelText = QStringLiteral("Wróć bez zapisu");
        QCoro::Task<bool> asking = askToConfirm(
            new ConfirmDialog(self, QStringLiteral("purchase-extra-dialog"), QStringLiteral("Sprawdź rozliczenie"),
                              QStringLiteral("Sprawdź rozliczenie"), text, answers));
        co_return co_await std::move(asking);
    };
    prompts.askReversalReason = [self, access](PurchasePaymentEntry entry) -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        QCoro::Task<std::optional<QString>> asking =
            askPurchaseReversalReason(self, self->m_state->inputs().store, access, std::move(entry));
        co_return co_await std::move(asking);
    };
    m_state->setPrompts(std::move(prompts));
}

// Runs on each changed signal. Without access it hides the content and stops, so the labels keep
// their old text, out of sight, until a later render with access.
void PurchasePaymentsScreen::render()
{
    const bool allowed = m_state->hasAccess();
    m_denied->setVisible(!allowed);
    m_content->setVisible(allowed);
    if (!allowed)
        return;
    const bool busy = m_state->busy();
    const std::optional<PurchasePaymentBalance> balance = m_state->balance();
    m_markPaid->setEnabled(m_state->canMarkPaid());
    m_addPayment->setEnabled(m_state->canAdd());
    m_addRefund->setEnabled(m_state->canAdd());
    // Reload is held back only by running work, so it stays usable when a load has left no
    // balance.
    m_reload->setEnabled(!busy);
    m_exportCsv->setEnabled(m_state->canExport());

    m_balanceCard->setVisible(balance.has_value());
    if (balance) {
        const QString currency = balance->basis().currency();
        m_balanceStatus->setText(balance->statusText());
        // Same order as the captions. The gross amount is already text in the basis, while the
        // other three are minor units and need formatMinorUnitsBig first.
        const QStringList amounts{balance->basis().grossAmount(), formatMinorUnitsBig(balance->settled()),
                                  formatMinorUnitsBig(balance->amountDue()),
                                  formatMinorUnitsBig(balance->amountToRecover())};
        for (int i = 0; i < amounts.size(); ++i)
            m_figureValues.at(i)->setText(paymentMoney(amounts.at(i), currency));
        const std::optional<QString>& due = balance->basis().dueDate();
        m_dueDate->setText(due ? QStringLiteral("Termin z XML: ") + *due
                               : QStringLiteral("Brak jednoznacznego terminu w XML."));
        // The badge gets its deadline when it is made, so it is replaced on each render with a
        // balance, which also works the deadline out again for the current time.
        delete m_badge;
        m_badge = new PurchaseDeadlineBadge(
            balance->deadline(Clock::nowLocal(), m_state->inputs().invoice.isPaidPerIssuer()), due, m_balanceCard);
        m_badge->setObjectName(QStringLiteral("purchase-payments-deadline"));
        m_badgeRow->addWidget(m_badge, 0, Qt::AlignLeft);
        // A widget added to a parent that is already on screen stays hidden until it is shown.
        m_badge->show();
    }
    m_status->setVisible(m_state->statusMessage().has_value());
    m_status->setText(m_state->statusMessage().value_or(QString()));
    // While work is running, a missing balance is not reported yet.
    m_noBasis->setVisible(!busy && !balance);
    const PurchasePaymentEntry* pending = m_state->pending();
    m_pending->setVisible(pending != nullptr);
    if (pending)
        m_pending->setText(
            QStringLiteral("Oczekuje potwierdzenia: ")
            + (pending->isReversal() ? QStringLiteral("wycofanie wpisu") : formatXmlAmount(pending->amount()))
            + QStringLiteral(". Nie uwzględniono go w saldzie. Ponowienie zachowa to samo ID."));
    m_progress->setVisible(busy);
    renderHistory();
}

// Throws the cards away and builds them from the current entries, which keeps titles, strike-outs
// and buttons in step without comparing old and new. What must survive lies outside the cards, in
// m_expanded.
void PurchasePaymentsScreen::renderHistory()
{
    for (QWidget* card : std::as_const(m_historyCards))
        delete card;
    // Deleting a card also takes it out of m_history, but the pointers here would dangle and be
    // deleted again at the next render.
    m_historyCards.clear();
    const QList<PurchasePaymentEntry> entries = m_state->entries();
    m_noEntries->setVisible(entries.isEmpty());
    const QSet<QString> reversed = m_state->reversedIds();
    // Goes from the end of the list, so the last entry becomes the top card.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const PurchasePaymentEntry& entry = *it;
        // Whether an entry was withdrawn comes from the set of reversed IDs, not from the entry
        // itself. It decides the strike-out, the added "WYCOFANY" and whether the button below is
        // offered.
        const bool isReversed = reversed.contains(entry.id());
        auto* card = new QFrame(m_content);
        card->setObjectName(QStringLiteral("purchase-entry-") + entry.id());
        card->setProperty("card", true);
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(14, 10, 14, 10);
        cardColumn->setSpacing(4);
        // Reversal is tested first; an entry that is neither a reversal nor a payment is labelled
        // as a refund.
        const QString kind = entry.isReversal()  ? QStringLiteral("Wycofanie wpisu")
                             : entry.isPayment() ? QStringLiteral("Zapłata / rozliczenie wychodzące")
                                                 : QStringLiteral("Zwrot / rozliczenie przychodzące");
        auto* title = pageButton(kind + QStringLiteral(" · ") + paymentMoney(entry.amount(), entry.basis().currency()),
                                 QStringLiteral("purchase-entry-title-") + entry.id(), QStringLiteral("text"), card);
        title->setCheckable(true);
        QFont titleFont = title->font();
        titleFont.setStrikeOut(isReversed);
        title->setFont(titleFont);
        cardColumn->addWidget(title, 0, Qt::AlignLeft);
        cardColumn->addWidget(
            paymentText(entry.paidOn() + QStringLiteral(" · ") + purchasePaymentMethodLabel(entry.method())
                            + (isReversed ? QStringLiteral(" · WYCOFANY") : QString()),
                        QStringLiteral("purchase-entry-subtitle-") + entry.id(), card, QStringLiteral("secondary")));
        auto* details = new QWidget(card);
        details->setObjectName(QStringLiteral("purchase-entry-details-") + entry.id());
        auto* detailColumn = new QVBoxLayout(details);
        detailColumn->setContentsMargins(0, 4, 0, 0);
        detailColumn->setSpacing(4);
        if (!entry.reference().isEmpty())
            detailColumn->addWidget(paymentText(QStringLiteral("Referencja: ") + entry.reference(), {}, details));
        if (!entry.note().isEmpty())
            detailColumn->addWidget(paymentText(QStringLiteral("Notatka / przyczyna: ") + entry.note(), {}, details));
        QLabel* id = paymentText(QStringLiteral("ID: ") + entry.id(), {}, details);
        // Both IDs can be selected with the mouse, so a reversal can be matched with the entry it
        // names.
        id->setTextInteractionFlags(Qt::TextSelectableByMouse);
        detailColumn->addWidget(id);
        if (entry.reverses()) {
            QLabel* target = paymentText(QStringLiteral("Wycofuje: ") + *entry.reverses(), {}, details);
            target->setTextInteractionFlags(Qt::TextSelectableByMouse);
            detailColumn->addWidget(target);
        }
        detailColumn->addWidget(
            paymentText(QStringLiteral("Zapis lokalny na tym urządzeniu"), {}, details, QStringLiteral("secondary")));
        // No button on a reversal or on an entry already withdrawn: from this page an entry can be
        // reversed once, and a reversal cannot itself be reversed.
        if (!entry.isReversal() && !isReversed) {
            auto* reverse = pageButton(QStringLiteral("Wycofaj błędny wpis"),
                                       QStringLiteral("purchase-entry-reverse-") + entry.id(), {}, details);
            reverse->setEnabled(m_state->canReverse());
            // The entry is captured as a copy, because the reference points into the local list,
            // which ends with this method.
            connect(reverse, &QPushButton::clicked, this,
                    [this, entry] { startDetached(m_state->reverseEntry(entry), this); });
            detailColumn->addWidget(reverse, 0, Qt::AlignLeft);
        }
        // Cards are made again on every change: the opened ones stay open.
        const QString entryId = entry.id();
        // The remembered state is set before the handler is connected, so restoring it does not
        // run the handler.
        title->setChecked(m_expanded.contains(entryId));
        details->setVisible(title->isChecked());
        // Tied to details, so the connection ends with the card. The IDs in m_expanded, unlike
        // card pointers, stay usable after the cards are rebuilt.
        connect(title, &QPushButton::toggled, details, [this, details, entryId](bool open) {
            details->setVisible(open);
            if (open)
                m_expanded.insert(entryId);
            else
                m_expanded.remove(entryId);
        });
        cardColumn->addWidget(details);
        m_history->addWidget(card);
        m_historyCards.append(card);
        // While the content is hidden or the page is not yet on screen, the cards appear together
        // with it; otherwise each new one needs its own show.
        if (m_content->isVisible())
            card->show();
    }
}

} // namespace tinctoria
