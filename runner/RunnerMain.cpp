#include "runner/RunnerMain.h"

#include "runner/EngineWindow.h"
#include "runner/NativePlugins.h"
#include "runner/Platform.h"
#include "runner/Utf8Conversion.h"

#include "engine/VersionInfo.h"

#include <QApplication>
#include <QDebug>

namespace tinctoria::runner {

int runnerMain(int argc, char** argv)
{
    if (!platform::attachParentConsole() && platform::debuggerAttached())
        platform::openDebugConsole();
    const bool comInitialised = platform::initialiseCom();

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(version::companyName));
    QApplication::setApplicationName(QString::fromLatin1(version::productName));
    QApplication::setApplicationVersion(QString::fromLatin1(version::productVersion));
    // Only the main window's own close ends the loop (setQuitOnClose below), not the last dialog closing.
    QApplication::setQuitOnLastWindowClosed(false);

    // The plug-ins load when first used; one missing stops the start here, as a missing linked library would.
    const QStringList missing = missingPluginLibraries(QCoreApplication::applicationDirPath());
    if (!missing.isEmpty()) {
        qCritical().noquote() << "Missing plug-in libraries:" << missing.join(QStringLiteral(", "));
        return 1;
    }

    engine::EngineProject project = engine::EngineProject::fromDataFolder(QStringLiteral("data"));
    project.entrypointArguments = commandLineAsUtf8();

    auto window = std::make_unique<EngineWindow>(std::move(project));
    if (!window->create(QStringLiteral("Tinctoria"), QPoint(10, 10), QSize(1280, 720))) {
        window.reset();
        return 1;
    }
    window->setQuitOnClose(true);
    QApplication::exec();

    if (comInitialised)
        platform::uninitialiseCom();
    window.reset();
    return 0;
}

} // namespace tinctoria::runner
