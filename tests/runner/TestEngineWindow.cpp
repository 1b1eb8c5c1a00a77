/*
 * Drives an EngineWindow through its life with small application libraries: creation, first frame,
 * events and close. Creating the window sets up a controller with its engine and view, but the
 * window stays hidden until the view has rendered a frame. Plug-ins are registered through a
 * callback during creation, before the application's entry runs, and window events are offered to
 * the engine's handlers. Closing the window releases the controller and the view, while a failed
 * creation leaves no controller behind. The common fixture checks after each test that no
 * top-level widget remains.
 */
#include "support/TestSupport.h"

#include "runner/EngineWindow.h"
#include "runner/WindowEvents.h"

#include "engine/AppBinding.h"
#include "engine/Engine.h"
#include "engine/PluginChannels.h"
#include "engine/PluginRegistrar.h"
#include "engine/SecureStorage.h"
#include "engine/View.h"
#include "engine/ViewController.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <memory>

using namespace tinctoria;
using runner::EngineWindow;
using tinctoria::test::waitUntil;

namespace {

// Answers 96 for every position, so the geometry does not depend on the screen the tests run on.
int engineFixedDpi(QPoint) { return 96; }

engine::EngineProject projectWithLibrary(const QString& library)
{
    engine::EngineProject project;
    project.applicationLibraryPath = library;
    return project;
}

// Records the frame count of the engine at the moment the window is shown.
class ShowRecorder : public QObject {
public:
    // The frame count comes in as a function, so that it is read at the moment of the show event
    // and not when the recorder is built.
    explicit ShowRecorder(std::function<int()> frames)
        : m_frames(std::move(frames))
    {
    }
    int shows = 0;
    // The value -1 means not shown yet, which keeps that case apart from a window shown with 0
    // frames.
    int framesAtFirstShow = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The counter is reached only for show events, since the first condition stops the others.
        // Later shows are still counted, but they leave the recorded frame count alone.
        if (event->type() == QEvent::Show && shows++ == 0)
            framesAtFirstShow = m_frames();
        // The recorder only watches: returning false passes the event on to the window.
        return false;
    }

private:
    std::function<int()> m_frames;
};

void noPlugins(engine::PluginRegistry&) {}

class TestEngineWindow : public ::testing::Test {
protected:
    // Objects handed to deleteLater live until their deferred delete event is delivered, and no
    // event loop runs between the tests. Without sending these events here, such widgets would
    // still be listed as top-level.
    void TearDown() override
    {
        // Nothing of a window may outlive its object.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }
};

struct FailureRow {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    QString library;
};

class TestEngineWindowFailure : public TestEngineWindow, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(TestEngineWindowFailure, creationFailsWithoutEngineAndNothingIsShown)
{
    int shown = 0;
    {
        EngineWindow window(projectWithLibrary(GetParam().library), engineFixedDpi, noPlugins);
        EXPECT_FALSE(window.create(QStringLiteral("Tinctoria"), QPoint(10, 10), QSize(1280, 720)));
        EXPECT_EQ(window.controller(), nullptr);
        // After a failed creation there may be no native window to ask, hence the guard. A visible
        // window could be counted twice, here and in the loop below, which does no harm because
        // only zero passes.
        if (window.handle())
            shown += window.handle()->isVisible() ? 1 : 0;
        // Gives a show that was merely queued the chance to happen before the widgets are counted.
        QApplication::processEvents();
        for (QWidget* widget : QApplication::topLevelWidgets())
            shown += widget->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(shown, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, TestEngineWindowFailure,
                         ::testing::Values(FailureRow{"missingLibrary", QStringLiteral("/nonexistent/data/app.so")},
                                           FailureRow{"libraryWithoutEntry",
                                                      QStringLiteral(TINCTORIA_TEST_APP_WITHOUT_ENTRY)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestEngineWindow, isShownOnlyOnTheFirstFrame)
{
    EngineWindow window(projectWithLibrary(QStringLiteral(TINCTORIA_TEST_APP_LIBRARY)), engineFixedDpi, noPlugins);
    ASSERT_TRUE(window.create(QStringLiteral("Tinctoria"), QPoint(10, 10), QSize(1280, 720)));
    engine::View* view = window.controller()->view();
    ShowRecorder recorder([view] { return view->renderedFrames(); });
    // Installed before any events are processed, so the first show cannot slip past the recorder.
    window.handle()->installEventFilter(&recorder);

    EXPECT_FALSE(window.handle()->isVisible());
    EXPECT_EQ(view->parentWidget(), window.handle());
    EXPECT_EQ(view->geometry(), window.clientArea());

    ASSERT_TRUE(waitUntil([&] { return window.handle()->isVisible(); }));
    EXPECT_EQ(recorder.shows, 1);
    EXPECT_GE(recorder.framesAtFirstShow, 1);
    ASSERT_NE(view->root(), nullptr);
    // The name is set by the test library's entry, so finding it proves that the entry ran and its
    // root reached the view.
    EXPECT_EQ(view->root()->objectName(), QStringLiteral("testAppRoot"));
}

TEST_F(TestEngineWindow, pluginsAreRegisteredBeforeTheApplicationEntryRuns)
{
    class FakeStorage : public engine::SecureStorage {
    public:
        QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
        QCoro::Task<void> write(QString, QString) override { co_return; }
        QCoro::Task<void> remove(QString) override { co_return; }
    };
    // Starts as true, so the test also fails if the registration callback is never called.
    bool entryRanBeforeRegistration = true;
    EngineWindow window(
        projectWithLibrary(QStringLiteral(TINCTORIA_TEST_APP_LIBRARY)), engineFixedDpi,
        [&](engine::PluginRegistry& registry) {
            // The registry handed to the callback is the engine itself. A cast to a reference
            // throws if that ever changes, instead of giving null.
            auto& engine = dynamic_cast<engine::Engine&>(registry);
            entryRanBeforeRegistration = engine.entryCalled();
            registry.registrarForPlugin(QStringLiteral("fake/storage")).publish(std::make_shared<FakeStorage>());
        });
    ASSERT_TRUE(window.create(QStringLiteral("Tinctoria"), QPoint(10, 10), QSize(1280, 720)));
    EXPECT_FALSE(entryRanBeforeRegistration);
    engine::Engine* engine = window.controller()->engine();
    EXPECT_NE(engine->binding().plugin<engine::SecureStorage>(QStringLiteral("fake/storage")), nullptr);
    // Waiting for the entry shows that it does run in the end. Otherwise the check in the callback
    // would also pass with an entry that is never called.
    ASSERT_TRUE(waitUntil([&] { return engine->entryCalled(); }));
}

TEST_F(TestEngineWindow, fontChangeReloadsTheEnginesFonts)
{
    EngineWindow window(projectWithLibrary(QStringLiteral(TINCTORIA_TEST_APP_LIBRARY)), engineFixedDpi, noPlugins);
    ASSERT_TRUE(window.create(QStringLiteral("Tinctoria"), QPoint(10, 10), QSize(1280, 720)));
    // The waiter has to be connected before the event is sent. The event is delivered
    // synchronously, so exactly one signal is expected straight afterwards, without waiting.
    test::SignalWaiter reloaded(&window.controller()->engine()->binding(), &engine::AppBinding::systemFontsReloaded);
    QEvent fontChange(runner::systemFontChangeEventType());
    QApplication::sendEvent(window.handle(), &fontChange);
    EXPECT_EQ(reloaded.size(), 1);
}

TEST_F(TestEngineWindow, windowEventsGoToTheEngineFirst)
{
    EngineWindow window(projectWithLibrary(QStringLiteral(TINCTORIA_TEST_APP_LIBRARY)), engineFixedDpi, noPlugins);
    ASSERT_TRUE(window.create(QStringLiteral("Tinctoria"), QPoint(10, 10), QSize(1280, 720)));
    int offered = 0;
    // The handler's answer decides what happens to an event: true consumes it, and an empty value
    // lets it go on. The close is consumed, so both the window and its controller must still be
    // there afterwards.
    window.controller()->engine()->addWindowEventHandler([&](QEvent* event) -> std::optional<bool> {
        ++offered;
        if (event->type() == QEvent::Close)
            return true; // consumed: the window must stay
        return std::nullopt;
    });
    window.handle()->close();
    EXPECT_GE(offered, 1);
    EXPECT_NE(window.handle(), nullptr);
    EXPECT_NE(window.controller(), nullptr);
}

TEST_F(TestEngineWindow, closingReleasesTheEngine)
{
    EngineWindow window(projectWithLibrary(QStringLiteral(TINCTORIA_TEST_APP_LIBRARY)), engineFixedDpi, noPlugins);
    ASSERT_TRUE(window.create(QStringLiteral("Tinctoria"), QPoint(10, 10), QSize(1280, 720)));
    ASSERT_TRUE(waitUntil([&] { return window.handle()->isVisible(); }));
    // A guarded pointer turns null when the view is destroyed, so it can be checked after the
    // close, when a plain pointer would dangle.
    QPointer<engine::View> view = window.controller()->view();
    window.handle()->close();
    // No events are processed between the close and these checks, so the release has to happen
    // within the close call itself.
    EXPECT_EQ(window.controller(), nullptr);
    EXPECT_EQ(window.handle(), nullptr);
    EXPECT_TRUE(view.isNull());
}

} // namespace
