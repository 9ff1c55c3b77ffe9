/*
 * Drives a train along a path from a throttle slider and ends the mission when a ray finds a
 * marker. ok() reschedules itself and moves `speed` toward the throttle's target, and handSpeed()
 * passes it to the PathMover. Each physics step fixedUpdate() handles the brake flag, refreshes
 * the speed text and sends the rays for coupling, arrival, crash and limit sign. One-time events
 * are guarded by the `check` flags and `limitcheck`, while `soundcheck` follows the engine sound.
 * Direction comes from GameManager's `reverse`.
 */
#include "game/machines/traincontrol.h"

#include <cmath>

#include "game/machines/crane_train_parts.h"
#include "game/mission/mission_interface.h"
#include "game/state/GameManager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/particle_system.h"
#include "platform/physics/physics_system.h"

namespace rr::game {

namespace {
constexpr const char* kWho = "traincontrol";

struct Band {
    float low, high;  // above low (band 1: as doubles), at most high (band 4: at least high)
    float target;
};
// Between 0.75 and 1 no band fits, so a throttle of 0.8 holds the current speed; only full
// throttle works toward 30.
constexpr Band kBands[] = {{0.1f, 0.25f, 5}, {0.25f, 0.5f, 10}, {0.5f, 0.75f, 20}, {0.75f, 1.0f, 30}};

bool inBand(size_t k, float v) {
    const Band& b = kBands[k];
    // As a double, a slider value of 0.1f is slightly more than 0.1, so it falls in this band
    // instead of counting as idle. Comparing it with `low` as floats would leave it out.
    if (k == 0) return static_cast<double>(v) > 0.1 && v <= b.high;
    if (k == 3) return v > b.low && v >= b.high;
    return v > b.low && v <= b.high;
}

struct Probe {
    int level;
    const char* origin;  // the object the ray starts from; null: the train itself
    float direction;     // along world x
    int limit;           // the highest displayed speed that still arrives
};
// The displayed speed is twice `speed`, cut to a whole number. Under limit 15 a speed of 7 shows
// 14 and arrives, while 8 shows 16 and does not; limit 20 accepts 10 but not 11.
constexpr Probe kProbes[] = {{1, nullptr, -1, 15}, {9, nullptr, -1, 20}, {2, "PontC", 1, 20}};

// What each probe acts on; anything else its ray meets first (the ground, mostly) is nothing to it.
bool couplingPoint(const Collider& c) { return c.object().compareTag("Joint"); }
bool missionMarker(const Collider& c) {
    const Object& o = c.object();
    return o.compareTag("Complete") || o.compareTag("Collect") || o.compareTag("change");
}
}  // namespace

// Nothing else in the class clears `check1` to `check4` or `limitcheck`, so the events they guard
// happen once per awake().
void traincontrol::awake() {
    check = check1 = check2 = check3 = check4 = soundcheck = limitcheck = false;
}

PathMover* traincontrol::mover() const {
    auto* m = getComponent<PathMover>();
    if (!m) log::debug(kWho, ": no path mover on ", object().path());
    return m;
}

AudioSource* traincontrol::engine() const { return getComponent<AudioSource>(); }

Object* traincontrol::part(size_t k) const { return entry(partic, k, "traincontrol partic"); }
Object* traincontrol::control(size_t k) const { return entry(controls, k, "traincontrol controls"); }

float traincontrol::throttle() const {
    Slider* s = slider.get();
    return s ? s->value() : 0.f;
}

void traincontrol::setSlider(float v) {
    if (Slider* s = slider.get()) s->setValue(v);
}

// The mover knows nothing of a change to `speed` until this is called, so code that changes it has
// to call this for the train to follow.
void traincontrol::handSpeed() {
    if (PathMover* m = mover()) m->setSpeed(speed);
}

void traincontrol::stopEngine() {
    if (AudioSource* a = engine()) a->stop();
}

int traincontrol::displayedSpeed(float s) { return static_cast<int>(s * 2); }

std::string traincontrol::displayText(bool reversed, float s) {
    return reversed ? "R" : std::to_string(displayedSpeed(s));
}

void traincontrol::ok() {
    // Scheduled before the slider test, so a missing slider does not end the repetition.
    invoke("ok", kOkRepeat);
    if (!slider.get()) {
        log::debug(kWho, ": no throttle slider");
        return;
    }
    GameManager& gm = GameManager::Instance();
    PathMover* m = mover();
    if (!gm.reverse) {
        // Mission 2 changes to its forward path the first time this runs out of reverse; `check3`
        // keeps later passes from setting the path again.
        if (gm.i_CurrentLevel == 2 && !check3) {
            check3 = true;
            WaypointPath* forward = paths.size() > 1 ? paths[1].get() : nullptr;
            if (m && forward) m->setPath(forward);
            else log::debug(kWho, ": no forward path 1");
        }
        if (check) {
            check = false;
            if (m) m->setEnabled(true);
        }
        for (size_t k = 0; k < std::size(kBands); ++k) {
            if (!inBand(k, throttle())) continue;
            // Equality still adds one, so a settled speed alternates: with target 10 it goes 10,
            // 11, 10, which displays as 20 and 22.
            speed += speed <= kBands[k].target ? 1.f : -1.f;
            if (m) m->setEnabled(true);
            handSpeed();
        }
    } else {
        float v = throttle();
        // Reverse has a single speed and answers to full throttle alone; lower settings leave the
        // speed unchanged.
        if (static_cast<double>(v) > 0.1 && v >= 1.0f) {
            speed = kReverseSpeed;
            handSpeed();
            // `check` limits the setup to the first pass. The waypoint, direction and start flag
            // are filled in before the mover is enabled, so it begins with them.
            if (!check && m) {
                check = true;
                m->startWaypoint = 1;
                m->setReverse(true);
                m->moveOnStart = true;
                m->setEnabled(true);
            }
        }
    }
    // Below 0.1 the train coasts down by one per pass, in either direction, and the engine sound
    // stops on a pass that finds the speed at zero.
    if (static_cast<double>(throttle()) < 0.1) {
        if (speed > 0) {
            speed -= 1;
        } else if (speed == 0) {
            soundcheck = false;
            stopEngine();
        }
        handSpeed();
    }
}

void traincontrol::fixedUpdate() {
    GameManager& gm = GameManager::Instance();
    // While the flag is up, every physics step asks for another delayed brake() call.
    if (gm.brake) {
        setSlider(kBrakeSlider);
        invoke("brake", kBrakeDelay);
    }
    transform().setLocalRotation(Quat::identity());
    if (!gm.reverse)
        if (PathMover* m = mover()) m->setReverse(false);
    if (UiText* text = sp.get()) text->setText(displayText(gm.reverse, speed));
    probeCoupling();
    probeMission();
}

void traincontrol::probeCoupling() {
    if (check1) return;
    // Only a coupling point can be found, and a ray meets only what is active: in the missions
    // without wagons to couple there is nothing to look for each step.
    if (!world().findWithTag("Joint")) return;
    Object* from = find("PontB");
    PhysicsSystem* ps = PhysicsSystem::of(world());
    if (!from || !ps) return;
    auto hit = ps->raycastFor(couplingPoint, from->transform().position(), Vec3::right(), kProbeLength, kAllLayers,
                              &object());
    if (!hit) return;
    // Ends reverse, so the next ok() takes the forward branch. The slider is zeroed as well, since
    // ok() would otherwise read the old throttle and speed the train up again.
    GameManager::Instance().reverse = false;
    check1 = true;
    setSlider(0);
    speed = 0;
    handSpeed();
    setActive(train.get(), false);
    setActive(train2.get(), true);
    setActive(particles.get(), false);
    if (PathMover* m = mover()) {
        m->setReverse(false);
        // The coupled train stands still until the throttle enters a band, where ok() enables the
        // mover again.
        m->setEnabled(false);
    }
    events::emit("train", "coupled");
}

void traincontrol::probeMission() {
    GameManager& gm = GameManager::Instance();
    const Probe* probe = nullptr;
    for (const Probe& p : kProbes)
        if (p.level == gm.i_CurrentLevel) probe = &p;
    PhysicsSystem* ps = PhysicsSystem::of(world());
    if (!probe || !ps) return;
    Object* from = probe->origin ? find(probe->origin) : &object();
    if (!from) return;
    auto hit = ps->raycastFor(missionMarker, from->transform().position(), Vec3{probe->direction, 0, 0},
                              kProbeLength, kAllLayers, &object());
    if (!hit) return;
    Object& marker = *hit->object;
    int level = gm.i_CurrentLevel;
    // Arriving too fast is not a loss by itself: nothing happens in that step, and the test is
    // repeated in the next while the marker is still found.
    if (marker.compareTag("Complete") && displayedSpeed(speed) <= probe->limit && !check4) {
        check4 = true;
        // With `speed` at zero, a raised `soundcheck` makes the next update() stop the engine
        // sound once more and then clear the flag.
        soundcheck = true;
        speed = 0;
        stopEngine();
        gm.b_IsTimeEnable = false;
        if (PathMover* m = mover()) m->pause(0);
        if (level == 1 || level == 9) transform().setLocalPosition(kStationStop);
        events::emit("train", "arrived");
        ControlsOff();
        animation();
    } else if (marker.compareTag("Collect") && !check2) {
        speed = 0;
        check2 = true;
        soundcheck = true;
        stopEngine();
        gm.b_IsTimeEnable = false;
        if (PathMover* m = mover()) m->pause(0);
        // The crash sound is looked for on the marker first, then on the object that owns its
        // rigidbody.
        Object* body = hit->rigidbody ? &hit->rigidbody->object() : &marker;
        if (auto* crashSound = marker.getComponent<AudioSource>()) crashSound->play();
        else if (auto* bodySound = body->getComponent<AudioSource>()) bodySound->play();
        if (!marker.children().empty())
            if (auto* fx = marker.children().front()->getComponent<ParticleSystem>()) fx->play();
        ControlsOff();
        if (level == 2) {
            setActive(part(6), true);
            setActive(part(7), false);
            setActive(part(8), false);
        } else {
            setActive(part(9), true);
            setActive(part(4), false);
            setActive(part(5), false);
        }
        // The loss is recorded immediately and only the dialog waits, so other code sees a settled
        // mission during the delay.
        gm.gameover = true;
        events::emit("train", "crashed");
        invoke("Gameover", kOutcomeDelay);
    } else if (marker.compareTag("change") && !limitcheck) {
        // The limit sign stays active and is shown by scale; limit() scales it back to zero after
        // the delay.
        limitcheck = true;
        setScale(part(12), 1);
        invoke("limit", kLimitShown);
    }
}

void traincontrol::update() {
    // The sound starts at speed 1 and stops at 0. In between nothing changes, and `soundcheck`
    // keeps play() from being called every frame.
    if (speed >= 1 && !soundcheck) {
        soundcheck = true;
        if (AudioSource* a = engine()) a->play();
    }
    if (speed <= 0 && soundcheck) {
        soundcheck = false;
        stopEngine();
    }
    transform().setLocalRotation(Quat::identity());
}

void traincontrol::brake() {
    // The mover gets the speed from before the cut below; the lower value reaches it with the next
    // handSpeed().
    handSpeed();
    if (speed > 0) {
        speed -= 1;
    } else if (speed == 0) {
        soundcheck = false;
        stopEngine();
    }
}

void traincontrol::reverse() {
    // Toggles on `check`, not on GameManager's `reverse`, which stays as it is. While that flag is
    // off, the next ok() with a slider clears `check` again.
    if (check) {
        check = false;
        setSlider(kReverseOffSlider);
        speed -= 1;
    } else {
        check = true;
        setSlider(kReverseOnSlider);
        speed = kReverseSpeed;
        if (PathMover* m = mover()) m->setEnabled(true);
    }
    handSpeed();
}

void traincontrol::limit() { setScale(part(12), 0); }

void traincontrol::animation() {
    GameManager& gm = GameManager::Instance();
    int level = gm.i_CurrentLevel;
    // Missions 1 and 9 do not set the win here: they bring up control 1, which Animationbtn()
    // later removes. Mission 2 records its win at once and delays only the dialog.
    if (level == 1 || level == 9) {
        setAudioPaused(world(), true);
        setActive(part(10), false);
        setScale(control(1), 1);
    } else if (level == 2) {
        setActive(part(6), true);
        setActive(part(7), false);
        setActive(part(8), false);
        setActive(part(11), false);
        gm.gamewin = true;
        invoke("Gamewin", kOutcomeDelay);
    }
}

void traincontrol::Animationbtn() {
    setActive(control(1), false);
    for (size_t k : {0, 1, 2, 3}) setActive(part(k), true);
    setActive(part(4), false);
    setActive(part(5), false);
    setActive(control(2), true);
    events::emit("train", "station button");
}

void traincontrol::ControlsOff() {
    showTimerAndPauseButton(world(), false);
    setScale(control(0), 0);
}

void traincontrol::Gamewin() { showLevelCompleteUnlessSettled(*this); }
void traincontrol::Gameover() { showGameOverUnlessSettled(*this); }

void traincontrol::jjj() { object().setActive(true); }
void traincontrol::Rotation() { transform().setLocalRotation(Quat::identity()); }

// "ok", "brake", "limit", "Gamewin" and "Gameover" are also the strings given to invoke(), so both
// places have to change together.
RR_REGISTER(traincontrol, [](auto& c) {
    c.field("slider", &traincontrol::slider);
    c.field("train", &traincontrol::train);
    c.field("train2", &traincontrol::train2);
    c.field("particles", &traincontrol::particles);
    c.field("paths", &traincontrol::paths);
    c.field("partic", &traincontrol::partic);
    c.field("controls", &traincontrol::controls);
    c.field("speed", &traincontrol::speed);
    c.field("check", &traincontrol::check);
    c.field("check1", &traincontrol::check1);
    c.field("check2", &traincontrol::check2);
    c.field("check3", &traincontrol::check3);
    c.field("check4", &traincontrol::check4);
    c.field("soundcheck", &traincontrol::soundcheck);
    c.field("limitcheck", &traincontrol::limitcheck);
    c.field("sp", &traincontrol::sp);
    c.op("ok", &traincontrol::ok);
    c.op("brake", &traincontrol::brake);
    c.op("reverse", &traincontrol::reverse);
    c.op("limit", &traincontrol::limit);
    c.op("animation", &traincontrol::animation);
    c.op("Animationbtn", &traincontrol::Animationbtn);
    c.op("ControlsOff", &traincontrol::ControlsOff);
    c.op("Gamewin", &traincontrol::Gamewin);
    c.op("Gameover", &traincontrol::Gameover);
    c.op("jjj", &traincontrol::jjj);
    c.op("Rotation", &traincontrol::Rotation);
});

}  // namespace rr::game
