#pragma once
// Seen from above: what the strategies that steer on the ground reckon with.
#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace rr::app::autopilot {

inline Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }
inline float flatDistance(Vec3 a, Vec3 b) { return flat(a - b).length(); }
inline float headingOf(Vec3 v) { return std::atan2(v.x, v.z); }
inline float wrapRadians(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

// The steering (-1 left .. 1 right) whose arc passes through a point `distance` metres away at
// the bearing `alpha` (radians, positive to the right) from the vehicle's heading. A point
// beside or behind is beyond any arc's reach: the wheels go to full lock towards its side (a
// point dead behind, to the right), where the arc's formula would give less lock, and none at
// all straight behind.
inline float pursuitSteer(float alpha, float distance, float wheelbase, float maxSteerDegrees) {
    alpha = wrapRadians(alpha);
    if (std::fabs(alpha) >= kPi / 2) return alpha < 0 && alpha > -kPi ? -1.f : 1.f;
    float wheel = std::atan2(2 * wheelbase * std::sin(alpha), distance) * kRadToDeg;
    return std::clamp(wheel / std::max(1.f, maxSteerDegrees), -1.f, 1.f);
}

}  // namespace rr::app::autopilot
