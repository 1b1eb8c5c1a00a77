/*
 * Builds the send page once, as a fixed set of widgets, and afterwards changes only their text,
 * visibility and enabled state. The state object holds what is shown: clicks start its operations
 * detached, its changed signal leads to render(), and render() copies the state back into the
 * widgets. No click handler touches a widget directly, so a new element needs both its creation in
 * the constructor and its line in render(). openKsefSendPanel() wraps this in a task that builds
 * the page over the caller's window and waits until it is closed.
 */
#include "einvoicing/ui/KsefSendPanel.h"

#include "base/StartDetached.h"
#include "einvoicing/ui/KsefPageText.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/WrapLayout.h"
#include "shell/ui/WrappingCheckBox.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// The preview's gross: minor units with exactly two decimals and a dot, then the currency.
QString grossText(const Json& preview)
{
    // Whole cents are formatted without floating point: -1205 gives magnitude 1205, then "-",
    // "12", "." and "05". The remainder is padded to two digits, or 1205 would read 12.5.
    const auto cents = preview.find("grossCents");
    const auto currency = preview.find("currency");
    QString amount;
    if (cents != preview.end() && cents->is_number_integer()) {
        const qint64 value = cents->get<qint64>();
        // The sign is taken off first because -5 / 100 is 0 and would lose it; this way -5 gives
        // "-0.05". Subtracting in unsigned arithmetic also holds for the smallest qint64, whose
        // signed negation would overflow.
        const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
        amount = (value < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + QLatin1Char('.')
                 + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    } else if (cents != preview.end() && cents->is_number()) {
        // A cents value stored as a fraction goes through double, so 1250.0 gives "12.50". A
        // missing or non-numeric value leaves the amount empty.
        amount = QString::number(cents->get<double>() / 100.0, 'f', 2);
    }
    const QString code =
        currency != preview.end() && currency->is_string() ? json::qstr(currency->get<std::string>()) : QString();
    return QStringLiteral("Brutto  ") + amount + QLatin1Char(' ') + code;
}

// A missing or null key gives an empty text, so the caption stands alone; other values, strings or
// not, go through json::textForm.
QString previewText(const Json& preview, const char* key)
{
    const auto it = preview.find(key);
    return it == preview.end() || it->is_null() ? QString() : json::textForm(*it);
}

} // namespace

KsefSendPanel::KsefSendPanel(BackendClient& backend, QString companyId, QString functionAddress, Invoice document,
                             KsefSendPanelServices services, QWidget* window)
    : OverlayPage(window, QStringLiteral("Faktura · KSeF produkcyjny"))
    , m_state(new KsefSendPanelState(backend, std::move(companyId), std::move(functionAddress), std::move(document),
                                     std::move(services), this))
{
    setObjectName(QStringLiteral("ksef-send-panel"));
    auto* column = new QWidget(body());
    column->setMaximumWidth(800);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // The document parameter has been moved from by now, so the heading texts must come from the
    // state's copy.
    const Invoice& shown = m_state->document();
    auto* number = ksefPageText(shown.number, column, "title");
    number->setObjectName(QStringLiteral("ksef-send-number"));
    layout->addWidget(number);
    // The name counts only when it is a JSON string; otherwise the label is created empty.
    const auto buyer = shown.buyer.find("name");
    auto* buyerName = ksefPageText(
        buyer != shown.buyer.end() && buyer->is_string() ? json::qstr(buyer->get<std::string>()) : QString(), column);
    buyerName->setObjectName(QStringLiteral("ksef-send-buyer"));
    layout->addWidget(buyerName);
    m_stateLine = ksefPageBoldText(QString(), column);
    m_stateLine->setObjectName(QStringLiteral("ksef-send-state"));
    layout->addWidget(m_stateLine);
    m_ksefNumber = ksefPageText(QString(), column);
    m_ksefNumber->setObjectName(QStringLiteral("ksef-send-ksef-number"));
    // Lets the user select the number with mouse or keyboard and copy it.
    m_ksefNumber->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(m_ksefNumber);
    m_detail = ksefPageText(QString(), column, "secondary");
    m_detail->setObjectName(QStringLiteral("ksef-send-detail"));
    layout->addWidget(m_detail);
    m_lockNote = ksefPageText(
        QStringLiteral("Wynik wymaga odświeżenia. Wysyłka jest zabezpieczona przed powtórzeniem."), column, "notice");
    m_lockNote->setObjectName(QStringLiteral("ksef-send-lock"));
    layout->addWidget(m_lockNote);

    // The buttons wrap onto a second row on a narrow window rather than squeezing their labels.
    auto* buttonRow = new QWidget(column);
    auto* buttons = new WrapLayout(8, 8, buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_refresh = new QPushButton(QStringLiteral("Odśwież status"), column);
    m_refresh->setObjectName(QStringLiteral("ksef-send-refresh"));
    m_preview = new QPushButton(QStringLiteral("Sprawdź dokument przed wysyłką"), column);
    m_preview->setObjectName(QStringLiteral("ksef-send-preview"));
    m_saveUpo = new QPushButton(QStringLiteral("Zapisz UPO"), column);
    m_saveUpo->setObjectName(QStringLiteral("ksef-send-save-upo"));
    m_saveXml = new QPushButton(QStringLiteral("Zapisz oryginalny XML"), column);
    m_saveXml->setObjectName(QStringLiteral("ksef-send-save-xml"));
    for (QPushButton* button : {m_refresh, m_preview, m_saveUpo, m_saveXml})
        buttons->addWidget(button);
    layout->addWidget(buttonRow);
    // A click handler cannot await, so each operation is started detached. Its result reaches the
    // page through the state's changed signal, not through the handler.
    connect(m_refresh, &QPushButton::clicked, this, [this] { startDetached(m_state->refresh(), this); });
    connect(m_preview, &QPushButton::clicked, this, [this] { startDetached(m_state->requestPreview(), this); });
    connect(m_saveUpo, &QPushButton::clicked, this, [this] { startDetached(m_state->saveUpo(), this); });
    connect(m_saveXml, &QPushButton::clicked, this, [this] { startDetached(m_state->saveXml(), this); });

    // The card is built in full here, although its preview texts are filled in and it is shown
    // only when render() finds a preview in the state.
    m_card = new QFrame(column);
    m_card->setObjectName(QStringLiteral("ksef-send-preview-card"));
    makeRaisedCard(*m_card);
    auto* card = new QVBoxLayout(m_card);
    card->setContentsMargins(20, 16, 20, 16);
    card->setSpacing(8);
    card->addWidget(ksefPageBoldText(QStringLiteral("Wysyłka rzeczywistej faktury do Ministerstwa Finansów"), m_card));
    m_previewNumber = ksefPageText(QString(), m_card);
    m_previewNumber->setObjectName(QStringLiteral("ksef-send-preview-number"));
    card->addWidget(m_previewNumber);
    m_previewNip = ksefPageText(QString(), m_card);
    m_previewNip->setObjectName(QStringLiteral("ksef-send-preview-nip"));
    card->addWidget(m_previewNip);
    m_previewGross = ksefPageText(QString(), m_card);
    m_previewGross->setObjectName(QStringLiteral("ksef-send-preview-gross"));
    card->addWidget(m_previewGross);
    m_confirm = new WrappingCheckBox(
        QStringLiteral("Sprawdziłem fakturę i potwierdzam jej wysłanie do produkcyjnego KSeF."), m_card);
    m_confirm->setObjectName(QStringLiteral("ksef-send-confirm"));
    // The user's tick goes into the state, which is what render() reads when it enables the send
    // button. The way back, from state to box, is in render() with signals blocked.
    connect(m_confirm, &QCheckBox::toggled, this, [this](bool on) { m_state->setConfirmed(on); });
    card->addWidget(m_confirm);
    m_send = new QPushButton(QStringLiteral("Wyślij fakturę do KSeF"), m_card);
    m_send->setObjectName(QStringLiteral("ksef-send-send"));
    m_send->setProperty("variant", QStringLiteral("filled"));
    connect(m_send, &QPushButton::clicked, this, [this] { startDetached(m_state->send(), this); });
    card->addWidget(m_send, 0, Qt::AlignLeft);
    layout->addWidget(m_card);

    m_progress = ksefBusyBar(QStringLiteral("ksef-send-progress"), column);
    layout->addWidget(m_progress);
    m_error = ksefPageText(QString(), column, "error");
    m_error->setObjectName(QStringLiteral("ksef-send-error"));
    layout->addWidget(m_error);
    m_message = ksefPageText(QString(), column);
    m_message->setObjectName(QStringLiteral("ksef-send-message"));
    layout->addWidget(m_message);
    placeKsefColumn(bodyLayout(), column);
    // The stretch takes the spare height below the column, which keeps the texts at the top of a
    // tall window.
    bodyLayout()->addStretch(1);

    // The order matters: render() is connected before the first refresh starts, so no change is
    // missed, and the direct call first hides the parts that have nothing to show yet.
    connect(m_state, &KsefSendPanelState::changed, this, &KsefSendPanel::render);
    render();
    startDetached(m_state->refresh(), this);
}

// Closes the state from the destructor body, before the base class parts of the page are torn
// down.
KsefSendPanel::~KsefSendPanel() { m_state->close(); }

// Redraws the whole page from the state, whatever changed, so it may run at any time and
// repeatedly. Visibility tells whether something applies to the document; enabling tells whether
// it may be used right now.
void KsefSendPanel::render()
{
    const KsefSendPanelState& state = *m_state;
    const bool idle = !state.busy();
    m_stateLine->setText(QStringLiteral("Stan dokumentu  ") + state.stateLabel());
    const std::optional<QString> number = state.ksefNumber();
    m_ksefNumber->setText(number ? QStringLiteral("Numer KSeF  ") + *number : QString());
    m_ksefNumber->setVisible(number.has_value());
    const std::optional<QString> detail = state.detail();
    m_detail->setText(detail.value_or(QString()));
    m_detail->setVisible(detail.has_value());
    // The lock note follows sendLock() and the preview button canSend(); the page adds no rule of
    // its own between the two.
    m_lockNote->setVisible(state.sendLock());
    m_preview->setVisible(state.canSend());
    m_saveUpo->setVisible(state.canSaveUpo());
    m_saveXml->setVisible(state.canSaveXml());
    // Hidden buttons are switched too, so one that appears later already has the right enabled
    // state.
    for (QPushButton* button : {m_refresh, m_preview, m_saveUpo, m_saveXml})
        button->setEnabled(idle);
    m_card->setVisible(state.showsPreview());
    // The preview is read only while the state says there is one. Otherwise the labels keep their
    // former texts, unseen in the hidden card.
    if (state.showsPreview()) {
        const Json& preview = state.preview();
        m_previewNumber->setText(QStringLiteral("Numer  ") + previewText(preview, "number"));
        m_previewNip->setText(QStringLiteral("NIP sprzedawcy  ") + previewText(preview, "nip"));
        m_previewGross->setText(grossText(preview));
    }
    // The state may drop the confirmation by itself, and the box must follow. Without the blocker
    // setChecked() would emit toggled and call setConfirmed() from inside this redraw.
    if (m_confirm->isChecked() != state.confirmed()) {
        const QSignalBlocker quiet(m_confirm);
        m_confirm->setChecked(state.confirmed());
    }
    // The box is locked during an operation, so the user cannot change the confirmation while a
    // send runs. Sending needs both an idle state and the confirmation held there.
    m_confirm->setEnabled(idle);
    m_send->setEnabled(idle && state.confirmed());
    m_progress->setVisible(state.busy());
    m_error->setText(state.errorText().value_or(QString()));
    m_error->setVisible(state.errorText().has_value());
    m_message->setText(state.message().value_or(QString()));
    m_message->setVisible(state.message().has_value());
    // The panel cannot be left while an operation runs.
    setBackEnabled(idle);
}

// Without a context there is no window to cover, so the task ends at once and shows nothing. Note
// the argument order: the document comes before functionAddress here, but after it in the panel's
// constructor.
QCoro::Task<void> openKsefSendPanel(QWidget* context, BackendClient& backend, QString companyId, Invoice document,
                                    QString functionAddress, KsefSendPanelServices services)
{
    if (!context)
        co_return;
    auto* panel = new KsefSendPanel(backend, std::move(companyId), std::move(functionAddress), std::move(document),
                                    std::move(services), context->window());
    QCoro::Task<void> showing = showOverlayPage(panel);
    co_await std::move(showing);
}

} // namespace tinctoria
