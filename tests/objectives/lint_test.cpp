// The checkpoint rules of the linter, each on one fault put into the real scene file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/scene/scene_lint.h"

namespace {

TEST(CheckpointLint, FindsAStopWithoutItsVolumeAndAGroupAwayFromItsGoal) {
    std::ifstream file(std::filesystem::path(RR_CONTENT_DIR) / "scenes" / "scene2.json");
    const std::string scene((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The untouched scene has to pass first; otherwise a finding below might not come from the
    // fault put in.
    EXPECT_TRUE(rr::SceneLint::global().lintText(2, scene, "scene2.json").ok());
    struct Case {
        const char* from;
        const char* to;
        const char* expected;
    };
    // The search texts include the file's exact line breaks and indentation. The last case shifts
    // Level8 by 100 units in x, from -520 to -420, while Point8 stays where it is.
    const Case cases[] = {
        {"\"name\": \"Point6\"", "\"name\": \"Point 6\"", "holds no \"Point6\""},
        {"\"Point41\",\n              \"tag\": \"MissionCollider\"", "\"Point41\",\n              \"tag\": \"Untagged\"",
         "not tagged"},
        {"\"name\": \"Level8\",\n      \"position\": [-520", "\"name\": \"Level8\",\n      \"position\": [-420",
         "\"Level8\" stands away from \"Point8\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::string json = scene;
        size_t at = json.find(c.from);
        // If the scene file changes so that a search text no longer occurs, the test stops here
        // instead of linting an unaltered copy.
        ASSERT_NE(at, std::string::npos);
        json.replace(at, std::string(c.from).size(), c.to);
        auto report = rr::SceneLint::global().lintText(2, json, "scene2.json");
        EXPECT_NE(report.text().find(c.expected), std::string::npos) << report.text();
    }
}

}  // namespace
