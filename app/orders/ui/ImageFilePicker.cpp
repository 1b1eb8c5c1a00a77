/*
 * Picks a photo from disk in steps of growing cost: first the path, then the length, then the
 * bytes. A caller has two kinds of ending to handle besides a photo, an empty result and an
 * exception.
 */
#include "orders/ui/ImageFilePicker.h"

#include "engine/FileDialogs.h"
#include "records/PickedFile.h"

namespace tinctoria {

namespace {

// Completes at once with an empty list, so a caller can await it like a source that does recover
// photos.
QCoro::Task<QList<PickedPhoto>> noLostPhotos() { co_return QList<PickedPhoto>(); }

} // namespace

QCoro::Task<std::optional<PickedPhoto>> pickImageFile(engine::FileDialogs& dialogs)
{
    engine::OpenFileRequest request;
    request.title = QStringLiteral("Wybierz zdjęcie");
    request.filters.push_back(engine::FileFilter{
        QStringLiteral("Obrazy"),
        {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"), QStringLiteral("*.webp")}});
    QCoro::Task<std::optional<QString>> choosing = dialogs.openFile(std::move(request));
    const std::optional<QString> path = co_await std::move(choosing);
    if (!path || path->trimmed().isEmpty())
        co_return std::nullopt;
    const PickedFile file(path->trimmed());
    const std::optional<qint64> length = file.length();
    if (!length)
        co_return std::nullopt;
    // A file of exactly maxPickedPhotoBytes still passes.
    if (*length > maxPickedPhotoBytes)
        throw FormatError(photoSizeText);
    // The file can vanish or become locked after its length was read, so reading has a failure
    // path of its own.
    std::optional<QByteArray> bytes = file.readBytes();
    if (!bytes)
        throw PhotoSourceError(QStringLiteral("read_failed"), QStringLiteral("The chosen picture cannot be read"));
    co_return PickedPhoto{std::move(*bytes), photoExtensionOfName(file.name())};
}

PhotoSource photoSourceFor(engine::FileDialogs* dialogs)
{
    PhotoSource source;
    source.retrieveLostPhotos = &noLostPhotos;
    // The lambda keeps the raw pointer, so the dialogs object must outlive the source and a pick
    // in progress.
    if (dialogs)
        source.pickImage = [dialogs] { return pickImageFile(*dialogs); };
    return source;
}

} // namespace tinctoria
