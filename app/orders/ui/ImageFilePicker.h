#pragma once

#include "orders/OrderPhotoSource.h"

namespace tinctoria::engine {
class FileDialogs;
} // namespace tinctoria::engine

namespace tinctoria {

// Lets the user choose one picture in the platform's open dialog (pictures "Obrazy": JPG, JPEG, PNG, WebP). None
// when the dialog was cancelled or the chosen file does not exist. The extension is the chosen file's own (lower
// case, "jpeg" read as "jpg"); a file above 10 MB fails with the size text before it is read into memory, and an
// unreadable one with a PhotoSourceError.
QCoro::Task<std::optional<PickedPhoto>> pickImageFile(engine::FileDialogs& dialogs);

// The pictures of this device: chosen through the file-dialog plug-in, no interrupted camera captures. Without the
// plug-in the source offers no picking.
PhotoSource photoSourceFor(engine::FileDialogs* dialogs);

} // namespace tinctoria
