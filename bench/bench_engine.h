#pragma once
// The game's engine as a benchmark runs it: a fresh game-state record, the stand-in advert service
// showing its adverts for 2 s, the shipped content, the default launch options.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/engine_setup.h"
#include "app/launch_options.h"
#include "app/options.h"
#include "app/script.h"
#include "game/presentation/switch_off.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/ads/ad_service.h"

namespace bench {

inline std::unique_ptr<rr::app::Engine> startEngine() {
    rr::game::GameManager::recreateForTesting();
    rr::ads::AdServiceConfig adverts;
    adverts.shownSeconds = 2;
    rr::ads::AdService::instance().reset(adverts);
    rr::app::EngineConfig config;
    config.contentDir = RR_CONTENT_DIR;
    auto engine = std::make_unique<rr::app::Engine>(config);
    rr::app::applyLaunchOptions(engine->world(), {});
    return engine;
}

// What the player works in each mission once the briefing is closed (1-based by mission).
inline const char* const kWorkedButton[] = {
    nullptr,
    "TrainGoBtn", "TrainGoBtn", "CraneRightBtn", "GasPedal", "GasPedal", "GasPedal",  // 1-6
    "CraneRightBtn", "GasPedal", "TrainGoBtn", "GasPedal", "GasPedal", "GasPedal",    // 7-12
    "GasPedal", "GasPedal", "GasPedal", "GasPedal", "GasPedal",                       // 13-17
};
inline constexpr int kMissions = 17;

// The mission world (scene 2) with a mission under way as a headless run starts it: after the
// briefing's OK the mission's vehicle or machine is worked through the input queue (its button
// held), three seconds of game time at one physics step a frame. Without an engine when the scene
// did not load: the benchmark is skipped then, saying why.
struct RunningMission {
    std::unique_ptr<rr::app::Engine> engine;
    float step = 0;  // the mission's physics step, the length of each frame from here on
};
inline int switchOffPresentation(rr::World& world);

// `presentation` false: without what only presents the game (switchOffPresentation, below);
// `worked` false: the mission standing after the briefing, nothing pressed.
inline RunningMission startMission(benchmark::State& state, int mission, bool presentation = true, bool worked = true) {
    rr::log::setLevel(rr::LogLevel::Error);
    rr::game::GameManager::recreateForTesting();
    rr::app::EngineConfig config;
    config.contentDir = rr::app::contentDirFor({});
    RunningMission run{std::make_unique<rr::app::Engine>(config)};
    rr::World& world = run.engine->world();
    rr::app::applyLaunchOptions(world, {mission, rr::app::GameMode::Mission});
    std::vector<rr::SceneError> errors;
    if (!run.engine->scenes().loadNow(2, &errors)) {
        state.SkipWithError(("scene 2 did not load" + (errors.empty() ? "" : ": " + errors.front().text())).c_str());
        return {};
    }
    if (!presentation) state.counters["switched off"] = switchOffPresentation(world);
    world.frame(1.f / 60);
    run.step = world.clock().fixedDeltaTime();
    std::string script = "0.5 tap OkBtn\n";
    if (worked) script += std::string("1 press ") + kWorkedButton[mission] + "\n";
    rr::app::ParsedScript parsed = rr::app::parseScript(script, "bench");
    rr::app::ScriptPlayer player(parsed.script, run.step);
    for (unsigned long long frame = 0; frame * run.step < 3.0; ++frame) {
        player.feed(world.input(), frame);
        world.frame(run.step);
    }
    return run;
}

// Switches off what is there only to present the game (rr::game::switchOffPresentation).
inline int switchOffPresentation(rr::World& world) { return rr::game::switchOffPresentation(world); }

}  // namespace bench
