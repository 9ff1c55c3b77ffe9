/*
 * Tracks the live cameras of a world and converts between world points, viewport points and
 * pixels. onEnable and onDisable keep the camera in the world's LiveSet, which both static lookups
 * search. screenPointToRay turns a pixel into a viewport point and hands it to viewportPointToRay,
 * which goes the opposite way of worldToViewportPoint.
 */
#include "platform/graphics/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/live_set.h"
#include "platform/graphics/scene_enum.h"

namespace rr {

namespace graphics_link {
int camera = 0;
}

namespace {
const EnumNames<ClearMode> kClearModes{{{"skybox", ClearMode::Skybox},
                                        {"solidColor", ClearMode::SolidColor},
                                        {"depthOnly", ClearMode::DepthOnly},
                                        {"nothing", ClearMode::Nothing}}};
}

std::vector<Camera*> Camera::allEnabledInDepthOrder(World& world) {
    std::vector<Camera*> out;
    for (Camera* c : LiveSet<Camera>::of(world).items())
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main(World& world) {
    // If several cameras carry the tag, the one enabled first wins.
    for (Camera* c : LiveSet<Camera>::of(world).items())
        if (c->isActiveAndEnabled() && c->object().compareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::onEnable() { LiveSet<Camera>::of(world()).add(this); }
void Camera::onDisable() { LiveSet<Camera>::of(world()).remove(this); }

float Camera::aspect(Vec2 screenSize) const {
    float w = viewport.width * screenSize.x, h = viewport.height * screenSize.y;
    // A viewport without height gives 1, which avoids a division by zero.
    return h > 0 ? w / h : 1.f;
}

Vec3 Camera::worldToViewportPoint(Vec3 world, float aspectRatio) const {
    const Transform& t = transform();
    Vec3 p = t.rotation().inverse() * (world - t.position());
    if (orthographic) {
        float halfH = std::max(1e-6f, orthographicSize);
        // With a size of 5, a point 5 units above the axis gets y = 0.5 + 5 / 5 * 0.5 = 1, the
        // upper edge.
        return {0.5f + p.x / (halfH * aspectRatio) * 0.5f, 0.5f + p.y / halfH * 0.5f, p.z};
    }
    float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
    // Keeps the divisor away from zero for points in the camera's plane. The returned z is the
    // unchanged p.z, so a caller can tell by its sign that a point lies behind.
    float z = std::fabs(p.z) > 1e-6f ? p.z : 1e-6f;
    return {0.5f + p.x / (z * tanHalf * aspectRatio) * 0.5f, 0.5f + p.y / (z * tanHalf) * 0.5f, p.z};
}

CameraRay Camera::viewportPointToRay(Vec2 v, float aspectRatio) const {
    const Transform& t = transform();
    Quat r = t.rotation();
    float sx = 2 * v.x - 1, sy = 2 * v.y - 1;
    if (orthographic) {
        Vec3 local{sx * orthographicSize * aspectRatio, sy * orthographicSize, nearClip};
        return {t.position() + r * local, r * Vec3::forward()};
    }
    float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
    // With z at 1, scaling by nearClip ends on the near plane for off-axis points too. Normalizing
    // before that would put the origins on a sphere.
    Vec3 dir{sx * tanHalf * aspectRatio, sy * tanHalf, 1};
    return {t.position() + r * (dir * nearClip), (r * dir).normalized()};
}

CameraRay Camera::screenPointToRay(Vec2 pixel, Vec2 screenSize) const {
    float w = std::max(1e-6f, viewport.width * screenSize.x), h = std::max(1e-6f, viewport.height * screenSize.y);
    // The viewport's corner is taken off first: with x and width 0.5 on a screen 1000 wide, pixel
    // 750 gives (750 - 500) / 500 = 0.5.
    Vec2 v{(pixel.x - viewport.x * screenSize.x) / w, (pixel.y - viewport.y * screenSize.y) / h};
    return viewportPointToRay(v, aspect(screenSize));
}

RR_REGISTER(Camera, [](auto& c) {
    c.field("depth", &Camera::depth);
    c.field("viewport", &Camera::viewport);
    c.fieldWith("clearMode", [](Camera& cam, const SceneValue& v) { kClearModes.read(v, cam.clearMode); });
    c.field("background", &Camera::background);
    c.field("fieldOfView", &Camera::fieldOfView);
    c.field("nearClip", &Camera::nearClip);
    c.field("farClip", &Camera::farClip);
    c.field("orthographic", &Camera::orthographic);
    c.field("orthographicSize", &Camera::orthographicSize);
    c.field("cullingMask", &Camera::cullingMask);
});

}  // namespace rr
