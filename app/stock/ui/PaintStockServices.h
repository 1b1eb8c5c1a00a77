#pragma once
// What the paint stock page needs beyond the store: the picture picker of this device for colour samples, the open
// and save dialogs of the imports, what the stocktakes need and the system's handler of links for the orders it
// hands to the mail program.

#include "orders/CustomerContact.h"
#include "records/PickedFile.h"
#include "records/PickedPhoto.h"
#include "stock/ui/StocktakeServices.h"

#include <QByteArray>
#include <QCoroTask>
#include <QStringList>

#include <functional>
#include <optional>

namespace tinctoria::engine {
class FileDialogs;
} // namespace tinctoria::engine

namespace tinctoria {

struct PaintStockServices {
    // One chosen picture, none when the user cancelled; fails when it cannot be read. Missing: no picking.
    std::function<QCoro::Task<std::optional<PickedPhoto>>()> pickImage;
    // The open-file dialog for the extensions given; none when cancelled. Missing: the imports cannot pick a file.
    std::function<QCoro::Task<std::optional<PickedFile>>(QStringList)> pickFile;
    // The save dialog (extensions, bytes, suggested name) writing the bytes where the user chose; the path, or none
    // when cancelled. Missing: nothing can be saved.
    std::function<QCoro::Task<std::optional<QString>>(QStringList, QByteArray, QString)> saveBytes;
    // The stocktakes opened from "Remanent".
    StocktakeServices stocktake;
    // The save and open dialogs (with saveBytesAs); missing: nothing can be saved as a file.
    engine::FileDialogs* fileDialogs = nullptr;
    // Opens mailto links; missing: the mail program cannot be opened, copying still works.
    UrlOpener openUrl;
};

} // namespace tinctoria
