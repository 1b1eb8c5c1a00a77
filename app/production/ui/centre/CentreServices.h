#pragma once
// What the production centre needs beyond the store, handed in by the program that assembles the pages: the file
// dialogs (photos, reading imports, exports), the system print dialog (batch labels), and the QR drawing and label
// scan page that the order pages own. Any may be missing (tests, a host without the plug-in); what needs it then
// fails with the centre's own message.

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tinctoria::engine {
class FileDialogs;
class Printing;
} // namespace tinctoria::engine

namespace tinctoria {

struct ProductionCentreServices {
    engine::FileDialogs* fileDialogs = nullptr;
    engine::Printing* printing = nullptr;
    // A QR code of the text on a white square `side` px wide, `padding` px of white around its modules.
    std::function<QWidget*(const QString& text, int side, int padding)> qrCode;
    // The label scan page in its batch mode over the page's window: the text read, or none when it was left.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* page)> scanBatchLabel;
};

} // namespace tinctoria
