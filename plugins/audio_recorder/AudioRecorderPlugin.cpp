/*
 * Records sound from the default input device into an AAC file through Qt Multimedia. start() sets
 * up the recorder and remembers the target in m_path; stop() and cancel() both wait for the
 * recorder to finish, then take that path, one to return the file and the other to delete it. A
 * non-empty m_path marks a recording not yet handed over, so the path can be claimed only once.
 */
#include "plugins/audio_recorder/AudioRecorderPlugin.h"

#include "engine/PluginRegistrar.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QCoro/QCoroSignal>
#include <QFile>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QUrl>

#include <chrono>

namespace tinctoria::plugins {

using namespace std::chrono_literals;

AudioRecorderPlugin::AudioRecorderPlugin() = default;

AudioRecorderPlugin::~AudioRecorderPlugin()
{
    if (m_recorder)
        m_recorder->stop();
}

QCoro::Task<bool> AudioRecorderPlugin::hasPermission()
{
    // Qt 6.4 has no permission API; on the desktop recording is possible when an input device exists.
    co_return !QMediaDevices::defaultAudioInput().isNull();
}

QCoro::Task<void> AudioRecorderPlugin::start(QString path, engine::AudioRecordingSettings settings)
{
    if (isRecording())
        throw engine::PluginError("A recording is already running");
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull())
        throw engine::PluginError("No audio input device");
    // Built on first use and kept for later recordings. The device and format are set on each
    // start, so a changed default microphone is picked up.
    if (!m_recorder) {
        m_session = std::make_unique<QMediaCaptureSession>();
        m_input = std::make_unique<QAudioInput>();
        m_recorder = std::make_unique<QMediaRecorder>();
        m_session->setAudioInput(m_input.get());
        m_session->setRecorder(m_recorder.get());
    }
    m_input->setDevice(device);

    QMediaFormat format;
    format.setFileFormat(QMediaFormat::Mpeg4Audio);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    m_recorder->setMediaFormat(format);
    m_recorder->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    m_recorder->setAudioBitRate(settings.bitRate);
    m_recorder->setAudioSampleRate(settings.sampleRate);
    m_recorder->setAudioChannelCount(settings.channelCount);
    m_recorder->setOutputLocation(QUrl::fromLocalFile(path));
    // Set before record() and cleared again on failure, so a later stop() does not hand over a
    // file that was never recorded.
    m_path = path;
    m_recorder->record();
    if (m_recorder->error() != QMediaRecorder::NoError) {
        const QString message = m_recorder->errorString();
        m_path.clear();
        throw engine::PluginError("Recording could not start: " + message.toStdString());
    }
    co_return;
}

QCoro::Task<void> AudioRecorderPlugin::stopRecorder()
{
    if (!m_recorder || m_recorder->recorderState() == QMediaRecorder::StoppedState)
        co_return;
    // Stopping is asynchronous: the backend may still have to write the end of the file, so
    // returning here could expose an incomplete one.
    m_recorder->stop();
    // The file is finished once the recorder reports the stopped state; a backend that never reports it must not
    // hold the caller for ever.
    while (m_recorder->recorderState() != QMediaRecorder::StoppedState) {
        // The five seconds apply to each wait. An empty result means the time ran out; a change to
        // another state goes round the loop again.
        const auto changed = co_await qCoro(m_recorder.get(), &QMediaRecorder::recorderStateChanged, 5s);
        if (!changed)
            break;
    }
}

QCoro::Task<std::optional<QString>> AudioRecorderPlugin::stop()
{
    co_await stopRecorder();
    // Without a recording of ours in progress there is nothing to hand over (the recorder still remembers the
    // location of an earlier, already handed over file).
    QString path = std::exchange(m_path, QString());
    if (path.isEmpty())
        co_return std::nullopt;
    // The recorder may write to a slightly different name than requested, so its own answer wins
    // when it has one.
    const QString actual = m_recorder->actualLocation().toLocalFile();
    if (!actual.isEmpty())
        path = actual;
    if (!QFile::exists(path))
        co_return std::nullopt;
    co_return path;
}

QCoro::Task<void> AudioRecorderPlugin::cancel()
{
    co_await stopRecorder();
    // Emptied before the file is removed, so a following stop() finds nothing to return.
    QString path = std::exchange(m_path, QString());
    if (path.isEmpty())
        co_return;
    const QString actual = m_recorder->actualLocation().toLocalFile();
    QFile::remove(actual.isEmpty() ? path : actual);
}

bool AudioRecorderPlugin::isRecording() const
{
    // A paused recorder counts as recording, so start() refuses then too.
    return m_recorder && m_recorder->recorderState() != QMediaRecorder::StoppedState;
}

void registerAudioRecorderPlugin(engine::PluginRegistrar& registrar)
{
    registrar.publish(std::make_shared<AudioRecorderPlugin>());
}

} // namespace tinctoria::plugins

// Stands outside the namespace, hence the qualified name; it exports
// tinctoria_plugin_audio_recorder_register.
TINCTORIA_PLUGIN_ENTRY(tinctoria_plugin_audio_recorder, tinctoria::plugins::registerAudioRecorderPlugin)
