/*
 * Lets the user choose where to save some bytes, then writes them on a worker while the calling
 * coroutine waits. The path is returned only after the write has ended, so a caller that gets one
 * can rely on the file being there.
 */
#include "shell/ui/SaveBytesAs.h"

#include "engine/FileDialogs.h"
#include "sync/DurableFile.h"
#include "sync/WorkerTask.h"

#include <QCoroFuture>

namespace tinctoria {

namespace {

// "CSV" for {"csv"}, "PDF, JSON" for {"pdf", "json"}: the group's name is the extensions the user recognises.
engine::FileFilter filterOf(const QStringList& extensions)
{
    engine::FileFilter filter;
    QStringList names;
    for (const QString& extension : extensions) {
        names.append(extension.toUpper());
        filter.patterns.append(QStringLiteral("*.") + extension);
    }
    filter.name = names.join(QStringLiteral(", "));
    return filter;
}

} // namespace

QCoro::Task<std::optional<QString>> saveBytesAs(engine::FileDialogs& dialogs, QStringList extensions, QByteArray bytes,
                                                QString suggestedName)
{
    engine::SaveFileRequest request;
    request.title = QStringLiteral("Zapisz plik");
    request.suggestedName = suggestedName;
    // Without extensions no group is added at all, rather than one with an empty name and no
    // patterns.
    if (!extensions.isEmpty())
        request.filters.push_back(filterOf(extensions));
    QCoro::Task<std::optional<QString>> choosing = dialogs.saveFile(std::move(request));
    const std::optional<QString> path = co_await std::move(choosing);
    if (!path || path->isEmpty())
        co_return std::nullopt;
    const QString target = *path;
    // The path and the bytes are captured by value, so the worker uses nothing that belongs to
    // this coroutine's frame.
    QFuture<void> writing = runOnWorker([target, bytes] { replaceFileNow(target, bytes); });
    co_await writing;
    co_return target;
}

} // namespace tinctoria
