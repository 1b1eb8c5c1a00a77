/*
 * Checks the top-level window wrapper through its life: creation at a scaled size, content that
 * follows resizes, showing, and closing. Each window is given its own DPI lookup function, so
 * results do not depend on the screen in use. The window class registrar is shared by the whole
 * process, so a window object left alive by one test would upset the registration test.
 */
#include "support/TestSupport.h"

#include "runner/Win32Window.h"
#include "runner/WindowClassRegistrar.h"
#include "runner/WindowGeometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>

#include <memory>

using namespace tinctoria::runner;

namespace {

struct GeometryRow {
    int dpi;
    QRect expected;
};

class TestWin32WindowGeometry : public ::testing::TestWithParam<GeometryRow> {};

TEST_P(TestWin32WindowGeometry, scalesOriginAndSizeByDpiTruncated)
{
    // The factor is dpi / 96 and fractions are dropped: at 120 the origin is 10 * 1.25 = 12.5, so
    // 12, and at 100 the width is 1280 * 100 / 96 = 1333.3, so 1333.
    EXPECT_EQ(scaledWindowRect(QPoint(10, 10), QSize(1280, 720), GetParam().dpi), GetParam().expected);
}

TEST_P(TestWin32WindowGeometry, createsTheWindowWithTheScaledGeometry)
{
    QPoint askedAt;
    Win32Window window([&](QPoint point) {
        askedAt = point;
        return GetParam().dpi;
    });
    ASSERT_TRUE(window.create(QStringLiteral("Tinctoria"), QPoint(10, 10), QSize(1280, 720)));
    // The lookup is asked about the origin as requested, before scaling, since scaling needs its
    // answer.
    EXPECT_EQ(askedAt, QPoint(10, 10));
    ASSERT_NE(window.handle(), nullptr);
    EXPECT_EQ(QRect(window.handle()->pos(), window.handle()->size()), GetParam().expected);
    EXPECT_EQ(window.handle()->windowTitle(), QStringLiteral("Tinctoria"));
    // Creating does not show the window; that is a separate call to show().
    EXPECT_FALSE(window.handle()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Table, TestWin32WindowGeometry,
                         ::testing::Values(GeometryRow{96, QRect(10, 10, 1280, 720)},
                                           GeometryRow{144, QRect(15, 15, 1920, 1080)},
                                           GeometryRow{120, QRect(12, 12, 1600, 900)},
                                           GeometryRow{100, QRect(10, 10, 1333, 750)}));

// At 96 the scale factor is 1, so the tests below can use the requested sizes as they are.
int fixedDpi(QPoint) { return 96; }

TEST(TestWin32Window, classIsRegisteredOnceAndUnregisteredWithTheLastWindowObject)
{
    auto& registrar = WindowClassRegistrar::instance();
    ASSERT_EQ(registrar.liveWindows(), 0);
    ASSERT_FALSE(registrar.isRegistered());
    // The count is not reset when the class is unregistered, and earlier tests may have raised it,
    // so only the difference is checked.
    const int before = registrar.registrationCount();

    auto first = std::make_unique<Win32Window>(fixedDpi);
    auto second = std::make_unique<Win32Window>(fixedDpi);
    ASSERT_TRUE(first->create(QStringLiteral("a"), QPoint(10, 10), QSize(200, 100)));
    ASSERT_TRUE(second->create(QStringLiteral("b"), QPoint(10, 10), QSize(200, 100)));
    EXPECT_EQ(registrar.registrationCount(), before + 1);

    // The second window still needs the class, so destroying the first must leave it registered.
    first.reset();
    EXPECT_TRUE(registrar.isRegistered());
    EXPECT_NE(second->handle(), nullptr);
    second.reset();
    EXPECT_FALSE(registrar.isRegistered());
    EXPECT_EQ(registrar.liveWindows(), 0);
}

TEST(TestWin32Window, contentFillsTheClientAreaAndFollowsResizes)
{
    Win32Window window(fixedDpi);
    ASSERT_TRUE(window.create(QStringLiteral("t"), QPoint(10, 10), QSize(400, 300)));
    auto* content = new QWidget;
    window.setContent(content);
    // As a child of the window, the content is deleted with it by Qt, so the test does not delete
    // it.
    EXPECT_EQ(content->parentWidget(), window.handle());
    EXPECT_EQ(content->geometry(), window.clientArea());
    EXPECT_EQ(window.clientArea(), QRect(0, 0, 400, 300));

    // Resize events reach a widget once it is shown, as the user's resizing does.
    window.show();
    window.handle()->resize(640, 480);
    QApplication::processEvents();
    EXPECT_EQ(content->geometry(), QRect(0, 0, 640, 480));
}

TEST(TestWin32Window, showReportsEarlierVisibility)
{
    Win32Window window(fixedDpi);
    ASSERT_TRUE(window.create(QStringLiteral("t"), QPoint(10, 10), QSize(400, 300)));
    // show() returns whether the window was visible before the call: false the first time, true
    // the second.
    EXPECT_FALSE(window.show());
    EXPECT_TRUE(window.handle()->isVisible());
    EXPECT_TRUE(window.show());
}

TEST(TestWin32Window, closingDestroysTheWindow)
{
    Win32Window window(fixedDpi);
    ASSERT_TRUE(window.create(QStringLiteral("t"), QPoint(10, 10), QSize(400, 300)));
    window.show();
    // A QPointer turns null when its widget is deleted, so it can be asked after the close, where
    // a plain pointer would dangle.
    QPointer<QWidget> topLevel = window.handle();
    topLevel->close();
    EXPECT_EQ(window.handle(), nullptr);
    // The handle is cleared by the time close() returns, but the widget itself may be deleted
    // later from the event loop, hence the wait.
    EXPECT_TRUE(tinctoria::test::waitUntil([&] { return topLevel.isNull(); }));
}

} // namespace
