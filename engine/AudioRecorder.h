#pragma once
// Audio recording from the default input into an AAC file.

#include "engine/Plugin.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tinctoria::engine {

struct AudioRecordingSettings {
    int bitRate = 128000;
    int sampleRate = 44100;
    int channelCount = 1;
    bool operator==(const AudioRecordingSettings&) const = default;
};

class TINCTORIA_ENGINE_EXPORT AudioRecorder : public Plugin {
public:
    // Whether recording is permitted; asks the user where the platform can ask.
    virtual QCoro::Task<bool> hasPermission() = 0;
    // Starts recording AAC-LC in an MPEG-4 audio file at `path`. Throws PluginError when it cannot start.
    virtual QCoro::Task<void> start(QString path, AudioRecordingSettings settings) = 0;
    // Ends the recording; the written file's path, or none when nothing was recorded.
    virtual QCoro::Task<std::optional<QString>> stop() = 0;
    // Ends the recording and discards what was recorded.
    virtual QCoro::Task<void> cancel() = 0;
    virtual bool isRecording() const = 0;
};

} // namespace tinctoria::engine
