#pragma once
// The game's engine as a benchmark runs it: a fresh game-state record, the stand-in advert service
// showing its adverts for 2 s, the shipped content, the default launch options.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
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

// What the player works in each mission once the briefing is closed (1-based by mission): the
// button held from 1 s on.
inline const char* const kWorkedButton[] = {
    nullptr,
    nullptr, nullptr, "CraneRightBtn", "GasPedal", "GasPedal", "GasPedal",  // 1-6
    "CraneRightBtn", "GasPedal", nullptr, "GasPedal", "GasPedal", "GasPedal",  // 7-12
    "GasPedal", "GasPedal", "GasPedal", "GasPedal", "GasPedal",              // 13-17
};

// The input that works a mission's machine from 1 s on, as a script. The train has no button that
// moves it (its go button only lets the brake off): the throttle does, moved as a player moves it,
// each move one step of speed. With wagons to back onto (1, 9): full throttle in reverse, then,
// coupled, up through band 3 (as tests/crane_train/scripts/mission1_to_station.txt); on the city
// line (2): band 3 at once, as the autopilot's train strategy takes it (a move every 0.25 s).
inline std::string workedInput(int mission) {
    std::string script;
    auto slider = [&script](double at, double value) {
        script += std::to_string(at) + " slider TrainThrottle " + std::to_string(value) + "\n";
    };
    if (mission == 1 || mission == 9) {
        slider(1, 1.0);
        for (int k = 0; k < 20; ++k) slider(8 + 0.5 * k, 0.51 + 0.01 * k);
    } else if (mission == 2) {
        for (int k = 0; k < 20; ++k) slider(1 + 0.25 * k, k % 2 ? 0.62 : 0.60);
    } else {
        script = std::string("1 press ") + kWorkedButton[mission] + "\n";
    }
    return script;
}
inline constexpr int kMissions = 17;

// The mission world (scene 2) with a mission under way as a headless run starts it: after the
// briefing's OK the mission's vehicle or machine is worked through the input queue (workedInput),
// three seconds of game time at one physics step a frame. Without an engine when the scene did not
// load: the benchmark is skipped then, saying why.
struct RunningMission {
    std::unique_ptr<rr::app::Engine> engine;
    float step = 0;  // the mission's physics step, the length of each frame from here on
    std::optional<rr::app::ScriptPlayer> input;
    unsigned long long frame = 0;  // frames run since the briefing was shown
    // Puts in the worked input due by the next frame (for a benchmark whose input goes on past the
    // first three seconds, as the train's does).
    void feedInput() {
        if (input) input->feed(engine->world().input(), frame);
    }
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
    if (worked) script += workedInput(mission);
    rr::app::ParsedScript parsed = rr::app::parseScript(script, "bench");
    run.input.emplace(parsed.script, run.step);
    for (; run.frame * run.step < 3.0; ++run.frame) {
        run.feedInput();
        world.frame(run.step);
    }
    return run;
}

// Switches off what is there only to present the game (rr::game::switchOffPresentation).
inline int switchOffPresentation(rr::World& world) { return rr::game::switchOffPresentation(world); }

}  // namespace bench
