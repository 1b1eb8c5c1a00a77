#include "support/RunTask.h"
#include "support/TestSupport.h"

#include "engine/DeferredPlugins.h"
#include "engine/PluginChannels.h"
#include "engine/PluginRegistrar.h"
#include "engine/Printing.h"
#include "engine/UrlLauncher.h"

#include <QEvent>
#include <QUrl>

using namespace tinctoria;
using namespace tinctoria::engine;

namespace {

class FakeUrlLauncher : public UrlLauncher {
public:
    bool canLaunch(const QUrl& url) const override { return url.scheme() == u"mailto"; }
    bool launch(const QUrl& url) override
    {
        launched.append(url);
        return true;
    }
    QList<QUrl> launched;
};

// A registry like the engine's, with the registrars it handed out and the window-event handlers they collected.
struct Registry {
    PluginChannels channels;
    std::vector<WindowEventHandler> handlers;
    PluginRegistrar& registrar(const QString& name)
    {
        registrars.push_back(std::make_unique<PluginRegistrar>(
            name, channels, nullptr, [this](WindowEventHandler handler) { handlers.push_back(std::move(handler)); }));
        return *registrars.back();
    }
    std::vector<std::unique_ptr<PluginRegistrar>> registrars;
};

const QString launcherName = QStringLiteral("tinctoria/url_launcher");
const QString printingName = QStringLiteral("tinctoria/printing");

TEST(TestDeferredPlugins, LoadOnTheFirstCallOnlyAndHandEveryCallOn)
{
    Registry registry;
    int loads = 0;
    FakeUrlLauncher* loaded = nullptr;
    publishOnFirstUse<UrlLauncher>(registry.registrar(launcherName), [&](PluginRegistrar& registrar) {
        ++loads;
        auto plugin = std::make_shared<FakeUrlLauncher>();
        loaded = plugin.get();
        registrar.publish(plugin);
        registrar.addWindowEventHandler([](QEvent*) { return std::optional<bool>(true); });
    });

    // Registered under its name and found behind its interface, without anything loaded.
    EXPECT_EQ(registry.channels.names(), QStringList({launcherName}));
    UrlLauncher* launcher = registry.channels.find<UrlLauncher>(launcherName);
    ASSERT_NE(launcher, nullptr);
    EXPECT_EQ(registry.channels.find<Printing>(launcherName), nullptr);
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(registry.handlers.empty());

    EXPECT_TRUE(launcher->canLaunch(QUrl(QStringLiteral("mailto:biuro@example.pl"))));
    EXPECT_FALSE(launcher->canLaunch(QUrl(QStringLiteral("ftp://example.pl"))));
    EXPECT_TRUE(launcher->launch(QUrl(QStringLiteral("tel:+48600100200"))));
    EXPECT_EQ(loads, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->launched, QList<QUrl>({QUrl(QStringLiteral("tel:+48600100200"))}));
    // What the registration asked of the window reaches the engine's side as it would have at start.
    EXPECT_EQ(registry.handlers.size(), 1u);
    // The pointer taken before the load stays the one behind the name.
    EXPECT_EQ(registry.channels.find<UrlLauncher>(launcherName), launcher);
}

TEST(TestDeferredPlugins, APluginThatCannotLoadAnswersAsAMissingServiceWould)
{
    Registry registry;
    int loads = 0;
    publishOnFirstUse<Printing>(registry.registrar(printingName), [&](PluginRegistrar&) {
        ++loads;
        throw PluginError("libtinctoria_plugin_printing.so: cannot open shared object file");
    });
    publishOnFirstUse<UrlLauncher>(registry.registrar(launcherName), [&](PluginRegistrar&) { ++loads; });

    Printing* printing = registry.channels.find<Printing>(printingName);
    ASSERT_NE(printing, nullptr);
    EXPECT_TRUE(printing->printerNames().isEmpty());
    EXPECT_THROW(test::runTask(printing->printWithDialog(PrintJob{})), PluginError);
    EXPECT_THROW(test::runTask(printing->printDirect(QStringLiteral("Supvan_T50_Printer"), PrintJob{})), PluginError);
    EXPECT_EQ(loads, 1); // tried once, not at every call

    // A registration that publishes nothing behind the name is no plug-in either.
    UrlLauncher* launcher = registry.channels.find<UrlLauncher>(launcherName);
    ASSERT_NE(launcher, nullptr);
    EXPECT_FALSE(launcher->canLaunch(QUrl(QStringLiteral("mailto:biuro@example.pl"))));
    EXPECT_FALSE(launcher->launch(QUrl(QStringLiteral("mailto:biuro@example.pl"))));
    EXPECT_EQ(loads, 2);
}

} // namespace
