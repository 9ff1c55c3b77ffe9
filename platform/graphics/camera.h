#pragma once
// Cameras as data: what the window draws, in which order and where on the screen.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rr {

enum class ClearMode { Skybox, SolidColor, DepthOnly, Nothing };

struct CameraRay {
    Vec3 origin;
    Vec3 direction;  // unit length
};

class Camera : public Component {
public:
    float depth = 0;                 // cameras are drawn in rising depth: a higher one draws over a lower
    Rect viewport{0, 0, 1, 1};       // part of the screen, 0..1
    ClearMode clearMode = ClearMode::Skybox;
    Color background{0.19f, 0.30f, 0.47f, 0};
    float fieldOfView = 60;          // vertical, degrees
    float nearClip = 0.3f, farClip = 1000;
    bool orthographic = false;
    float orthographicSize = 5;      // half the view's height in world units
    int cullingMask = -1;            // bit per layer; -1 sees every layer

    // Enabled cameras on active objects, lowest depth first (equal depths keep the order in
    // which they were switched on).
    static std::vector<Camera*> allEnabledInDepthOrder(World& world);
    // The enabled camera on an active object tagged "MainCamera", or null.
    static Camera* main(World& world);

    bool seesLayer(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<std::uint32_t>(cullingMask) >> layer & 1u);
    }
    // Width over height of the camera's part of a screen of that size in pixels.
    float aspect(Vec2 screenSize) const;
    // A world point in the camera's viewport: x, y in 0..1 across its rectangle, z the distance
    // in front of the camera (negative behind it).
    Vec3 worldToViewportPoint(Vec3 world, float aspect) const;
    // The ray from the near plane through a viewport point (0..1).
    CameraRay viewportPointToRay(Vec2 viewportPoint, float aspect) const;
    // The same for a pixel position on a screen of that size (origin lower left).
    CameraRay screenPointToRay(Vec2 pixel, Vec2 screenSize) const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace rr
