/*
 * Signs workers and owners in, activates worker codes and creates owner accounts, all on one card
 * whose fields come and go. Three flags give the current mode; chooseRole() and toggleMode()
 * change them and call applyMode(), which shows the matching fields and texts and ends in
 * render(). render() takes the busy state, error and notice from the store and decides whether the
 * form may be sent. submit() starts the store action for the mode, and the outcome comes back
 * through the store's changed signal, which runs render() again.
 */
#include "shell/ui/LoginScreen.h"

#include "base/StartDetached.h"
#include "shell/BrandColors.h"
#include "shell/UiFonts.h"
#include "shell/ui/AppIcons.h"
#include "shell/ui/BrandLogo.h"
#include "shell/ui/CenteredCardPage.h"
#include "shell/ui/FormField.h"
#include "shell/ui/LegalDocuments.h"
#include "store/AppStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tinctoria {

namespace {

// The hint follows the role alone, so signing in and activating a code share one text, as do the
// owner's two forms.
const QString workerHint =
    QStringLiteral("Użyj kodu otrzymanego od właściciela lakierni. Prywatny e-mail nie jest potrzebny.");
const QString ownerHint = QStringLiteral("Konto e-mail właściciela służy do zarządzania lakiernią.");

// A checkbox with its text beside it as a label that may hold a link; the link works even while the box is off.
QWidget* checkRow(QWidget* parent, QCheckBox* box, QLabel* text, const QString& subtitle = {})
{
    // The layouts move the box and the labels from their first parent into this row, so hiding the
    // returned widget hides them together.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Keeps the box level with the first line when the text beside it wraps.
    layout->addWidget(box, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    text->setWordWrap(true);
    // Rich text is set outright rather than guessed by the label, so a plain text passed in is
    // read as HTML as well and must have its special characters escaped.
    text->setTextFormat(Qt::RichText);
    texts->addWidget(text);
    if (!subtitle.isEmpty()) {
        auto* sub = new QLabel(subtitle, row);
        sub->setProperty("textRole", QStringLiteral("secondary"));
        sub->setWordWrap(true);
        texts->addWidget(sub);
    }
    layout->addLayout(texts, 1);
    return row;
}

QString linkText(const QString& before, const QString& link, const QString& after)
{
    // The three parts are escaped on their own, so just the tags added here act as markup. The
    // href is a mere token: the slots connected to linkActivated ignore it and open a fixed
    // document.
    return before.toHtmlEscaped() + QStringLiteral("<a href=\"open\" style=\"color:#1656E8;\">") + link.toHtmlEscaped()
           + QStringLiteral("</a>") + after.toHtmlEscaped();
}

QPushButton* segment(const QString& text, const QString& icon, const QString& position, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setCheckable(true);
    button->setProperty("variant", QStringLiteral("segment"));
    button->setProperty("segment", position);
    // QIcon picks a pixmap by mode and state. On is the chosen segment, white whether enabled or
    // not; Off is the other one, which turns grey while the store is busy.
    QIcon drawn;
    drawn.addPixmap(iconPixmap(icon, colors::primary, 20), QIcon::Normal, QIcon::Off);
    drawn.addPixmap(iconPixmap(icon, Qt::white, 20), QIcon::Normal, QIcon::On);
    drawn.addPixmap(iconPixmap(icon, QColor(0x9A, 0xA3, 0xAB), 20), QIcon::Disabled, QIcon::Off);
    drawn.addPixmap(iconPixmap(icon, Qt::white, 20), QIcon::Disabled, QIcon::On);
    button->setIcon(drawn);
    button->setIconSize(QSize(20, 20));
    return button;
}

} // namespace

// Builds the fields of every mode at once and leaves it to applyMode() to hide those not in use.
// That call has to stay after the last widget is made, since applyMode() and render() write to
// nearly all of them without a null check.
LoginScreen::LoginScreen(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_roles(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("login-screen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new CenteredCardPage(500, this);
    outer->addWidget(page);
    QFrame* card = page->card();
    QVBoxLayout* layout = page->cardLayout();

    // The product's full logo: the mark and the name.
    auto* logoRow = new QHBoxLayout;
    logoRow->setSpacing(14);
    logoRow->addStretch(1);
    logoRow->addWidget(new BrandLogo(64, card));
    auto* wordmark = new QLabel(QStringLiteral("Tinctoria"), card);
    QFont wordmarkFont(QString::fromLatin1(uiBoldFontFamily));
    wordmarkFont.setPixelSize(34);
    wordmarkFont.setWeight(QFont::ExtraBold);
    wordmarkFont.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    wordmark->setFont(wordmarkFont);
    logoRow->addWidget(wordmark);
    logoRow->addStretch(1);
    layout->addLayout(logoRow);
    layout->addSpacing(6);

    m_workerRole = segment(QStringLiteral("Pracownik"), QStringLiteral("badge"), QStringLiteral("first"), card);
    m_workerRole->setObjectName(QStringLiteral("login-role-worker"));
    m_ownerRole = segment(QStringLiteral("Właściciel"), QStringLiteral("briefcase"), QStringLiteral("last"), card);
    m_ownerRole->setObjectName(QStringLiteral("login-role-owner"));
    // One role is chosen at any time: a click on the chosen segment cannot switch it off.
    m_roles->setExclusive(true);
    m_roles->addButton(m_workerRole);
    m_roles->addButton(m_ownerRole);
    auto* roles = new QHBoxLayout;
    roles->setSpacing(0);
    roles->addWidget(m_workerRole, 1);
    roles->addWidget(m_ownerRole, 1);
    layout->addLayout(roles);
    // clicked comes from the user, not from setChecked(), so applyMode() can set the segments
    // without ending up here again.
    connect(m_workerRole, &QPushButton::clicked, this, [this] { chooseRole(false); });
    connect(m_ownerRole, &QPushButton::clicked, this, [this] { chooseRole(true); });

    m_title = new QLabel(card);
    m_title->setObjectName(QStringLiteral("login-title"));
    m_title->setProperty("textRole", QStringLiteral("title"));
    m_title->setWordWrap(true);
    layout->addWidget(m_title);
    m_hint = new QLabel(card);
    m_hint->setObjectName(QStringLiteral("login-hint"));
    m_hint->setProperty("textRole", QStringLiteral("secondary"));
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);

    m_code = new FormField(QStringLiteral("login-staff-code"), QStringLiteral("Kod pracownika"), QStringLiteral("key"),
                           QStringLiteral("10 znaków otrzymanych od właściciela"), card);
    QLineEdit* code = m_code->edit();
    // Length and characters are limited while typing, but the pattern also matches shorter and
    // empty text, so submit() may pass on fewer than 10 characters.
    code->setMaxLength(10);
    code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-zA-Z0-9]{0,10}")), code));
    // Codes are shown as they are printed: in capitals.
    connect(code, &QLineEdit::textEdited, code, [code](const QString& text) {
        // textEdited is not emitted by setText(), so the change below does not run this lambda
        // again.
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText() moves the cursor to the end. Typing "x" after the A of "AB12" gives
            // "AxB12" with the cursor at 2; it is put back at 2 in "AXB12", so typing in the
            // middle goes on where it was.
            const int cursor = code->cursorPosition();
            code->setText(upper);
            code->setCursorPosition(cursor);
        }
    });
    layout->addWidget(m_code);

    m_name = new FormField(QStringLiteral("login-staff-name"), QStringLiteral("Imię i nazwisko"),
                           QStringLiteral("person"), {}, card);
    layout->addWidget(m_name);

    m_pin = new FormField(QStringLiteral("login-staff-pin"), QStringLiteral("PIN"), QStringLiteral("pin"), {}, card);
    QLineEdit* pin = m_pin->edit();
    pin->setMaxLength(6);
    pin->setEchoMode(QLineEdit::Password);
    // As with the code, fewer digits than six also match, down to none.
    pin->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), pin));
    pin->setInputMethodHints(Qt::ImhDigitsOnly);
    layout->addWidget(m_pin);

    m_email = new FormField(QStringLiteral("login-owner-email"), QStringLiteral("E-mail"), {}, {}, card);
    m_email->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // The saved address is filled in here and also decides, at the end of the constructor, which
    // role the screen opens with.
    m_email->edit()->setText(m_store.data().savedLoginEmail);
    layout->addWidget(m_email);

    m_password = new FormField(QStringLiteral("login-owner-password"), QStringLiteral("Hasło"), {},
                               QStringLiteral("Minimum 8 znaków"), card);
    m_password->edit()->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_password);

    m_rememberBox = new QCheckBox(card);
    m_rememberBox->setObjectName(QStringLiteral("login-remember"));
    m_rememberBox->setChecked(m_store.data().rememberLogin);
    auto* rememberText = new QLabel(QStringLiteral("Zapamiętaj mnie"), card);
    rememberText->setBuddy(m_rememberBox);
    m_remember = checkRow(card, m_rememberBox, rememberText,
                          QStringLiteral("Następnym razem aplikacja zaloguje Cię automatycznie."));
    layout->addWidget(m_remember);

    // Both consents sit in one widget, so applyMode() shows or hides them in a single step.
    m_consents = new QWidget(card);
    auto* consents = new QVBoxLayout(m_consents);
    consents->setContentsMargins(0, 0, 0, 0);
    consents->setSpacing(10);
    m_terms = new QCheckBox(m_consents);
    m_terms->setObjectName(QStringLiteral("login-terms"));
    auto* termsText = new QLabel(
        linkText(QStringLiteral("Akceptuję "), QStringLiteral("Regulamin"), QStringLiteral(" *")), m_consents);
    termsText->setObjectName(QStringLiteral("login-terms-link"));
    connect(termsText, &QLabel::linkActivated, this, &LoginScreen::openTerms);
    consents->addWidget(checkRow(m_consents, m_terms, termsText));
    m_privacy = new QCheckBox(m_consents);
    m_privacy->setObjectName(QStringLiteral("login-privacy"));
    auto* privacyText = new QLabel(
        linkText(QStringLiteral("Zapoznałem/am się z "), QStringLiteral("Polityką prywatności"), QStringLiteral(" *")),
        m_consents);
    privacyText->setObjectName(QStringLiteral("login-privacy-link"));
    connect(privacyText, &QLabel::linkActivated, this, &LoginScreen::openPrivacy);
    consents->addWidget(checkRow(m_consents, m_privacy, privacyText));
    layout->addWidget(m_consents);
    // render() enables the main button again or takes it away with each tick. Nothing toggles the
    // boxes during construction, so it does not run before the button exists.
    connect(m_terms, &QCheckBox::toggled, this, &LoginScreen::render);
    connect(m_privacy, &QCheckBox::toggled, this, &LoginScreen::render);

    // This consent is voluntary: it is not connected to render() and has no part in enabling the
    // main button.
    m_newsBox = new QCheckBox(card);
    m_newsBox->setObjectName(QStringLiteral("login-news"));
    m_news =
        checkRow(card, m_newsBox, new QLabel(QStringLiteral("Chcę otrzymywać informacje o nowych funkcjach"), card),
                 QStringLiteral("Zgoda dobrowolna"));
    layout->addWidget(m_news);

    // The error and the notice start without text; render() fills each one and hides it when the
    // store has nothing to say.
    m_error = new QLabel(card);
    m_error->setObjectName(QStringLiteral("login-error"));
    m_error->setProperty("textRole", QStringLiteral("error"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    layout->addWidget(m_error);
    m_notice = new QLabel(card);
    m_notice->setObjectName(QStringLiteral("login-notice"));
    m_notice->setProperty("textRole", QStringLiteral("notice"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    layout->addWidget(m_notice);

    m_submit = new QPushButton(card);
    m_submit->setObjectName(QStringLiteral("login-submit"));
    m_submit->setProperty("variant", QStringLiteral("filled"));
    m_submit->setDefault(true);
    layout->addWidget(m_submit);
    connect(m_submit, &QPushButton::clicked, this, &LoginScreen::submit);

    m_modeLink = new QPushButton(card);
    m_modeLink->setObjectName(QStringLiteral("login-mode-link"));
    m_modeLink->setProperty("variant", QStringLiteral("text"));
    layout->addWidget(m_modeLink, 0, Qt::AlignHCenter);
    connect(m_modeLink, &QPushButton::clicked, this, &LoginScreen::toggleMode);

    // Enter in the last field of a form sends it, as the main button would.
    for (QLineEdit* edit : {m_pin->edit(), m_password->edit(), m_email->edit(), m_code->edit(), m_name->edit()}) {
        // Each of the five fields is connected, not just the last of a form. With a validator set,
        // returnPressed comes only for text it accepts, which includes the short entries allowed
        // above.
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            // Enter obeys the same condition as a click: nothing is sent while the store is busy
            // or a needed consent is missing.
            if (m_submit->isEnabled() && m_submit->isVisible())
                submit();
        });
    }

    // A saved address opens the owner's sign-in, and without one the worker's comes first. Both
    // other flags must be false here for a sign-in form to be the result.
    m_ownerMode = !m_store.data().savedLoginEmail.isEmpty();
    applyMode();
    // Connected to render() and not applyMode(): a change in the store updates messages and
    // buttons but leaves the mode and the typed text alone.
    connect(&m_store, &AppStore::changed, this, &LoginScreen::render);
}

// The mode is worked out from the flags each time and not stored, so it cannot fall behind them.
// The flag of the role not chosen is ignored: with m_ownerMode false and m_workerActivation true
// the result is WorkerActivation whatever m_ownerSignUp holds.
LoginScreen::Mode LoginScreen::mode() const
{
    if (m_ownerMode)
        return m_ownerSignUp ? Mode::OwnerSignUp : Mode::OwnerSignIn;
    return m_workerActivation ? Mode::WorkerActivation : Mode::WorkerSignIn;
}

// applyMode() uses this to show the boxes and render() to require them, so a consent is never
// demanded while its box is hidden by the mode.
bool LoginScreen::consentsNeeded() const
{
    const Mode current = mode();
    return current == Mode::WorkerActivation || current == Mode::OwnerSignUp;
}

// Every choice of a role starts at its sign-in form. A click on the role already chosen counts as
// well, so it leads back from activation or sign-up.
void LoginScreen::chooseRole(bool owner)
{
    // The focused field may be about to be hidden, and Qt would then pass the focus on to some
    // other widget.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    m_ownerMode = owner;
    m_ownerSignUp = false;
    m_workerActivation = false;
    applyMode();
}

// Flips the flag of the current role alone. Fields are hidden and not emptied, so what was typed
// is still there after switching back.
void LoginScreen::toggleMode()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    if (m_ownerMode)
        m_ownerSignUp = !m_ownerSignUp;
    else
        m_workerActivation = !m_workerActivation;
    applyMode();
}

// Has to run after every change of the flags, as nothing else shows or hides the fields. The same
// code and PIN fields serve both worker forms, and the e-mail and password fields both owner
// forms.
void LoginScreen::applyMode()
{
    const Mode current = mode();
    // A click has already set the segments, but at construction there was none, so the first state
    // comes from here.
    m_workerRole->setChecked(!m_ownerMode);
    m_ownerRole->setChecked(m_ownerMode);
    m_code->setVisible(!m_ownerMode);
    m_pin->setVisible(!m_ownerMode);
    m_name->setVisible(current == Mode::WorkerActivation);
    m_email->setVisible(m_ownerMode);
    m_password->setVisible(m_ownerMode);
    // Offered for the two sign-ins alone, whose store calls are the ones that take the choice.
    m_remember->setVisible(current == Mode::WorkerSignIn || current == Mode::OwnerSignIn);
    m_consents->setVisible(consentsNeeded());
    m_news->setVisible(current == Mode::OwnerSignUp);
    m_hint->setText(m_ownerMode ? ownerHint : workerHint);
    // On activation the worker chooses a new PIN in the same field, so its caption changes with
    // the mode.
    m_pin->setLabel(current == Mode::WorkerActivation ? QStringLiteral("Ustal 6-cyfrowy PIN") : QStringLiteral("PIN"));
    switch (current) {
    case Mode::WorkerSignIn:
        m_title->setText(QStringLiteral("Logowanie pracownika"));
        m_modeLink->setText(QStringLiteral("Pierwsze logowanie — aktywuj kod"));
        break;
    case Mode::WorkerActivation:
        m_title->setText(QStringLiteral("Aktywuj kod pracownika"));
        m_modeLink->setText(QStringLiteral("Kod został już aktywowany"));
        break;
    case Mode::OwnerSignIn:
        m_title->setText(QStringLiteral("Logowanie właściciela"));
        m_modeLink->setText(QStringLiteral("Załóż konto właściciela"));
        break;
    case Mode::OwnerSignUp:
        m_title->setText(QStringLiteral("Utwórz konto właściciela"));
        m_modeLink->setText(QStringLiteral("Mam już konto właściciela"));
        break;
    }
    // The main button's text and the need for consents depend on the mode too, so they are brought
    // up to date last.
    render();
}

// Sets everything from the store and the boxes anew and keeps nothing between calls, so running it
// twice changes nothing. It leaves the text fields as they are, because the store may report a
// change while the user is typing.
void LoginScreen::render()
{
    // While an action runs, the role, mode and boxes are locked, so the form on screen stays the
    // one that was sent.
    const bool busy = m_store.actionBusy();
    m_workerRole->setEnabled(!busy);
    m_ownerRole->setEnabled(!busy);
    m_modeLink->setEnabled(!busy);
    m_rememberBox->setEnabled(!busy);
    m_terms->setEnabled(!busy);
    m_privacy->setEnabled(!busy);
    m_newsBox->setEnabled(!busy);

    const std::optional<QString>& error = m_store.actionError();
    m_error->setText(error.value_or(QString()));
    // An error that is present but empty is treated as none; otherwise a blank line would take up
    // room on the card.
    m_error->setVisible(error.has_value() && !error->isEmpty());
    const std::optional<QString>& notice = m_store.actionNotice();
    m_notice->setText(notice.value_or(QString()));
    m_notice->setVisible(notice.has_value() && !notice->isEmpty());

    QString label;
    switch (mode()) {
    case Mode::WorkerSignIn:
        label = QStringLiteral("Zaloguj jako pracownik");
        break;
    case Mode::WorkerActivation:
        label = QStringLiteral("Aktywuj i dołącz");
        break;
    case Mode::OwnerSignIn:
        label = QStringLiteral("Zaloguj");
        break;
    case Mode::OwnerSignUp:
        label = QStringLiteral("Utwórz konto właściciela");
        break;
    }
    m_submit->setText(busy ? QStringLiteral("Proszę czekać…") : label);
    // In OwnerSignUp with the terms ticked and the privacy box not, the button stays off. In a
    // sign-in mode consentsNeeded() is false, so the boxes do not matter.
    const bool consentsGiven = m_terms->isChecked() && m_privacy->isChecked();
    m_submit->setEnabled(!busy && (!consentsNeeded() || consentsGiven));
}

// Reached by the button and by Enter in a field, so the check stands here and not in the callers.
void LoginScreen::submit()
{
    // The button is disabled at the next render; a second press before it must not start a second action.
    if (!m_submit->isEnabled() || m_store.actionBusy())
        return;
    // The screen reads the outcome from the store; the returned text is the one it already shows.
    switch (mode()) {
    case Mode::WorkerSignIn:
        startDetached(m_store.signInStaff(m_code->edit()->text(), m_pin->edit()->text(), m_rememberBox->isChecked()),
                      &m_store);
        break;
    case Mode::WorkerActivation:
        // Both consents are true by now, as render() enables the button in this mode only with
        // both ticked.
        startDetached(m_store.activateStaffCode(m_code->edit()->text(), m_name->edit()->text(), m_pin->edit()->text(),
                                                m_terms->isChecked(), m_privacy->isChecked()),
                      &m_store);
        break;
    case Mode::OwnerSignIn:
        startDetached(
            m_store.signInWithPassword(m_email->edit()->text(), m_password->edit()->text(), m_rememberBox->isChecked()),
            &m_store);
        break;
    case Mode::OwnerSignUp:
        // The news choice is passed on as it stands; leaving it off does not hold back the
        // account.
        startDetached(m_store.signUpOwner(m_email->edit()->text(), m_password->edit()->text(), m_terms->isChecked(),
                                          m_privacy->isChecked(), m_newsBox->isChecked()),
                      &m_store);
        break;
    }
}

// Opened by the link in the consent's text; reading the document does not tick the box.
void LoginScreen::openTerms()
{
    const LegalDocument document = termsOfService();
    // Text comes before title here, unlike in LegalDocument. All three are strings, so the
    // compiler would not notice a swap.
    showLegalDocument(this, document.text, document.title, document.version);
}

// The text is read anew at each click, and the returned dialog need not be kept, since it deletes
// itself when closed.
void LoginScreen::openPrivacy()
{
    const LegalDocument document = privacyPolicy();
    showLegalDocument(this, document.text, document.title, document.version);
}

} // namespace tinctoria
