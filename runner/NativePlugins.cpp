#include "runner/NativePlugins.h"

#include "engine/PluginNames.h"
#include "engine/PluginRegistrar.h"

#include "plugins/audio_recorder/AudioRecorderPlugin.h"
#include "plugins/file_dialogs/FileDialogsPlugin.h"
#include "plugins/label_printer/LabelPrinterPlugin.h"
#include "plugins/printing/PrintingPlugin.h"
#include "plugins/secure_storage/SecureStoragePlugin.h"
#include "plugins/sharing/SharingPlugin.h"
#include "plugins/url_launcher/UrlLauncherPlugin.h"
#include "plugins/vector_animation/VectorAnimationPlugin.h"

namespace tinctoria::runner {

const std::array<NativePlugin, 8>& nativePlugins()
{
    namespace names = engine::plugin_names;
    static const std::array<NativePlugin, 8> table{{
        {names::fileDialogs, &plugins::registerFileDialogsPlugin},
        {names::secureStorage, &plugins::registerSecureStoragePlugin},
        {names::printing, &plugins::registerPrintingPlugin},
        {names::audioRecorder, &plugins::registerAudioRecorderPlugin},
        {names::vectorAnimation, &plugins::registerVectorAnimationPlugin},
        {names::sharing, &plugins::registerSharingPlugin},
        {names::urlLauncher, &plugins::registerUrlLauncherPlugin},
        {names::labelPrinter, &plugins::registerLabelPrinterPlugin},
    }};
    return table;
}

void registerNativePlugins(engine::PluginRegistry& registry)
{
    for (const NativePlugin& plugin : nativePlugins())
        plugin.registerWith(registry.registrarForPlugin(QString::fromLatin1(plugin.name)));
}

} // namespace tinctoria::runner
