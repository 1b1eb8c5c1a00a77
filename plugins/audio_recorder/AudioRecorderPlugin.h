#pragma once
// Audio recording from the default input into an AAC (MPEG-4 audio) file through Qt Multimedia.

#include "plugins/PluginExport.h"

#include "engine/AudioRecorder.h"

#include <memory>

class QAudioInput;
class QMediaCaptureSession;
class QMediaRecorder;

namespace tinctoria::engine {
class PluginRegistrar;
}

namespace tinctoria::plugins {

class TINCTORIA_PLUGIN_EXPORT AudioRecorderPlugin : public engine::AudioRecorder {
public:
    AudioRecorderPlugin();
    ~AudioRecorderPlugin() override;

    QCoro::Task<bool> hasPermission() override;
    QCoro::Task<void> start(QString path, engine::AudioRecordingSettings settings) override;
    QCoro::Task<std::optional<QString>> stop() override;
    QCoro::Task<void> cancel() override;
    bool isRecording() const override;

private:
    QCoro::Task<void> stopRecorder();

    // Created at the first recording, so registering the plug-in touches no audio device.
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QAudioInput> m_input;
    std::unique_ptr<QMediaRecorder> m_recorder;
    QString m_path;
};

TINCTORIA_PLUGIN_EXPORT void registerAudioRecorderPlugin(engine::PluginRegistrar& registrar);

} // namespace tinctoria::plugins
