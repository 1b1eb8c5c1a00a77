// The update checker against a scripted local server holding fixture manifests: what a check keeps, when it fails,
// how often it asks, and the reminder that hides a release for 24 hours, also across a restart.

#include "support/RunTask.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"

#include "base/Clock.h"
#include "update/UpdateChecker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace tinctoria::test {
namespace {

// Runs the update checker through whole checks against a local scripted server, with a fixed clock
// and a temporary folder in place of real time and user data. A test queues one reply for each
// request it expects, builds a checker, runs the check to its end, then reads what the checker
// holds and what the server received. The reply has to be queued before the check runs. Checkers
// built by the same test share the server and the reminder folder, which is how a restart is
// played out. Time moves when a test advances the clock, so spacing and reminder limits can be hit
// exactly.
class TestUpdateChecker : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The expected expiry in the reminder test is worked out from this instant, so changing it
        // means changing that text too.
        Clock::setFixed(Instant::parseIso(u"2026-12-17T10:00:00Z"));
    }
    // The fixed time is static state that would outlast the fixture. googletest calls TearDown
    // even after a fatal assertion in the test body, so later tests get the running clock back.
    void TearDown() override { Clock::setFixed(std::nullopt); }

    // Each call gives a checker with fresh memory but the same folder on disk. The launch callback
    // captures the fixture, so a checker must not outlive it; locals of a test body meet that.
    std::unique_ptr<UpdateChecker> makeChecker(const QString& installed = QStringLiteral("1.28.74+157"))
    {
        UpdateCheckerSettings settings;
        settings.updateHost = QUrl(m_server.baseUrl());
        settings.installedVersion = installed;
        settings.reminderFolder = m_dir.filePath(QStringLiteral("support"));
        // The flags are read when the callback runs, not when the checker is built, so a test can
        // flip them afterwards. The URL is recorded first, so launches that throw or return false
        // are in the list as well.
        settings.launch = [this](const QUrl& url) {
            m_launched.append(url);
            if (m_launchThrows)
                throw std::runtime_error("no browser");
            return m_launchResult;
        };
        // Generous: a check that waits for a body it should have refused would run into the test's deadline.
        settings.timeout = std::chrono::seconds(30);
        return std::make_unique<UpdateChecker>(std::move(settings));
    }

    // A manifest with a windows entry whose installer lies on the scripted server's host.
    static QByteArray manifest(const char* version, qint64 build, bool published = true,
                               const QStringList& notes = {QStringLiteral("Poprawki")})
    {
        // The version goes into the URL but the build does not: builds 160 and 161 of 1.29.0 both
        // point to Tinctoria-1.29.0.exe.
        Json entry{{"published", published},
                   {"version", version},
                   {"build", build},
                   {"notes", json::value(notes)},
                   {"url", std::string("https://127.0.0.1/Tinctoria-") + version + ".exe"}};
        return json::dump(Json{{"schema", 1}, {"releases", Json{{"windows", entry}}}});
    }

    void serve(const QByteArray& body, int status = 200) { m_server.enqueue({status, body}); }

    QTemporaryDir m_dir;
    ScriptedHttpServer m_server;
    QList<QUrl> m_launched;
    bool m_launchResult = true;
    bool m_launchThrows = false;
};

// The version equals the installed one, so build 158 against 157 alone makes this release newer.
// The installed text "1.28.74+157" is read back in two parts, the version and the build number.
TEST_F(TestUpdateChecker, NewerReleaseIsKeptWithItsNotes)
{
    auto checker = makeChecker();
    serve(manifest("1.28.74", 158, true, {QStringLiteral("Szybszy start"), QStringLiteral("Nowe etykiety")}));
    runTask(checker->check());
    EXPECT_FALSE(checker->failed()) << checker->lastFailure().toStdString();
    EXPECT_FALSE(checker->checking());
    ASSERT_TRUE(checker->release().has_value());
    EXPECT_EQ(checker->release()->label(), QStringLiteral("1.28.74+158"));
    EXPECT_EQ(checker->release()->notes,
              (QStringList{QStringLiteral("Szybszy start"), QStringLiteral("Nowe etykiety")}));
    EXPECT_TRUE(checker->published());
    EXPECT_EQ(checker->installedVersion(), QStringLiteral("1.28.74"));
    EXPECT_EQ(checker->installedBuild(), 157);
    EXPECT_EQ(checker->platformKey(), QStringLiteral("windows"));
    EXPECT_TRUE(checker->shouldShowBanner());

    // Has to be fatal: first() on an empty list is not allowed, so the test must stop here if no
    // request came.
    ASSERT_EQ(m_server.received().size(), 1);
    const ReceivedRequest& request = m_server.received().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/app-updates-v1.json");
    EXPECT_EQ(request.headers.value("cache-control"), "no-cache");
    EXPECT_EQ(request.headers.value("user-agent"), "Tinctoria-UpdateCheck/1");
}

// Failure, a kept release and the published flag are checked separately because they vary
// independently. A feed can be read without trouble, be published and still leave no release, as
// with the same version and build.
TEST_F(TestUpdateChecker, WhatEachManifestLeavesHeld)
{
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        bool failed;
        bool release;
        bool published;
    };
    // A readable feed that lacks this platform's entry counts as a successful check with nothing
    // published, unlike an entry of the wrong type, which fails.
    const QByteArray noWindows = R"({"schema":1,"releases":{"android":{"published":true}}})";
    // The installed version is 1.28.74+157 in every row. For 1.3.0 the parts must be compared as
    // numbers: 3 is below 28, while a text comparison would put "1.3.0" after "1.28.74". Its build
    // 999 shows that a higher build does not outweigh a lower version. The 404 and 500 rows carry
    // a manifest that would otherwise be a newer release, so the status alone makes them fail.
    const std::vector<Case> cases{
        {"same version and build", manifest("1.28.74", 157), 200, false, false, true},
        {"older build", manifest("1.28.74", 100), 200, false, false, true},
        {"1.3.0 against 1.10.0", manifest("1.3.0", 999), 200, false, false, true},
        {"unpublished", manifest("1.29.0", 160, false), 200, false, false, false},
        {"no windows entry", noWindows, 200, false, false, false},
        {"windows entry a text", R"({"schema":1,"releases":{"windows":"1.29.0"}})", 200, true, false, false},
        {"schema 2", R"({"schema":2,"releases":{}})", 200, true, false, false},
        {"not JSON", "<html>kłopot</html>", 200, true, false, false},
        {"JSON list", "[]", 200, true, false, false},
        {"not UTF-8", "{\"schema\":1,\"releases\":{\"x\":\"\xC3\x28\"}}", 200, true, false, false},
        {"not found", manifest("1.29.0", 160), 404, true, false, false},
        {"server error", manifest("1.29.0", 160), 500, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new checker for each row, since a reused one would skip the request within the spacing
        // and could still hold a release from an earlier row.
        auto checker = makeChecker();
        serve(c.body, c.status);
        runTask(checker->check());
        EXPECT_EQ(checker->failed(), c.failed) << checker->lastFailure().toStdString();
        EXPECT_EQ(checker->release().has_value(), c.release);
        EXPECT_EQ(checker->published(), c.published);
        EXPECT_FALSE(checker->checking());
    }
}

TEST_F(TestUpdateChecker, OversizedManifestsAreCutOff)
{
    // A declared length above the limit fails without the body: only a few bytes are ever sent.
    auto declared = makeChecker();
    ScriptedReply lying;
    // The header promises 70000 bytes while the body is a single brace, so the failure has to come
    // from the declared length.
    lying.raw = QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 70000\r\n\r\n{");
    m_server.enqueue(lying);
    runTask(declared->check());
    EXPECT_TRUE(declared->failed());
    EXPECT_EQ(declared->lastFailure(), QStringLiteral("Release feed unavailable"));

    // Without a declared length the body is cut off once it passes the limit; the server never ends it.
    auto endless = makeChecker();
    ScriptedReply unending;
    unending.raw = QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
    // Ten bytes past the limit, with neither a length header nor an end to the body, so the
    // checker has to count what arrives and stop by itself.
    unending.raw.append(QByteArray(UpdateChecker::maxManifestBytes + 10, ' '));
    m_server.enqueue(unending);
    runTask(endless->check());
    EXPECT_TRUE(endless->failed());
    EXPECT_EQ(endless->lastFailure(), QStringLiteral("Feed too large"));

    // Exactly at the limit is still a manifest.
    auto atLimit = makeChecker();
    QByteArray padded = manifest("1.29.0", 160);
    // JSON allows trailing whitespace, so the spaces bring the size to exactly the limit without
    // changing what the manifest says.
    padded.append(QByteArray(UpdateChecker::maxManifestBytes - padded.size(), ' '));
    serve(padded);
    runTask(atLimit->check());
    EXPECT_FALSE(atLimit->failed()) << atLimit->lastFailure().toStdString();
    EXPECT_TRUE(atLimit->release().has_value());
}

TEST_F(TestUpdateChecker, ChecksAreSixHoursApartUnlessForced)
{
    auto checker = makeChecker();
    serve(manifest("1.28.74", 157));
    runTask(checker->check());
    ASSERT_EQ(m_server.received().size(), 1);

    // One second short of the full spacing. No reply is queued, and the request count must stay at
    // one.
    Clock::advanceMicros((UpdateChecker::checkSpacingSeconds - 1) * 1'000'000);
    runTask(checker->check());
    EXPECT_EQ(m_server.received().size(), 1) << "within 6 hours nothing is asked";

    serve(manifest("1.29.0", 160));
    runTask(checker->check(true));
    EXPECT_EQ(m_server.received().size(), 2) << "a forced check always asks";
    EXPECT_TRUE(checker->release().has_value());

    // Lands exactly one full spacing after the forced check, and an unforced check asks again at
    // that point.
    Clock::advanceMicros(UpdateChecker::checkSpacingSeconds * 1'000'000);
    serve(manifest("1.29.0", 160));
    runTask(checker->check());
    EXPECT_EQ(m_server.received().size(), 3);
}

TEST_F(TestUpdateChecker, FailedCheckCountsForTheSpacingAndKeepsTheRelease)
{
    auto checker = makeChecker();
    serve(manifest("1.29.0", 160));
    runTask(checker->check());
    ASSERT_TRUE(checker->release().has_value());

    // Forced, because the clock has not moved since the first check and a plain one would return
    // without asking.
    serve("kaput", 503);
    runTask(checker->check(true));
    EXPECT_TRUE(checker->failed());
    EXPECT_TRUE(checker->release().has_value()) << "a failure never clears a release found earlier";
    EXPECT_TRUE(checker->published());

    runTask(checker->check());
    EXPECT_EQ(m_server.received().size(), 2) << "the failed check started the 6 hours anew";
}

// Only one reply is queued, so a second request would have nothing to receive. The count of two
// notifications also shows that the rejected call emits none of its own.
TEST_F(TestUpdateChecker, SecondCheckWhileOneRunsReturnsAtOnce)
{
    auto checker = makeChecker();
    serve(manifest("1.29.0", 160));
    int notifications = 0;
    QObject::connect(checker.get(), &UpdateChecker::changed, [&notifications] { ++notifications; });
    // The coroutine runs up to its first suspension as soon as it is called, so the checking flag
    // is already set on return. The task is kept in order to be awaited further down.
    QCoro::Task<void> first = checker->check(true);
    EXPECT_TRUE(checker->checking());
    runTask(checker->check(true));
    EXPECT_TRUE(checker->checking()) << "the second call did not wait for the first";
    runTask(std::move(first));
    EXPECT_FALSE(checker->checking());
    EXPECT_EQ(m_server.received().size(), 1);
    EXPECT_EQ(notifications, 2) << "one at the start, one at the end";
}

TEST_F(TestUpdateChecker, UnreachableHostOrBrokenInstalledVersionFails)
{
    UpdateCheckerSettings settings;
    settings.updateHost = QUrl(closedPortUrl());
    settings.installedVersion = QStringLiteral("1.28.74+157");
    settings.reminderFolder = m_dir.path();
    UpdateChecker offline(settings);
    runTask(offline.check());
    EXPECT_TRUE(offline.failed());
    EXPECT_EQ(offline.lastFailure(), QStringLiteral("Release feed unavailable"));

    // Three ways to be unreadable: a version of two parts, no build at all, and a build that is
    // not a number. No replies are queued, since the check must fail before it sends anything.
    for (const char* installed : {"1.28+157", "1.28.74", "1.28.74+beta"}) {
        auto checker = makeChecker(QString::fromLatin1(installed));
        runTask(checker->check());
        EXPECT_TRUE(checker->failed()) << installed;
        EXPECT_FALSE(checker->installedVersion().has_value()) << installed;
    }
    EXPECT_TRUE(m_server.received().isEmpty()) << "nothing is asked for an unreadable installed version";
}

TEST_F(TestUpdateChecker, ReminderHidesThatReleaseForADayAcrossRestarts)
{
    auto checker = makeChecker();
    serve(manifest("1.29.0", 160));
    runTask(checker->check());
    ASSERT_TRUE(checker->shouldShowBanner());
    checker->remindLater();
    EXPECT_FALSE(checker->shouldShowBanner());
    EXPECT_TRUE(checker->release().has_value()) << "the offer itself stays";

    const QString file = m_dir.filePath(QStringLiteral("support/update-reminder-v1.json"));
    const Json saved = json::parse([&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }());
    EXPECT_EQ(saved.at("release"), "1.29.0+160");
    // Exactly 24 hours after the fixed start of 2026-12-17T10:00:00Z, written in UTC with
    // milliseconds.
    EXPECT_EQ(saved.at("until"), "2026-12-18T10:00:00.000Z");

    // A new run reads the reminder at its first check.
    checker.reset();
    auto restarted = makeChecker();
    // It is now 11:00, one hour into the reminder. The new checker still sends its request, so the
    // spacing does not carry over from the earlier run.
    Clock::advanceMicros(60LL * 60 * 1'000'000);
    serve(manifest("1.29.0", 160));
    runTask(restarted->check());
    ASSERT_TRUE(restarted->release().has_value());
    EXPECT_FALSE(restarted->shouldShowBanner());

    // Past the 24 hours it shows again.
    Clock::advanceMicros(23LL * 60 * 60 * 1'000'000 + 1);
    EXPECT_TRUE(restarted->shouldShowBanner());
}

TEST_F(TestUpdateChecker, AnotherReleaseShowsTheBannerAtOnce)
{
    auto checker = makeChecker();
    serve(manifest("1.29.0", 160));
    runTask(checker->check());
    checker->remindLater();
    ASSERT_FALSE(checker->shouldShowBanner());
    // Same version, next build. The reminder was set for 1.29.0+160, so 1.29.0+161 counts as
    // another release and is not hidden.
    serve(manifest("1.29.0", 161));
    runTask(checker->check(true));
    EXPECT_TRUE(checker->shouldShowBanner());
}

TEST_F(TestUpdateChecker, UnreadableOrUnwritableReminderFileIsIgnored)
{
    // A folder stands where the file should be: the reminder holds for this run only.
    QDir().mkpath(m_dir.filePath(QStringLiteral("support/update-reminder-v1.json")));
    auto checker = makeChecker();
    serve(manifest("1.29.0", 160));
    runTask(checker->check());
    EXPECT_FALSE(checker->failed());
    EXPECT_FALSE(checker->reminder().has_value());
    checker->remindLater();
    EXPECT_FALSE(checker->shouldShowBanner());

    QTemporaryDir other;
    QFile garbage(other.filePath(QStringLiteral("update-reminder-v1.json")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The release matches the one about to be offered, so only the unreadable time can make the
    // reminder void. Were the entry kept, the banner could stay hidden.
    garbage.write(R"({"release":"1.29.0+160","until":"jutro"})");
    garbage.close();
    UpdateCheckerSettings settings;
    settings.updateHost = QUrl(m_server.baseUrl());
    settings.installedVersion = QStringLiteral("1.28.74+157");
    settings.reminderFolder = other.path();
    UpdateChecker reader(settings);
    serve(manifest("1.29.0", 160));
    runTask(reader.check());
    EXPECT_FALSE(reader.failed());
    EXPECT_FALSE(reader.reminder().has_value());
    EXPECT_TRUE(reader.shouldShowBanner());
}

TEST_F(TestUpdateChecker, OpeningTheReleaseReportsFalseInsteadOfFailing)
{
    auto checker = makeChecker();
    // Without a release there is no URL to open, so the launch callback must not be called at all.
    EXPECT_FALSE(checker->openRelease()) << "no release yet";
    EXPECT_TRUE(m_launched.isEmpty());

    serve(manifest("1.29.0", 160));
    runTask(checker->check());
    EXPECT_TRUE(checker->openRelease());
    ASSERT_EQ(m_launched.size(), 1);
    EXPECT_EQ(m_launched.first(), QUrl(QStringLiteral("https://127.0.0.1/Tinctoria-1.29.0.exe")));

    // A launcher that returns false and one that throws end the same way for the caller:
    // openRelease gives false and the exception does not escape.
    m_launchResult = false;
    EXPECT_FALSE(checker->openRelease());
    m_launchThrows = true;
    EXPECT_FALSE(checker->openRelease());
}

} // namespace
} // namespace tinctoria::test
