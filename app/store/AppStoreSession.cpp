// Signing in and out: the saved session in secure storage, the four ways in, sign-out with its reset and the
// account-deletion request.

#include "store/AppStore.h"

#include "backend/AuthClient.h"
#include "backend/BackendClient.h"
#include "backend/FunctionsClient.h"
#include "base/Errors.h"
#include "base/StartDetached.h"
#include "store/InstallationStore.h"
#include "store/PendingQueue.h"
#include "store/ProductionStore.h"
#include "store/SavedSession.h"
#include "store/SecureStore.h"
#include "store/StaffCredentials.h"

#include "BuildSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

namespace tinctoria {

namespace {

// The log lines written under this category carry an error's text and never a serialised session.
Q_LOGGING_CATEGORY(lcSession, "tinctoria.store.session")

const QString staffCodeInvalid = QStringLiteral("Kod pracownika powinien mieć 10 znaków.");
const QString staffPinInvalid = QStringLiteral("PIN powinien mieć dokładnie 6 cyfr.");
const QString staffNameMissing = QStringLiteral("Podaj imię i nazwisko pracownika.");
const QString consentsMissing = QStringLiteral("Zaakceptuj regulamin i politykę prywatności.");
const QString confirmAddressNotice =
    QStringLiteral("Konto utworzone. Potwierdź adres w wiadomości e-mail, a następnie się zaloguj.");
const QString deletionNeedsSession = QStringLiteral("Zaloguj się, aby złożyć wniosek.");
const QString deletionRequestedNotice =
    QStringLiteral("Wniosek został zapisany. Status znajdziesz w Pomoc → Moje zgłoszenia. Konto pozostaje aktywne do "
                   "obsługi wniosku.");

// The one text form of a session in this file. restoreSession compares this text with the stored
// one, so a difference in even one character counts as a changed session and is written again.
QString serialisedSession(const AuthSession& session) { return QString::fromStdString(toJson(session).dump()); }

// Throws when the file cannot be opened. restoreSession calls this inside its try block, so an
// unreadable file is handled like a failed recovery: the saved session is dropped and the start
// goes on signed out.
QString readLegacySessionFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Nie można odczytać pliku sesji: ") + file.errorString());
    return QString::fromUtf8(file.readAll());
}

// What sign-out leaves: the state of a fresh installation, except the device's own choices.
WorkshopData signedOutData(const WorkshopData& before)
{
    // Starts from a default-constructed record, so a field added to WorkshopData is wiped at
    // sign-out unless it is copied here as well.
    WorkshopData after;
    after.savedLoginEmail = before.savedLoginEmail;
    after.rememberLogin = before.rememberLogin;
    // These three belong to a sign-up that still waits for its address to be confirmed.
    // signInWithPasswordNow reads them at a later sign-in, so losing them here would lose the
    // consents already given.
    after.pendingTermsAcceptance = before.pendingTermsAcceptance;
    after.pendingPrivacyAcceptance = before.pendingPrivacyAcceptance;
    after.pendingProductUpdates = before.pendingProductUpdates;
    after.readySmsTemplate = before.readySmsTemplate;
    after.notificationsEnabled = before.notificationsEnabled;
    after.statisticsByCompany = before.statisticsByCompany;
    after.supplierAds = before.supplierAds;
    after.businessPartners = before.businessPartners;
    return after;
}

} // namespace

// ---- the saved session ---------------------------------------------------------------------------------------

void AppStore::setSecureStore(std::shared_ptr<SecureStore> secureStore) { m_secureStore = std::move(secureStore); }

// The qualified call is needed: inside the class the bare name finds this member, not the free
// function that builds the key.
QString AppStore::sessionStorageKey() const
{
    return tinctoria::sessionStorageKey(m_backend->projectRef(), m_legacyProjectRef);
}

// Empty when there is no legacy file to look for; restoreSession then skips both the migration and
// the file clean-up.
std::optional<QString> AppStore::legacySessionFile() const
{
    return legacySessionFilePath(m_dataFile, m_backend->projectRef(), m_legacyProjectRef);
}

// Runs in three stages: find a stored value (secure storage first, then the legacy file), hand it
// to the auth client, and write back what recovery changed. An error in the first two stages is
// logged and ends in a cleared storage, not in an exception for the caller.
QCoro::Task<void> AppStore::restoreSession()
{
    if (isDisposed() || !m_secureStore)
        co_return;
    // Kept by the task: the storage must outlive a store that dies while it waits.
    const std::shared_ptr<SecureStore> storage = m_secureStore;
    const QString key = sessionStorageKey();
    const std::optional<QString> legacyFile = legacySessionFile();
    // Turns null when the store is destroyed, which lets a step resumed in the try block return
    // before it touches a member.
    QPointer<AppStore> self(this);

    std::exception_ptr failure;
    std::optional<AuthSession> recovered;
    std::optional<QString> value;
    try {
        QCoro::Task<std::optional<QString>> read = storage->read(key);
        value = co_await std::move(read);
        if (!self)
            co_return;
        // The legacy file counts only when secure storage holds nothing under the key. The value
        // is written to storage before the file is deleted, so an interruption between the two
        // steps leaves at least one copy. On the next start the stored copy wins and the file is
        // not read again.
        if (!value && legacyFile && QFileInfo::exists(*legacyFile)) {
            value = readLegacySessionFile(*legacyFile);
            QCoro::Task<void> moved = storage->write(key, *value);
            co_await std::move(moved);
            if (!self)
                co_return;
            // A file that stays behind counts as a failure: the branch below also drops the copy
            // just written and tries the deletion once more.
            if (!QFile::remove(*legacyFile))
                throw AppError(QStringLiteral("Nie można usunąć pliku sesji."));
        }
        if (value) {
            // A value that fails this check is deleted and not handed to the auth client. That is
            // no error: recovered stays empty, nothing is logged and the write-back at the end is
            // skipped.
            if (isSessionForThisBackend(*value, m_backend->settings().baseUrl)) {
                QCoro::Task<AuthSession> recover = m_backend->auth().restoreSession(*value);
                recovered = co_await std::move(recover);
            } else {
                QCoro::Task<void> removed = storage->remove(key);
                co_await std::move(removed);
            }
            if (!self)
                co_return;
        }
    } catch (...) {
        // C++ forbids co_await inside a catch handler, so the exception is only kept here and the
        // clean-up that has to wait for storage follows after the block.
        failure = std::current_exception();
    }

    if (failure) {
        // Never the value itself: it is a bearer credential.
        const QString reason = errorText(failure);
        qCInfo(lcSession).noquote() << "Saved session discarded:" << m_backend->redact(reason);
        QCoro::Task<void> removed = storage->remove(key);
        co_await std::move(removed);
        // The file has to go too, or the next start would find storage empty and migrate the same
        // rejected value again. The result is ignored because the file may not exist.
        if (legacyFile)
            QFile::remove(*legacyFile);
        co_return;
    }

    // Recovering may have refreshed the tokens, which spends the stored refresh token: the stored value must follow,
    // or the next start would present the spent token and the backend would end the session.
    if (recovered && value && m_data.rememberLogin && serialisedSession(*recovered) != *value) {
        // The recovered session is already in use by now, so a failed write is only logged and
        // does not sign the member out.
        try {
            QCoro::Task<void> written = storage->write(key, serialisedSession(*recovered));
            co_await std::move(written);
        } catch (const std::exception& error) {
            qCWarning(lcSession).noquote() << "Keeping the refreshed session failed:" << errorText(error);
        }
    }
}

// Can be called again: the previous connection is dropped first, so an event does not run the
// handler twice. Passing this as the context object also ends the connection when the store is
// destroyed.
void AppStore::listenToAuthChanges()
{
    if (isDisposed() || !m_backend)
        return;
    if (m_authSubscription)
        QObject::disconnect(m_authSubscription);
    // The session the signal carries is left unnamed; the handler asks the auth client for its
    // current one.
    m_authSubscription =
        connect(&m_backend->auth(), &AuthClient::sessionChanged, this,
                [this](AuthEvent event, const std::optional<AuthSession>&) { onAuthStateChanged(event); });
}

// The kind of event does not matter. Whether a session exists afterwards decides between writing
// and deleting, so sign-in, token refresh and sign-out share one path.
void AppStore::onAuthStateChanged(AuthEvent)
{
    if (isDisposed() || !m_backend)
        return;
    // Taken now, as this event left it; the writes run in event order on the session chain.
    std::optional<AuthSession> session = m_backend->auth().session();
    // Nobody awaits this write, so its failure can only be logged. Code that needs the result on
    // disk waits with sessionWritesSettled.
    startDetached(runInTurn(m_sessionChain, &AppStore::persistSession, std::move(session)), this,
                  [](std::exception_ptr failure) {
                      qCWarning(lcSession).noquote() << "Saving the session failed:" << errorText(failure);
                  });
}

// One turn on the session chain. The session is the one captured at the event, but rememberLogin
// is read when the turn runs, so the choice must be set before the sign-in that causes the event.
QCoro::Task<void> AppStore::persistSession(std::optional<AuthSession> session)
{
    QPointer<AppStore> self(this);
    if (m_secureStore && !isDisposed()) {
        const std::shared_ptr<SecureStore> storage = m_secureStore;
        const QString key = sessionStorageKey();
        if (session && m_data.rememberLogin) {
            QCoro::Task<void> written = storage->write(key, serialisedSession(*session));
            co_await std::move(written);
        } else {
            // Reached when there is no session and also when the member chose not to be
            // remembered; in both cases an older stored value must not survive.
            QCoro::Task<void> removed = storage->remove(key);
            co_await std::move(removed);
        }
        if (!self)
            co_return;
    }
    // Also runs without secure storage, because the screens have to learn about the changed
    // session either way.
    notify();
}

// Meant to run as a turn on the session chain, as signInWithPasswordNow does. Called outside it, a
// write still waiting its turn could put the session back afterwards.
QCoro::Task<void> AppStore::deleteSavedSession()
{
    if (!m_secureStore)
        co_return;
    const std::shared_ptr<SecureStore> storage = m_secureStore;
    QCoro::Task<void> removed = storage->remove(sessionStorageKey());
    co_await std::move(removed);
}

// Queues an empty turn and waits for it. As turns run in order, its end means that the session
// writes queued before it have ended too; writes queued later are not covered.
QCoro::Task<void> AppStore::sessionWritesSettled()
{
    QCoro::Task<void> settled = m_sessionChain.run([]() -> QCoro::Task<void> { co_return; });
    co_await std::move(settled);
}

// For work that cannot go on without a user: a missing session and an empty id both throw, so the
// caller gets a non-empty id.
QString AppStore::requireSessionUserId() const
{
    const std::optional<QString> user = sessionUserId();
    if (!user || user->isEmpty())
        throw AppError(QStringLiteral("brak sesji logowania"));
    return *user;
}

// Answers false for whatever is missing or of the wrong type. Only the JSON boolean true counts:
// the text "true" or the number 1 gives false, and the type test comes before get<bool>(), which
// would throw on another type.
bool AppStore::isStaffAccount() const
{
    if (!m_backend)
        return false;
    const std::optional<AuthSession>& session = m_backend->auth().session();
    if (!session)
        return false;
    const Json& metadata = session->user.userMetadata;
    if (!metadata.is_object())
        return false;
    const auto flag = metadata.find("staff_account");
    return flag != metadata.end() && flag->is_boolean() && flag->get<bool>();
}

// ---- the four ways in ------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> AppStore::signInWithPassword(QString email, QString password, bool remember)
{
    // Set before anything is sent, because persistSession reads rememberLogin when the sign-in
    // event arrives and would otherwise follow the previous choice. Without remember, the stored
    // address is cleared as well.
    m_data.rememberLogin = remember;
    m_data.savedLoginEmail = remember ? email.trimmed() : QString();
    QPointer<AppStore> self(this);
    // The choice stays saved even when the sign-in then fails. A failed save does not keep the member out.
    QCoro::Task<SaveResult> save = saveLocalDataCatching();
    const SaveResult saved = co_await std::move(save);
    if (!self)
        co_return storeClosedText;
    if (saved.failure)
        qCWarning(lcSession).noquote() << "Saving the sign-in choice failed:" << errorText(saved.failure);
    QCoro::Task<std::optional<QString>> action =
        runAsAction(&AppStore::signInWithPasswordNow, std::move(email), std::move(password), remember);
    co_return co_await std::move(action);
}

// The order matters: the session must exist before consents can be recorded for it, and the data
// is refreshed after that. An exception at one step skips the later ones. The address is trimmed,
// the password is sent exactly as typed.
QCoro::Task<void> AppStore::signInWithPasswordNow(QString email, QString password, bool remember)
{
    QPointer<AppStore> self(this);
    QCoro::Task<AuthSession> signIn = m_backend->auth().signInWithPassword(email.trimmed(), password);
    co_await std::move(signIn);
    if (!self)
        co_return;
    // Both flags are set by signUpOwnerNow when the address still needs confirming. They are
    // cleared only after the acceptance went through, so a failed call leaves them for the next
    // sign-in.
    if (m_data.pendingTermsAcceptance && m_data.pendingPrivacyAcceptance) {
        QCoro::Task<void> accepted = upsertLegalAcceptance(m_data.pendingProductUpdates);
        co_await std::move(accepted);
        if (!self)
            co_return;
        m_data.pendingTermsAcceptance = false;
        m_data.pendingPrivacyAcceptance = false;
        m_data.pendingProductUpdates = false;
        QCoro::Task<void> save = saveLocalData();
        co_await std::move(save);
        if (!self)
            co_return;
    }
    QCoro::Task<void> refresh = refreshAll();
    co_await std::move(refresh);
    if (!self)
        co_return;
    // Both branches end on the session chain, so the action does not finish while the saved
    // session is still being written or removed.
    if (!remember) {
        // The event handler already removed it; this also covers a session written by an earlier event.
        QCoro::Task<void> removed = runInTurn(m_sessionChain, &AppStore::deleteSavedSession);
        co_await std::move(removed);
    } else {
        QCoro::Task<void> settled = sessionWritesSettled();
        co_await std::move(settled);
    }
}

QCoro::Task<std::optional<QString>> AppStore::signInStaff(QString code, QString pin, bool remember)
{
    // Checked before anything is sent, outside the action runner: no busy state for a typing mistake.
    const QString normalized = normalizeStaffCode(code);
    const QString trimmedPin = pin.trimmed();
    // The code is checked first, so with both entries wrong the member sees the message about the
    // code.
    std::optional<QString> refusal;
    if (!isValidStaffCode(normalized))
        refusal = staffCodeInvalid;
    else if (!isValidStaffPin(trimmedPin))
        refusal = staffPinInvalid;
    // The action runner, which is not used for this refusal, cannot report it, so the error is set
    // and announced by hand.
    if (refusal) {
        m_actionError = refusal;
        notify();
        co_return refusal;
    }
    const QString domain = QString::fromUtf8(build::staffDomain);
    const QString prefix = QString::fromUtf8(build::workerPasswordPrefix);
    // A staff sign-in is an ordinary password sign-in with an address and password derived from
    // code and PIN. activateStaffCodeNow derives them from the same inputs; a change in one place
    // only would lock activated staff out.
    QCoro::Task<std::optional<QString>> signIn =
        signInWithPassword(staffEmail(normalized, domain), staffPassword(normalized, trimmedPin, prefix), remember);
    co_return co_await std::move(signIn);
}

QCoro::Task<std::optional<QString>> AppStore::activateStaffCode(QString code, QString displayName, QString pin,
                                                                bool termsAccepted, bool privacyAccepted)
{
    return runAsAction(&AppStore::activateStaffCodeNow, std::move(code), std::move(displayName), std::move(pin),
                       termsAccepted, privacyAccepted);
}

// Everything that can be refused locally is checked before the first call, so a refusal leaves
// both the server and the saved choices untouched. These checks throw because the method runs as
// an action, while signInStaff returns its refusal directly.
QCoro::Task<void> AppStore::activateStaffCodeNow(QString code, QString displayName, QString pin, bool termsAccepted,
                                                 bool privacyAccepted)
{
    const QString normalized = normalizeStaffCode(code);
    if (!isValidStaffCode(normalized))
        throw StateError(staffCodeInvalid);
    const QString name = displayName.trimmed();
    // Counted after trimming, in UTF-16 units: " A " has length 1 and is refused, "Al" passes.
    if (name.size() < 2)
        throw StateError(staffNameMissing);
    const QString trimmedPin = pin.trimmed();
    if (!isValidStaffPin(trimmedPin))
        throw StateError(staffPinInvalid);
    if (!termsAccepted || !privacyAccepted)
        throw StateError(consentsMissing);

    QPointer<AppStore> self(this);
    Json body = Json::object();
    body["invite_code"] = json::utf8(normalized);
    body["display_name"] = json::utf8(name);
    body["pin"] = json::utf8(trimmedPin);
    // Constant true is correct here: the check above has already thrown unless both consents were
    // given.
    body["accepted_terms"] = true;
    body["accepted_privacy"] = true;
    QCoro::Task<FunctionReply> activation = m_backend->functions().invoke(QStringLiteral("staff-account"), body);
    co_await std::move(activation);
    if (!self)
        co_return;

    // Changed only after the activation succeeded, yet before the sign-in below, whose event makes
    // persistSession read rememberLogin.
    m_data.rememberLogin = true;
    m_data.savedLoginEmail.clear();
    QCoro::Task<void> save = saveLocalData();
    co_await std::move(save);
    if (!self)
        co_return;

    const QString domain = QString::fromUtf8(build::staffDomain);
    const QString prefix = QString::fromUtf8(build::workerPasswordPrefix);
    // Goes straight to the auth client. signInWithPassword would start another action inside this
    // one, and its step for pending consents is not needed because the consents travelled with the
    // activation.
    QCoro::Task<AuthSession> signIn = m_backend->auth().signInWithPassword(
        staffEmail(normalized, domain), staffPassword(normalized, trimmedPin, prefix));
    co_await std::move(signIn);
    if (!self)
        co_return;
    QCoro::Task<void> refresh = refreshAll();
    co_await std::move(refresh);
    if (!self)
        co_return;
    QCoro::Task<void> settled = sessionWritesSettled();
    co_await std::move(settled);
}

QCoro::Task<std::optional<QString>> AppStore::signUpOwner(QString email, QString password, bool termsAccepted,
                                                          bool privacyAccepted, bool productNewsConsent)
{
    return runAsAction(&AppStore::signUpOwnerNow, std::move(email), std::move(password), termsAccepted, privacyAccepted,
                       productNewsConsent);
}

QCoro::Task<void> AppStore::signUpOwnerNow(QString email, QString password, bool termsAccepted, bool privacyAccepted,
                                           bool productNewsConsent)
{
    // Only the terms and the privacy policy are required; productNewsConsent is passed on as given
    // and may be false.
    if (!termsAccepted || !privacyAccepted)
        throw StateError(consentsMissing);
    QPointer<AppStore> self(this);
    QCoro::Task<AuthClient::SignUpResult> signUp = m_backend->auth().signUp(email.trimmed(), password);
    const AuthClient::SignUpResult result = co_await std::move(signUp);
    if (!self)
        co_return;
    if (!result.session) {
        // The address must be confirmed first: the first sign-in on this device records the consents.
        m_data.pendingTermsAcceptance = true;
        m_data.pendingPrivacyAcceptance = true;
        m_data.pendingProductUpdates = productNewsConsent;
        QCoro::Task<void> save = saveLocalData();
        co_await std::move(save);
        if (!self)
            co_return;
        // Without a session there is nothing to refresh or to record consents for, so the action
        // ends successfully with a notice.
        m_actionNotice = confirmAddressNotice;
        co_return;
    }
    // With a session at once, the consents are recorded directly and the pending flags stay as
    // they were.
    QCoro::Task<void> accepted = upsertLegalAcceptance(productNewsConsent);
    co_await std::move(accepted);
    if (!self)
        co_return;
    QCoro::Task<void> refresh = refreshAll();
    co_await std::move(refresh);
    if (!self)
        co_return;
    QCoro::Task<void> settled = sessionWritesSettled();
    co_await std::move(settled);
}

// ---- sign-out and account deletion ---------------------------------------------------------------------------------

QCoro::Task<void> AppStore::signOut()
{
    QPointer<AppStore> self(this);
    // When this throws, the reset below is not reached and the local data stays.
    QCoro::Task<void> signedOut = m_backend->auth().signOut();
    co_await std::move(signedOut);
    if (!self)
        co_return;
    // The signed-out event deletes the saved session; it is gone before the sign-in screen shows.
    QCoro::Task<void> settled = sessionWritesSettled();
    co_await std::move(settled);
    if (!self)
        co_return;
    QCoro::Task<void> reset = resetAfterSignOut();
    co_await std::move(reset);
}

// Clears what belonged to the member in memory, then saves the reduced data. Nothing suspends
// between the first clearing and the save, so no other coroutine on this thread can run in the
// middle of the reset.
QCoro::Task<void> AppStore::resetAfterSignOut()
{
    if (isDisposed())
        co_return;
    if (m_productionWorkspace)
        m_productionWorkspace->clearAfterSignOut();
    if (m_installationsWorkspace)
        m_installationsWorkspace->clearAfterSignOut();
    leaveRealtimeChannel();
    m_data = signedOutData(m_data);
    // The photo caches and the sync state live outside m_data, so replacing m_data does not clear
    // them. A new cache of member data needs its own line here.
    m_orderPhotoLinks.clear();
    m_orderPhotoLinkLoads.clear();
    m_orderPhotoBytes.clear();
    m_lastSync.reset();
    m_syncStatus.reset();
    // A refresh still reading for the member who left must drop what it reads instead of bringing it back.
    m_queue->countChange();

    QPointer<AppStore> self(this);
    // Until this save is done the device still holds the previous member's data, and a restart
    // would load it again.
    QCoro::Task<void> save = saveLocalData();
    co_await std::move(save);
    if (!self)
        co_return;
    notify();
}

QCoro::Task<std::optional<QString>> AppStore::requestAccountDeletion()
{
    return runAsAction(&AppStore::requestAccountDeletionNow);
}

// Only files the request: the session and the local data stay as they are. The notice is set after
// the call returned, so a failed request does not show it.
QCoro::Task<void> AppStore::requestAccountDeletionNow()
{
    if (!hasSession())
        throw StateError(deletionNeedsSession);
    QPointer<AppStore> self(this);
    QCoro::Task<Json> request = m_backend->rpc(QStringLiteral("request_account_deletion"));
    co_await std::move(request);
    if (!self)
        co_return;
    m_actionNotice = deletionRequestedNotice;
}

} // namespace tinctoria
