/*
 * Asks the user for one existing file through the platform's dialog, with the given extensions as
 * its filter, and returns the trimmed path as a PickedFile.
 */
#include "shell/ui/PickFileToOpen.h"

namespace tinctoria {

std::vector<engine::FileFilter> fileTypeGroups(const QStringList& extensions)
{
    if (extensions.isEmpty())
        return {};
    engine::FileFilter group;
    group.name = QStringLiteral("Pliki");
    // {"xlsx", "csv"} becomes one group with the patterns "*.xlsx" and "*.csv".
    for (const QString& extension : extensions)
        group.patterns.append(QStringLiteral("*.") + extension);
    return {group};
}

QCoro::Task<std::optional<PickedFile>> pickFileToOpen(engine::FileDialogs& dialogs, QStringList extensions)
{
    engine::OpenFileRequest request;
    request.title = QStringLiteral("Wybierz plik");
    request.filters = fileTypeGroups(extensions);
    QCoro::Task<std::optional<QString>> choosing = dialogs.openFile(std::move(request));
    const std::optional<QString> path = co_await std::move(choosing);
    // A path of nothing but spaces counts as cancelled.
    if (!path || path->trimmed().isEmpty())
        co_return std::nullopt;
    co_return PickedFile(path->trimmed());
}

} // namespace tinctoria
