#pragma once
// A small world for the objective behaviours: physics and interface as the game installs them,
// a mission controller on "GamePlay" with its dialogs and interface, and helpers that make the
// bodies and volumes the behaviours react to.
#include <string>
#include <string_view>
#include <vector>

#include "../mission_parts/mission_fixture.h"
#include "platform/core/events.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui_system.h"
#include "tests/support/mission_stage.h"

namespace objectives_test {

class ObjectivesFixture : public mission_test::MissionFixture, protected rrtest::MissionStage {
protected:
    std::vector<std::string> events;
    int sink = 0;

    void SetUp() override {
        MissionFixture::SetUp();
        rr::installPhysics(world);
        rr::installUi(world);
        step = 0.02f;
        buildMissionStage(world);
        sink = rr::events::addSink([this](std::string_view kind, std::string_view detail) {
            events.push_back(std::string(kind) + " " + std::string(detail));
        });
    }
    void TearDown() override { rr::events::removeSink(sink); }

    rr::Object* object(const std::string& name, rr::Object* parent = nullptr) {
        return world.createObject(name, parent);
    }
    // A dynamic box body standing at `at` without gravity, so it stays where a test moves it.
    rr::Object* body(const std::string& name, rr::Vec3 at, const std::string& tag = "Untagged") {
        rr::Object* o = object(name);
        o->setTag(tag);
        o->transform().setPosition(at);
        o->addComponent<rr::BoxCollider>();
        o->addComponent<rr::Rigidbody>()->setUseGravity(false);
        return o;
    }
    rr::Object* volume(const std::string& name, rr::Vec3 at, const std::string& tag, rr::Object* parent = nullptr) {
        rr::Object* o = object(name, parent);
        o->setTag(tag);
        o->transform().setPosition(at);
        o->addComponent<rr::BoxCollider>()->setTrigger(true);
        return o;
    }
    // Moves a body to a place at once, as a teleport.
    void moveTo(rr::Object* o, rr::Vec3 at) { o->transform().setPosition(at); }
    bool arrived(const std::string& dialog) const {
        for (const auto& e : events)
            if (e == "dialog arrived " + dialog) return true;
        return false;
    }
    rr::Vec3 dialogAt(const std::string& name) { return world.find(name)->transform().localPosition(); }
    // A dialog on its way or in: moved off its waiting place.
    bool dialogIn(const std::string& name) {
        rr::Vec3 p = dialogAt(name);
        return name.find("Complete") != std::string::npos ? p.y < rrtest::kFinishDialogWaits.y
                                                           : p.x < rrtest::kSideDialogWaits.x;
    }
    int dialogsIn() {
        int n = 0;
        for (const char* d : {"TimeOverDialog", "GameOverDialog", "LevelOverDialog", "LevelCompleteDialog",
                              "GameCompleteDialog"})
            n += dialogIn(d);
        return n;
    }
    // The mission's countdown, running as after the briefing's OK.
    void countdown(int level, float seconds) {
        gm().i_CurrentLevel = level;
        gm().timer = seconds;
        gm().b_IsTimeEnable = true;
    }
};

}  // namespace objectives_test
