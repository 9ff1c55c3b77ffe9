#pragma once
// Private to platform/physics: the records behind the components, over Bullet and Box2D.
#include <btBulletDynamicsCommon.h>
#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"

namespace rr::physics_detail {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 toRr(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline Quat toRr(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }
// An object's world pose without its scale (scale goes into the shapes).
inline btTransform poseOf(const Transform& t) { return btTransform(toBt(t.rotation()), toBt(t.position())); }

enum class RecKind : int { Body = 0x52520001, Collider = 0x52520002 };

struct RecBase {
    explicit RecBase(RecKind k) : kind(k) {}
    RecKind kind;
    unsigned long long serial = 0;
};

struct BodyRec;

struct ColliderRec : RecBase {
    ColliderRec() : RecBase(RecKind::Collider) {}
    Ref<Collider> ref;
    Collider* col = nullptr;  // only used while ref is valid
    bool live = false;        // active and enabled, as the World reported
    bool pending = false;     // queued to be (re)placed
    bool shapeDirty = true;
    bool placed = false;      // in the world: standalone, or a part of its body's shape
    bool trigger = false;     // as placed
    bool hull = false;        // shape built as a convex hull
    BodyRec* owner = nullptr;
    int partIndex = -1;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    btTransform local = btTransform::getIdentity();  // shape pose in its object's (unscaled) frame
    Vec3 builtScale{1, 1, 1};
    std::unique_ptr<btCollisionObject> object;  // standalone: static scenery or a trigger
    bool objectInWorld = false;
    int listIndex = -1;                    // in Impl::standalone
    btTransform relative = btTransform::getIdentity();  // part: its object's pose in the body object's frame
    unsigned long long seenChange = ~0ull;
    std::vector<const Object*> chain;      // its object and ancestors when placed
};

struct BodyRec : RecBase {
    BodyRec() : RecBase(RecKind::Body) {}
    Ref<Rigidbody> ref;
    Rigidbody* rb = nullptr;  // only used while ref is valid
    bool live = false;
    bool pending = false;     // queued for a rebuild of its shape and mass
    bool inWorld = false;
    bool kinematic = false;   // as built
    bool direct = false;      // the single part's shape is the body's shape
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRec*> parts;
    std::vector<ColliderRec*> triggers;
    btTransform com = btTransform::getIdentity();  // body (centre of mass) frame in the object's frame
    int listIndex = -1;  // in Impl::bodies
    int depth = 0;
    unsigned long long seenChange = ~0ull;
    btVector3 preVelocity{0, 0, 0};
    bool wasSleeping = false;
    std::optional<Vec3> movePosition;
    std::optional<Quat> moveRotation;
    btVector3 angularAcceleration{0, 0, 0};
    float dampDrag = -1, dampAngular = -1, dampStep = -1;
};

// 2D records.
struct Body2DRec;
struct Collider2DRec {
    Ref<Collider2D> ref;
    Collider2D* col = nullptr;
    bool live = false;
    bool pending = false;
    bool placed = false;
    Body2DRec* owner = nullptr;
    b2Body* ownBody = nullptr;  // static colliders get a body of their own
    b2Fixture* fixture = nullptr;
    unsigned long long seenChange = ~0ull;
    Vec3 builtScale{1, 1, 1};
    b2Vec2 relPos{0, 0};
    float relAngle = 0;
    int listIndex = -1;
    unsigned long long serial = 0;
};

struct Body2DRec {
    Ref<Rigidbody2D> ref;
    Rigidbody2D* rb = nullptr;
    bool live = false;
    b2Body* body = nullptr;
    std::vector<Collider2DRec*> colliders;
    unsigned long long seenChange = ~0ull;
    int listIndex = -1;
};

struct PairKey {
    const void* a;
    const void* b;
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
        return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
    }
};

// A trigger pair: the trigger collider and the other side's body (or its collider when static).
struct TriggerPair {
    Collider* trigger;
    const void* otherActor;
    Collider* other;  // the collider of the other side last seen inside
};
struct ContactPair {
    const void* actorA;
    const void* actorB;
    Collider* a;
    Collider* b;
    std::vector<ContactPoint> points;  // as seen from a
};
struct Trigger2DPair {
    Collider2D* trigger;
    const void* otherActor;
    Collider2D* other;
};

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct Impl {
    Impl(World& w);
    ~Impl();

    World& world;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    Vec3 gravity{0, -9.81f, 0};
    bool aabbsStale = false;
    bool pendingWork = false;
    bool bodyOrderDirty = false;
    unsigned long long nextSerial = 1;

    std::vector<std::unique_ptr<BodyRec>> bodyRecs;
    std::vector<std::unique_ptr<ColliderRec>> colliderRecs;
    std::vector<BodyRec*> bodies;            // in the world
    std::vector<ColliderRec*> standalone;    // standalone collision objects in the world
    std::vector<ColliderRec*> toResolve;
    std::vector<BodyRec*> toRebuild;

    std::vector<TriggerPair> triggerPairs;
    std::vector<ContactPair> contactPairs;
    struct {
        std::unordered_map<PairKey, size_t, PairKeyHash> prevTriggers, prevContacts, triggers, contacts;
    } scratch;

    // ---- lifecycle ----
    BodyRec& bodyRecFor(Rigidbody& rb);
    ColliderRec& colliderRecFor(Collider& c);
    void colliderLive(Collider& c, bool live);
    void bodyLive(Rigidbody& rb, bool live);
    void queueResolve(ColliderRec& r);
    void queueRebuild(BodyRec& b);
    void queueSubtree(Object& o);
    void flush();
    void resolve(ColliderRec& r);
    void detach(ColliderRec& r);
    void takeOut(BodyRec& b);
    void rebuild(BodyRec& b);
    bool buildShape(ColliderRec& r, Collider& c, bool hull);
    BodyRec* findOwner(Collider& c);
    void dropPairs(const void* actorOrCollider);
    void sweep();
    void deleteCollider(ColliderRec& r);
    void deleteBody(BodyRec& b);
    void applyBodySettings(BodyRec& b);
    void applyDamping(BodyRec& b, float step);

    // ---- stepping ----
    void syncFromObjects(bool forStep);
    void writeBack();
    void collectAndDispatch();
    void step(float dt);
    void refreshAabbs();

    // ---- queries ----
    Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
    bool containsPoint(const ColliderRec& r, const btVector3& p) const;
    btTransform shapeWorldPose(const ColliderRec& r) const;
    std::vector<RaycastHit> raycast(Vec3 origin, Vec3 dir, float maxDistance, unsigned mask,
                                    const Object* ignore, bool all);
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, unsigned mask);

    // ---- events ----
    template <class F> void deliver(Collider& self, F&& call);
    static bool alive(const Collider* c);

    // ---- 2D ----
    b2World world2d{b2Vec2(0, -9.81f)};
    std::vector<std::unique_ptr<Body2DRec>> body2DRecs;
    std::vector<std::unique_ptr<Collider2DRec>> collider2DRecs;
    std::vector<Body2DRec*> bodies2d;
    std::vector<Collider2DRec*> colliders2d;  // placed
    std::vector<Collider2DRec*> toResolve2D;
    std::vector<Trigger2DPair> trigger2DPairs;
    bool pending2D = false;

    Body2DRec& body2DRecFor(Rigidbody2D& rb);
    Collider2DRec& collider2DRecFor(Collider2D& c);
    void collider2DLive(Collider2D& c, bool live);
    void body2DLive(Rigidbody2D& rb, bool live);
    void queueResolve2D(Collider2DRec& r);
    void flush2D();
    void resolve2D(Collider2DRec& r);
    void detach2D(Collider2DRec& r);
    void destroyBody2D(Body2DRec& b);
    void createBody2D(Body2DRec& b);
    void applyMass2D(Body2DRec& b);
    Body2DRec* findOwner2D(Collider2D& c);
    void queueSubtree2D(Object& o);
    void syncFromObjects2D();
    void writeBack2D();
    void dispatch2D();
    void drop2DPairs(const void* actorOrCollider);
    void step2D(float dt);
    void sweep2D();
    template <class F> void deliver2D(Collider2D& self, F&& call);
    static bool alive2D(const Collider2D* c);
};

// Calls each active, enabled, started behaviour of an object, guarded, while `still` holds.
void callBehaviours(Object& o, const char* moment, const std::function<bool()>& still,
                    const std::function<void(Behaviour&)>& call);

// Pulls the component registrations into any program that installs physics.
void linkPhysicsComponents();

// The impl of a world's physics system, or null.
Impl* implOf(const World& w);

// Reaches the private parts of the components.
struct Access {
    static ColliderRec*& link(Collider& c) { return c.link_.rec; }
    static BodyRec*& link(Rigidbody& r) { return r.link_.rec; }
    static Collider2DRec*& link(Collider2D& c) { return c.link_.rec; }
    static Body2DRec*& link(Rigidbody2D& r) { return r.link_.rec; }
    // The record of a component that is not destroyed (a destroyed one may outlive its record).
    static ColliderRec* rec(const Collider& c) { return c.destroyed() ? nullptr : c.link_.rec; }
    static BodyRec* rec(const Rigidbody& r) { return r.destroyed() ? nullptr : r.link_.rec; }
    static Collider2DRec* rec(const Collider2D& c) { return c.destroyed() ? nullptr : c.link_.rec; }
    static Body2DRec* rec(const Rigidbody2D& r) { return r.destroyed() ? nullptr : r.link_.rec; }
    static Vec3& storedVelocity(Rigidbody& r) { return r.velocity_; }
    static Vec3& storedAngularVelocity(Rigidbody& r) { return r.angularVelocity_; }
    static Vec2& storedVelocity(Rigidbody2D& r) { return r.velocity_; }
    static bool customCenterOfMass(const Rigidbody& r) { return r.customCenterOfMass_; }
};

}  // namespace rr::physics_detail
