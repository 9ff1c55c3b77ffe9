/*
 * Decides what a shell does on collision: the tag of the struck body picks a branch, and the
 * mission number and stage `i` in the shared GameManager pick the effect within it. In the ship
 * missions health is read before and after the damage message, so only the shell that empties a
 * bar adds to `enemy` and goes on to wreck(). A body with none of the handled tags leaves the
 * shell alive.
 */
#include "game/objectives/LevelComplete.h"

#include "game/mission/controlshide.h"
#include "game/objectives/objective_support.h"
#include "game/objectives/ship_health_bar.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/vehicle/ai_driver.h"
#include "platform/packages/vehicle/vehicle_controller.h"
#include "platform/physics/physics.h"

namespace rr::game {

namespace {

// Looked up anew on each call. A null result only skips the hand-over or the hit effect; the rest
// of the hit still counts.
controlshide* handOver(const Behaviour& from) {
    Object* gamePlay = from.find("GamePlay");
    auto* c = gamePlay ? gamePlay->getComponent<controlshide>() : nullptr;
    if (!c) log::debug("shell: no control hand-over on \"GamePlay\"");
    return c;
}

// The ship's health as its bar shows it; a ship that cannot tell stays afloat.
float healthOf(Object* ship) {
    // The first live bar answers. With no ship or no bar the fallback of 1 is read both before and
    // after a hit, so such a ship is never counted as sunk.
    if (ship)
        for (const auto& c : ship->components())
            if (auto* bar = c->as<ShipHealthBar>(); bar && !c->destroyed()) return bar->healthShown();
    log::debug("shell: no ship health to read");
    return 1;
}

void call(Object* o, const char* operation) {
    if (o) o->sendMessage(operation);
}

}  // namespace

void LevelComplete::handOverControls(bool toShip) {
    controlshide* c = handOver(*this);
    if (!c) return;
    toShip ? c->shipcontrols() : c->toopcontrol();
}

void LevelComplete::markHit() {
    if (controlshide* c = handOver(*this)) c->fire();
}

// Pushes the hit body up, switches its driving off and marks the hit with an explosion.
void LevelComplete::wreck(const Collision& contact, Vec3 push) {
    // A collision without contact points falls back to the shell's own position, for the push and
    // the explosion alike.
    Vec3 at = contact.contacts.empty() ? transform().position() : contact.contacts.front().point;
    // A struck collider with no rigidbody skips the push and the switching off, but still gets the
    // explosion.
    if (Rigidbody* body = contact.rigidbody) {
        body->addForceAtPosition(push, at);
        Object& hit = body->object();
        if (auto* box = hit.getComponent<BoxCollider>()) box->setEnabled(false);
        if (auto* ai = hit.getComponent<AiDriver>()) ai->setEnabled(false);
        if (auto* car = hit.getComponent<VehicleController>()) car->setEnabled(false);
    }
    if (Object* effect = Explosion.get()) world().instantiate(*effect, at, Quat::identity());
}

void LevelComplete::onCollisionEnter(const Collision& contact) {
    GameManager& gm = state();
    const int level = gm.i_CurrentLevel;
    if (tagged(contact, "Projectile")) {
        // The steps below still use this object's world, transform and name lookups, so destroy()
        // has to leave it usable until the handler returns.
        world().destroy(&object());
        if (level == 2) {
            wreck(contact, {0, 200000, 0});
            gm.gamewin = true;
            gm.timer += 5;
            handOverControls(gm.i == 1);
            markHit();
        } else if (level == 7 || level == 10) {
            // At stage 1 a hit only switches the controls and calls fire(); no ship loses health.
            if (gm.i == 1) {
                handOverControls(true);
                markHit();
                return;
            }
            Object* ship = find("passangership1");
            // Only the hit that empties the bar sinks the ship: a shell on a sinking ship would
            // count it twice, and the battle then never sees exactly its two ships.
            const bool afloat = healthOf(ship) > 0;
            call(ship, "damagehealth");
            call(ship, "ok");
            // The second reading relies on sendMessage having applied the damage before it
            // returns. A bar going from 0.1 to 0 passes; the next shell reads 0 beforehand and
            // fails `afloat`.
            if (afloat && healthOf(ship) <= 0) {
                gm.enemy += 1;
                wreck(contact, {0, 100000, 0});
                call(ship, "ist");
            }
        }
    } else if (tagged(contact, "Projectile1")) {
        world().destroy(&object());
        // The shell is spent in every mission, but only missions 7 and 10 go on to the time bonus
        // and the damage.
        if (level != 7 && level != 10) return;
        gm.timer += 5;
        if (gm.i == 1) {
            handOverControls(true);
            markHit();
            return;
        }
        Object* second = find("passangership2");
        const bool afloat = healthOf(second) > 0;
        call(second, "damagehealth1");
        call(find("passangership1"), "ok1");
        if (afloat && healthOf(second) <= 0) {
            gm.enemy += 1;
            wreck(contact, {0, level == 7 ? 100000.f : 150000.f, 0});
            call(second, "second");
        }
    } else if (tagged(contact, "water") || tagged(contact, "road")) {
        world().destroy(&object());
    }
}

RR_REGISTER(LevelComplete, [](auto& c) { c.field("Explosion", &LevelComplete::Explosion); });

}  // namespace rr::game
