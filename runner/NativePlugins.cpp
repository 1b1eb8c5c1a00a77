/*
 * Ties plug-in names to the libraries that implement them and delays loading until first use.
 * Registration walks the table and gives each registrar a closure from pluginLibraryLoad();
 * running that closure loads the library, finds its entry and lets it publish the real plug-in.
 * missingPluginLibraries() walks the same table but only looks for the files.
 */
#include "runner/NativePlugins.h"

#include "runner/Platform.h"

#include "engine/AudioRecorder.h"
#include "engine/FileDialogs.h"
#include "engine/LabelPrinter.h"
#include "engine/PluginNames.h"
#include "engine/PluginRegistrar.h"
#include "engine/Printing.h"
#include "engine/SecureStorage.h"
#include "engine/Sharing.h"
#include "engine/UrlLauncher.h"
#include "engine/VectorAnimation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace tinctoria::runner {

const std::array<NativePlugin, 8>& nativePlugins()
{
    namespace names = engine::plugin_names;
    using engine::publishOnFirstUse;
    // Order matters, as registration follows it. The library string serves twice, as the file's
    // base name and as the stem of the entry symbol, so both must change together.
    static const std::array<NativePlugin, 8> table{{
        {names::fileDialogs, "tinctoria_plugin_file_dialogs", &publishOnFirstUse<engine::FileDialogs>},
        {names::secureStorage, "tinctoria_plugin_secure_storage", &publishOnFirstUse<engine::SecureStorage>},
        {names::printing, "tinctoria_plugin_printing", &publishOnFirstUse<engine::Printing>},
        {names::audioRecorder, "tinctoria_plugin_audio_recorder", &publishOnFirstUse<engine::AudioRecorder>},
        {names::vectorAnimation, "tinctoria_plugin_vector_animation", &publishOnFirstUse<engine::VectorAnimation>},
        {names::sharing, "tinctoria_plugin_sharing", &publishOnFirstUse<engine::Sharing>},
        {names::urlLauncher, "tinctoria_plugin_url_launcher", &publishOnFirstUse<engine::UrlLauncher>},
        {names::labelPrinter, "tinctoria_plugin_label_printer", &publishOnFirstUse<engine::LabelPrinter>},
    }};
    return table;
}

engine::PluginLoad pluginLibraryLoad(QString folder, QString library)
{
    // The closure owns both strings because it can run long after this function has returned.
    // Errors therefore surface when it is called, not at registration.
    return [folder = std::move(folder), library = std::move(library)](engine::PluginRegistrar& registrar) {
        // The library stays loaded for the rest of the process: its plug-in lives as long as the engine.
        QLibrary file(QDir(folder).filePath(library));
        // QLibrary adds the platform's prefix and suffix to the base name. Its destructor does not
        // unload the library, so the local object may go out of scope.
        if (!file.load())
            throw engine::PluginError(file.errorString().toStdString());
        using Entry = void (*)(engine::PluginRegistrar&);
        // For "tinctoria_plugin_sharing" the symbol is "tinctoria_plugin_sharing_register".
        const QByteArray symbol = library.toLatin1() + "_register";
        const auto entry = reinterpret_cast<Entry>(file.resolve(symbol.constData()));
        if (!entry)
            throw engine::PluginError(library.toStdString() + " has no entry " + symbol.toStdString());
        entry(registrar);
    };
}

void registerNativePluginsFrom(engine::PluginRegistry& registry, const QString& folder)
{
    for (const NativePlugin& plugin : nativePlugins()) {
        plugin.publish(registry.registrarForPlugin(QString::fromLatin1(plugin.name)),
                       pluginLibraryLoad(folder, QString::fromLatin1(plugin.library)));
    }
}

void registerNativePlugins(engine::PluginRegistry& registry)
{
    registerNativePluginsFrom(registry, QCoreApplication::applicationDirPath());
}

QStringList missingPluginLibraries(const QString& folder)
{
    QStringList missing;
    for (const NativePlugin& plugin : nativePlugins()) {
        // QFileInfo needs the exact file name, unlike QLibrary. A file that exists but cannot be
        // loaded is not reported here; it throws at first use.
        const QString file = platform::sharedLibraryFileName(QString::fromLatin1(plugin.library));
        if (!QFileInfo::exists(QDir(folder).filePath(file)))
            missing.append(file);
    }
    return missing;
}

} // namespace tinctoria::runner
