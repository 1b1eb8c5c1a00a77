#include "shell/ui/PickFileToOpen.h"

#include "engine/FileDialogs.h"

namespace tinctoria {

QCoro::Task<std::optional<PickedFile>> pickFileToOpen(engine::FileDialogs& dialogs, QStringList extensions)
{
    engine::OpenFileRequest request;
    request.title = QStringLiteral("Wybierz plik");
    engine::FileFilter group;
    QStringList names;
    for (const QString& extension : extensions) {
        group.patterns.append(QStringLiteral("*.") + extension);
        names.append(extension.toUpper());
    }
    group.name = QStringLiteral("Pliki ") + names.join(QStringLiteral(", "));
    request.filters.push_back(group);
    QCoro::Task<std::optional<QString>> choosing = dialogs.openFile(std::move(request));
    const std::optional<QString> path = co_await std::move(choosing);
    if (!path || path->trimmed().isEmpty())
        co_return std::nullopt;
    co_return PickedFile(path->trimmed());
}

} // namespace tinctoria
