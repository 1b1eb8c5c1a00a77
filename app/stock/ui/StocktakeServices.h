#pragma once
// What the stocktake screen needs beyond the store: where its folder lives, the save dialog for its files and the
// system print dialog. A missing save or print makes that output fail with a message.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tinctoria::engine {
class Printing;
} // namespace tinctoria::engine

namespace tinctoria {

struct StocktakeServices {
    // The application-support folder; may throw when the system names none.
    std::function<QString()> supportFolder;
    // The save dialog for the given extensions and suggested name; writes the bytes to the chosen path and returns
    // it, or none when the user cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QStringList extensions, QByteArray bytes, QString name)>
        saveBytesAs;
    engine::Printing* printing = nullptr;
};

} // namespace tinctoria
