// Mission 7 whole, played by the autopilot: both lifts with the crane's buttons, then the loaded
// truck driven to the fuel station (the 4 s cut-scene), and back to the parking, which wins it
// inside the countdown, at another frame step and seed too.
// Today's terrace ends short of the fuel station, so the run gets a level apron out to it at the
// terrace's height, which the map's roads will stand in for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "game/state/GameManager.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"

namespace {

using namespace rr;

TEST(TerraceDrive, TheAutopilotLoadsBothTrucksDrivesToTheFuelStationAndParksBack) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rr-terrace-drive-" + std::to_string(getpid()));
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--frame-step", "0.02", "--seed", "5"}}) {
        SCOPED_TRACE(extra.empty() ? "default" : "coarse");
        game::GameManager::recreateForTesting();
        app::HeadlessHooks hooks;
        hooks.setUp = [](app::Engine& engine) {
            Object* apron = engine.world().createObject("Test Apron");
            // Top at the terrace's 81.9, from the fuel station (730, 770) past the terrace's corner.
            apron->transform().setPosition({780, 80.9f, 800});
            apron->addComponent<BoxCollider>()->setSize({140, 2, 100});
            engine.world().markSurvivor(apron);
        };
        std::vector<std::string> args{"--headless", "--scene", "2", "--level", "7", "--autopilot", "--seconds", "500",
                                      "--data-dir", (dir / "data").string(), "--log-level", "warning"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        const int status = app::runMain(args, out, err, hooks);
        std::filesystem::remove_all(dir);
        const std::string o = out.str();
        EXPECT_EQ(status, 0) << err.str();
        for (const char* e : {"event: crane dropped level=7 load=2", "event: checkpoint Point7",
                              "event: checkpoint Point71", "event: dialog arrived LevelCompleteDialog"})
            EXPECT_NE(o.find(e), std::string::npos) << e << "\n" << o;
        EXPECT_LT(o.find("event: checkpoint Point7\n"), o.find("event: checkpoint Point71"));
        EXPECT_NE(o.find("result: level=7 outcome=won"), std::string::npos);
        EXPECT_NE(o.find("LEVEL_8_LOCKED=0"), std::string::npos);
    }
}

}  // namespace
