#pragma once
// Shared by the mission tests: an engine as the game runs it (physics, interface, silent audio,
// scenes over the real content, stored settings in memory), a fresh game-state record, a record of
// the run's events, and a small mission world built in code.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/mission/GameController.h"
#include "tests/support/engine_fixture.h"

namespace missiontest {

// The objects of the small mission world that tests look at.
struct SmallMission {
    rr::Object* gameplay = nullptr;
    rr::game::GameController* controller = nullptr;
    std::vector<rr::Object*> controls, cars, things, markers;
    rr::Object* map = nullptr;
    rr::Object* storybg = nullptr;
    rr::Object* position = nullptr;
    rr::Object* timerBg = nullptr;
    rr::Object* pauseBtn = nullptr;
};

class MissionTest : public rrtest::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    rr::Settings& store() { return engine->settings(); }

    // What scene 2 needs of the mission flow, in a few dozen objects, with an advert dispatcher.
    SmallMission buildSmallMission(bool withAdverts = true);
    // Loads the real scene 2 at once.
    void loadMissionScene();
    rr::game::GameController& controller();
    rr::Object& named(std::string_view name);  // an active object; fails the test when missing

    void frame(float dt = kStep) { world().frame(dt); }
    void run(float seconds, float dt = kStep);
    // Frames until an event of that kind and detail arrives; the game time waited, or a negative
    // number when `limit` seconds of loop time pass without it.
    double runUntil(std::string_view kind, std::string_view detail, double limit, float dt = kStep);
    int countEvents(std::string_view kind, std::string_view detail) const;
    bool audioPaused();
    float clockSpeed() { return world().clock().timeScale(); }
    rr::Vec3 localPosition(std::string_view name) { return named(name).transform().localPosition(); }
    // The back key pressed and let go, a frame each.
    void pressBackKey();
    // Calls an operation on "GamePlay" by name, as buttons and scene events do.
    void call(std::string_view operation);

    static constexpr float kStep = 0.05f;

    struct Event {
        std::string kind, detail;
    };
    std::vector<Event> events;

private:
    int sink_ = 0;
};

}  // namespace missiontest
