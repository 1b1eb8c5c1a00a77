/*
 * Builds the connection page and keeps it in step with KsefConnectionState, which holds everything
 * shown except the token. Buttons start named actions on the state and the checkbox passes its
 * value in; the state's changed signal then leads back to render, which redraws the widgets from
 * the state. The token stays in the line edit, which the state reaches through this class as its
 * token field. The constructor creates all widgets before the first render and starts the settings
 * action last.
 */
#include "einvoicing/ui/KsefConnectionScreen.h"

#include "BuildSettings.h"
#include "base/StartDetached.h"
#include "einvoicing/KsefConnectionState.h"
#include "einvoicing/ui/KsefPageText.h"
#include "shell/ui/RaisedCard.h"
#include "shell/ui/WrapLayout.h"
#include "shell/ui/WrappingCheckBox.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tinctoria {

// The state is created in the initializer list because the body already reads the company name
// from it.
KsefConnectionScreen::KsefConnectionScreen(BackendClient& backend, QString companyId, QString companyName,
                                           QString connectAddress, QWidget* window, KsefSessionSource sessions)
    : OverlayPage(window, QStringLiteral("Połączenie produkcyjne KSeF"))
    , m_state(new KsefConnectionState(backend, std::move(companyId), std::move(companyName), std::move(connectAddress),
                                      std::move(sessions), this))
{
    setObjectName(QStringLiteral("ksef-connection"));
    auto* column = new QWidget(body());
    // Caps the width on wide windows; placeKsefColumn at the end centres the column in the space
    // left over.
    column->setMaximumWidth(760);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* name = ksefPageText(m_state->companyName(), column, "title");
    name->setObjectName(QStringLiteral("ksef-connection-company"));
    layout->addWidget(name);
    // Labels created with an empty text get their wording from render, since it depends on the
    // state.
    m_nip = ksefPageText(QString(), column);
    m_nip->setObjectName(QStringLiteral("ksef-connection-nip"));
    layout->addWidget(m_nip);
    layout->addWidget(ksefPageBoldText(QStringLiteral("Rzeczywisty KSeF Ministerstwa Finansów"), column));
    auto* host = ksefPageText(QString::fromUtf8(build::ksefProductionHost), column, "secondary");
    host->setObjectName(QStringLiteral("ksef-connection-host"));
    layout->addWidget(host);
    layout->addWidget(
        ksefPageText(QStringLiteral("Ten ekran sprawdza logowanie i zapisuje token firmy w szyfrowanym magazynie "
                                    "na serwerze. Faktury zakupowe pobierzesz w zakładce Zakupy. Wysyłkę "
                                    "faktury sprzedaży oraz UPO otworzysz przy wybranym dokumencie."),
                     column));

    auto* card = new QFrame(column);
    card->setObjectName(QStringLiteral("ksef-connection-card"));
    makeRaisedCard(*card);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 16, 20, 16);
    cardLayout->setSpacing(10);
    m_heading = ksefPageText(QString(), card, "title");
    m_heading->setObjectName(QStringLiteral("ksef-connection-heading"));
    cardLayout->addWidget(m_heading);
    m_lastLogin = ksefPageText(QString(), card);
    m_lastLogin->setObjectName(QStringLiteral("ksef-connection-last-login"));
    cardLayout->addWidget(m_lastLogin);
    m_permissions = ksefPageText(QString(), card, "secondary");
    m_permissions->setObjectName(QStringLiteral("ksef-connection-permissions"));
    cardLayout->addWidget(m_permissions);
    m_tokenLabel = ksefPageText(QString(), card);
    m_tokenLabel->setObjectName(QStringLiteral("ksef-connection-token-label"));
    cardLayout->addWidget(m_tokenLabel);
    m_token = new QLineEdit(card);
    m_token->setObjectName(QStringLiteral("ksef-connection-token"));
    m_token->setEchoMode(QLineEdit::Password);
    // Each character shows as "•"; no suggestions, corrections or capitals are offered for the secret.
    m_token->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    // These hints go to on-screen keyboards and input methods, which handle the typed text apart
    // from how the field paints it.
    m_token->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                 | Qt::ImhNoAutoUppercase);
    // As its buddy, the field takes the label's text as its name for screen readers, so the name
    // follows when render rewords the label.
    m_tokenLabel->setBuddy(m_token);
    cardLayout->addWidget(m_token);
    cardLayout->addWidget(
        ksefPageText(QStringLiteral("Wklej token tutaj. Pole zostanie wyczyszczone po rozpoczęciu sprawdzania."), card,
                     "secondary"));
    m_confirm = new WrappingCheckBox(QStringLiteral("Token pochodzi z produkcyjnego KSeF i dotyczy tej firmy."), card);
    m_confirm->setObjectName(QStringLiteral("ksef-connection-confirm"));
    // The signal toggled also fires when code changes the box, which is why render blocks signals
    // before it sets the check mark.
    connect(m_confirm, &QCheckBox::toggled, this, [this](bool on) { m_state->setConfirmed(on); });
    cardLayout->addWidget(m_confirm);
    // The buttons wrap onto a second row on a narrow window rather than squeezing their labels.
    auto* buttonRow = new QWidget(card);
    auto* buttons = new WrapLayout(8, 8, buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    // Created without a caption: render chooses between saving a first token and replacing a saved
    // one.
    m_connect = new QPushButton(card);
    m_connect->setObjectName(QStringLiteral("ksef-connection-connect"));
    m_connect->setProperty("variant", QStringLiteral("filled"));
    m_check = new QPushButton(QStringLiteral("Sprawdź zapisane połączenie"), card);
    m_check->setObjectName(QStringLiteral("ksef-connection-check"));
    m_refresh = new QPushButton(QStringLiteral("Odśwież ustawienia"), card);
    m_refresh->setObjectName(QStringLiteral("ksef-connection-refresh"));
    m_refresh->setProperty("variant", QStringLiteral("text"));
    buttons->addWidget(m_connect);
    buttons->addWidget(m_check);
    buttons->addWidget(m_refresh);
    cardLayout->addWidget(buttonRow);
    layout->addWidget(card);
    // Makes the click handler for one named action. Only the pointer to the name is captured, so
    // the argument must be a string literal or something else that outlives the button.
    // Overlapping runs from these buttons are held off by render, which disables all three while
    // the state is busy.
    const auto action = [this](const char* name) {
        return [this, name] { startDetached(m_state->run(QString::fromLatin1(name)), this); };
    };
    connect(m_connect, &QPushButton::clicked, this, action("connect"));
    connect(m_check, &QPushButton::clicked, this, action("check"));
    connect(m_refresh, &QPushButton::clicked, this, action("settings"));

    m_progress = ksefBusyBar(QStringLiteral("ksef-connection-progress"), column);
    layout->addWidget(m_progress);
    m_error = ksefPageText(QString(), column, "error");
    m_error->setObjectName(QStringLiteral("ksef-connection-error"));
    layout->addWidget(m_error);
    m_message = ksefPageBoldText(QString(), column);
    m_message->setObjectName(QStringLiteral("ksef-connection-message"));
    layout->addWidget(m_message);
    // The wording is fixed, so render only switches the visibility of this label.
    m_mismatch = ksefPageText(QStringLiteral("Zapisane połączenie dotyczy innego NIP-u. Sprawdź dane lakierni przed "
                                             "kontynuowaniem."),
                              column, "error");
    m_mismatch->setObjectName(QStringLiteral("ksef-connection-mismatch"));
    layout->addWidget(m_mismatch);
    layout->addWidget(
        ksefPageText(QStringLiteral("Połączenie produkcyjne jest oddzielone od dokumentów i kolejki TEST. "
                                    "Dostęp do ustawień ma właściciel lakierni."),
                     column, "secondary"));
    placeKsefColumn(bodyLayout(), column);
    // The stretch takes up spare height, which keeps the column at the top of the page.
    bodyLayout()->addStretch(1);

    // The state is given the field before the first action starts, so no run finds it missing.
    m_state->setTokenField(this);
    connect(m_state, &KsefConnectionState::changed, this, &KsefConnectionScreen::render);
    // Leaving the application for good or for a while empties the field: a pasted token never waits unattended.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended)
            m_state->clearToken();
    });
    // Nothing has been signalled yet, so the first drawing is asked for directly; without it the
    // connect button would have no caption and the mismatch warning would be visible until the
    // first change.
    render();
    // Started only once the signal is connected, so changes made during the run reach render.
    startDetached(m_state->run(QStringLiteral("settings")), this);
}

// The state is closed first, while the field it was given still works. Both calls rely on the body
// running before the base class destructor, which is where Qt deletes child widgets such as
// m_token.
KsefConnectionScreen::~KsefConnectionScreen()
{
    m_state->close();
    m_token->clear();
}

// Gives the text exactly as entered, without trimming.
QString KsefConnectionScreen::text() const { return m_token->text(); }

// Empties the field only; the confirmation belongs to the state and is not touched here.
void KsefConnectionScreen::clear() { m_token->clear(); }

// Sets each changing widget from the state, whatever it showed before, so it may run at any time
// and any number of times. It never writes to the state or to the token's text. A new value in the
// state needs its line here, or the page keeps showing the old one.
void KsefConnectionScreen::render()
{
    const KsefConnectionState& state = *m_state;
    const QString nip = state.companyNip();
    m_nip->setText(nip.isEmpty() ? QStringLiteral("Uzupełnij NIP w ustawieniach lakierni.")
                                 : QStringLiteral("NIP firmy  ") + nip);
    const bool configured = state.configured();
    m_heading->setText(configured ? QStringLiteral("Token zapisany") : QStringLiteral("Połącz firmę z KSeF"));
    const QString lastLogin = state.lastLoginText();
    m_lastLogin->setText(lastLogin);
    m_lastLogin->setVisible(!lastLogin.isEmpty());
    m_permissions->setText(state.permissionsText());
    // Tied to the last login, not to the permissions text itself: without a recorded login the
    // line stays hidden even if that text is not empty.
    m_permissions->setVisible(!lastLogin.isEmpty());
    m_tokenLabel->setText(configured ? QStringLiteral("Nowy token produkcyjny — wymiana")
                                     : QStringLiteral("Token produkcyjny KSeF"));
    const bool idle = !state.busy();
    const bool ready = state.ready();
    m_token->setEnabled(idle && ready);
    m_confirm->setEnabled(idle && ready);
    // The box follows the state, for example when the state withdraws the confirmation. With
    // signals blocked, setChecked does not call setConfirmed again from inside the state's own
    // change notification.
    if (m_confirm->isChecked() != state.confirmed()) {
        const QSignalBlocker quiet(m_confirm);
        m_confirm->setChecked(state.confirmed());
    }
    m_connect->setText(configured ? QStringLiteral("Sprawdź i wymień token")
                                  : QStringLiteral("Sprawdź i zapisz token"));
    // Needs all three conditions: a state that is idle and ready but not confirmed leaves the
    // button disabled. Checking a saved connection asks for no confirmation.
    m_connect->setEnabled(idle && ready && state.confirmed());
    m_check->setVisible(configured);
    m_check->setEnabled(idle && ready);
    // Does not depend on ready, so the settings can be read again even when the state is not ready
    // and the other actions are disabled.
    m_refresh->setEnabled(idle);
    m_progress->setVisible(state.busy());
    m_error->setText(state.errorText().value_or(QString()));
    // Visibility follows the presence of a value, not its length, so the label takes no room when
    // there is no error. The message below works the same way.
    m_error->setVisible(state.errorText().has_value());
    m_message->setText(state.message().value_or(QString()));
    m_message->setVisible(state.message().has_value());
    m_mismatch->setVisible(state.identityMismatch());
    // The screen cannot be left while an action runs.
    setBackEnabled(idle);
}

// Without a context it completes at once and shows nothing. The context is used only to find its
// window, before the coroutine first suspends, so it need not outlive that point; the backend is
// passed on by reference and must stay alive while the page is in use.
QCoro::Task<void> openKsefConnectionScreen(QWidget* context, BackendClient& backend, QString companyId,
                                           QString companyName, QString connectAddress)
{
    if (!context)
        co_return;
    auto* screen = new KsefConnectionScreen(backend, std::move(companyId), std::move(companyName),
                                            std::move(connectAddress), context->window());
    QCoro::Task<void> showing = showOverlayPage(screen);
    co_await std::move(showing);
}

} // namespace tinctoria
