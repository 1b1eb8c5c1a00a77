/*
 * Covers how project paths are joined from a data folder and a base folder, how a controller
 * brings an application library up on the event loop, and how a bare view holds back frames until
 * it has a root widget. The controller test depends on order: the entry has not run when the
 * controller is returned, so the frame callback is registered first and the test then waits for
 * frames. The view test needs no controller and delivers the posted events itself.
 */
#include "support/TestSupport.h"

#include "engine/AppBinding.h"
#include "engine/Engine.h"
#include "engine/EngineProject.h"
#include "engine/View.h"
#include "engine/ViewController.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

using namespace tinctoria::engine;

namespace {

TEST(TestViewController, projectPathsResolveAgainstTheBaseFolder)
{
    const EngineProject project = EngineProject::fromDataFolder(QStringLiteral("data"), QStringLiteral("/opt/t"));
    EXPECT_EQ(project.applicationLibraryPath, QStringLiteral("/opt/t/data/app.so"));
    EXPECT_EQ(project.icuDataPath, QStringLiteral("/opt/t/data/icudtl.dat"));
    EXPECT_EQ(project.assetsPath, QStringLiteral("/opt/t/data/assets"));
    EXPECT_TRUE(project.entryPoint.isEmpty());
}

TEST(TestViewController, runsTheEntryOnceOnTheEventLoopAndCallsTheFrameCallbackOnce)
{
    EngineProject project;
    project.applicationLibraryPath = QStringLiteral(TINCTORIA_TEST_APP_LIBRARY);
    auto controller = ViewController::create(800, 600, project);
    ASSERT_NE(controller, nullptr);
    Engine* engine = controller->engine();
    View* view = controller->view();
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(800, 600));
    EXPECT_FALSE(engine->entryCalled());

    int callbacks = 0;
    engine->setNextFrameCallback([&] { ++callbacks; });
    ASSERT_TRUE(tinctoria::test::waitUntil([&] { return view->renderedFrames() >= 1; }));
    EXPECT_TRUE(engine->entryCalled());
    ASSERT_NE(engine->binding().rootWidget(), nullptr);
    EXPECT_EQ(engine->binding().rootWidget()->parentWidget(), view);

    controller->forceRedraw();
    // The count is read after the redraw request, so the wait ends only with a further frame, and
    // that frame shows the callback is not repeated.
    const int framesBefore = view->renderedFrames();
    ASSERT_TRUE(tinctoria::test::waitUntil([&] { return view->renderedFrames() > framesBefore; }));
    EXPECT_EQ(callbacks, 1);
}

TEST(TestViewController, noFrameIsProducedBeforeTheApplicationSetsItsRoot)
{
    View view;
    view.scheduleFrame();
    // Delivers the view's queued events at once, so a count of 0 is not merely a frame still
    // waiting in the queue.
    QApplication::sendPostedEvents(&view);
    EXPECT_EQ(view.renderedFrames(), 0);

    auto* root = new QWidget;
    view.setRoot(root);
    QApplication::sendPostedEvents(&view);
    EXPECT_EQ(view.renderedFrames(), 1);
    EXPECT_EQ(root->parentWidget(), &view);

    // A new root replaces (and deletes) the earlier one.
    QPointer<QWidget> old = root;
    view.setRoot(new QWidget);
    EXPECT_TRUE(old.isNull());
}

} // namespace
