#pragma once
// Where the mission's guidance (the arrow, the minimap marker, the distance label) points the
// player right now. Game code that guides publishes the goal here each frame it guides; whoever
// plays reads it: a person sees the arrow, the autopilot reads this record. Reading it never
// changes the game.
#include <optional>
#include <string>

#include "platform/core/math.h"

namespace rr {

class World;

struct GuidanceGoal {
    std::string name;   // the goal object's name ("Point4", "Collider5" ...)
    Vec3 position{};    // its world position when published
    unsigned long long frame = 0;  // the frame it was published in
};

class Guidance {
public:
    // The world's guidance record, made on first use.
    static Guidance& of(World& world);

    void publish(std::string name, Vec3 position, unsigned long long frame);
    void clear() { goal_.reset(); }
    // The goal last published, if any.
    const GuidanceGoal* goal() const { return goal_ ? &*goal_ : nullptr; }

private:
    std::optional<GuidanceGoal> goal_;
};

}  // namespace rr
