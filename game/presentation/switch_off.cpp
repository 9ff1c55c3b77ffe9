/*
 * Walks the whole object tree of a world, deactivating scenery by object name and disabling
 * components by class name, and counts what it changed.
 */
#include "game/presentation/switch_off.h"

#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"

namespace rr::game {

int switchOffPresentation(World& world) {
    // Compared as exact text with the registered class names. A renamed class drops out of the
    // list without any error, and a new presentation class has to be added by hand.
    static constexpr std::string_view kClasses[] = {
        "LoopRotate", "LoopRotateZee", "LoopRotate_X", "looproat", "looproat1", "loopro", "arrowmove", "cartrye",
        "MOVETRYE", "updown1", "updown", "walk", "dogmove", "dogdown", "moveTOO", "carsmove1", "carmove2",
        "CYCLEMOVE", "move", "TyreRotation", "StopRotation", "RotateBehaviour", "rotate", "repeattex", "poistion",
        "collisionmove", "CapsuleManController", "CapsuleManController1", "cameffect", "cannaeffect", "cameractive",
        "camermove", "camermovementt", "lookat", "LookAtBehaviour", "CameraController", "followcar",
        "SmoothShadowFollow", "BlinkEffect", "Blinktext", "lightseffect", "FinishMove", "FadeToBlack", "SlideEffect",
        "ArrowEffect", "DownArrowEffect", "LeftArrowEffect", "ButtonEffect", "Rotation", "ScrollScript",
        "bgScrollling", "BgSoundController", "Clay_Shader", "SortMyWayZee", "mesher", "CollisionScript",
        "SpawnCasters", "IntelliderCircle", "IntelliderCovenx", "Spawner", "FullScreenOption", "CursorLockHide",
        "DeleteOverTime", "Testscript", "misc_toogleshadows", "SetFPS"};
    static constexpr std::string_view kScenery[] = {"Scenery Traffic", "Refinery Fans", "Finish Flag", "Goal Arrow",
                                                    "Yard Dog", "BgSound"};
    // The arrow over a mission's vehicle is also named "Goal Arrow": it tells the guidance (and so
    // the autopilot) where the goal is, and is the mission's, not presentation.
    auto guides = [](const Object& o) {
        // Only the object's own components are looked at, not those of its children.
        for (const auto& c : o.components())
            if (c->componentClass().name == "GoalArrow") return true;
        return false;
    };
    int off = 0;
    std::vector<Object*> todo(world.roots().begin(), world.roots().end());
    // The children of a deactivated object are still visited, so their listed components are
    // disabled and counted too.
    while (!todo.empty()) {
        Object* o = todo.back();
        todo.pop_back();
        // Testing the present state first means that only real changes are counted: a second call
        // straight after the first returns 0.
        for (std::string_view name : kScenery)
            if (o->name() == name && o->activeSelf() && !guides(*o)) {
                o->setActive(false);
                ++off;
            }
        for (const auto& c : o->components())
            for (std::string_view name : kClasses)
                if (c->componentClass().name == name && c->enabled()) {
                    c->setEnabled(false);
                    ++off;
                }
        for (Object* child : o->children()) todo.push_back(child);
    }
    return off;
}

}  // namespace rr::game
