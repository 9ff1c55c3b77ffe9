#include "game/machines/goal_arrow.h"

#include "game/objectives/arrows.h"
#include "game/state/GameManager.h"
#include "platform/core/registry.h"

namespace rr::game {

Object* GoalArrow::current() const {
    for (const Ref<Object>& goal : goals)
        if (Object* o = goal.get(); o && o->activeInHierarchy()) return o;
    return nullptr;
}

void GoalArrow::update() {
    // As the mission's other arrows: only while its countdown runs.
    if (!GameManager::Instance().b_IsTimeEnable) return;
    if (Object* goal = current()) pointAt(object(), *goal);
}

RR_REGISTER(GoalArrow, [](auto& c) { c.field("goals", &GoalArrow::goals); });

}  // namespace rr::game
