#include "engine/DeferredPlugins.h"

#include "engine/AudioRecorder.h"
#include "engine/DesktopNotifications.h"
#include "engine/FileDialogs.h"
#include "engine/LabelPrinter.h"
#include "engine/Printing.h"
#include "engine/SecureStorage.h"
#include "engine/Sharing.h"
#include "engine/UrlLauncher.h"
#include "engine/VectorAnimation.h"

#include <QLoggingCategory>

#include <exception>
#include <type_traits>

namespace tinctoria::engine {

namespace {

Q_LOGGING_CATEGORY(lcDeferredPlugins, "tinctoria.engine.plugins")

// A waiting operation of a plug-in whose library did not load: it fails like the platform's own failure would.
template<typename T>
QCoro::Task<T> unavailable(QString name)
{
    // As this is a coroutine, the exception is kept in the task and reaches the caller at
    // co_await, not at the call itself.
    throw PluginError("the plug-in " + name.toStdString() + " is not available");
    // Never reached, but a co_return in the body is what makes this a coroutine; without it the
    // throw would leave the call directly. Void tasks need the form without a value, and other
    // result types must be default constructible.
    if constexpr (std::is_void_v<T>)
        co_return;
    else
        co_return T();
}

// What every stand-in holds: the load it shares with nobody else.
template<typename Interface>
class Deferred : public Interface {
public:
    explicit Deferred(std::shared_ptr<DeferredLoad> load)
        : m_load(std::move(load))
    {
    }

protected:
    // Const, yet it may load the library, since the pointer leads to a non-const DeferredLoad.
    // Thus const questions such as isAvailable() can trigger the load. Null means that the load
    // failed or that the plug-in found is not an Interface.
    Interface* real() const { return m_load->template get<Interface>(); }
    const QString& name() const { return m_load->name(); }
    // True after the first attempt, even a failed one, so the result of real() still has to be
    // checked.
    bool loaded() const { return m_load->isLoaded(); }

private:
    std::shared_ptr<DeferredLoad> m_load;
};

class DeferredFileDialogs final : public Deferred<FileDialogs> {
public:
    using Deferred::Deferred;
    QCoro::Task<std::optional<QString>> openFile(OpenFileRequest request) override
    {
        FileDialogs* plugin = real();
        return plugin ? plugin->openFile(std::move(request)) : unavailable<std::optional<QString>>(name());
    }
    QCoro::Task<std::optional<QString>> saveFile(SaveFileRequest request) override
    {
        FileDialogs* plugin = real();
        return plugin ? plugin->saveFile(std::move(request)) : unavailable<std::optional<QString>>(name());
    }
};

// A read without the plug-in fails rather than answering none, so a caller cannot mistake a
// missing library for an empty result.
class DeferredSecureStorage final : public Deferred<SecureStorage> {
public:
    using Deferred::Deferred;
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        SecureStorage* plugin = real();
        return plugin ? plugin->read(std::move(key)) : unavailable<std::optional<QString>>(name());
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        SecureStorage* plugin = real();
        return plugin ? plugin->write(std::move(key), std::move(value)) : unavailable<void>(name());
    }
    QCoro::Task<void> remove(QString key) override
    {
        SecureStorage* plugin = real();
        return plugin ? plugin->remove(std::move(key)) : unavailable<void>(name());
    }
};

class DeferredPrinting final : public Deferred<Printing> {
public:
    using Deferred::Deferred;
    QStringList printerNames() override
    {
        // Listing printers needs the real plug-in, so merely filling a printer list loads the
        // library.
        Printing* plugin = real();
        return plugin ? plugin->printerNames() : QStringList();
    }
    QCoro::Task<bool> printWithDialog(PrintJob job) override
    {
        Printing* plugin = real();
        return plugin ? plugin->printWithDialog(std::move(job)) : unavailable<bool>(name());
    }
    QCoro::Task<bool> printDirect(QString printerName, PrintJob job) override
    {
        Printing* plugin = real();
        return plugin ? plugin->printDirect(std::move(printerName), std::move(job)) : unavailable<bool>(name());
    }
};

// A missing plug-in makes hasPermission() fail instead of answering false. stop() and cancel()
// load the library even when they are the first call; only isRecording() avoids that.
class DeferredAudioRecorder final : public Deferred<AudioRecorder> {
public:
    using Deferred::Deferred;
    QCoro::Task<bool> hasPermission() override
    {
        AudioRecorder* plugin = real();
        return plugin ? plugin->hasPermission() : unavailable<bool>(name());
    }
    QCoro::Task<void> start(QString path, AudioRecordingSettings settings) override
    {
        AudioRecorder* plugin = real();
        return plugin ? plugin->start(std::move(path), settings) : unavailable<void>(name());
    }
    QCoro::Task<std::optional<QString>> stop() override
    {
        AudioRecorder* plugin = real();
        return plugin ? plugin->stop() : unavailable<std::optional<QString>>(name());
    }
    QCoro::Task<void> cancel() override
    {
        AudioRecorder* plugin = real();
        return plugin ? plugin->cancel() : unavailable<void>(name());
    }
    // Nothing records before the recorder was first used, so the question loads nothing.
    bool isRecording() const override
    {
        // Guards against real(), which would start the load. After a failed attempt this check
        // passes and the null test below gives the false.
        if (!loaded())
            return false;
        AudioRecorder* plugin = real();
        return plugin && plugin->isRecording();
    }
};

class DeferredVectorAnimation final : public Deferred<VectorAnimation> {
public:
    using Deferred::Deferred;
    std::unique_ptr<VectorAnimationFile> decode(const QByteArray& bytes) override
    {
        VectorAnimation* plugin = real();
        return plugin ? plugin->decode(bytes) : nullptr;
    }
};

// Failure shows in three ways, set by the return types: shareFile() gives a failing task,
// revealFile() says false, and shareText() drops the text without a sign to the caller.
class DeferredSharing final : public Deferred<Sharing> {
public:
    using Deferred::Deferred;
    QCoro::Task<std::optional<QString>> shareFile(SharedFile file) override
    {
        Sharing* plugin = real();
        return plugin ? plugin->shareFile(std::move(file)) : unavailable<std::optional<QString>>(name());
    }
    void shareText(const QString& text) override
    {
        if (Sharing* plugin = real())
            plugin->shareText(text);
    }
    bool revealFile(const QString& path) override
    {
        Sharing* plugin = real();
        return plugin && plugin->revealFile(path);
    }
};

// Asking canLaunch() already loads the library; with no plug-in, both methods answer false without
// throwing.
class DeferredUrlLauncher final : public Deferred<UrlLauncher> {
public:
    using Deferred::Deferred;
    bool canLaunch(const QUrl& url) const override
    {
        UrlLauncher* plugin = real();
        return plugin && plugin->canLaunch(url);
    }
    bool launch(const QUrl& url) override
    {
        UrlLauncher* plugin = real();
        return plugin && plugin->launch(url);
    }
};

// Without the plug-in isAvailable() is false while printLabel() fails with an exception, so asking
// first spares the caller the error.
class DeferredLabelPrinter final : public Deferred<LabelPrinter> {
public:
    using Deferred::Deferred;
    bool isAvailable() const override
    {
        LabelPrinter* plugin = real();
        return plugin && plugin->isAvailable();
    }
    QCoro::Task<bool> printLabel(QByteArray pdf, QString jobName) override
    {
        LabelPrinter* plugin = real();
        return plugin ? plugin->printLabel(std::move(pdf), std::move(jobName)) : unavailable<bool>(name());
    }
};

// Keeps no state about initialise(): calls are passed on in the order they come, and any order the
// plug-in needs is up to the caller.
class DeferredDesktopNotifications final : public Deferred<DesktopNotifications> {
public:
    using Deferred::Deferred;
    QCoro::Task<void> initialise(QString appName, QString appUserModelId, QString activatorId) override
    {
        DesktopNotifications* plugin = real();
        return plugin ? plugin->initialise(std::move(appName), std::move(appUserModelId), std::move(activatorId))
                      : unavailable<void>(name());
    }
    QCoro::Task<void> show(DesktopNotification notification) override
    {
        DesktopNotifications* plugin = real();
        return plugin ? plugin->show(std::move(notification)) : unavailable<void>(name());
    }
};

} // namespace

// Only stores what the load will need; nothing is loaded here. The view is held in a QPointer, so
// if it is destroyed before the first use the registrar gets null, not a dangling pointer.
DeferredLoad::DeferredLoad(QString name, QWidget* view, std::function<void(WindowEventHandler)> addWindowEventHandler,
                           PluginLoad load)
    : m_name(std::move(name))
    , m_view(view)
    , m_addWindowEventHandler(std::move(addWindowEventHandler))
    , m_load(std::move(load))
{
}

DeferredLoad::~DeferredLoad() = default;

// Runs on every forwarded call, but after the first it is just a lookup by name. The flag is set
// before the load starts, so a call that comes back here during registration does not begin a
// second load. It has no lock, so calls belong on one thread.
Plugin* DeferredLoad::plugin()
{
    if (!m_attempted) {
        // Once only: a library that failed to load fails the same way again, and the log says so once.
        m_attempted = true;
        try {
            PluginRegistrar registrar(m_name, m_loaded, m_view.data(), m_addWindowEventHandler);
            m_load(registrar);
        } catch (const std::exception& error) {
            // The error ends here as a warning; the caller learns of it only through the null
            // result.
            qCWarning(lcDeferredPlugins).noquote() << "The plug-in" << m_name << "cannot be loaded:" << error.what();
        }
        // Frees whatever the load function captured, which is no longer needed after the one
        // attempt, failed or not.
        m_load = nullptr;
    }
    return m_loaded.findPlugin(m_name);
}

template<>
std::shared_ptr<Plugin> makeDeferredPlugin<FileDialogs>(std::shared_ptr<DeferredLoad> load)
{
    return std::make_shared<DeferredFileDialogs>(std::move(load));
}

template<>
std::shared_ptr<Plugin> makeDeferredPlugin<SecureStorage>(std::shared_ptr<DeferredLoad> load)
{
    return std::make_shared<DeferredSecureStorage>(std::move(load));
}

template<>
std::shared_ptr<Plugin> makeDeferredPlugin<Printing>(std::shared_ptr<DeferredLoad> load)
{
    return std::make_shared<DeferredPrinting>(std::move(load));
}

template<>
std::shared_ptr<Plugin> makeDeferredPlugin<AudioRecorder>(std::shared_ptr<DeferredLoad> load)
{
    return std::make_shared<DeferredAudioRecorder>(std::move(load));
}

template<>
std::shared_ptr<Plugin> makeDeferredPlugin<VectorAnimation>(std::shared_ptr<DeferredLoad> load)
{
    return std::make_shared<DeferredVectorAnimation>(std::move(load));
}

template<>
std::shared_ptr<Plugin> makeDeferredPlugin<Sharing>(std::shared_ptr<DeferredLoad> load)
{
    return std::make_shared<DeferredSharing>(std::move(load));
}

template<>
std::shared_ptr<Plugin> makeDeferredPlugin<UrlLauncher>(std::shared_ptr<DeferredLoad> load)
{
    return std::make_shared<DeferredUrlLauncher>(std::move(load));
}

template<>
std::shared_ptr<Plugin> makeDeferredPlugin<LabelPrinter>(std::shared_ptr<DeferredLoad> load)
{
    return std::make_shared<DeferredLabelPrinter>(std::move(load));
}

template<>
std::shared_ptr<Plugin> makeDeferredPlugin<DesktopNotifications>(std::shared_ptr<DeferredLoad> load)
{
    return std::make_shared<DeferredDesktopNotifications>(std::move(load));
}

} // namespace tinctoria::engine
