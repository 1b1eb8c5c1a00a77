#include "support/TestSupport.h"

#include "runner/NativePlugins.h"

#include "engine/AudioRecorder.h"
#include "engine/FileDialogs.h"
#include "engine/LabelPrinter.h"
#include "engine/PluginChannels.h"
#include "engine/PluginNames.h"
#include "engine/PluginRegistrar.h"
#include "engine/Printing.h"
#include "engine/SecureStorage.h"
#include "engine/Sharing.h"
#include "engine/UrlLauncher.h"
#include "engine/VectorAnimation.h"

#include <map>
#include <memory>

using namespace tinctoria;

namespace {

// Hands out registrars like the engine does and records the order in which they were asked for.
class RecordingRegistry : public engine::PluginRegistry {
public:
    engine::PluginRegistrar& registrarForPlugin(const QString& name) override
    {
        requested.append(name);
        auto& registrar = registrars[name];
        if (!registrar)
            registrar = std::make_unique<engine::PluginRegistrar>(name, channels, nullptr);
        return *registrar;
    }

    QStringList requested;
    engine::PluginChannels channels;
    std::map<QString, std::unique_ptr<engine::PluginRegistrar>> registrars;
};

TEST(TestNativePlugins, registersTheEightPluginsInOrderEachBehindItsInterface)
{
    RecordingRegistry registry;
    runner::registerNativePlugins(registry);

    namespace names = engine::plugin_names;
    const QStringList expected{QString::fromLatin1(names::fileDialogs),     QString::fromLatin1(names::secureStorage),
                               QString::fromLatin1(names::printing),        QString::fromLatin1(names::audioRecorder),
                               QString::fromLatin1(names::vectorAnimation), QString::fromLatin1(names::sharing),
                               QString::fromLatin1(names::urlLauncher),     QString::fromLatin1(names::labelPrinter)};
    EXPECT_EQ(registry.requested, expected);
    EXPECT_EQ(registry.channels.names(), expected);

    const auto& channels = registry.channels;
    EXPECT_NE(channels.find<engine::FileDialogs>(expected[0]), nullptr);
    EXPECT_NE(channels.find<engine::SecureStorage>(expected[1]), nullptr);
    EXPECT_NE(channels.find<engine::Printing>(expected[2]), nullptr);
    EXPECT_NE(channels.find<engine::AudioRecorder>(expected[3]), nullptr);
    EXPECT_NE(channels.find<engine::VectorAnimation>(expected[4]), nullptr);
    EXPECT_NE(channels.find<engine::Sharing>(expected[5]), nullptr);
    EXPECT_NE(channels.find<engine::UrlLauncher>(expected[6]), nullptr);
    EXPECT_NE(channels.find<engine::LabelPrinter>(expected[7]), nullptr);
    // A name looked up with the wrong interface gives nothing rather than a wrong object.
    EXPECT_EQ(channels.find<engine::Printing>(expected[1]), nullptr);
}

} // namespace
