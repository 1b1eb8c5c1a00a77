#pragma once
// What the paint stock page needs beyond the store: the picture picker of this device for colour samples, the file
// dialogs for the files it saves and the system's handler of links for the orders it hands to the mail program.

#include "orders/CustomerContact.h"
#include "records/PickedPhoto.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tinctoria::engine {
class FileDialogs;
} // namespace tinctoria::engine

namespace tinctoria {

struct PaintStockServices {
    // One chosen picture, none when the user cancelled; fails when it cannot be read. Missing: no picking.
    std::function<QCoro::Task<std::optional<PickedPhoto>>()> pickImage;
    // The save and open dialogs (with saveBytesAs); missing: nothing can be saved as a file.
    engine::FileDialogs* fileDialogs = nullptr;
    // Opens mailto links; missing: the mail program cannot be opened, copying still works.
    UrlOpener openUrl;
};

} // namespace tinctoria
