// A refinery-run configured without the renderer (RR_BUILD_RENDER=OFF) runs headless only.
#include <gtest/gtest.h>

#include <sstream>

#include "app/run.h"

namespace {

#ifndef RR_HAVE_RENDER
TEST(HeadlessOnly, AskingForTheWindowSaysItIsNotBuilt) {
    // The empty list belongs here because a window is the default: leaving out --headless is
    // enough to ask for one.
    const std::vector<std::vector<std::string>> windowRuns = {
        {}, {"--frames", "3"}, {"--fullscreen"}, {"--screenshot", "shot.png", "--frames", "2"}};
    for (const auto& args : windowRuns) {
        std::ostringstream out, err;
        // Status 2 is the same as for a bad command line.
        EXPECT_EQ(rr::app::runMain(args, out, err), 2);
        EXPECT_NE(err.str().find("the window is not built into this refinery-run"), std::string::npos) << err.str();
    }
}
#endif

}  // namespace
