#pragma once
// Seen from above: what the strategies that steer on the ground reckon with.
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

}  // namespace rr::app::autopilot
