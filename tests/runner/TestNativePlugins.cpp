/*
 * Checks how the runner registers its native plug-ins and when their libraries enter the process.
 * A recording registry stands in for the engine: it notes each name asked for and hands out
 * registrars that publish into one shared set of channels, where the tests then look up the
 * interfaces. Registration and lookup must load nothing; the first real call on a plug-in loads
 * its library, which is seen in the process's memory map. The last test compares a folder with the
 * full set of expected libraries.
 */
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

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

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
        // A name not seen before gets an empty slot here, which is filled just below. Asking again
        // returns the same registrar, but the name is recorded a second time, so a plug-in
        // registered twice would break the comparison of the lists.
        auto& registrar = registrars[name];
        if (!registrar)
            registrar = std::make_unique<engine::PluginRegistrar>(name, channels, nullptr);
        return *registrar;
    }

    QStringList requested;
    // Shared by all registrars and declared before them. Members are destroyed in reverse order,
    // so the registrars go first.
    engine::PluginChannels channels;
    std::map<QString, std::unique_ptr<engine::PluginRegistrar>> registrars;
};

// The plug-in libraries lie beside the program the tests build.
QString pluginFolder() { return QFileInfo(QStringLiteral(TINCTORIA_DESK_EXECUTABLE)).absolutePath(); }

// The plug-in libraries this process has loaded.
QStringList loadedPluginLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    // An unreadable map gives the same empty list as a process without plug-ins, so the test that
    // relies on it first checks that the map exists.
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList libraries;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf("libtinctoria_plugin_");
        if (at < 0)
            continue;
        // Cuts the line from the library's name onwards, so a mapping that ends in
        // /libtinctoria_plugin_printing.so yields libtinctoria_plugin_printing.so.
        const QString name = QFileInfo(QString::fromLocal8Bit(line.mid(at))).fileName();
        // A library is usually mapped in several segments with a line for each, so repeated names
        // are dropped.
        if (!libraries.contains(name))
            libraries.append(name);
    }
    return libraries;
}

TEST(TestNativePlugins, registersTheEightPluginsInOrderEachBehindItsInterface)
{
    RecordingRegistry registry;
    runner::registerNativePluginsFrom(registry, pluginFolder());

    namespace names = engine::plugin_names;
    const QStringList expected{QString::fromLatin1(names::fileDialogs),     QString::fromLatin1(names::secureStorage),
                               QString::fromLatin1(names::printing),        QString::fromLatin1(names::audioRecorder),
                               QString::fromLatin1(names::vectorAnimation), QString::fromLatin1(names::sharing),
                               QString::fromLatin1(names::urlLauncher),     QString::fromLatin1(names::labelPrinter)};
    // Both lists are compared with their order: the registrars asked for and the interfaces
    // actually published. The lookups below use positions in the same list, so a change of order
    // must be made in both places.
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

TEST(TestNativePlugins, loadsAPluginLibraryOnlyWhenThePluginIsFirstUsed)
{
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
        GTEST_SKIP() << "no list of the process's libraries on this system";
    RecordingRegistry registry;
    runner::registerNativePluginsFrom(registry, pluginFolder());
    // Registered, looked up and asked nothing yet: no library of theirs is in the process.
    auto* launcher =
        registry.channels.find<engine::UrlLauncher>(QString::fromLatin1(engine::plugin_names::urlLauncher));
    ASSERT_NE(launcher, nullptr);
    // The map covers the whole process, so this also needs every test run earlier in it to have
    // left no plug-in library loaded.
    EXPECT_EQ(loadedPluginLibraries(), QStringList());

    EXPECT_TRUE(launcher->canLaunch(QUrl(QStringLiteral("mailto:biuro@example.pl"))));
    EXPECT_FALSE(launcher->canLaunch(QUrl(QStringLiteral("file:///etc/passwd"))));
    // The two questions above bring in the launcher's own library and no other plug-in's.
    EXPECT_EQ(loadedPluginLibraries(), QStringList({QStringLiteral("libtinctoria_plugin_url_launcher.so")}));
}

TEST(TestNativePlugins, tellsWhichPluginLibrariesAreMissing)
{
    EXPECT_EQ(runner::missingPluginLibraries(pluginFolder()), QStringList());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The copy must succeed, or the count below would be wrong: with one of the eight libraries in
    // the folder, 8 - 1 = 7 are missing.
    ASSERT_TRUE(QFile::copy(pluginFolder() + QStringLiteral("/libtinctoria_plugin_printing.so"),
                            folder.filePath(QStringLiteral("libtinctoria_plugin_printing.so"))));
    const QStringList missing = runner::missingPluginLibraries(folder.path());
    EXPECT_EQ(missing.size(), 7);
    EXPECT_FALSE(missing.contains(QStringLiteral("libtinctoria_plugin_printing.so")));
    EXPECT_TRUE(missing.contains(QStringLiteral("libtinctoria_plugin_label_printer.so")));
}

} // namespace
