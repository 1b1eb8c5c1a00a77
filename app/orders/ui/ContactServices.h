#pragma once

#include "orders/CustomerContact.h"

#include <QString>

#include <functional>

namespace tinctoria::engine {
class Sharing;
class UrlLauncher;
} // namespace tinctoria::engine

namespace tinctoria {

// How contact with a customer leaves the program: links through the URL-launching plug-in and texts through the
// sharing plug-in. Either may be missing (a host without the plug-in); the actions then report that nothing opened.
struct ContactServices {
    UrlOpener openUrl;
    std::function<void(const QString&)> shareText;

    static ContactServices from(engine::UrlLauncher* urls, engine::Sharing* sharing);
};

} // namespace tinctoria
