#pragma once
// Handing a file or a text on to the user. On the desktop the "share sheet" is a save dialog for a copy of the file.

#include "engine/Plugin.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QRect>
#include <QString>

#include <optional>

namespace tinctoria::engine {

struct SharedFile {
    QByteArray bytes;
    QString fileName; // offered as the copy's name, e.g. "Tinctoria-<id>.pdf"
    QString mimeType; // e.g. "application/pdf"
    QString subject;
    QRect anchor; // the on-screen rectangle the share was started from
    bool operator==(const SharedFile&) const = default;
};

class TINCTORIA_ENGINE_EXPORT Sharing : public Plugin {
public:
    // Lets the user save a copy where they choose; the saved path, or none when cancelled.
    // Throws PluginError when the copy cannot be written.
    virtual QCoro::Task<std::optional<QString>> shareFile(SharedFile file) = 0;
    // Puts the text on the clipboard, where every other program can take it from.
    virtual void shareText(const QString& text) = 0;
    // Shows the file in the system's file manager (opens its folder); false when nothing could be opened.
    virtual bool revealFile(const QString& path) = 0;
};

} // namespace tinctoria::engine
