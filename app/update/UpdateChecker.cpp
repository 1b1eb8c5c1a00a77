/*
 * Downloads the release manifest, compares its entry with the running program and holds the
 * outcome for the screens. One check is one coroutine: it reads the installed version, fetches the
 * body within limits of time and size, decodes and parses it, then stores the result, with
 * changed() emitted at the start and again at the end. Failures inside travel as exceptions and
 * end up as state in check(). The reminder is matched to the held release by label, so both
 * together decide whether the banner shows.
 */
#include "update/UpdateChecker.h"

#include "base/Clock.h"
#include "base/Json.h"
#include "sync/ApplicationSupportFolder.h"

#include <QCoroNetworkReply>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

namespace tinctoria {

namespace {

Q_LOGGING_CATEGORY(lcUpdate, "tinctoria.update")

// What the reply's handlers found while the body came in.
struct FetchState {
    // Shared by the reply's handlers and the coroutine, so it lives as long as either still needs
    // it. The failure points to string literals, which need no owner.
    QByteArray body;
    const char* failure = nullptr;
};

} // namespace

UpdateChecker::UpdateChecker(UpdateCheckerSettings settings, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_network(new QNetworkAccessManager(this))
{
}

UpdateChecker::~UpdateChecker() = default;

QCoro::Task<void> UpdateChecker::check(bool force)
{
    // The flag is set before the first suspension, so a second call made while the download is
    // pending stops here, even a forced one.
    if (m_checking)
        co_return;
    const Instant now = Clock::nowUtc();
    // The spacing is compared in microseconds: 21,600 seconds become 21,600,000,000, which needs
    // the 64-bit constant. An unforced call 5 hours after the last start returns without emitting
    // changed().
    if (!force && m_lastCheckAt
        && now.microsSinceEpoch() - m_lastCheckAt->microsSinceEpoch() < checkSpacingSeconds * 1'000'000)
        co_return;
    m_checking = true;
    m_failed = false;
    m_lastCheckAt = now;
    emit changed();

    // The checker can be destroyed while the coroutine is suspended. This pointer then turns null,
    // and it has to be tested after the await, in the catch block too, before a member is touched.
    QPointer<UpdateChecker> self(this);
    try {
        loadInstalledVersion();
        QCoro::Task<QByteArray> fetching = fetchUpdateManifest();
        const QByteArray body = co_await std::move(fetching);
        if (!self)
            co_return;
        // A stateless decoder also reports a sequence cut off at the end of the body as an error,
        // instead of holding it back for a next call. Without the error test, broken bytes would
        // reach the parser as replacement characters.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(body);
        if (decoder.hasError())
            throw UpdateCheckError("Invalid feed");
        const Json manifest = json::parseOrDiscarded(text.toUtf8());
        if (!manifest.is_object())
            throw UpdateCheckError("Invalid feed");
        const ReleaseDestinations destinations{m_settings.updateHost.host(), m_settings.storeHost,
                                               m_settings.storeNumber};
        std::optional<ReleaseInfo> found = parseUpdateManifest(manifest, *m_platformKey, destinations);
        // Both answers are worked out before either member is assigned, so an exception from
        // parsing leaves the earlier release and published flag as they were.
        const bool published = isPlatformPublished(manifest, *m_platformKey);
        // A published release that is not newer is dropped while the published flag stays true.
        // That pair is how the dialog tells "up to date" from "nothing published yet".
        if (found && !found->isNewerThan(parseVersionTriple(*m_installedVersion), *m_installedBuild))
            found.reset();
        m_published = published;
        m_release = std::move(found);
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        m_failed = true;
        m_lastFailure = QString::fromUtf8(error.what());
        qCInfo(lcUpdate) << "Update check failed:" << m_lastFailure;
    }
    if (!self)
        co_return;
    // Success and failure both pass here, and the flag is cleared before the signal so that
    // listeners already see the check as finished.
    m_checking = false;
    emit changed();
}

void UpdateChecker::loadInstalledVersion()
{
    // The version is stored last, below, and doubles as the mark that loading succeeded. After an
    // exception the next check tries again; once it is set, the platform key and build are set
    // too, which check() relies on when it dereferences them.
    if (m_installedVersion)
        return;
    const QString text = m_settings.installedVersion;
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    const QString version = plus < 0 ? text : text.left(plus);
    // Called only for its exception; the parsed numbers are not kept. For "1.28.74+157" the plus
    // is at index 7, giving version "1.28.74" and build 157. Text without a plus leaves ok false
    // and is rejected below.
    parseVersionTriple(version);
    bool ok = false;
    const qint64 build = plus < 0 ? 0 : text.mid(plus + 1).toLongLong(&ok);
    if (!ok)
        throw UpdateCheckError("Invalid installed build");
    m_platformKey = QStringLiteral("windows");
    try {
        m_reminderFile = reminderPath();
        m_reminder = readUpdateReminder(*m_reminderFile);
    } catch (const std::exception& error) {
        // Without the folder the reminder lasts for this run only.
        qCInfo(lcUpdate) << "No reminder file:" << error.what();
    }
    m_installedVersion = version;
    m_installedBuild = build;
}

QString UpdateChecker::reminderPath() const
{
    const QString folder = m_settings.reminderFolder.isEmpty() ? applicationSupportFolder() : m_settings.reminderFolder;
    return folder + QLatin1Char('/') + updateReminderFileName;
}

QCoro::Task<QByteArray> UpdateChecker::fetchUpdateManifest()
{
    QUrl address = m_settings.updateHost;
    address.setPath(QLatin1Char('/') + manifestName);
    QNetworkRequest request(address);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Tinctoria-UpdateCheck/1"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Only the answer of the update host itself counts: a redirect is no manifest.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    QNetworkReply* reply = m_network->get(request);
    auto state = std::make_shared<FetchState>();
    // The first cause wins, and it is recorded before abort(), because aborting finishes the reply
    // and the later error would otherwise hide the reason.
    const auto stop = [reply, state](const char* failure) {
        if (!state->failure)
            state->failure = failure;
        reply->abort();
    };
    // The status and the declared length are judged before any of the body is read.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, stop] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (status != 200 || (declared.isValid() && declared.toLongLong() > maxManifestBytes))
            stop("Release feed unavailable");
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state, stop] {
        if (state->failure)
            return;
        // Reads at most one byte past the limit, enough to prove the body too large without
        // buffering the rest. With 60,000 bytes held, up to 5,537 more are read; a total of 65,537
        // stops the download.
        state->body.append(reply->read(maxManifestBytes + 1 - state->body.size()));
        if (state->body.size() > maxManifestBytes)
            stop("Feed too large");
    });
    // Started once and not restarted as data arrives, so a slow trickle cannot extend the limit.
    // As a child of the reply it goes away with it.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [stop] { stop("Release feed unavailable"); });
    deadline->start(m_settings.timeout);

    co_await reply;
    // Deletion waits for the event loop, so the reply can still be read below; nothing after this
    // line suspends.
    reply->deleteLater();
    // Bytes may still be buffered when the reply finishes. They count towards the same limit
    // before they are added.
    if (!state->failure && reply->error() == QNetworkReply::NoError) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200)
            state->failure = "Release feed unavailable";
        else if (state->body.size() + reply->bytesAvailable() > maxManifestBytes)
            state->failure = "Feed too large";
        else
            state->body.append(reply->readAll());
    }
    if (!state->failure && reply->error() != QNetworkReply::NoError)
        state->failure = "Release feed unavailable";
    if (state->failure)
        throw UpdateCheckError(state->failure);
    co_return state->body;
}

void UpdateChecker::remindLater()
{
    if (!m_release)
        return;
    // Memory and the signal come before the file, so the banner hides even when writing fails.
    // Postponing "1.28.75+158" at 10:00 UTC holds until 10:00 UTC the next day.
    m_reminder = UpdateReminder{m_release->label(), Clock::nowUtc().toUtc().addSecs(reminderSeconds)};
    emit changed();
    try {
        const QString path = m_reminderFile ? *m_reminderFile : reminderPath();
        writeUpdateReminder(path, *m_reminder);
    } catch (const std::exception& error) {
        qCInfo(lcUpdate) << "The reminder holds for this run only:" << error.what();
    }
}

bool UpdateChecker::openRelease()
{
    if (!m_release || !m_settings.launch)
        return false;
    try {
        return m_settings.launch(m_release->url);
    } catch (...) {
        return false;
    }
}

bool UpdateChecker::shouldShowBanner() const
{
    if (!m_release)
        return false;
    // A reminder for "1.28.75+158" does not silence "1.28.76+159", and one that names no release
    // silences nothing. Its expiry emits no signal, so the banner returns when the state is next
    // rendered.
    return !(m_reminder && m_reminder->release == m_release->label() && m_reminder->until > Clock::nowUtc());
}

} // namespace tinctoria
