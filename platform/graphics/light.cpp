/*
 * Registers the light's scene fields; the type and the shadow mode are written as words and
 * translated by the two tables, the others go straight into their members.
 */
#include "platform/graphics/light.h"

#include "platform/core/registry.h"
#include "platform/graphics/scene_enum.h"

namespace rr {

namespace graphics_link {
int light = 0;
}

namespace {
// Scene data can name only what is listed here, so a new enum value needs an entry too.
const EnumNames<LightType> kTypes{{{"directional", LightType::Directional}, {"point", LightType::Point}, {"spot", LightType::Spot}}};
const EnumNames<ShadowMode> kShadows{{{"none", ShadowMode::None}, {"hard", ShadowMode::Hard}, {"soft", ShadowMode::Soft}}};
}  // namespace

RR_REGISTER(Light, [](auto& c) {
    // "type" names the component class in scene data.
    c.fieldWith("lightType", [](Light& l, const SceneValue& v) { kTypes.read(v, l.type); });
    c.field("color", &Light::color);
    c.field("intensity", &Light::intensity);
    c.field("range", &Light::range);
    c.field("spotAngle", &Light::spotAngle);
    c.fieldWith("shadows", [](Light& l, const SceneValue& v) { kShadows.read(v, l.shadows); });
});

}  // namespace rr
