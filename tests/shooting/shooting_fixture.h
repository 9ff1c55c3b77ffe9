#pragma once
// A small mission for the shooting behaviours: "GamePlay" with the mission controller and the
// vessel hand-over, the countdown and pause button, and the outcome dialogs off-screen, so a
// failure or a finish can be watched arriving (the "dialog arrived" events).
#include <string>
#include <vector>

#include "../mission_parts/mission_fixture.h"
#include "game/mission/controlshide.h"
#include "platform/core/events.h"
#include "platform/physics/physics.h"
#include "tests/support/mission_stage.h"

namespace shooting_test {

class ShootingFixture : public mission_test::MissionFixture, protected rrtest::MissionStage {
protected:
    std::vector<std::string> arrived;  // dialogs, in arrival order
    std::vector<std::pair<std::string, std::string>> events;

    void SetUp() override {
        MissionFixture::SetUp();
        rr::installPhysics(world);
        sink_ = rr::events::addSink([this](std::string_view kind, std::string_view detail) {
            events.emplace_back(std::string(kind), std::string(detail));
            if (kind == "dialog arrived") arrived.emplace_back(detail);
        });
        buildMissionStage(world);
        gamePlay->addComponent<rr::game::controlshide>();
        frames(1);
    }
    void TearDown() override { rr::events::removeSink(sink_); }

    rr::Object* make(const std::string& name, bool active = true, rr::Object* parent = nullptr) {
        rr::Object* o = world.createObject(name, parent);
        o->setActive(active);
        return o;
    }
    bool happened(const std::string& kind, const std::string& detail) const {
        for (const auto& [k, d] : events)
            if (k == kind && d == detail) return true;
        return false;
    }

private:
    int sink_ = 0;
};

}  // namespace shooting_test
