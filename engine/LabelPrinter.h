#pragma once
// A dedicated label printer reached through a channel of its own. Declared for the application; no plug-in of
// the runner implements it yet.

#include "engine/Plugin.h"

#include <QByteArray>
#include <QCoro/QCoroTask>

namespace tinctoria::engine {

class TINCTORIA_ENGINE_EXPORT LabelPrinter : public Plugin {
public:
    virtual bool isAvailable() const = 0;
    // Prints one label given as PDF; false when the printer refused it.
    virtual QCoro::Task<bool> printLabel(QByteArray pdf) = 0;
};

} // namespace tinctoria::engine
