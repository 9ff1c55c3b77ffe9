/*
 * Turns button presses into tweens of machine parts and into the two lift flags in GameManager. A
 * press resumes the part, since a stop may have left it paused, then starts a motion to a fixed
 * target; a stop pauses it. The three handlers write the same two flags, so one machine's press
 * overwrites what another's left. The motion helpers accept null, so a missing part loses its
 * motion while the flags are still written.
 */
#include "game/machines/lifters.h"

#include "game/machines/machine_parts.h"
#include "game/state/GameManager.h"
#include "platform/core/registry.h"

namespace rr::game {

namespace {

using machines::PartMotion;

// Writes both flags in one go, so that setting one also clears the other.
void setLiftFlags(bool up, bool down) {
    GameManager& gm = GameManager::Instance();
    gm.up = up;
    gm.down = down;
}

// A linear move of the local height at a speed.
PartMotion heightAt(float y, float speed) {
    return {.kind = TweenKind::Move, .y = y, .speed = speed};
}

// An axis passed as {} gets no target. Targets under 360 are reached the short way: a joint read
// back as 345 and sent to 45 gets 405, a turn of 60.
PartMotion turnAt(std::optional<float> x, std::optional<float> y, std::optional<float> z, float speed) {
    return {.kind = TweenKind::Rotate, .x = x, .y = y, .z = z, .speed = speed};
}

}  // namespace

bool liftercontroller::uping = false;
bool liftercontroller::downing = false;

// ---- lifterControls ----

void lifterControls::start() { GameManager::Instance().down = false; }

void lifterControls::lifterdown() {
    machines::resumeMotion(&object());
    // Set at the press, not on arrival: the forks count as lowered while still on their way to
    // 0.05.
    GameManager::Instance().down = true;
    machines::startMotion(&object(), heightAt(0.05f, 0.25f));
}

void lifterControls::lifterup() {
    machines::resumeMotion(&object());
    GameManager::Instance().down = false;
    machines::startMotion(&object(), heightAt(0.4f, 0.25f));
}

void lifterControls::lifterstop() { machines::pauseMotion(&object()); }

// ---- liftercontroller ----

void liftercontroller::start() {
    uping = false;
    downing = false;
}

void liftercontroller::up() {
    machines::resumeMotion(up1.get());
    setLiftFlags(true, false);
    machines::startMotion(up1.get(), heightAt(0.2f, 0.05f));
}

void liftercontroller::up2() {
    machines::pauseMotion(up1.get());
    setLiftFlags(false, false);
}

void liftercontroller::down() {
    machines::resumeMotion(up1.get());
    machines::startMotion(up1.get(), heightAt(0.1f, 0.05f));
    // After a rise, both flags are false for the half second until `wait` runs.
    GameManager::Instance().up = false;
    invoke("wait", 0.5f);
}

void liftercontroller::wait() { GameManager::Instance().down = true; }

// ---- liftercontro ----

namespace {
Object* joint(const liftercontro& lift, size_t k) { return machines::entry(lift.controls, k, "liftercontro", "controls"); }
}  // namespace

void liftercontro::up() {
    setLiftFlags(false, false);
    machines::resumeMotion(joint(*this, 0));
    machines::startMotion(joint(*this, 0), turnAt({}, 0.f, {}, 15));
}

void liftercontro::down() {
    machines::resumeMotion(joint(*this, 0));
    machines::startMotion(joint(*this, 0), turnAt({}, 40.f, {}, 15));
}

void liftercontro::right() {
    machines::resumeMotion(joint(*this, 1));
    // 1080 is kept as an absolute target, so from 0 the joint makes three full turns before it
    // ends by itself.
    machines::startMotion(joint(*this, 1), turnAt({}, {}, 1080.f, 25));
}

void liftercontro::left() {
    setLiftFlags(false, false);
    machines::resumeMotion(joint(*this, 1));
    machines::startMotion(joint(*this, 1), turnAt({}, {}, -1080.f, 25));
}

void liftercontro::up1() {
    // Of the boom's presses, only this one sets `down`.
    setLiftFlags(false, true);
    machines::resumeMotion(joint(*this, 2));
    machines::startMotion(joint(*this, 2), turnAt(-15.f, {}, {}, 15));
}

void liftercontro::down1() {
    machines::resumeMotion(joint(*this, 2));
    machines::startMotion(joint(*this, 2), turnAt(45.f, {}, {}, 15));
}

// Each stop freezes its own joint and leaves the flags alone, so one joint can rest while another
// moves.
void liftercontro::stop() { machines::pauseMotion(joint(*this, 0)); }
void liftercontro::stop1() { machines::pauseMotion(joint(*this, 1)); }
void liftercontro::stop2() { machines::pauseMotion(joint(*this, 2)); }

RR_REGISTER(lifterControls, [](auto& c) {
    c.op("lifterdown", &lifterControls::lifterdown);
    c.op("lifterup", &lifterControls::lifterup);
    c.op("lifterstop", &lifterControls::lifterstop);
});

RR_REGISTER(liftercontroller, [](auto& c) {
    c.field("up1", &liftercontroller::up1);
    // Both members are static, so they are set through a lambda, and a value from the scene
    // applies to every instance until a `start` clears it.
    c.fieldWith("uping", [](liftercontroller&, const SceneValue& v) { liftercontroller::uping = v.asBool(); });
    c.fieldWith("downing", [](liftercontroller&, const SceneValue& v) { liftercontroller::downing = v.asBool(); });
    c.op("up", &liftercontroller::up);
    c.op("up2", &liftercontroller::up2);
    c.op("down", &liftercontroller::down);
    c.op("wait", &liftercontroller::wait);
});

RR_REGISTER(liftercontro, [](auto& c) {
    c.field("controls", &liftercontro::controls);
    c.op("up", &liftercontro::up);
    c.op("down", &liftercontro::down);
    c.op("right", &liftercontro::right);
    c.op("left", &liftercontro::left);
    c.op("up1", &liftercontro::up1);
    c.op("down1", &liftercontro::down1);
    c.op("stop", &liftercontro::stop);
    c.op("stop1", &liftercontro::stop1);
    c.op("stop2", &liftercontro::stop2);
});

}  // namespace rr::game
