// The update banner over a root screen, the update dialog with a release and after a failed check, and the account
// page with its update row; the checker reads fixture manifests from a scripted local server.

#include "GalleryFixture.h"

#include "support/ScriptedHttpServer.h"

#include "account/ui/AccountPage.h"
#include "update/UpdateChecker.h"
#include "update/ui/UpdateDialog.h"
#include "update/ui/UpdateGate.h"

#include <QLabel>
#include <QTemporaryDir>

namespace tinctoria::test {
namespace {

// Holds the scripted server and the reminder folder that the checkers use. A checker is a local of
// its test, so it is destroyed before these members are.
class GalleryUpdate : public GalleryFixture {
protected:
    // Builds a checker and runs one check to its end, so dialogs created afterwards start from a
    // finished result. With a manifest, the reply is queued before the check asks for it; with
    // nullopt nothing is queued, which suits a host that cannot be reached.
    std::unique_ptr<UpdateChecker> checkerWith(const QString& host, std::optional<QByteArray> manifest)
    {
        if (manifest)
            m_server.enqueue({200, *manifest});
        UpdateCheckerSettings settings;
        settings.updateHost = QUrl(host);
        // The fixture release is 1.29.0 with build 160, so it is newer than 1.28.74+157 in both
        // version and build number.
        settings.installedVersion = QStringLiteral("1.28.74+157");
        settings.reminderFolder = m_reminders.path();
        auto checker = std::make_unique<UpdateChecker>(std::move(settings));
        runTask(checker->check());
        return checker;
    }
    // Wraps one published Windows entry in a manifest and serves it from the local server. The
    // three notes give the dialog a list to lay out.
    std::unique_ptr<UpdateChecker> checkerWithRelease()
    {
        const Json entry{{"published", true},
                         {"version", "1.29.0"},
                         {"build", 160},
                         {"notes", Json::array({"Szybsze wyszukiwanie zleceń po numerze i kliencie",
                                                "Nowy wydruk etykiet z kodem QR",
                                                "Poprawki synchronizacji przy słabym połączeniu"})},
                         {"url", "https://127.0.0.1/Tinctoria-1.29.0.exe"}};
        return checkerWith(m_server.baseUrl(), json::dump(Json{{"schema", 1}, {"releases", Json{{"windows", entry}}}}));
    }

    ScriptedHttpServer m_server;
    // A temporary folder for each test, removed with the fixture, so stored reminders do not carry
    // over from one test to the next.
    QTemporaryDir m_reminders;
};

TEST_F(GalleryUpdate, DialogWithRelease)
{
    auto checker = checkerWithRelease();
    // The checker is captured by reference and the dialog works on that same object, so it must
    // stay alive until the rendering is over.
    render(QStringLiteral("update-dialog-release"), [&checker] { return new UpdateDialog(*checker); });
}

TEST_F(GalleryUpdate, DialogAfterFailure)
{
    // Nothing listens on the closed port, so the connection fails and the check ends without a
    // release.
    auto checker = checkerWith(closedPortUrl(), std::nullopt);
    render(QStringLiteral("update-dialog-failed"), [&checker] { return new UpdateDialog(*checker); });
}

TEST_F(GalleryUpdate, BannerOverTheShell)
{
    auto checker = checkerWithRelease();
    signIn(*m_store);
    loadWorkshop();
    render(QStringLiteral("update-banner"), [this, &checker] {
        // The gate and the account page inside it are given the same checker, so the banner and
        // the update row rest on one check result.
        return new UpdateGate(
            *checker, createAccountPage(*m_store, nullptr, AccountPageServices{nullptr, nullptr, checker.get()}));
    });
}

} // namespace
} // namespace tinctoria::test
