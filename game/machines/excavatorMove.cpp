/*
 * Joins the excavator's buttons to its joints and its bucket contacts to mission progress. In
 * excavatorMove a press starts a tween toward a joint's limit and the matching pause method stops
 * it. In digobj, contact with a dig site while `down` is set schedules wait, which fills the
 * bucket, and contact with the tipping zone while `up` is set schedules wait1, which empties it
 * and opens the next site. The site number passes between those steps in the game state's `dig`,
 * and the final site records the win and schedules win.
 */
#include "game/machines/excavatorMove.h"

#include <string>
#include <string_view>

#include "game/machines/machine_parts.h"
#include "game/mission/GameController.h"
#include "game/mission/mission_interface.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/events.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/particle_system.h"
#include "platform/physics/collider.h"

namespace rr::game {

namespace {

using machines::PartMotion;

constexpr float kJointDelay = 0.2f;

// Every joint turn: local, linear, after 0.2 s, the joint's y angle driven to 0 alongside.
PartMotion jointTurnX(float x) {
    // A fixed time is given, so a joint close to its limit turns more slowly than one far from it.
    return {.kind = TweenKind::Rotate, .x = x, .y = 0.f, .time = 2, .delay = kJointDelay};
}
PartMotion cabTurnZ(float z) {
    // A speed instead of a time keeps the cab's rate even: from 0 to 17999 at 30 a second is about
    // 600 seconds of turning.
    return {.kind = TweenKind::Rotate, .y = 0.f, .z = z, .speed = 30, .delay = kJointDelay};
}

}  // namespace

void excavatorMove::hideMap() { machines::hide(map.get()); }

void excavatorMove::fingersUp() {
    // The finger collider goes on with either finger motion, and pauseFingers switches it off
    // again.
    machines::show(colliderFinger.get());
    machines::startMotion(fingers.get(), jointTurnX(-90));
}

void excavatorMove::fingersDown() {
    machines::show(colliderFinger.get());
    machines::startMotion(fingers.get(), jointTurnX(0));
}

// The far targets make a continuous turn for as long as the button is held.
void excavatorMove::rightTurn() { machines::startMotion(turn.get(), cabTurnZ(17999)); }
void excavatorMove::leftTurn() { machines::startMotion(turn.get(), cabTurnZ(-17999)); }
void excavatorMove::armDown() { machines::startMotion(arm.get(), jointTurnX(25.75f)); }
void excavatorMove::armUp() { machines::startMotion(arm.get(), jointTurnX(-19.2f)); }
void excavatorMove::handUp() { machines::startMotion(hand.get(), jointTurnX(-89.64063f)); }
void excavatorMove::handDown() { machines::startMotion(hand.get(), jointTurnX(4)); }

void excavatorMove::pauseFingers() {
    machines::stopMotion(fingers.get());
    machines::hide(colliderFinger.get());
}
void excavatorMove::pauseTurn() { machines::stopMotion(turn.get()); }
void excavatorMove::pauseArm() { machines::stopMotion(arm.get()); }
void excavatorMove::pauseHand() { machines::stopMotion(hand.get()); }

// ---- digobj ----

namespace {

constexpr const char* kOwner = "digobj";
// The position is the site number minus 1, so "13complete" is site 3.
constexpr std::string_view kSites[] = {"11complete", "12complete", "13complete", "14complete", "15complete"};

ParticleSystem* dustOf(const digobj& d) {
    Object* o = d.part.get();
    auto* system = o ? o->getComponent<ParticleSystem>() : nullptr;
    if (!system) log::debug(kOwner, ": no particle system on `part`");
    return system;
}

}  // namespace

void digobj::onTriggerStay(Collider& other) {
    GameManager& gm = GameManager::Instance();
    const std::string& name = other.object().name();
    for (int site = 1; site <= 5; ++site) {
        if (name != kSites[site - 1]) continue;
        // A dig returns from inside this test, so one call never both digs and tips. A site name
        // without the tag, or with `down` unset, leaves the loop and still reaches the tipping
        // test.
        if (other.compareTag("Dig") && gm.down) {
            gm.dig = site;
            invoke("wait", 1.5f);
            return;
        }
        break;
    }
    // `dig` keeps the site of the last dig, so a value outside 1 to 5 means there is nothing to
    // tip.
    if (other.compareTag("Enter") && gm.up && gm.dig >= 1 && gm.dig <= 5) {
        if (ParticleSystem* dust = dustOf(*this)) dust->play();
        // Contact is reported again on later steps; clearing `up` at once keeps them from
        // scheduling wait1 again until it is set anew.
        gm.up = false;
        invoke("wait1", 1.5f);
    }
}

void digobj::wait() {
    auto soil = [this](size_t k) { return machines::entry(obje, k, kOwner, "obje"); };
    // The dig is scheduled again on every step the bucket stays lowered; tell of the first result.
    if (int dig = GameManager::Instance().dig; dig >= 1 && dig <= 5)
        if (Object* inBucket = soil(0); inBucket && !inBucket->activeSelf()) events::emit("bucket filled", std::to_string(dig));
    auto marker = [this](size_t k) { return machines::entry(stops, k, kOwner, "stops"); };
    const int dig = GameManager::Instance().dig;
    if (dig == 1) {
        machines::show(soil(0));
        machines::show(soil(1));
        machines::hide(marker(0));
        machines::show(soil(2));
        machines::show(marker(1));
    } else if (dig >= 2 && dig <= 5) {
        machines::show(soil(0));
        // Sites 2 to 5 use soil entries 4 to 7, as entry 3 is the heap that wait1 grows. The
        // marker hidden next has the site's own number: tipping site 2 shows marker 3, and digging
        // at site 3 hides it.
        machines::show(soil(static_cast<size_t>(dig + 2)));
        machines::hide(marker(static_cast<size_t>(dig)));
    }
}

void digobj::wait1() {
    GameManager& gm = GameManager::Instance();
    if (gm.dig >= 1 && gm.dig <= 5) events::emit("bucket tipped", std::to_string(gm.dig));
    auto soil = [this](size_t k) { return machines::entry(obje, k, kOwner, "obje"); };
    auto marker = [this](size_t k) { return machines::entry(stops, k, kOwner, "stops"); };
    auto stopDust = [this] {
        if (ParticleSystem* dust = dustOf(*this)) dust->stop();
    };
    auto growHeap = [&](float h) {
        machines::startMotion(soil(3), {.kind = TweenKind::Scale, .y = h, .time = 0.5f, .ease = Ease::OutElastic});
    };
    auto finish = [&](float heap, bool level1) {
        // The win is recorded before the one-second wait for win, so during that second
        // showGameOverUnlessSettled already holds back the game-over dialog.
        gm.gamewin = true;
        growHeap(heap);
        if (level1) {
            gm.timer += 5.0f;
            hide();
        } else {
            hide();
            gm.timer += 5.0f;
        }
        invoke("win", 1);
    };
    // Each case empties the bucket, stops the dust and opens the next marker or finishes. On level
    // 1 the heap goes to 0.001 at site 2 and to 0.0015 with the win at site 3. On other levels it
    // passes 0.001, 0.0012 and 0.0013 at sites 2 to 4 and reaches 0.0015 with the win at site 5.
    switch (gm.dig) {
        case 1:
            machines::hide(soil(0));
            machines::show(soil(3));
            // wait shows this marker on every dig at site 1, so it is destroyed rather than hidden
            // to keep a repeated dig from bringing it back.
            if (Object* zone = marker(1)) world().destroy(zone);
            machines::show(marker(2));
            stopDust();
            break;
        case 2:
            machines::hide(soil(0));
            machines::show(marker(3));
            stopDust();
            growHeap(0.001f);
            break;
        case 3:
            machines::hide(soil(0));
            stopDust();
            if (gm.i_CurrentLevel == 1) {
                finish(0.0015f, true);
            } else {
                growHeap(0.0012f);
                machines::show(marker(4));
            }
            break;
        case 4:
            stopDust();
            machines::hide(soil(0));
            machines::show(marker(5));
            growHeap(0.0013f);
            break;
        case 5:
            stopDust();
            machines::hide(soil(0));
            finish(0.0015f, false);
            break;
        default:
            break;
    }
}

void digobj::hide() {
    // finish calls this before win is due, so the controls, timer and pause button are already
    // gone during the last second.
    machines::hide(machines::entry(controls, 0, kOwner, "controls"));
    machines::hide(machines::entry(controls, 1, kOwner, "controls"));
    showTimerAndPauseButton(world(), false);
}

void digobj::win() { confirmFinish(*this); }

RR_REGISTER(excavatorMove, [](auto& c) {
    c.field("fingers", &excavatorMove::fingers);
    c.field("turn", &excavatorMove::turn);
    c.field("hand", &excavatorMove::hand);
    c.field("arm", &excavatorMove::arm);
    c.field("colliderFinger", &excavatorMove::colliderFinger);
    c.field("map", &excavatorMove::map);
    c.op("fingersUp", &excavatorMove::fingersUp);
    c.op("fingersDown", &excavatorMove::fingersDown);
    c.op("rightTurn", &excavatorMove::rightTurn);
    c.op("leftTurn", &excavatorMove::leftTurn);
    c.op("armDown", &excavatorMove::armDown);
    c.op("armUp", &excavatorMove::armUp);
    c.op("handUp", &excavatorMove::handUp);
    c.op("handDown", &excavatorMove::handDown);
    c.op("pauseFingers", &excavatorMove::pauseFingers);
    c.op("pauseTurn", &excavatorMove::pauseTurn);
    c.op("pauseArm", &excavatorMove::pauseArm);
    c.op("pauseHand", &excavatorMove::pauseHand);
    c.op("disableControls", &excavatorMove::disableControls);
});

RR_REGISTER(digobj, [](auto& c) {
    c.field("obje", &digobj::obje);
    c.field("stops", &digobj::stops);
    c.field("controls", &digobj::controls);
    c.field("part", &digobj::part);
    // wait, wait1 and win are scheduled by these names, so the strings must keep matching the
    // invoke calls above.
    c.op("wait", &digobj::wait);
    c.op("wait1", &digobj::wait1);
    c.op("hide", &digobj::hide);
    c.op("win", &digobj::win);
});

}  // namespace rr::game
