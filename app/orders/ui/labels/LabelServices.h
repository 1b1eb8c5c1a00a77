#pragma once
// The plug-ins through which an order label leaves the program. Any of them may be missing (a host without the
// plug-in); the output that needs it then ends with the label dialog's failure message.

namespace tinctoria::engine {
class LabelPrinter;
class Printing;
class Sharing;
} // namespace tinctoria::engine

namespace tinctoria {

struct LabelServices {
    engine::Printing* printing = nullptr;         // the system print dialog
    engine::Sharing* sharing = nullptr;           // the PDF and PNG copies
    engine::LabelPrinter* labelPrinter = nullptr; // direct printing to the label printer
};

} // namespace tinctoria
