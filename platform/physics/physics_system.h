#pragma once
// The physics world of a World: one fixed step per call of physicsStep, then trigger and contact
// events, then the 2D world and its trigger events.
//
// Each step: kinematic bodies and moved static colliders take their objects' transforms (and a
// dynamic body whose object was moved by code is put there), the simulation runs, dynamic bodies
// write their poses back to their objects, then events go out in this order: trigger enter / stay /
// exit, contact enter / stay / exit.
//
// Events go to the active, enabled, started behaviours on both sides (a disabled behaviour hears
// nothing): on the collider's own object and, when it differs, on the object of the collider's
// rigid body. Triggers report whenever a body (dynamic or kinematic) takes part; contacts only
// where a dynamic body takes part. Trigger stay is reported once per step for each body inside (a
// body made of several colliders counts once). A collider or body that is switched off, disabled
// or destroyed leaves the world at once and reports nothing more; pairs it was part of end without
// an exit call.
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody.h"

namespace rr {

namespace physics_detail {
struct Impl;
}

struct RaycastHit {
    Collider* collider = nullptr;
    Object* object = nullptr;        // the collider's object
    Rigidbody* rigidbody = nullptr;  // null for static scenery and static triggers
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

constexpr unsigned kAllLayers = 0xffffffffu;
inline constexpr unsigned layerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

class PhysicsSystem : public EngineSystem {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The physics system of a world, or null when none is installed.
    static PhysicsSystem* of(const World& world) { return world.service<PhysicsSystem>(); }

    Vec3 gravity() const;
    void setGravity(Vec3 g);
    Vec2 gravity2D() const;
    void setGravity2D(Vec2 g);

    // Ray casts hit trigger volumes as well as solid shapes, but never a collider that contains
    // the origin, nor a collider on `ignore` or under it. Layers are the objects' layers.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      unsigned layerMask = kAllLayers, const Object* ignore = nullptr);
    // Which colliders a probe looks for.
    using ColliderTest = bool (*)(const Collider&);
    // The nearest hit as raycast has it when its collider is one `wanted` accepts, none otherwise.
    // For probes that look every step for a few markers: the ray first meets only the colliders
    // wanted and meets the rest of the world (the scenery's meshes) only once one of them lies
    // on it, to see what stands before it.
    std::optional<RaycastHit> raycastFor(ColliderTest wanted, Vec3 origin, Vec3 direction, float maxDistance,
                                         unsigned layerMask = kAllLayers, const Object* ignore = nullptr);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       unsigned layerMask = kAllLayers, const Object* ignore = nullptr);
    // Colliders (triggers included) that overlap the sphere, each once.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, unsigned layerMask = kAllLayers);
    // The rigid bodies whose bounds (as of the last step) reach into the box of half size `half`
    // around `center`, each once, the body of `ignore` left out; into `out`, which is cleared
    // first. A cheap first look at what is near, with no shape tests and no sync, so it can be
    // asked every step.
    void bodiesNear(Vec3 center, Vec3 half, std::vector<Rigidbody*>& out, const Object* ignore = nullptr) const;

    // Brings the simulation up to date with the objects now (queries do this themselves).
    void syncTransforms();

    // What is in the world now (for tests and diagnostics).
    size_t bodyCount() const;
    size_t colliderCount() const;
    size_t body2DCount() const;

    // EngineSystem
    void beginFrame(World&) override;
    void physicsStep(World&, float step) override;
    void componentLive(Component& component, bool live) override;
    void objectDestroyed(Object& object) override;
    void endFrame(World&) override;

    physics_detail::Impl& impl() { return *impl_; }
    const physics_detail::Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<physics_detail::Impl> impl_;
};

// Creates the physics system of a world (once; a second call returns the first), adds it to the
// frame and provides it as a service. Components already in the world are taken in.
PhysicsSystem& installPhysics(World& world);

}  // namespace rr
