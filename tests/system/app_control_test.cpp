/*
 * Checks the process-wide quit request and display options, whose state outlives a test, so each
 * test resets it at both ends. Repeated quit requests emit one event until a reset arms the next,
 * and the display revision moves only on a real change.
 */
#include "platform/packages/system/app_control.h"

#include <gtest/gtest.h>

#include "platform/core/events.h"

TEST(AppControl, QuitRequestEmitsOnceUntilReset) {
    rr::app::resetForTesting();
    int quits = 0;
    int sink = rr::events::addSink([&](std::string_view kind, std::string_view) { quits += kind == "app quit"; });
    EXPECT_FALSE(rr::app::quitRequested());
    rr::app::requestQuit();
    rr::app::requestQuit();
    EXPECT_TRUE(rr::app::quitRequested());
    EXPECT_EQ(quits, 1);
    rr::app::resetQuitRequest();
    EXPECT_FALSE(rr::app::quitRequested());
    rr::app::requestQuit();
    EXPECT_EQ(quits, 2);
    // The sink writes to a local by reference, so it must go before the test returns.
    rr::events::removeSink(sink);
    rr::app::resetForTesting();
}

TEST(AppControl, DisplayOptionsAreRecordedAndBadValuesRefused) {
    using namespace rr::app;
    resetForTesting();
    EXPECT_EQ(orientation(), ScreenOrientation::LandscapeLeft);
    unsigned before = displayRevision();

    setOrientation(ScreenOrientation::LandscapeLeft);  // forced every frame: no change, no revision
    EXPECT_EQ(displayRevision(), before);

    setResolution(1920, 1080, true);
    // A width of 0 or a height of -1 refuses the whole call, so 1920 x 1080 in full screen stays.
    setResolution(0, 600, false);
    setResolution(800, -1, false);
    EXPECT_EQ(resolution().width, 1920);
    EXPECT_EQ(resolution().height, 1080);
    EXPECT_TRUE(fullScreen());
    setFullScreen(false);
    EXPECT_FALSE(resolution().fullScreen);

    // Out-of-range values are adjusted, not refused: 9 becomes 4, and a frame rate of 0 becomes
    // -1.
    setVSyncCount(9);
    EXPECT_EQ(vSyncCount(), 4);
    setTargetFrameRate(0);
    EXPECT_EQ(targetFrameRate(), -1);
    setTargetFrameRate(60);
    EXPECT_EQ(targetFrameRate(), 60);
    EXPECT_GT(displayRevision(), before);
    resetForTesting();
}
