/*
 * Turns the checker's present state into the texts and flags that the dialog and the banner show.
 * It only reads the checker and keeps nothing, so callers build the content anew after a change.
 * An optional left empty means that its row has nothing to show.
 */
#include "update/UpdateDialogContent.h"

#include "update/UpdateChecker.h"

namespace tinctoria {

namespace {

// An empty key equals neither literal, so it gets the installer text, as "windows" does.
QString instructionFor(const std::optional<QString>& platformKey)
{
    if (platformKey == QLatin1String("ios"))
        return QStringLiteral("Aktualizację zatwierdzisz w App Store.");
    if (platformKey == QLatin1String("testflight"))
        return QStringLiteral("Otworzymy TestFlight. Wybierz Tinctoria i Uaktualnij.");
    return QStringLiteral("Otworzymy pobieranie instalatora. Po zakończeniu pracy zsynchronizuj dane, zamknij "
                          "Tinctoria i uruchom pobrany plik. Nie odinstalowuj obecnej aplikacji.");
}

} // namespace

QString updateBannerText(const QString& version) { return QStringLiteral("Dostępna nowa wersja Tinctoria ") + version; }

UpdateDialogContent updateDialogContent(const UpdateChecker& checker)
{
    UpdateDialogContent content;
    const std::optional<ReleaseInfo>& release = checker.release();
    content.title =
        release ? QStringLiteral("Nowa wersja ") + release->version : QStringLiteral("Aktualizacje Tinctoria");
    // Version and build are stored by the same load, so they appear together: "1.28.74" and 157
    // give "Zainstalowana: 1.28.74 (157)". Before a successful load the row stays empty.
    if (checker.installedVersion())
        content.installed =
            QStringLiteral("Zainstalowana: %1 (%2)")
                .arg(*checker.installedVersion(), QString::number(checker.installedBuild().value_or(0)));
    content.progress = checker.checking();
    if (checker.failed())
        content.failure = updateCheckFailedText;
    // The status speaks only when no check is running, the last one did not fail and no release is
    // held. A failed check keeps an earlier release, so the failure text and that release's notes
    // can appear together.
    if (!checker.checking() && !checker.failed() && !release)
        content.status = checker.published()
                             ? QStringLiteral("Korzystasz z aktualnej wersji dla tego kanału dystrybucji.")
                             : QStringLiteral("Nie ma jeszcze potwierdzonego wydania w tym kanale dystrybucji.");
    if (release) {
        for (const QString& note : release->notes)
            content.notes.append(QStringLiteral("• ") + note);
        content.instruction = instructionFor(checker.platformKey());
    }
    content.retryShown = checker.failed();
    // Starting a check clears the failed flag, so the retry button goes away while the new attempt
    // runs and returns only if that fails as well.
    content.retryEnabled = checker.failed() && !checker.checking();
    content.updateShown = release.has_value();
    return content;
}

} // namespace tinctoria
