/*
 * Turns pointer objects towards goals, with three ways of choosing the pair: by mission and stage,
 * by a fixed reference, or by the count of collected rings. All of them end in pointAt(), so the
 * arrow on screen and the published guidance name the same goal.
 */
#include "game/objectives/arrows.h"

#include "game/objectives/objective_support.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/navigation/guidance.h"

namespace rr::game {

// The frame count is published with the goal, so a reader can tell how recent the guidance is.
void pointAt(Object& pointer, Object& goal) {
    const Vec3 at = goal.transform().position();
    pointer.transform().lookAt(at);
    World& world = pointer.world();
    Guidance::of(world).publish(goal.name(), at, world.frameCount());
}

ArrowHandler::Aim ArrowHandler::aimFor(int mission, int stage) {
    switch (mission) {
        case 1: return {"1", "Collider1"};
        case 2: return {"1", "Collider2"};
        case 3: return {"1", "Level3"};
        case 4: return {"1", "Level4"};
        case 5: return {"1", "Level5"};
        case 6: return {"1", "Level6"};
        case 7: return {"1", "Level7"};
        // Stages other than 1 and 2 fall through to the last target, so stage 0 gives "Collider82"
        // just as stage 3 does. Mission 9 treats stages outside 1 to 3 the same way.
        case 8: return {"1", stage == 1 ? "Level8" : stage == 2 ? "Collider81" : "Collider82"};
        case 9:
            return {"Arrow", stage == 1   ? "Collider13"
                             : stage == 2 ? "Collider14"
                             : stage == 3 ? "Collider15"
                                          : "Collider16"};
        case 10: return {"Arrow", "Collider17"};
        default: return {nullptr, nullptr};
    }
}

void ArrowHandler::update() {
    const GameManager& gm = state();
    if (gm.i_GameMode != 1 || !gm.b_IsTimeEnable) return;
    Object* gate = arrow.get();
    // `arrow` is only a switch here: the object that turns is the one found by name. A deactivated
    // parent stops it too.
    if (!gate || !gate->activeInHierarchy()) return;
    Aim aim = aimFor(gm.i_CurrentLevel, gm.i);
    if (!aim.pointer) return;
    Object* pointer = find(aim.pointer);
    Object* target = find(aim.target);
    if (pointer && target) pointAt(*pointer, *target);
}

void ArrowLookAt::update() {
    if (Object* goal = point.get()) pointAt(object(), *goal);
}

void arrrows::update() {
    const GameManager& gm = state();
    const int which = gm.indicate == 1 ? 0 : gm.indicate == 2 ? 1 : -1;
    // Both indices are checked before the lists are read. With `indicate` 2 and 3 rings collected,
    // indicat[1] turns to arrows[3]; at 17 rings nothing turns or is published.
    if (which < 0 || gm.rings_collected < 0 || gm.rings_collected > 16) return;
    Object* pointer = entry(indicat, which, "indicat");
    Object* target = entry(arrows, gm.rings_collected, "arrows");
    if (pointer && target) pointAt(*pointer, *target);
}

RR_REGISTER(ArrowHandler, [](auto& c) { c.field("arrow", &ArrowHandler::arrow); });
RR_REGISTER(ArrowLookAt, [](auto& c) { c.field("point", &ArrowLookAt::point); });
RR_REGISTER(arrrows, [](auto& c) {
    c.field("arrows", &arrrows::arrows);
    c.field("indicat", &arrrows::indicat);
});

}  // namespace rr::game
