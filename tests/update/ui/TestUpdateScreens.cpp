// The update banner, dialog and settings row offscreen, over a checker that reads fixture manifests from a scripted
// local server.

#include "support/RunTask.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestSupport.h"

#include "base/Clock.h"
#include "update/UpdateChecker.h"
#include "update/UpdateDialogContent.h"
#include "update/ui/UpdateBanner.h"
#include "update/ui/UpdateDialog.h"
#include "update/ui/UpdateGate.h"
#include "update/ui/UpdateSettingsTile.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace tinctoria::test {
namespace {

// Runs the update widgets against real checkers whose manifests come from m_server or whose host
// cannot be reached. A test queues a response, lets a check finish, then finds labels and buttons
// by object name and compares their Polish texts and visibility. Installer launches never leave
// the process: they land in m_launched, and m_launchResult decides whether the checker sees them
// succeed. Googletest builds a new fixture for each test, so reminders, queued responses and
// recorded launches do not carry over.
class TestUpdateScreens : public ::testing::Test {
protected:
    // A fatal assertion here skips the test body, so no checker runs without a reminder folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override
    {
        // Dialogs opened over nothing are top-level windows; none may outlive the test.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // topLevelWidgets() returns its list by value, so deleting does not disturb the loop.
            // Dialogs declared on a test's stack are already gone when TearDown runs, so delete
            // meets only heap-allocated ones.
            if (qobject_cast<UpdateDialog*>(widget))
                delete widget;
        }
    }

    // The installed version is fixed at 1.28.74 build 157, the baseline for every "newer" or
    // "current" expectation. The launch callback captures the fixture, so the checker must not
    // outlive it.
    std::unique_ptr<UpdateChecker> makeChecker(const QString& host)
    {
        UpdateCheckerSettings settings;
        settings.updateHost = QUrl(host);
        settings.installedVersion = QStringLiteral("1.28.74+157");
        settings.reminderFolder = m_dir.path();
        settings.launch = [this](const QUrl& url) {
            m_launched.append(url);
            // Read at call time, so a test can change the result after the checker has been built.
            return m_launchResult;
        };
        return std::make_unique<UpdateChecker>(std::move(settings));
    }

    static QByteArray manifest(const Json& windows)
    {
        return json::dump(Json{{"schema", 1}, {"releases", Json{{"windows", windows}}}});
    }
    static QByteArray release(const char* version, qint64 build)
    {
        return manifest(Json{{"published", true},
                             {"version", version},
                             {"build", build},
                             {"notes", Json::array({"Szybsze wyszukiwanie zleceń", "Nowy wydruk etykiet"})},
                             {"url", std::string("https://127.0.0.1/Tinctoria-") + version + ".exe"}});
    }

    // Hidden dialogs are skipped, since a closed one may still exist. The order of top-level
    // widgets is not defined, so keep one dialog visible at a time.
    static UpdateDialog* openDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<UpdateDialog*>(widget); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // The dialog's visible buttons, in their order.
    static QStringList buttons(QWidget* dialog)
    {
        QStringList labels;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            // isVisibleTo() ignores whether the dialog itself is shown, so this also works for a
            // dialog that was never opened.
            if (button->isVisibleTo(dialog))
                labels.append(button->text());
        }
        return labels;
    }

    // Both the object name and the type T must match, otherwise the result is null. Callers
    // dereference it at once, so renaming a widget means updating the name here too.
    template<typename T>
    static T* child(QWidget* parent, const char* name)
    {
        return parent->findChild<T*>(QString::fromLatin1(name));
    }

    QTemporaryDir m_dir;
    ScriptedHttpServer m_server;
    QList<QUrl> m_launched;
    bool m_launchResult = true;
};

TEST_F(TestUpdateScreens, DialogTextsForEachOutcome)
{
    struct Case {
        const char* name;
        QByteArray body;
        QString title;
        // No value means the status label must be hidden, not merely empty.
        std::optional<QString> status;
        QStringList buttons;
    };
    const std::vector<Case> cases{
        {"no windows entry",
         R"({"schema":1,"releases":{}})",
         QStringLiteral("Aktualizacje Tinctoria"),
         QStringLiteral("Nie ma jeszcze potwierdzonego wydania w tym kanale dystrybucji."),
         {QStringLiteral("Zamknij")}},
        {"installed is the published one",
         release("1.28.74", 157),
         QStringLiteral("Aktualizacje Tinctoria"),
         QStringLiteral("Korzystasz z aktualnej wersji dla tego kanału dystrybucji."),
         {QStringLiteral("Zamknij")}},
        {"newer release",
         release("1.29.0", 160),
         QStringLiteral("Nowa wersja 1.29.0"),
         std::nullopt,
         {QStringLiteral("Zamknij"), QStringLiteral("Aktualizuj")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto checker = makeChecker(m_server.baseUrl());
        // The response has to be queued before the check sends its request, one for each case.
        m_server.enqueue({200, c.body});
        // The check is finished before the dialog is built, so the dialog starts from a settled
        // outcome and no progress state gets in the way.
        runTask(checker->check());
        UpdateDialog dialog(*checker);
        dialog.show();
        EXPECT_EQ(child<QLabel>(&dialog, "updateTitle")->text(), c.title);
        EXPECT_EQ(child<QLabel>(&dialog, "updateInstalled")->text(), QStringLiteral("Zainstalowana: 1.28.74 (157)"));
        const QLabel* status = child<QLabel>(&dialog, "updateStatus");
        EXPECT_EQ(status->isVisibleTo(&dialog), c.status.has_value());
        if (c.status) {
            EXPECT_EQ(status->text(), *c.status);
        }
        EXPECT_EQ(buttons(&dialog), c.buttons);
    }

    // The checker dies with the lambda, so the content is compared after its source is gone.
    const UpdateDialogContent content = [&] {
        auto checker = makeChecker(m_server.baseUrl());
        m_server.enqueue({200, release("1.29.0", 160)});
        runTask(checker->check());
        return updateDialogContent(*checker);
    }();
    EXPECT_EQ(content.notes,
              (QStringList{QStringLiteral("• Szybsze wyszukiwanie zleceń"), QStringLiteral("• Nowy wydruk etykiet")}));
    EXPECT_EQ(content.instruction,
              QStringLiteral("Otworzymy pobieranie instalatora. Po zakończeniu pracy zsynchronizuj dane, zamknij "
                             "Tinctoria i uruchom pobrany plik. Nie odinstalowuj obecnej aplikacji."));
}

TEST_F(TestUpdateScreens, SettingsRowOfflineShowsProgressThenTheFailure)
{
    // With nothing listening at the address, the check fails without any scripted response.
    auto checker = makeChecker(closedPortUrl());
    QWidget page;
    auto* tile = new UpdateSettingsTile(*checker, &page);
    page.show();
    tile->click();
    UpdateDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // No events have been processed since the click, so the check is still under way and its
    // progress can be observed.
    EXPECT_TRUE(checker->checking());
    EXPECT_TRUE(child<QProgressBar>(dialog, "updateProgress")->isVisibleTo(dialog));
    EXPECT_FALSE(child<QLabel>(dialog, "updateFailure")->isVisibleTo(dialog));

    ASSERT_TRUE(waitUntil([&] { return !checker->checking(); }));
    EXPECT_FALSE(child<QProgressBar>(dialog, "updateProgress")->isVisibleTo(dialog));
    EXPECT_EQ(child<QLabel>(dialog, "updateFailure")->text(), updateCheckFailedText);
    EXPECT_EQ(buttons(dialog), (QStringList{QStringLiteral("Zamknij"), QStringLiteral("Spróbuj ponownie")}));
    EXPECT_FALSE(child<QLabel>(dialog, "updateStatus")->isVisibleTo(dialog));

    // "Spróbuj ponownie" forces another check and is disabled while it runs.
    QPushButton* retry = child<QPushButton>(dialog, "updateRetry");
    // The host is still unreachable, so this check ends too; the button must then be usable again.
    retry->click();
    EXPECT_TRUE(checker->checking());
    EXPECT_FALSE(retry->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !checker->checking(); }));
    EXPECT_TRUE(retry->isEnabled());
}

TEST_F(TestUpdateScreens, BannerOffersTheReleaseUntilPostponed)
{
    auto checker = makeChecker(m_server.baseUrl());
    m_server.enqueue({200, release("1.29.0", 160)});
    auto* home = new QLabel(QStringLiteral("Start"));
    UpdateGate gate(*checker, home);
    gate.resize(900, 600);
    auto* banner = gate.findChild<UpdateBanner*>();
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisibleTo(&gate));

    // The first check runs after the first frame.
    gate.show();
    // checking() is also false before the first check starts, so waiting for it alone would return
    // at once. lastCheckAt() shows that a check really took place.
    ASSERT_TRUE(waitUntil([&] { return checker->lastCheckAt() && !checker->checking(); }));
    EXPECT_EQ(m_server.received().size(), 1);
    EXPECT_TRUE(banner->isVisibleTo(&gate));
    EXPECT_EQ(child<QLabel>(banner, "updateBannerText")->text(),
              QStringLiteral("Dostępna nowa wersja Tinctoria 1.29.0"));

    // "Aktualizuj" opens the dialog; its "Aktualizuj" opens the installer's address and the dialog stays.
    child<QPushButton>(banner, "updateBannerOpen")->click();
    UpdateDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    child<QPushButton>(dialog, "updateOpen")->click();
    processPendingEvents();
    ASSERT_EQ(m_launched.size(), 1);
    EXPECT_EQ(m_launched.first(), QUrl(QStringLiteral("https://127.0.0.1/Tinctoria-1.29.0.exe")));
    EXPECT_TRUE(dialog->isVisible());
    // From here the existing checker's launches report failure, which must bring up the snack bar.
    m_launchResult = false;
    child<QPushButton>(dialog, "updateOpen")->click();
    processPendingEvents();
    const auto bars = dialog->findChildren<QLabel*>(QStringLiteral("snack-bar"));
    // Fatal, because first() below needs a non-empty list.
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars.first()->text(), updateOpenFailedText);
    child<QPushButton>(dialog, "updateClose")->click();
    processPendingEvents();

    // "Przypomnij później" hides the banner but not the offer of the settings row's dialog.
    child<QPushButton>(banner, "updateBannerLater")->click();
    EXPECT_FALSE(banner->isVisibleTo(&gate));
    // Never shown; a new dialog on the same checker must still offer the update although the
    // banner was postponed.
    UpdateDialog again(*checker);
    EXPECT_EQ(buttons(&again), (QStringList{QStringLiteral("Zamknij"), QStringLiteral("Aktualizuj")}));

    // Coming back to the foreground asks again, but not within the 6 hours.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    processPendingEvents();
    EXPECT_EQ(m_server.received().size(), 1);
}

} // namespace
} // namespace tinctoria::test
