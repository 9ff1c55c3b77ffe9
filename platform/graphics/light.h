#pragma once
// Lights as data; the window lights the scene from the live ones.
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rr {

enum class LightType { Directional, Point, Spot };
enum class ShadowMode { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;       // point and spot lights
    float spotAngle = 30;   // degrees, spot lights
    ShadowMode shadows = ShadowMode::None;
};

}  // namespace rr
