#pragma once
// The arrows that point the player to the next goal. Each frame an arrow turns, it also
// publishes the goal it points at as the world's guidance (platform/packages/navigation), which
// is what the autopilot drives to.
#include <vector>

#include "platform/core/behaviour.h"

namespace rr::game {

// By mission (and stage `i` in missions 8 and 9): a pointer and a target found by name.
class ArrowHandler : public Behaviour {
public:
    Ref<Object> arrow;  // works only while this object is active

    void update() override;

    struct Aim {
        const char* pointer;
        const char* target;
    };
    // The pointer and target of a mission at stage `i`; null names outside missions 1..10.
    static Aim aimFor(int mission, int stage);
};

// Turns its own object to look at `point`.
class ArrowLookAt : public Behaviour {
public:
    Ref<Object> point;

    void update() override;
};

// The route-ring arrow: points at ring `rings_collected`, so each ring collected moves it on.
class arrrows : public Behaviour {
public:
    std::vector<Ref<Object>> arrows;   // the ring targets 0..16
    std::vector<Ref<Object>> indicat;  // the pointer: 0 while `indicate` is 1, 1 while it is 2

    void update() override;
};

// Turns the pointer to face the goal and publishes the goal as the guidance.
void pointAt(Object& pointer, Object& goal);

}  // namespace rr::game
