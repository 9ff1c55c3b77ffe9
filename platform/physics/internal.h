#pragma once
// Private to platform/physics: the records behind the components, over Bullet and Box2D.
#include <btBulletDynamicsCommon.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/guard.h"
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
    bool boxBehind = false;  // moved by code since its box in the broadphase was last placed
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
// Where each pair touching in a step stands in its list. Filled and emptied every step: open
// addressing in one array, so that neither allocates once it has grown to the world's pairs.
class PairIndex {
public:
    struct Entry {
        PairKey first{};
        size_t second = 0;
        bool used = false;
    };
    void clear() {
        if (size_ == 0) return;
        for (Entry& e : slots_) e.used = false;
        size_ = 0;
    }
    std::pair<Entry*, bool> emplace(const PairKey& key, size_t value) {
        if ((size_ + 1) * 2 > slots_.size()) grow();
        Entry* e = slotFor(key);
        if (e->used) return {e, false};
        *e = {key, value, true};
        ++size_;
        return {e, true};
    }
    size_t& operator[](const PairKey& key) { return emplace(key, 0).first->second; }
    size_t count(const PairKey& key) const { return size_ && slotFor(key)->used ? 1 : 0; }

private:
    static size_t hash(const PairKey& k) {
        auto h = uint64_t(reinterpret_cast<uintptr_t>(k.a)) * 0x9E3779B97F4A7C15ull ^
                 uint64_t(reinterpret_cast<uintptr_t>(k.b)) * 0xC2B2AE3D27D4EB4Full;
        return size_t(h ^ (h >> 29));
    }
    Entry* slotFor(const PairKey& key) const {
        size_t mask = slots_.size() - 1;
        size_t i = hash(key) & mask;
        while (slots_[i].used && !(slots_[i].first == key)) i = (i + 1) & mask;
        return const_cast<Entry*>(&slots_[i]);
    }
    void grow() {
        std::vector<Entry> old = std::move(slots_);
        slots_.assign(std::max<size_t>(16, old.size() * 2), Entry{});
        size_ = 0;
        for (const Entry& e : old)
            if (e.used) emplace(e.first, e.second);
    }
    std::vector<Entry> slots_;
    size_t size_ = 0;
};

// A trigger pair: the trigger collider and the other side's body (or its collider when static).
template <class C>
struct TriggerPairOf {
    C* trigger;
    const void* otherActor;
    C* other;  // the collider of the other side last seen inside
};
using TriggerPair = TriggerPairOf<Collider>;
using Trigger2DPair = TriggerPairOf<Collider2D>;
struct ContactPair {
    const void* actorA;
    const void* actorB;
    Collider* a;
    Collider* b;
    std::vector<ContactPoint> points;  // as seen from a
};

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Trigger volumes sleep like the rest of the scenery, so that their bounds are not worked out
// again every step, and still see the sleeping bodies inside them: a pair with a trigger on one
// side is always tested (Bullet skips a pair where neither side is awake).
class PairDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

enum class Phase { Enter, Stay, Exit };

template <class C>
struct TriggerEventOf {
    Phase phase;
    C* trigger;
    C* other;
};

// A contact event to deliver after the step: its points (as seen from a) lie in the step's list
// of event points.
struct ContactEventRec {
    Phase phase;
    Collider* a;
    Collider* b;
    size_t firstPoint, pointCount;
};

// One hit of a ray as Bullet reports it, before the engine's filters.
struct RayHitScratch {
    const btCollisionObject* object;
    int child;
    btScalar fraction;
    btVector3 normal;
};

struct Impl {
    Impl(World& w);
    ~Impl();

    World& world;
    btDefaultCollisionConfiguration config;
    PairDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    Vec3 gravity{0, -9.81f, 0};
    bool aabbsStale = false;       // every awake object's box is to be placed again
    bool stepMovedBodies = false;  // the last step moved the bodies it simulated since
    bool boxesBehind = false;      // some bodies were moved by code since (BodyRec::boxBehind)
    bool pendingWork = false;
    unsigned long long syncedMoves = ~0ull, syncedParents = ~0ull;  // the world's counts at the last sync
    bool sweepDue = false;  // something left the world or was destroyed since the last sweep
    bool bodyOrderDirty = false;
    std::vector<BodyRec*> writtenScratch;  // writeBack's, kept from step to step
    unsigned long long nextSerial = 1;

    std::vector<std::unique_ptr<BodyRec>> bodyRecs;
    std::vector<std::unique_ptr<ColliderRec>> colliderRecs;
    std::vector<BodyRec*> bodies;            // in the world
    std::vector<ColliderRec*> standalone;    // standalone collision objects in the world
    std::vector<ColliderRec*> toResolve;
    std::vector<BodyRec*> toRebuild;

    std::vector<TriggerPair> triggerPairs;
    std::vector<ContactPair> contactPairs;
    // Kept from step to step, so that a step's bookkeeping allocates nothing once the world has
    // settled (the contact pairs keep their points' room too).
    struct {
        PairIndex prevTriggers, prevContacts, triggers, contacts;
        std::vector<TriggerPair> nextTriggers;
        std::vector<ContactPair> nextContacts;
        std::vector<TriggerEventOf<Collider>> triggerEvents;
        std::vector<ContactEventRec> contactEvents;
        std::vector<ContactPoint> eventPoints;
        Collision collision;
        std::vector<RayHitScratch> rayHits;
        std::vector<const Collider*> rayColliders;
        std::vector<const void*> startBodies;
        std::vector<const btCollisionObject*> nearPoint;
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
    void leaveWorld(BodyRec& b);
    void releaseColliders(BodyRec& b);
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
    void forgetBoxesBehind();

    // ---- queries ----
    Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
    bool containsPoint(const ColliderRec& r, const btVector3& p) const;
    // The bodies (as the ray casts count them) with a solid collider that contains the point.
    void bodiesContaining(const btVector3& p, std::vector<const void*>& out);
    btTransform shapeWorldPose(const ColliderRec& r) const;
    // `only`: the ray meets no collision object without a collider it accepts.
    std::vector<RaycastHit> raycast(Vec3 origin, Vec3 dir, float maxDistance, unsigned mask,
                                    const Object* ignore, bool all, PhysicsSystem::ColliderTest only = nullptr);
    // A collision object holds a collider `only` accepts.
    bool holds(const btCollisionObject* o, PhysicsSystem::ColliderTest only) const;
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, unsigned mask);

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
};

// Calls each active, enabled, started behaviour of an object, guarded, while `still` holds.
// Called for every side of every pair touching, every step: the behaviours are gathered on the
// stack (handlers may add or remove components on the way).
template <class Still, class Call>
void callBehaviours(Object& o, const char* moment, Still&& still, Call&& call) {
    if (o.destroyed() || !o.activeInHierarchy()) return;
    constexpr size_t kOnStack = 16;
    Behaviour* onStack[kOnStack];
    std::vector<Behaviour*> more;
    size_t count = 0;
    for (const auto& c : o.components())
        if (auto* b = c->template as<Behaviour>()) {
            if (count < kOnStack) onStack[count] = b;
            else more.push_back(b);
            ++count;
        }
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = i < kOnStack ? onStack[i] : more[i - kOnStack];
        if (!still()) return;
        if (b->destroyed() || !b->isActiveAndEnabled() || !b->started()) continue;
        guardedCall(moment, *b, [&] { call(*b); });
    }
}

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

// ---- shared by the 3D and the 2D world ----

// The record behind a Bullet object of ours, or null for one an engine package added.
inline RecBase* handleOf(const btCollisionObject* o) {
    if (!o) return nullptr;
    int k = o->getUserIndex();
    if (k != int(RecKind::Body) && k != int(RecKind::Collider)) return nullptr;
    return static_cast<RecBase*>(o->getUserPointer());
}

// Lists whose records know their own index, for removal in constant time.
template <class T>
void listAdd(std::vector<T*>& list, T& rec) {
    if (rec.listIndex >= 0) return;
    rec.listIndex = int(list.size());
    list.push_back(&rec);
}

template <class T>
void listRemove(std::vector<T*>& list, T& rec) {
    if (rec.listIndex < 0) return;
    size_t i = size_t(rec.listIndex);
    list[i] = list.back();
    list[i]->listIndex = int(i);
    list.pop_back();
    rec.listIndex = -1;
}

// The record linked to a component, made on first use and kept in `store`.
template <class Rec, class C, class Init>
Rec& recordFor(C& c, std::vector<std::unique_ptr<Rec>>& store, Init&& init) {
    Rec*& link = Access::link(c);
    if (link) return *link;
    auto rec = std::make_unique<Rec>();
    rec->ref = &c;
    init(*rec);
    link = rec.get();
    store.push_back(std::move(rec));
    return *link;
}

// Queues a record for the next flush, once.
template <class Rec>
void queueOnce(std::vector<Rec*>& queue, Rec& r, bool& pending) {
    if (!r.pending) {
        r.pending = true;
        queue.push_back(&r);
    }
    pending = true;
}

// Hands each queued record to `work`, unmarked first; `work` may queue records again.
template <class Rec, class F>
void drainQueue(std::vector<Rec*>& queue, F&& work) {
    auto list = std::move(queue);
    queue.clear();
    for (Rec* r : list) {
        r->pending = false;
        work(*r);
    }
}

// Calls `f` with the live record of each collider of type C on an object and below it.
template <class C, class F>
void forLiveColliders(Object& o, F&& f) {
    for (const auto& comp : o.components())
        if (auto* c = comp->template as<C>())
            if (auto* r = Access::rec(*c); r && r->live) f(*r);
    for (Object* child : o.children())
        if (!child->destroyed()) forLiveColliders<C>(*child, f);
}

// The record of the nearest body of type Body at or above an object that `usable` accepts.
template <class Body, class Usable>
auto nearestBody(Object& from, Usable&& usable) -> decltype(Access::rec(std::declval<const Body&>())) {
    for (Object* o = &from; o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = comp->template as<Body>())
                if (auto* b = Access::rec(*rb); b && usable(*b)) return b;
    return nullptr;
}

// A collider that events may still reach.
template <class C>
bool placedAndLive(const C* c) {
    if (!c) return false;
    auto* r = Access::rec(*c);
    return r && r->live && r->placed;
}

// Behaviours on the collider's object, then on its body's object when that is another one.
template <class C, class F>
void deliverToSides(C& self, F&& call) {
    Object* first = &self.object();
    auto* r = Access::rec(self);
    Object* second = r && r->owner ? &r->owner->rb->object() : nullptr;
    call(*first);
    if (second && second != first) call(*second);
}

// Forgets the trigger pairs of a trigger or an actor that goes; a collider that goes is forgotten
// as the other side.
template <class C>
void dropTriggerPairs(std::vector<TriggerPairOf<C>>& pairs, const void* who) {
    std::erase_if(pairs, [&](TriggerPairOf<C>& p) {
        if (p.trigger == who || p.otherActor == who) return true;
        if (p.other == who) p.other = nullptr;
        return false;
    });
}

// Notes a trigger touching another side in this step, once for each trigger and other actor.
template <class C>
void noteTriggerPair(std::vector<TriggerPairOf<C>>& pairs, PairIndex& index, C* trigger, const void* otherActor,
                     C* other) {
    if (index.emplace(PairKey{trigger, otherActor}, pairs.size()).second) pairs.push_back({trigger, otherActor, other});
}


// The changes between the pairs touching before a step and after it, in the order handlers hear
// them: enters, then stays, then exits of pairs whose sides are still `known`.
template <class Pair, class Key, class Known, class Emit>
void comparePairs(const std::vector<Pair>& before, const PairIndex& beforeIndex, const std::vector<Pair>& now,
                  const PairIndex& nowIndex, Key&& key, Known&& known, Emit&& emit) {
    for (const Pair& p : now)
        if (!beforeIndex.count(key(p))) emit(Phase::Enter, p);
    for (const Pair& p : now)
        if (beforeIndex.count(key(p))) emit(Phase::Stay, p);
    for (const Pair& p : before)
        if (known(p) && !nowIndex.count(key(p))) emit(Phase::Exit, p);
}


template <class C>
void triggerEvents(const std::vector<TriggerPairOf<C>>& before, const PairIndex& beforeIndex,
                   const std::vector<TriggerPairOf<C>>& now, const PairIndex& nowIndex,
                   std::vector<TriggerEventOf<C>>& events) {
    events.clear();
    comparePairs(
        before, beforeIndex, now, nowIndex, [](const TriggerPairOf<C>& p) { return PairKey{p.trigger, p.otherActor}; },
        [](const TriggerPairOf<C>& p) { return p.other != nullptr; },
        [&](Phase phase, const TriggerPairOf<C>& p) { events.push_back({phase, p.trigger, p.other}); });
}

// Tells both sides of each trigger event, the trigger's first, through `tell(behaviour, phase,
// other)`. Handlers may switch anything off or destroy it: each side hears only while both are there.
template <class C, class Tell>
void dispatchTriggerEvents(const std::vector<TriggerEventOf<C>>& events, const char* const (&moments)[3], Tell&& tell) {
    for (const TriggerEventOf<C>& e : events) {
        C* t = e.trigger;
        C* o = e.other;
        auto still = [&] { return placedAndLive(t) && placedAndLive(o); };
        const char* moment = moments[int(e.phase)];
        auto side = [&](C& self, C& other) {
            deliverToSides(self, [&](Object& obj) {
                callBehaviours(obj, moment, still, [&](Behaviour& b) { tell(b, e.phase, other); });
            });
        };
        if (!still()) continue;
        side(*t, *o);
        if (!still()) continue;
        side(*o, *t);
    }
}

}  // namespace rr::physics_detail
