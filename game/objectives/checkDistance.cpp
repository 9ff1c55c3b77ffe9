/*
 * Judges parking: update() compares the current vehicle's distance and heading with this bay and,
 * while it stands near and straight, fills a bar whose clip width is itself the progress. A full
 * bar latches parked_, freezes the vehicle and runs hide(), which clears the controls and queues
 * wait() to confirm the finish. The free methods reach wait() through an animation object,
 * complete() and wait1() show the completion directly, and unhide() opens the next stage instead.
 * GameManager holds the flags and the stage count they share.
 */
#include "game/objectives/checkDistance.h"

#include "game/mission/GameController.h"
#include "game/mission/mission_interface.h"
#include "game/objectives/objective_support.h"
#include "platform/audio/audio_system.h"
#include "platform/core/drawable.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/animation.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

namespace {

const Color kWhite = Color::white();
const Color kGreen{0, 1, 0, 1};

void playAnimation(Object* o) {
    auto* a = o ? o->getComponent<Animation>() : nullptr;
    if (a) a->play();
    else if (o) log::debug("parking bay: ", o->path(), " has no animation");
}

void showRenderersAndButton(const Behaviour& by, const char* name) {
    Object* o = by.find(name);
    if (!o) return;
    setRenderersEnabled(*o, true);
    if (auto* b = o->getComponent<Button>()) b->setControlEnabled(true);
}

}  // namespace

// Null when `carsno` is outside 0 to 3, which also guards the index.
Object* checkDistance::measured() const {
    const int n = state().carsno;
    return n >= 0 && n <= 3 ? entry(players, n, "players") : nullptr;
}

void checkDistance::showBar(bool shown) { setActive(bar.get(), shown); }

void checkDistance::marking(bool straight) {
    if (!parkingmt.empty() && parkingmt[0]) parkingmt[0]->color = straight ? kGreen : kWhite;
}

void checkDistance::fill(float fraction) {
    if (auto* sprite = filling ? filling->getComponent<Sprite>() : nullptr) sprite->setClipRect({0, 0, fraction, 1});
}

// Reads progress back from the sprite. Without a sprite it stays 0, so the bay can never report a
// finished parking.
float checkDistance::filled() const {
    auto* sprite = filling ? filling->getComponent<Sprite>() : nullptr;
    return sprite ? sprite->clipRect().width : 0;
}

void checkDistance::start() {
    check = check1 = check2 = check3 = false;
    speed = 0.5f;
    marking(false);
}

void checkDistance::update() {
    GameManager& gm = state();
    const int n = gm.carsno;
    // With no vehicle to measure, zDist and y_euler keep their last values and the checks below go
    // on using them.
    if (n >= 0 && n <= 3) {
        if (Object* v = measured()) {
            zDist = distance(v->transform().position(), transform().position());
            y_euler = v->transform().eulerAngles().y - transform().eulerAngles().y;
        }
    }
    if (parked_) return;  // the finish is on its way; the frozen vehicle is not judged again
    // Leaving the bay's range drops all progress. A distance above kNear but short of kFar changes
    // neither the bar nor the count.
    if (zDist >= kFar) {
        gm.gamewin = false;
        showBar(false);
        marking(false);
        increse = 0;
    }
    if (gm.i_CurrentLevel <= 0 || zDist > kNear) return;

    const float step = deltaTime() * speed;
    showBar(true);
    // The first half unit grows by an extra step per frame. At speed 0.5 a straight vehicle gains
    // 1 per second up to 0.5, then 0.5 per second up to 2, so a full bar takes about 0.5 + 3 = 3.5
    // seconds.
    if (increse < 0.5f) {
        increse += step;
        fill(increse);
    }
    if (y_euler >= -kStraight && y_euler <= kStraight) {
        showBar(true);
        marking(true);
        increse += step;
        // Overrides the fill above while the vehicle is straight; the halving means increse must
        // reach 2 for a full bar.
        fill(increse * 0.5f);
    } else {
        marking(false);
        gm.gamewin = false;
        showBar(false);
    }
    // The hidden bar is the reset signal: one crooked frame hides it just above and progress
    // starts again from zero. A missing bar resets each frame too, so parking then never
    // completes.
    if (!bar || !bar->activeSelf()) {
        increse = 0;
        increse2 = 0;
        return;
    }
    if (filled() < 1) return;
    // Set before the finish steps, so the following frames return early and hide() is not run
    // again, nor its 5 added to the timer twice.
    parked_ = true;
    setActive(entry(camers, 0, "camers"), true);
    gm.gamewin = true;
    marking(true);
    setKinematic(measured(), true);
    events::emit("parked", object().name());
    hide();
}

void checkDistance::hide() {
    showBar(false);
    // Scaled to zero rather than deactivated; unhide() brings entries 0 to 3 back by setting their
    // scale to 1.
    for (int k = 0; k <= 7; ++k) setScale(entry(controls, k, "controls"), 0);
    setAudioPaused(world(), true);
    setActive(refers.get(), false);
    setActive(cambtn.get(), false);
    showTimerAndPauseButton(world(), false);
    state().timer += 5;
    invoke("wait", 0.5f);
}

void checkDistance::wait() { confirmFinish(*this); }

void checkDistance::complete() {
    GameManager& gm = state();
    GameController* controller = gamePlayController(*this);
    if (!controller) return;
    // With one of these flags set, check1 decides: 1 ends in the time-over dialog, while any other
    // value becomes 2 and the completion still goes ahead.
    if (gm.gameover || gm.time || gm.pause) {
        if (gm.check1 == 1) {
            gm.time = true;
            controller->ShowTimeOver();
            return;
        }
        gm.check1 = 2;
    }
    gm.gamewin = true;
    controller->ShowLevelCompleteDialog();
}

void checkDistance::wait1() {
    GameManager& gm = state();
    // Stricter than complete(): any of the three flags cancels the finish, whatever check1 holds.
    if (gm.gameover || gm.time || gm.pause) return;
    gm.gamewin = true;
    showLevelComplete(*this);
}

void checkDistance::wait2() { wait1(); }

// The three free methods differ in how the cut-scene starts and how long it gets: this one
// activates the object, the other two play its Animation. Each delay has to cover the cut-scene,
// since wait() does not check that it has ended.
void checkDistance::free() {
    setActive(entry(anim, 0, "anim"), true);
    invoke("wait", 2.5f);
}

void checkDistance::free1() {
    playAnimation(entry(anim, 0, "anim"));
    invoke("wait", 3);
}

void checkDistance::free2() {
    playAnimation(entry(anim, 0, "anim"));
    invoke("wait", 2.5f);
}

// Moves the mission on to its next stage, then gives the controls, the timer and the vehicle back
// to the player.
void checkDistance::unhide() {
    GameManager& gm = state();
    auto on = [](const std::vector<Ref<Object>>& list, int k, bool active) {
        setActive(entry(list, k, "parking bay entry"), active);
    };
    // The next stage: `count`, then the camera that comes on, the route point shown, the camera
    // that goes off.
    auto stage = [&](int count, int cameraOn, int point, int cameraOff) {
        gm.count = count;
        on(camers, cameraOn, true);
        on(points, point, true);
        on(camers, cameraOff, false);
    };
    switch (gm.i_CurrentLevel) {
        case 4: stage(2, 1, 1, 0); break;
        case 5: stage(2, 3, 3, 2); break;
        case 6:
            on(anim, 7, false);
            stage(2, 5, 5, 4);
            break;
        case 7:
        case 9:
            // The count tells the first stop from the second. In mission 7 a count of 1 becomes 2
            // with camera 3 replacing 2 and point 3 shown; the next call makes it 3 with camera 4
            // replacing 3 and point 4 shown.
            if (gm.count == 1) stage(2, 3, 3, 2);
            else stage(3, 4, 4, 3);
            break;
        case 8:
            if (gm.count == 1) {
                stage(2, 3, 3, 2);
                on(anim, 5, false);
            } else {
                stage(3, 4, 4, 3);
                on(anim, 6, false);
            }
            break;
        case 10:
            gm.count = 2;
            on(anim, 1, false);
            on(camers, 1, true);
            on(points, 1, true);
            on(camers, 0, false);
            break;
        default:
            // Other missions have no next stage, so the controls stay hidden and the vehicle is
            // not released.
            return;
    }
    setActive(map.get(), true);
    for (int k = 0; k <= 3; ++k) setScale(entry(controls, k, "controls"), 1);
    showTimerAndPauseButton(world(), true);
    showRenderersAndButton(*this, "refresh");
    setKinematic(player.get(), false);
}

RR_REGISTER(checkDistance, [](auto& c) {
    using C = checkDistance;
    c.field("speed", &C::speed);
    c.field("bar", &C::bar);
    c.field("filling", &C::filling);
    c.field("player", &C::player);
    c.field("map", &C::map);
    c.field("cambtn", &C::cambtn);
    c.field("refers", &C::refers);
    c.field("camers", &C::camers);
    c.field("anim", &C::anim);
    c.field("points", &C::points);
    c.field("players", &C::players);
    c.field("controls", &C::controls);
    c.field("parkingmt", &C::parkingmt);
    c.field("arrowmt", &C::arrowmt);
    c.field("increse", &C::increse);
    c.field("increse2", &C::increse2);
    c.field("xDist", &C::xDist);
    c.field("X_euler", &C::X_euler);
    c.field("zDist", &C::zDist);
    c.field("y_euler", &C::y_euler);
    c.field("check", &C::check);
    c.field("check1", &C::check1);
    c.field("check2", &C::check2);
    c.field("check3", &C::check3);
    c.op("hide", &C::hide);
    c.op("unhide", &C::unhide);
    // hide() and the free methods request this operation by its string, so a rename has to change
    // those calls as well.
    c.op("wait", &C::wait);
    c.op("wait1", &C::wait1);
    c.op("wait2", &C::wait2);
    c.op("free", &C::free);
    c.op("free1", &C::free1);
    c.op("free2", &C::free2);
    c.op("complete", &C::complete);
});

}  // namespace rr::game
