/*
 * Runs the ramming fights by matching trigger and collision tags against a per-mission table of
 * enemies. A ram lowers an enemy's bar and raises flags that the next update turns into flames; a
 * wreck adds to a count in GameManager, and the right count for the mission sends the gate back.
 * The gate works as a chain of tweens, each naming the step to run on arrival: start leads to
 * stop2, Down leads to stop3. The player's side keeps its health in GameManager too, so several AI
 * cars drain one pool. Both ways of losing check the outcome flags there before they ask
 * GameController for the dialog.
 */
#include "game/shooting/arena.h"

#include "game/mission/GameController.h"
#include "game/mission/mission_interface.h"
#include "game/state/GameManager.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/animation.h"
#include "platform/graphics/camera.h"
#include "platform/packages/vehicle/ai_driver.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"
#include "platform/ui/toolkit2d.h"

namespace rr::game {

namespace {

// Looks up a scene-filled list without trusting the index: one below zero, one past the end and an
// empty reference all give null and a log line. Callers therefore test the result instead of the
// list size.
template <class T>
T* entry(const std::vector<Ref<T>>& list, int index, const char* what) {
    T* o = index >= 0 && static_cast<size_t>(index) < list.size() ? list[index].get() : nullptr;
    if (!o) log::debug("arena: no ", what, " ", index);
    return o;
}

// Null passes through quietly, so the result of entry() can be handed in directly. A kinematic
// body is no longer moved by forces, which is how cars are held still here.
void setKinematic(Object* o, bool kinematic) {
    if (!o) return;
    if (auto* body = o->getComponent<Rigidbody>()) body->setKinematic(kinematic);
}

// The object whose tag counts for a trigger entry: the collider's own, else its body's.
bool bearsTag(Collider& other, std::string_view tag) {
    // Vehicles often carry their colliders on child objects, so a tag on the body's object has to
    // count as well as one on the collider itself.
    if (other.object().compareTag(tag)) return true;
    Rigidbody* body = other.attachedRigidbody();
    return body && body->object().compareTag(tag);
}

// Null when either the object or its component is absent; callers then skip the dialog, though the
// flags they set before stay set.
GameController* controllerOf(World& world) {
    Object* gamePlay = world.find("GamePlay");
    auto* controller = gamePlay ? gamePlay->getComponent<GameController>() : nullptr;
    if (!controller) log::debug("arena: no GameController on \"GamePlay\"");
    return controller;
}

void disablePauseButton(World& world) {
    if (Object* pause = world.find("PauseBtn"))
        if (auto* button = pause->getComponent<Button>()) button->setControlEnabled(false);
}

// The gameover flag is not part of this test. PlayerHealth therefore uses popcheck as well to keep
// its own dialog from coming twice.
bool outcomeUnderWay(const GameManager& gm) { return gm.gamewin || gm.pause || gm.time; }

}  // namespace

// Indexed by mission number, so the empty rows for missions 3, 6, 9 and 11 must stay to keep the
// later ones in place. Slots run on from mission to mission, 0 to 23, because the bars and fires
// of the whole game share one list. The reference points to static data and stays valid.
const std::vector<ArenaEnemy>& arenaEnemies(int level) {
    static const std::vector<ArenaEnemy> none;
    static const std::vector<ArenaEnemy> table[] = {
        {},
        {{0, 0.333f, 0.25f, 0.3f}},
        {{1, 0.333f, 0.25f, 0.3f}, {2, 0.333f, 0.25f, 0.3f}},
        {},
        {{3, 0.33f, 0.25f, 0.25f}, {4, 0.333f, 0.25f, 0.25f}},
        {{5, 0.333f, 0.25f, 0.25f}, {6, 0.333f, 0.25f, 0.25f}, {7, 0.333f, 0.25f, 0.3f}},
        {},
        {{8, 0.333f, 0.25f, 0.25f}, {9, 0.333f, 0.25f, 0.25f}, {10, 0.333f, 0.25f, 0.3f}},
        {{11, 0.333f, 0.25f, 0.25f}, {12, 0.333f, 0.25f, 0.25f}, {13, 0.333f, 0.25f, 0.3f}, {14, 0.333f, 0.25f, 0.3f}},
        {},
        {{15, 0.333f, 0.333f, 0.25f}, {16, 0.333f, 0.333f, 0.25f}, {17, 0.333f, 0.333f, 0.3f}, {18, 0.333f, 0.333f, 0.3f}},
        {},
        {{19, 0.5f, 0.333f, 0.25f}, {20, 0.5f, 0.333f, 0.25f}, {21, 0.5f, 0.333f, 0.3f}, {22, 0.25f, 0.333f, 0.3f},
         {23, 0.5f, 0.333f, 0.3f}},
    };
    // Row 0 is only padding, and a level past the last row gets the empty list rather than an
    // out-of-range read.
    if (level < 1 || level >= static_cast<int>(std::size(table))) return none;
    return table[level];
}

// ---- enemyhealth ----

bool& enemyhealth::fireFlag(int k) {
    // Maps an enemy's index to its separate field, which stays separate because each is registered
    // by name. There is no range check: k must be 0 to 4.
    bool* flags[] = {&ok, &ok1, &ok2, &ok3, &ok4};
    return *flags[k];
}

bool& enemyhealth::wreckedFlag(int k) {
    bool* flags[] = {&check, &check1, &check2, &check3, &check4};
    return *flags[k];
}

// Runs from a delayed call, so it reads the mission again and checks k against that mission's
// list. The car index is slot - 1: slot 5 is cars[4].
void enemyhealth::remove(int k) {
    const auto& enemies = arenaEnemies(GameManager::Instance().i_CurrentLevel);
    if (k >= static_cast<int>(enemies.size()) || enemies[k].slot == 0) return;  // mission 1's enemy has no car slot
    if (Object* wreck = entry(cars, enemies[k].slot - 1, "enemy car")) wreck->setActive(false);
}

void enemyhealth::openGate() {
    Object* gate = winpoint.get();
    auto* mover = gate ? gate->getComponent<moveup>() : nullptr;
    if (mover) mover->Down();
    else log::debug("arena: no gate (moveup) on winpoint");
}

// The bar's fill amount is the health itself; no other copy is kept. With damage 0.25 and
// fireBelow 0.3, a full bar goes 0.75, 0.5, 0.25 and catches fire on the third slow hit, then
// reaches 0 on the fourth. With fireBelow 0.25 the third hit does not light it, as the comparison
// is strict.
void enemyhealth::hit(int k, const ArenaEnemy& enemy, int level) {
    UiImage* bar = entry(barfilling, enemy.slot, "enemy bar");
    if (!bar) return;
    bar->setFillAmount(bar->fillAmount() - (carspeed > kBigDamageAbove ? enemy.bigDamage : enemy.damage));
    float health = bar->fillAmount();
    // Mission 1 leaves here before the wreck bookkeeping: its enemy adds nothing to the count, and
    // the gate is moved directly from the hit.
    if (level == 1) {
        if (health < enemy.fireBelow) fireFlag(k) = true;
        if (health <= 0) openGate();
        return;
    }
    // The wrecked flag lets an enemy count once, although its car stays in place until the delayed
    // removal and can still be rammed.
    if (health <= 0 && !wreckedFlag(k)) {
        Object* wreck = entry(cars, enemy.slot - 1, "enemy car");
        setKinematic(wreck, true);
        wreckedFlag(k) = true;
        GameManager::Instance().enemy += 1;
        events::emit("enemy wrecked", wreck ? wreck->name() : "enemy" + std::to_string(k + 1));
        // These names must match the ops registered below, in the order of k, since invoke finds
        // the method by its name.
        static const char* const removals[] = {"wait", "wait1", "wait2", "wait3", "wait4"};
        invoke(removals[k], kRemovalDelay);
    }
    // Also reached by the hit that wrecks the car, so the wreck burns until it is removed.
    if (health < enemy.fireBelow) fireFlag(k) = true;
}

void enemyhealth::onTriggerEnter(Collider& other) {
    GameManager& gm = GameManager::Instance();
    int level = gm.i_CurrentLevel;
    const auto& enemies = arenaEnemies(level);
    // Tags restart at "enemy1" in each mission, so the tag gives the position in the mission's
    // list and the list gives the slot. In mission 5, "enemy2" is k = 1 and slot 6.
    for (int k = 0; k < 5; ++k) {
        std::string tag = "enemy" + std::to_string(k + 1);
        if (k < static_cast<int>(enemies.size()) && bearsTag(other, tag)) hit(k, enemies[k], level);
    }
    // Tested after the hits above, so the ram that makes the last wreck moves the gate in the same
    // call. The numbers must agree with the row lengths in arenaEnemies: 2 enemies in missions 2
    // and 4, 3 in 5 and 7, 4 in 8 and 10, 5 in 12.
    bool allWrecked = (gm.enemy == 2 && level <= 4) || (gm.enemy == 3 && level >= 5 && level <= 7) ||
                      (gm.enemy == 4 && level >= 8 && level <= 10) || (gm.enemy == 5 && level == 12);
    if (allWrecked && !gateMoved_) {
        gateMoved_ = true;
        openGate();
    }
}

void enemyhealth::update() {
    const auto& enemies = arenaEnemies(GameManager::Instance().i_CurrentLevel);
    for (int k = 0; k < static_cast<int>(enemies.size()) && k < 5; ++k) {
        if (!fireFlag(k)) continue;
        if (Object* flames = entry(fire, enemies[k].slot, "fire effect")) flames->setActive(true);
        // Cleared even when the effect is missing, so that case is logged once per request and not
        // on each frame.
        fireFlag(k) = false;
    }
}

// ---- moveup ----

std::vector<int> moveup::enemyCars(int level) {
    // An index here is the enemy's slot + 1, because entry 0 is the player's car. Mission 8 has
    // slots 11 to 14 and so cars 12 to 15. This differs from enemyhealth's own car list, which
    // uses slot - 1; a change to the table must be carried over to both.
    switch (level) {
        case 1: return {1};
        case 2: return {2, 3};
        case 4: return {4, 5};
        case 5: return {6, 7, 8};
        case 7: return {9, 10, 11};
        case 8: return {12, 13, 14, 15};
        case 10: return {16, 17, 18, 19};
        case 12: return {20, 21, 22, 23, 24};
        default: return {};
    }
}

namespace {
// The gate's one movement, to a height, calling `then` on the arena's object when it arrives.
void moveGate(World& world, Object& gate, float y, const char* then, Object& owner) {
    TweenParams params;
    params.y = y;
    params.time = moveup::kGateTime;
    // The next step is passed by name, so "stop2" and "stop3" have to stay registered as ops of
    // moveup.
    params.onComplete = then;
    params.onCompleteTarget = &owner;
    world.tweens().moveTo(gate, params);
}
}  // namespace

// The cars are released by stop2 when the tween arrives, not here. Without a gate no tween starts,
// and this method releases nothing.
void moveup::start() {
    Object* gate = win.get();
    if (!gate) {
        log::debug("arena: no gate to open");
        return;
    }
    moveGate(world(), *gate, kOpenHeight, "stop2", object());
}

void moveup::stop2() {
    if (Object* c = camer.get()) c->setActive(false);
    showPauseButton(world(), true);
    setKinematic(entry(car, 0, "player car"), false);
    for (int index : enemyCars(GameManager::Instance().i_CurrentLevel)) setKinematic(entry(car, index, "enemy car"), false);
}

// Mission 1 shows the arrow and takes its enemy car away at once, since enemyhealth::remove skips
// that enemy. Then it goes on with the same gate movement as the other missions, from 15.68 back
// to 14, with stop3 to follow.
void moveup::Down() {
    if (GameManager::Instance().i_CurrentLevel == 1) {
        if (Object* a = arrow.get()) a->setActive(true);
        showPauseButton(world(), false);
        if (Object* enemy = entry(car, 1, "enemy car")) {
            enemy->setActive(false);
            setKinematic(enemy, true);
        }
    }
    showPauseButton(world(), false);
    if (Object* c = camer.get()) c->setActive(true);
    Object* gate = win.get();
    if (!gate) return;
    events::emit("gate opened", gate->name());
    moveGate(world(), *gate, kBackHeight, "stop3", object());
}

// The button is dealt with before the camera is looked up, so it returns even where no camera is
// set.
void moveup::stop3() {
    // Down hid the pause button for the gate's camera shot; the mission goes on after it, so the
    // button comes back with the driving view (unless an outcome has come meanwhile).
    if (!outcomeUnderWay(GameManager::Instance())) showPauseButton(world(), true);
    Object* c = camer.get();
    if (!c) return;
    c->setActive(false);
    if (auto* camera = c->getComponent<Camera>()) camera->depth = kHiddenDepth;
}

// ---- PlayerHealth ----

float PlayerHealth::contactDamage(float speed, int level) {
    // A speed of exactly 30 is still slow. From mission 8 on a fast contact takes 0.125, so eight
    // of them empty a bar that stands at 1.
    if (speed > kFastAbove) return level <= 7 ? 0.2f : 0.125f;
    return level <= 7 ? 0.1f : 0.0675f;
}

void PlayerHealth::start() {
    barprogress = 1;
    ok = false;
}

void PlayerHealth::update() {
    Object* car = aicar.get();
    if (!car) return;
    if (auto* controller = car->getComponent<VehicleController>()) carspeed = controller->currentSpeed();
    // The driver follows the speed just read: at 0 it is switched off, above 0 it is on again.
    // Without a vehicle controller the last known speed decides.
    if (auto* driver = car->getComponent<AiDriver>()) driver->setEnabled(carspeed > 0);
}

// The speed is read again at the contact, so the damage does not depend on the value from the last
// update. The health goes into GameManager and the bar is clipped to that width.
void PlayerHealth::onTriggerEnter(Collider& other) {
    GameManager& gm = GameManager::Instance();
    if (bearsTag(other, "myCar")) {
        if (Object* car = aicar.get())
            if (auto* controller = car->getComponent<VehicleController>()) carspeed = controller->currentSpeed();
        gm.barfilling -= contactDamage(carspeed, gm.i_CurrentLevel);
        if (Sprite* b = bar.get()) b->setClipRect({0, 0, gm.barfilling, 1});
    }
    // Checked on any trigger entry, not just the player's car. Setting popcheck first lets one AI
    // car claim the defeat, and the others sharing the same health then stay out.
    if (gm.barfilling <= 0 && gm.popcheck == 0 && !outcomeUnderWay(gm)) {
        gm.popcheck = 1;
        gm.gameover = true;
        disablePauseButton(world());
        if (auto* controller = controllerOf(world())) controller->ShowGameOverDialog();
    }
}

// ---- attack ----

void attack::start() {
    // Overwrites a speed set in the scene with kStartSpeed.
    check = false;
    speed = kStartSpeed;
}

void attack::fixedUpdate() {
    if (check) return;
    // Scaling by the step keeps the pace independent of its length: speed 3 over 0.02 moves 0.06.
    transform().translate(Vec3::forward() * (speed * deltaTime()));
    if (Object* target = Target.get()) transform().lookAt(*target);
}

void attack::onCollisionEnter(const Collision& contact) {
    if (!contact.object || !contact.object->compareTag("myCar")) return;
    if (check) return;  // one strike: the failure is already on its way
    if (contact.rigidbody) contact.rigidbody->setKinematic(true);
    // Stops the chase in fixedUpdate, both the movement and the turning, while the strike
    // animation plays and the delayed wait is pending.
    check = true;
    if (auto* animation = getComponent<Animation>()) animation->play("Attack");
    speed = 0;
    invoke("wait", kStrikeToFailure);
}

void attack::wait() {
    GameManager& gm = GameManager::Instance();
    // A win, pause or time-out may have come during the delay after the strike; the failure then
    // gives way to it.
    if (outcomeUnderWay(gm)) return;
    gm.falling = true;
    gm.gameover = true;
    disablePauseButton(world());
    if (auto* controller = controllerOf(world())) controller->ShowGameOverDialog();
}

// The wait ops are what hit() names in its delayed calls. Renaming one here without changing the
// list there breaks the removal of that wreck.
RR_REGISTER(enemyhealth, [](auto& c) {
    c.field("barfilling", &enemyhealth::barfilling);
    c.field("player", &enemyhealth::player);
    c.field("winpoint", &enemyhealth::winpoint);
    c.field("carspeed", &enemyhealth::carspeed);
    c.field("ok", &enemyhealth::ok);
    c.field("ok1", &enemyhealth::ok1);
    c.field("ok2", &enemyhealth::ok2);
    c.field("ok3", &enemyhealth::ok3);
    c.field("ok4", &enemyhealth::ok4);
    c.field("check", &enemyhealth::check);
    c.field("check1", &enemyhealth::check1);
    c.field("check2", &enemyhealth::check2);
    c.field("check3", &enemyhealth::check3);
    c.field("check4", &enemyhealth::check4);
    c.field("fire", &enemyhealth::fire);
    c.field("cars", &enemyhealth::cars);
    c.op("wait", &enemyhealth::wait);
    c.op("wait1", &enemyhealth::wait1);
    c.op("wait2", &enemyhealth::wait2);
    c.op("wait3", &enemyhealth::wait3);
    c.op("wait4", &enemyhealth::wait4);
});

RR_REGISTER(moveup, [](auto& c) {
    c.field("camer", &moveup::camer);
    c.field("win", &moveup::win);
    c.field("arrow", &moveup::arrow);
    c.field("car", &moveup::car);
    c.op("stop2", &moveup::stop2);
    c.op("Down", &moveup::Down);
    c.op("stop3", &moveup::stop3);
});

RR_REGISTER(PlayerHealth, [](auto& c) {
    c.field("bar", &PlayerHealth::bar);
    c.field("aicar", &PlayerHealth::aicar);
    c.field("carspeed", &PlayerHealth::carspeed);
    c.field("sparks", &PlayerHealth::sparks);
    c.field("barprogress", &PlayerHealth::barprogress);
    c.field("ok", &PlayerHealth::ok);
});

RR_REGISTER(attack, [](auto& c) {
    c.field("Target", &attack::Target);
    c.field("speed", &attack::speed);
    c.field("zDist", &attack::zDist);
    c.field("check", &attack::check);
    c.op("wait", &attack::wait);
});

}  // namespace rr::game
