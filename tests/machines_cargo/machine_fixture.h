#pragma once
// A small world for the machines' behaviours: the mission fixture, plus named objects made on
// demand and bodies that touch a trigger by name and tag.
#include <map>
#include <string>
#include <vector>

#include "../mission_parts/mission_fixture.h"
#include "platform/core/drawable.h"
#include "platform/physics/collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/toolkit2d.h"

namespace machines_test {

class MachineFixture : public mission_test::MissionFixture {
protected:
    rr::Object* make(const std::string& name, bool active = true, rr::Object* parent = nullptr) {
        rr::Object* o = world.createObject(name, parent);
        o->setActive(active);
        if (!parent) made_.push_back(o);
        return o;
    }
    // A fresh world and game-state record, for each case of a table.
    void reset() {
        for (rr::Object* o : made_) world.destroy(o);
        made_.clear();
        bodies_.clear();
        pauseButton = nullptr;
        frames(1);
        rr::game::GameManager::recreateForTesting();
        audio.setPaused(false);
    }
    // `n` objects named prefix0.., all inactive or all active.
    std::vector<rr::Ref<rr::Object>> many(const std::string& prefix, int n, bool active) {
        std::vector<rr::Ref<rr::Object>> list;
        for (int k = 0; k < n; ++k) list.push_back(make(prefix + std::to_string(k), active));
        return list;
    }
    // A body that stays in a trigger: its collider, found again by name.
    rr::Collider& body(const std::string& name, const std::string& tag) {
        auto it = bodies_.find(name + "|" + tag);
        if (it != bodies_.end()) return *it->second;
        rr::Object* o = make(name);
        o->setTag(tag);
        auto* c = o->addComponent<rr::BoxCollider>();
        bodies_[name + "|" + tag] = c;
        return *c;
    }
    // The countdown's and pause button's pieces the finish hides.
    void makeTimerAndPauseButton() {
        make("TimerText")->addComponent<rr::TextMesh>();
        make("TimerBg")->addComponent<rr::Sprite>();
        rr::Object* pause = make("PauseBtn");
        pause->addComponent<rr::Sprite>();
        pauseButton = pause->addComponent<rr::Button>();
    }
    rr::Object* fadeImage() {
        rr::Object* o = make("FadeImg", false);
        o->addComponent<rr::UiImage>()->setColor(rr::Color::clear());
        return o;
    }
    bool pauseButtonShown() const {
        return pauseButton && pauseButton->controlEnabled() && rr::rendererOf(pauseButton->object())->enabled();
    }
    static bool on(const rr::Ref<rr::Object>& o) { return o && o->activeSelf(); }
    static float scaleX(const rr::Ref<rr::Object>& o) { return o->transform().localScale().x; }

    rr::Button* pauseButton = nullptr;

private:
    std::map<std::string, rr::Collider*> bodies_;
    std::vector<rr::Object*> made_;
};

}  // namespace machines_test
