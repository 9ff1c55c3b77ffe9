/*
 * Runs the unloading as a chain in which each step starts the next. dust and dust1 swing the body
 * parts, dust2 moves the load and the heap, dust3 begins the fade to black, and the callback of
 * that fade calls lifterun to set up the next part before the picture clears. The level number,
 * read afresh from the game state, picks the pouring or the filling branch. On a level of neither
 * kind dust2 starts nothing, so the chain ends there.
 */
#include "game/machines/damperdust.h"

#include "game/machines/machine_parts.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/events.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/particle_system.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/physics/rigidbody.h"

namespace rr::game {

namespace {

using machines::PartMotion;

constexpr const char* kOwner = "damperdust";

Object* part(const damperdust& d, size_t k) { return machines::entry(d.controls, k, kOwner, "controls"); }

ParticleSystem* dustOf(const damperdust& d) {
    Object* o = d.particles.get();
    auto* system = o ? o->getComponent<ParticleSystem>() : nullptr;
    if (!system) log::debug(kOwner, ": no particle system on `particles`");
    return system;
}

// Tested by dust3 before the fade: with any of these flags set, that call does not go on to the
// next part.
bool outcomePending() {
    const GameManager& gm = GameManager::Instance();
    return gm.gameover || gm.timeover || gm.pause;
}

}  // namespace

void damperdust::dust() {
    events::emit("unloading started");
    machines::hide(part(*this, 3));
    // dust1 runs when this swing ends. completionOn sends the call to this object, since the part
    // being moved need not carry a damperdust.
    machines::startMotion(part(*this, 0), {.kind = TweenKind::Rotate, .z = -75.f, .speed = 15, .onComplete = "dust1",
                                           .completionOn = &object()});
}

void damperdust::dust1() {
    machines::startMotion(part(*this, 1), {.kind = TweenKind::Rotate, .z = -60.f, .speed = 15, .onComplete = "dust2",
                                           .completionOn = &object()});
}

void damperdust::dust2() {
    const int level = GameManager::Instance().i_CurrentLevel;
    if (pours(level)) {
        if (ParticleSystem* system = dustOf(*this)) system->play();
        machines::startMotion(part(*this, 2), {.kind = TweenKind::Scale, .y = 0.f, .speed = 0.25f,
                                               .onComplete = "dust3", .completionOn = &object()});
        machines::show(part(*this, 9));
        machines::startMotion(part(*this, 9), {.kind = TweenKind::Scale, .y = 0.9948f, .speed = 0.25f,
                                               .onComplete = "dust3", .completionOn = &object()});
    } else if (fills(level)) {
        // Filling levels switch the whole particle object on, while pouring levels play its system
        // and stop it again in dust3.
        setActive(particles.get(), true);
        // This tween names no follower: on filling levels dust3 waits for the heap below, not for
        // the sinking load.
        machines::startMotion(part(*this, 2), {.kind = TweenKind::Scale, .y = 0.f, .speed = 0.25f});
        machines::show(part(*this, 9));
        machines::startMotion(part(*this, 9), {.kind = TweenKind::Scale, .y = 0.00185f, .speed = 0.05f,
                                               .onComplete = "dust3", .completionOn = &object()});
    }
}

void damperdust::dust3() {
    if (pours(GameManager::Instance().i_CurrentLevel))
        if (ParticleSystem* system = dustOf(*this)) system->stop();
    if (!outcomePending()) fadeOut();
}

void damperdust::fadeOut() {
    // The switch to the next part sits in the callback, so it waits for the fade instead of
    // happening in plain view. fadeIn comes last there, after lifterun has changed the objects.
    machines::fadeToBlack(*this, fadeImg, tranparancy, 0.05f, [this] {
        GameManager& gm = GameManager::Instance();
        if (fills(gm.i_CurrentLevel)) {
            // Only filling levels write `count`, and they do so before lifterun and the end of the
            // stage.
            gm.count = 2;
            lifterun();
        } else if (pours(gm.i_CurrentLevel)) {
            lifterun();
        }
        fadeIn();
    });
}

void damperdust::fadeIn() {
    // The stage ends from this second callback, after the picture has cleared. On a level that
    // neither pours nor fills, the screen still clears but no stage is ended.
    machines::fadeToClear(*this, fadeImg, tranparancy, tranparancy1, [this] {
        const int level = GameManager::Instance().i_CurrentLevel;
        if (pours(level) || fills(level)) machines::endStage(*this);
    });
}

void damperdust::lifterun() {
    const GameManager& gm = GameManager::Instance();
    const int level = gm.i_CurrentLevel;
    // The event goes out before any object is switched.
    if (pours(level) || fills(level)) events::emit("unloading done", "next part");
    auto followCar = [this] {
        Object* view = map.get();
        auto* minimap = view ? view->getComponent<Minimap>() : nullptr;
        if (minimap) minimap->setTarget(car.get());
        else log::debug(kOwner, ": no minimap on `map`");
    };
    if (fills(level)) {
        setActive(dus.get(), false);
        setActive(su1.get(), true);
        setActive(part(*this, 10), true);
        setScale(part(*this, 4), 1.25f);
        setScale(part(*this, 5), 1.25f);
        // `i` holds the steering choice, 1 for buttons and 2 for the wheel, and picks the control
        // set. On level 3 with `i` 1, entries 6 and 7 are scaled to 1.5 and 8 is activated; with
        // `i` 2, entry 12 is scaled and 11 activated instead. Entries 4 and 5 serve both sets.
        if (gm.i == 1) {
            setScale(part(*this, 6), 1.5f);
            setScale(part(*this, 7), 1.5f);
            setActive(part(*this, 8), true);
        } else {
            setScale(part(*this, 12), 1.5f);
            setActive(part(*this, 11), true);
        }
        setActive(cam.get(), true);
        setActive(stop.get(), true);
        setActive(stop1.get(), true);
        // The minimap gets its new target before its view is switched on below, so it does not
        // first appear following the old one.
        followCar();
        setActive(map.get(), true);
        setActive(car.get(), true);
        setActive(part(*this, 13), true);
    } else if (pours(level)) {
        // The same indices play other roles than on filling levels. Here 10 and 11 belong to the
        // wheel set, with 10 activated and 11 scaled, and 12 is activated for either steering
        // choice.
        if (gm.i == 1) {
            setActive(part(*this, 8), true);
            setScale(part(*this, 4), 1.25f);
            setScale(part(*this, 5), 1.25f);
            setScale(part(*this, 6), 1.5f);
            setScale(part(*this, 7), 1.5f);
        } else {
            setActive(part(*this, 10), true);
            setScale(part(*this, 4), 1.25f);
            setScale(part(*this, 5), 1.25f);
            setScale(part(*this, 11), 1.5f);
        }
        setActive(part(*this, 12), true);
        setActive(map.get(), true);
        setActive(dus.get(), false);
        setActive(stop.get(), true);
        setActive(cam.get(), true);
        setActive(stop1.get(), true);
        setActive(car.get(), true);
        if (Object* c = car.get()) {
            // A kinematic body ignores forces, so the car could not be driven by physics until
            // this is cleared.
            if (auto* body = c->getComponent<Rigidbody>()) body->setKinematic(false);
            else log::debug(kOwner, ": `car` has no rigid body");
        }
        // Returns this object to its parent's origin, on pouring levels only.
        transform().setLocalPosition({0, 0, 0});
    }
}

RR_REGISTER(damperdust, [](auto& c) {
    c.field("controls", &damperdust::controls);
    c.field("fadeImg", &damperdust::fadeImg);
    c.field("car", &damperdust::car);
    c.field("cam", &damperdust::cam);
    c.field("map", &damperdust::map);
    c.field("stop", &damperdust::stop);
    c.field("stop1", &damperdust::stop1);
    c.field("dus", &damperdust::dus);
    c.field("su1", &damperdust::su1);
    c.field("particles", &damperdust::particles);
    c.field("tranparancy", &damperdust::tranparancy);
    c.field("tranparancy1", &damperdust::tranparancy1);
    c.op("dust", &damperdust::dust);
    c.op("dust1", &damperdust::dust1);
    c.op("dust2", &damperdust::dust2);
    c.op("dust3", &damperdust::dust3);
    c.op("fadeOut", &damperdust::fadeOut);
    c.op("fadeIn", &damperdust::fadeIn);
    c.op("lifterun", &damperdust::lifterun);
});

}  // namespace rr::game
