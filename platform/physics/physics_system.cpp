// The system in the frame, and the queries: ray casts, sphere overlaps.
#include "platform/physics/physics_system.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/physics/bullet_access.h"
#include "platform/physics/internal.h"

namespace rr {

namespace physics_detail {

namespace {

constexpr float kLongestRay = 1e5f;

struct RayCollector : btCollisionWorld::RayResultCallback {
    using Hit = RayHitScratch;
    RayCollector(std::vector<Hit>& into, const Impl& impl, PhysicsSystem::ColliderTest only)
        : hits(into), impl(impl), only(only) {
        hits.clear();
    }
    std::vector<Hit>& hits;
    const Impl& impl;
    PhysicsSystem::ColliderTest only;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy)) return false;
        return !only || impl.holds(static_cast<const btCollisionObject*>(proxy->m_clientObject), only);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A compound reports its child's index as the triangle index.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        hits.push_back({r.m_collisionObject, child, r.m_hitFraction, n});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // keep every hit
    }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    std::vector<std::pair<const btCollisionObject*, int>> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0) return 0;
        if (w0->getCollisionObject() == probe) found.emplace_back(w1->getCollisionObject(), i1);
        else found.emplace_back(w0->getCollisionObject(), i0);
        return 0;
    }
};

struct AabbCollector : btBroadphaseAabbCallback {
    explicit AabbCollector(std::vector<const btCollisionObject*>& into) : found(into) { found.clear(); }
    std::vector<const btCollisionObject*>& found;
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

bool selectable(const Collider& c, unsigned mask, const Object* ignore) {
    if (!(mask & layerBit(c.object().layer()))) return false;
    if (ignore && (&c.object() == ignore || ignore->isAncestorOf(c.object()))) return false;
    return true;
}

}  // namespace

Collider* Impl::colliderOf(const btCollisionObject* o, int childIndex) const {
    RecBase* h = handleOf(o);
    if (!h) return nullptr;
    if (h->kind == RecKind::Collider) {
        auto* r = static_cast<ColliderRec*>(h);
        return r->live && r->placed ? r->col : nullptr;
    }
    auto* b = static_cast<BodyRec*>(h);
    if (b->parts.empty()) return nullptr;
    if (!b->direct && childIndex >= 0 && childIndex < int(b->parts.size())) return b->parts[size_t(childIndex)]->col;
    return b->parts[0]->col;
}

bool Impl::holds(const btCollisionObject* o, PhysicsSystem::ColliderTest only) const {
    RecBase* h = handleOf(o);
    if (!h) return false;
    if (h->kind == RecKind::Body) {
        for (const ColliderRec* part : static_cast<BodyRec*>(h)->parts)
            if (part->col && only(*part->col)) return true;
        return false;
    }
    Collider* c = colliderOf(o, -1);
    return c && only(*c);
}

btTransform Impl::shapeWorldPose(const ColliderRec& r) const {
    if (r.object && r.objectInWorld) return r.object->getWorldTransform();
    if (r.owner) {
        const btTransform& body = r.owner->body->getWorldTransform();
        if (r.owner->direct || r.partIndex < 0) return body;
        return body * r.owner->compound->getChildTransform(r.partIndex);
    }
    return btTransform::getIdentity();
}

bool Impl::containsPoint(const ColliderRec& r, const btVector3& p) const {
    if (!r.shape || !r.shape->isConvex()) return false;
    btGjkEpaSolver2::sResults res;
    btScalar d = btGjkEpaSolver2::SignedDistance(p, 0, static_cast<const btConvexShape*>(r.shape.get()),
                                                 shapeWorldPose(r), res);
    return d < 0;
}

namespace {
// What a ray treats as one body: a rigid body with all its colliders (its triggers too), or a
// collider's object when it has no rigid body.
const void* rayBodyOf(const ColliderRec& r, const Collider& c) {
    return r.owner ? static_cast<const void*>(r.owner) : static_cast<const void*>(&c.object());
}
}  // namespace

void Impl::bodiesContaining(const btVector3& p, std::vector<const void*>& out) {
    out.clear();
    AabbCollector near(scratch.nearPoint);
    dyn.getBroadphase()->aabbTest(p, p, near);
    const auto& found = near.found;
    auto add = [&](const void* body) {
        if (std::find(out.begin(), out.end(), body) == out.end()) out.push_back(body);
    };
    for (const btCollisionObject* o : found) {
        RecBase* h = handleOf(o);
        if (!h) continue;
        if (h->kind == RecKind::Body) {
            auto* b = static_cast<BodyRec*>(h);
            for (const ColliderRec* part : b->parts)
                if (part->placed && containsPoint(*part, p)) {
                    add(b);
                    break;
                }
            continue;
        }
        // Standing inside a trigger volume is not being inside its body.
        auto* r = static_cast<ColliderRec*>(h);
        if (r->trigger || !r->placed) continue;
        if (Collider* c = r->ref.get(); c && containsPoint(*r, p)) add(rayBodyOf(*r, *c));
    }
}

std::vector<RaycastHit> Impl::raycast(Vec3 origin, Vec3 dir, float maxDistance, unsigned mask, const Object* ignore,
                                      bool all, PhysicsSystem::ColliderTest only) {
    std::vector<RaycastHit> out;
    Vec3 d = dir.normalized();
    if (d.sqrLength() == 0 || !(maxDistance > 0)) return out;
    float length = std::min(maxDistance, kLongestRay);
    flush();
    syncFromObjects(false);
    refreshAabbs();
    btVector3 from = toBt(origin), to = toBt(origin + d * length);
    // Asked every step by machines probing ahead: the buffers are kept from call to call.
    RayCollector rc(scratch.rayHits, *this, only);
    dyn.rayTest(from, to, rc);
    if (rc.hits.empty()) return out;
    std::sort(rc.hits.begin(), rc.hits.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    // Never any collider of the body the ray starts inside (the truck's cab from inside its
    // chassis): looked for once a hit could count.
    auto& startBodies = scratch.startBodies;
    bool startBodiesKnown = false;
    auto& seen = scratch.rayColliders;
    seen.clear();
    for (const auto& h : rc.hits) {
        Collider* c = colliderOf(h.object, h.child);
        if (!c || std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
        seen.push_back(c);
        if (!selectable(*c, mask, ignore)) continue;
        ColliderRec* r = Access::rec(*c);
        if (!r) continue;
        if (!startBodiesKnown) {
            bodiesContaining(from, startBodies);
            startBodiesKnown = true;
        }
        const void* body = rayBodyOf(*r, *c);
        if (std::find(startBodies.begin(), startBodies.end(), body) != startBodies.end() || containsPoint(*r, from))
            continue;
        RaycastHit hit;
        hit.collider = c;
        hit.object = &c->object();
        hit.rigidbody = r->owner ? r->owner->rb : nullptr;
        hit.distance = float(h.fraction) * length;
        hit.point = origin + d * hit.distance;
        hit.normal = toRr(h.normal.length2() > 0 ? h.normal.normalized() : h.normal);
        out.push_back(hit);
        if (!all) break;
    }
    return out;
}

std::vector<Collider*> Impl::overlapSphere(Vec3 center, float radius, unsigned mask) {
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    flush();
    syncFromObjects(false);
    refreshAabbs();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCollector cb;
    cb.probe = &probe;
    dyn.contactTest(&probe, cb);
    std::unordered_set<const Collider*> seen;
    for (auto [obj, child] : cb.found) {
        Collider* c = colliderOf(obj, child);
        if (c && selectable(*c, mask, nullptr) && seen.insert(c).second) out.push_back(c);
    }
    return out;
}

}  // namespace physics_detail

using namespace physics_detail;

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<Impl>(world)) {}

PhysicsSystem::~PhysicsSystem() = default;

Vec3 PhysicsSystem::gravity() const { return impl_->gravity; }

void PhysicsSystem::setGravity(Vec3 g) {
    impl_->gravity = g;
    impl_->dyn.setGravity(toBt(g));
    for (auto& b : impl_->bodyRecs)
        if (Rigidbody* rb = b->ref.get(); rb && rb->useGravity()) {
            b->body->setGravity(toBt(g));
            if (b->inWorld && !b->kinematic) b->body->activate(true);
        }
}

Vec2 PhysicsSystem::gravity2D() const {
    b2Vec2 g = impl_->world2d.GetGravity();
    return {g.x, g.y};
}

void PhysicsSystem::setGravity2D(Vec2 g) {
    impl_->world2d.SetGravity(b2Vec2(g.x, g.y));
    for (Body2DRec* b : impl_->bodies2d) b->body->SetAwake(true);
}

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask,
                                                 const Object* ignore) {
    auto hits = impl_->raycast(origin, direction, maxDistance, layerMask, ignore, false);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::optional<RaycastHit> PhysicsSystem::raycastFor(ColliderTest wanted, Vec3 origin, Vec3 direction,
                                                    float maxDistance, unsigned layerMask, const Object* ignore) {
    // Every wanted collider meets the first ray: when none of them is on it, nothing the whole
    // world's ray could find is wanted.
    if (impl_->raycast(origin, direction, maxDistance, layerMask, ignore, false, wanted).empty()) return std::nullopt;
    auto hit = raycast(origin, direction, maxDistance, layerMask, ignore);
    if (!hit || !wanted(*hit->collider)) return std::nullopt;
    return hit;
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, unsigned layerMask,
                                                  const Object* ignore) {
    return impl_->raycast(origin, direction, maxDistance, layerMask, ignore, true);
}

std::vector<Collider*> PhysicsSystem::overlapSphere(Vec3 center, float radius, unsigned layerMask) {
    return impl_->overlapSphere(center, radius, layerMask);
}

void PhysicsSystem::bodiesNear(Vec3 center, Vec3 half, std::vector<Rigidbody*>& out, const Object* ignore) const {
    // Asked every step by every car that may ride its line. The bodies are few beside the
    // scenery: each is looked at by the boxes the broadphase holds for it (the leaves of its trees,
    // as a walk of them would meet them) instead of walking trees full of scenery. Nothing is
    // allocated once `out` has grown.
    out.clear();
    const btDbvtVolume box = btDbvtVolume::FromMM(toBt(center - half), toBt(center + half));
    auto inBox = [&](const btCollisionObject& o) {
        auto* proxy = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
        return proxy && proxy->leaf && Intersect(proxy->leaf->volume, box);
    };
    for (BodyRec* b : impl_->bodies) {
        if (!b->live || !b->inWorld) continue;
        Rigidbody* rb = b->ref.get();
        if (!rb || &rb->object() == ignore) continue;
        // A body's trigger volumes stand in the world apart from it.
        bool near = inBox(*b->body);
        for (size_t i = 0; !near && i < b->triggers.size(); ++i)
            near = b->triggers[i]->objectInWorld && inBox(*b->triggers[i]->object);
        if (near) out.push_back(rb);
    }
}

void PhysicsSystem::syncTransforms() {
    impl_->flush();
    impl_->syncFromObjects(false);
    impl_->refreshAabbs();
}

size_t PhysicsSystem::bodyCount() const { return impl_->bodies.size(); }
size_t PhysicsSystem::colliderCount() const {
    size_t parts = 0;
    for (const BodyRec* b : impl_->bodies) parts += b->parts.size();
    return parts + impl_->standalone.size();
}
size_t PhysicsSystem::body2DCount() const { return impl_->bodies2d.size(); }

// Records of components destroyed between frames wait for the end of the frame: their memory
// stays until the world's clean-up, which the end-of-frame sweep follows at once, and no longer
// takes part in anything once the component left the world. One sweep a frame, in the frames
// where something left the world or was destroyed.
void PhysicsSystem::beginFrame(World&) {}

void PhysicsSystem::physicsStep(World&, float step) {
    if (!(step > 0)) return;
    impl_->step(step);
    impl_->step2D(step);
}

void PhysicsSystem::componentLive(Component& c, bool live) {
    // A physics component leaves the world before it is destroyed: its record may go at the next
    // sweep. Other components have no record (effects switched off and on every frame need no
    // sweep).
    bool physical = true;
    if (auto* col = c.as<Collider>()) impl_->colliderLive(*col, live);
    else if (auto* rb = c.as<Rigidbody>()) impl_->bodyLive(*rb, live);
    else if (auto* col2 = c.as<Collider2D>()) impl_->collider2DLive(*col2, live);
    else if (auto* rb2 = c.as<Rigidbody2D>()) impl_->body2DLive(*rb2, live);
    else physical = false;
    if (!live && physical) impl_->sweepDue = true;
}

void PhysicsSystem::endFrame(World&) {
    if (!impl_->sweepDue) return;
    impl_->sweepDue = false;
    impl_->sweep();
}

void PhysicsSystem::objectDestroyed(Object&) { impl_->sweepDue = true; }

namespace {
void takeInTree(PhysicsSystem& sys, Object& o) {
    if (o.destroyed()) return;
    for (const auto& c : o.components())
        if (c->isActiveAndEnabled()) sys.componentLive(*c, true);
    for (Object* child : o.children()) takeInTree(sys, *child);
}
}  // namespace

PhysicsSystem& installPhysics(World& world) {
    if (PhysicsSystem* existing = world.service<PhysicsSystem>()) return *existing;
    linkPhysicsComponents();
    PhysicsSystem& sys = world.provide<PhysicsSystem>(std::make_shared<PhysicsSystem>(world));
    world.addSystem(&sys);
    for (Object* root : world.roots()) takeInTree(sys, *root);
    return sys;
}

// ---- access for engine packages that drive Bullet themselves ----

namespace bullet {

btDiscreteDynamicsWorld& dynamicsWorld(PhysicsSystem& system) { return system.impl().dyn; }

btRigidBody* body(Rigidbody& rb) {
    BodyRec* b = Access::rec(rb);
    if (!b || !b->live) return nullptr;
    if (b->pending)
        if (Impl* im = implOf(rb.world())) im->flush();
    return b->inWorld ? b->body.get() : nullptr;
}

btTransform bodyFrame(Rigidbody& rb) {
    BodyRec* b = Access::rec(rb);
    if (!b) return btTransform::getIdentity();
    if (b->pending)
        if (Impl* im = implOf(rb.world())) im->flush();
    return b->com;
}

Collider* colliderOf(PhysicsSystem& system, const btCollisionObject* object, int childIndex) {
    return system.impl().colliderOf(object, childIndex);
}

bool isTrigger(const btCollisionObject* object) {
    RecBase* h = handleOf(object);
    return h && h->kind == RecKind::Collider && static_cast<ColliderRec*>(h)->trigger;
}

}  // namespace bullet

}  // namespace rr
