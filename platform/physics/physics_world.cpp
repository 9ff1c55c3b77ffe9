// The 3D world: records for bodies and colliders, placing them in Bullet, stepping, write-back.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/internal.h"

namespace rr::physics_detail {

namespace {

// A body record answers for itself; a collider record answers with the body it was given in
// resolve, null for static scenery. The kind tag alone decides which cast is valid.
BodyRec* ownerOf(RecBase* h) {
    if (h->kind == RecKind::Body) return static_cast<BodyRec*>(h);
    return static_cast<ColliderRec*>(h)->owner;
}

bool isTriggerRec(const RecBase* h) {
    return h->kind == RecKind::Collider && static_cast<const ColliderRec*>(h)->trigger;
}

// Lists the object and its ancestors up to the root. resolve stores this list so that a later
// re-parenting anywhere above the collider can be noticed.
std::vector<const Object*> chainOf(const Object& o) {
    std::vector<const Object*> chain;
    for (const Object* p = &o; p; p = p->parent()) chain.push_back(p);
    return chain;
}

// Walks the present ancestors against a stored list. The stored pointers are only compared, not
// followed, so an ancestor that is gone does no harm here.
bool chainSame(const std::vector<const Object*>& chain, const Object& o) {
    size_t i = 0;
    for (const Object* p = &o; p; p = p->parent(), ++i)
        if (i >= chain.size() || chain[i] != p) return false;
    // A stored list that is longer also differs: with three entries stored and two ancestors
    // walked, i ends at 2 and the answer is false.
    return i == chain.size();
}

// Squared lengths are compared with the squared tolerance, for the origin and then for each row of
// the basis, so rounding noise does not count as movement.
bool sameTransform(const btTransform& a, const btTransform& b) {
    const float eps = 1e-5f;
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    for (int r = 0; r < 3; ++r)
        if ((a.getBasis()[r] - b.getBasis()[r]).length2() > eps * eps) return false;
    return true;
}

// A root object has depth 0, its child 1. writeBack sorts by this number.
int depthOf(const Object& o) {
    int d = 0;
    for (const Object* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

// Volume of the bounding box in the shape's own frame, used by rebuild only to share out mass. The
// floor keeps a flat shape from weighing nothing and the sum of volumes from being zero.
float shapeVolume(const btCollisionShape& s) {
    btVector3 mn, mx;
    s.getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 e = mx - mn;
    return std::max(float(e.x() * e.y() * e.z()), 1e-6f);
}

// Drag as a fraction of speed lost per second, for this step length (a drag d slows by 1 / (1 + d·dt)
// each step).
float dampingFor(float drag, float dt) {
    // Also keeps the division by dt below from meeting zero.
    if (drag <= 0 || dt <= 0) return 0;
    // Bullet multiplies the speed by (1 - damping)^dt each step, so the root is taken here to
    // cancel that power. With drag 1 and dt 0.02 the result is 1 - 1.02^-50, about 0.63, and one
    // step then slows by exactly 1 / 1.02.
    return std::clamp(1.f - std::pow(1.f + drag * dt, -1.f / dt), 0.f, 1.f);
}

}  // namespace

// Decides by the records rather than by group and mask, since bodies and colliders here are added
// with AllFilter on both sides. A kinematic body against solid scenery gives false, against a
// static trigger true.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    RecBase* h0 = handleOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    RecBase* h1 = handleOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!h0 || !h1)  // not ours (engine packages may add objects of their own)
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    BodyRec* b0 = ownerOf(h0);
    BodyRec* b1 = ownerOf(h1);
    // A body does not meet its own triggers. The null test matters: two static colliders both have
    // a null owner and must not count as one body.
    if (b0 && b0 == b1) return false;
    // Triggers report whenever a body takes part, kinematic ones included.
    if (isTriggerRec(h0) || isTriggerRec(h1)) return b0 || b1;
    // Solid shapes meet only where something is simulated.
    return (b0 && !b0->kinematic) || (b1 && !b1->kinematic);
}

// Bullet's own test turns a pair away when both sides are inactive. Trigger objects are put to
// sleep in resolve, so a body falling asleep inside one would seem to have left; for triggers only
// the collide-with checks of both sides are asked.
bool PairDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    auto trigger = [](const btCollisionObject* o) {
        const RecBase* h = handleOf(o);
        return h && isTriggerRec(h);
    };
    if (trigger(a) || trigger(b))
        return a->checkCollideWith(b) && b->checkCollideWith(a);
    return btCollisionDispatcher::needsCollision(a, b);
}

Impl::Impl(World& w) : world(w) {
    dyn.setGravity(toBt(gravity));
    // The filter must be in place before anything is added, because the pair cache asks it when
    // boxes begin to overlap.
    dyn.getPairCache()->setOverlapFilterCallback(&filter);
    // Static scenery is refreshed by hand when it moves.
    dyn.setForceUpdateAllAabbs(false);
}

Impl::~Impl() {
    // The World frees its objects before its services: touch no component whose life has ended.
    for (auto& b : bodyRecs) {
        if (b->inWorld) dyn.removeRigidBody(b->body.get());
        // A component that outlives the system must not keep a link to a record that is about to
        // be freed.
        if (Rigidbody* rb = b->ref.get()) Access::link(*rb) = nullptr;
    }
    for (auto& c : colliderRecs) {
        if (c->objectInWorld) dyn.removeCollisionObject(c->object.get());
        if (Collider* col = c->ref.get()) Access::link(*col) = nullptr;
    }
    for (auto& b : body2DRecs)
        if (Rigidbody2D* rb = b->ref.get()) Access::link(*rb) = nullptr;
    for (auto& c : collider2DRecs)
        if (Collider2D* col = c->ref.get()) Access::link(*col) = nullptr;
}

// ---- records ----

BodyRec& Impl::bodyRecFor(Rigidbody& rb) {
    return recordFor(rb, bodyRecs, [&](BodyRec& rec) {
        rec.serial = nextSerial++;
        rec.rb = &rb;
        // An empty compound gives the body a valid shape until rebuild makes the real one.
        rec.compound = std::make_unique<btCompoundShape>();
        // Bullet takes a mass of zero for an immovable body, so the mass is kept above it.
        float mass = std::max(rb.mass(), 1e-4f);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rec.compound.get(), btVector3(1, 1, 1) * (0.1f * mass));
        rec.body = std::make_unique<btRigidBody>(info);
        // The pointer becomes a void pointer in Bullet, so it is cast to the common base first; it
        // can then be read back as RecBase for bodies and colliders alike.
        rec.body->setUserPointer(static_cast<RecBase*>(&rec));
        rec.body->setUserIndex(int(RecKind::Body));
    });
}

ColliderRec& Impl::colliderRecFor(Collider& c) {
    // Only identity is set here. The shape and the Bullet object wait for resolve, which knows the
    // owner and the scale.
    return recordFor(c, colliderRecs, [&](ColliderRec& rec) {
        rec.serial = nextSerial++;
        rec.col = &c;
    });
}

// Resolving decides where a collider belongs: part of a body, trigger, or static scenery. It is
// put off to flush, so several changes to one collider cost one pass.
void Impl::queueResolve(ColliderRec& r) { queueOnce(toResolve, r, pendingWork); }

// Rebuilding recomputes shape, centre of mass, inertia and placement of the whole body, so it too
// waits for flush, when the parts are settled.
void Impl::queueRebuild(BodyRec& b) { queueOnce(toRebuild, b, pendingWork); }

void Impl::queueSubtree(Object& o) {
    forLiveColliders<Collider>(o, [&](ColliderRec& r) { queueResolve(r); });
}

// Entering waits for the next flush, but leaving happens at once, so that a collider switched off
// takes no further part even in the middle of a step's events.
void Impl::colliderLive(Collider& c, bool live) {
    ColliderRec& r = colliderRecFor(c);
    r.live = live;
    if (live) {
        queueResolve(r);
    } else {
        detach(r);
        dropPairs(&c);
    }
}

void Impl::bodyLive(Rigidbody& rb, bool live) {
    BodyRec& b = bodyRecFor(rb);
    b.live = live;
    if (live) {
        // Velocities set while the body was out of the simulation are handed over now, before
        // rebuild places it.
        b.body->setLinearVelocity(toBt(Access::storedVelocity(rb)));
        b.body->setAngularVelocity(toBt(Access::storedAngularVelocity(rb)));
        // Colliders below may have been static or held by a body further up; each must look for
        // its owner again. The body is queued as well, since one without any collider is still
        // placed.
        queueSubtree(rb.object());
        queueRebuild(b);
        return;
    }
    releaseColliders(b);
    // A body switched back on starts at rest.
    Access::storedVelocity(rb) = {};
    Access::storedAngularVelocity(rb) = {};
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->clearForces();
    b.movePosition.reset();
    b.moveRotation.reset();
    b.angularAcceleration.setZero();
}

// Its colliders go to another body above them, or become static; its pairs end.
void Impl::releaseColliders(BodyRec& b) {
    // The parts are let go by hand rather than through detach, which would erase from the list
    // being walked.
    for (ColliderRec* p : b.parts) {
        p->placed = false;
        p->owner = nullptr;
        p->partIndex = -1;
        queueResolve(*p);
    }
    b.parts.clear();
    // A copy is walked because detach erases each trigger from b.triggers.
    auto triggers = b.triggers;
    for (ColliderRec* t : triggers) {
        detach(*t);
        queueResolve(*t);
    }
    b.triggers.clear();
    // Done after the parts are cleared: the body leaves the world and drops the compound that
    // still points at their shapes.
    takeOut(b);
    dropPairs(b.rb);
}

// Compares addresses only, so it also works for a component whose life has ended. Pairs with it as
// an actor go without an exit event; where it is only one of the other two pointers, that pointer
// is cleared and the pair stays.
void Impl::dropPairs(const void* who) {
    dropTriggerPairs(triggerPairs, who);
    std::erase_if(contactPairs, [&](ContactPair& p) {
        if (p.actorA == who || p.actorB == who) return true;
        if (p.a == who) p.a = nullptr;
        if (p.b == who) p.b = nullptr;
        return false;
    });
}

// Only live bodies are accepted, so a switched-off body does not keep a collider from a live one
// further up.
BodyRec* Impl::findOwner(Collider& c) {
    return nearestBody<Rigidbody>(c.object(), [](const BodyRec& b) { return b.live; });
}

void Impl::flush() {
    // Resolving comes first in each round because it queues rebuilds, which then see the full set
    // of parts. The limit stops work that keeps queueing itself; what is left after eight rounds
    // stays queued with pendingWork set.
    for (int round = 0; round < 8 && pendingWork; ++round) {
        // Cleared before the queues are drained, so that work queued meanwhile sets it again and
        // earns another round.
        pendingWork = false;
        drainQueue(toResolve, [&](ColliderRec& r) { resolve(r); });
        drainQueue(toRebuild, [&](BodyRec& b) { rebuild(b); });
    }
    flush2D();
}

void Impl::detach(ColliderRec& r) {
    // Makes a second call harmless, which resolve and deleteCollider rely on.
    if (!r.placed) return;
    if (r.objectInWorld) {
        dyn.removeCollisionObject(r.object.get());
        r.objectInWorld = false;
        listRemove(standalone, r);
    }
    // A trigger has a collision object of its own, so the body can stay in the world. A solid part
    // is inside the body's shape, so the body must come out until it is rebuilt without it.
    if (BodyRec* b = r.owner) {
        if (r.trigger) {
            std::erase(b->triggers, &r);
        } else {
            std::erase(b->parts, &r);
            takeOut(*b);
            queueRebuild(*b);
        }
    }
    r.owner = nullptr;
    r.placed = false;
    r.partIndex = -1;
}

// Takes the body out of the simulation but keeps its shape, parts and velocity, ready for rebuild
// to add it again.
void Impl::leaveWorld(BodyRec& b) {
    if (!b.inWorld) return;
    dyn.removeRigidBody(b.body.get());
    b.inWorld = false;
    listRemove(bodies, b);
}

void Impl::takeOut(BodyRec& b) {
    leaveWorld(b);
    // The old shape may hold parts that are about to go.
    auto fresh = std::make_unique<btCompoundShape>();
    // The body is pointed at the new shape before the next line frees the old compound.
    b.body->setCollisionShape(fresh.get());
    b.compound = std::move(fresh);
    b.direct = false;
    // The new compound has no children. An index of -1 makes syncFromObjects ask for a rebuild
    // instead of moving a child that is not there.
    for (ColliderRec* p : b.parts) p->partIndex = -1;
}

void Impl::resolve(ColliderRec& r) {
    // Starts from a clean slate, so owner, trigger flag and scale may all have changed since the
    // last placement.
    detach(r);
    Collider* c = r.ref.get();
    if (!c || !r.live) return;
    BodyRec* owner = findOwner(*c);
    bool trigger = c->isTrigger();
    // Shapes on a body and triggers are built in the hull form, solid static scenery in the other.
    // A change of role therefore forces a new shape below.
    bool hull = owner != nullptr || trigger;
    Vec3 scale = c->transform().lossyScale();
    if (r.shapeDirty || !r.shape || hull != r.hull || !approx(scale, r.builtScale, 1e-5f)) {
        r.shapeDirty = false;
        // The Bullet object must not go on pointing at a shape that buildShape may replace.
        if (r.object) r.object->setCollisionShape(nullptr);
        // A collider whose shape cannot be built stays unplaced and out of the world.
        if (!buildShape(r, *c, hull)) return;
    }
    r.trigger = trigger;
    r.owner = owner;
    // The ancestors and the change count are what syncFromObjects later compares to tell a plain
    // move from a re-parenting.
    r.chain = chainOf(c->object());
    r.seenChange = c->transform().changeCount();
    r.placed = true;
    // A solid part gets no collision object of its own: it is only listed with its body, and
    // rebuild puts its shape into the body's.
    if (owner && !trigger) {
        owner->parts.push_back(&r);
        queueRebuild(*owner);
        return;
    }
    if (!r.object) {
        r.object = std::make_unique<btCollisionObject>();
        r.object->setUserPointer(static_cast<RecBase*>(&r));
        r.object->setUserIndex(int(RecKind::Collider));
    }
    r.object->setCollisionShape(r.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    // Bodies pass through a trigger, yet Bullet still finds the overlap.
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    r.object->setFriction(0.6f);
    r.object->setWorldTransform(poseOf(c->transform()) * r.local);
    r.object->setInterpolationWorldTransform(r.object->getWorldTransform());
    dyn.addCollisionObject(r.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    // Scenery and trigger volumes sleep and are refreshed when moved (PairDispatcher lets a
    // trigger see the sleeping bodies inside it).
    r.object->forceActivationState(ISLAND_SLEEPING);
    r.objectInWorld = true;
    listAdd(standalone, r);
    // The trigger stays a separate object, but its body must know it in order to let it go when
    // switched off.
    if (owner) owner->triggers.push_back(&r);
}

// The body is taken out first and added again at the end, because Bullet sorts out static,
// kinematic and simulated bodies as they are added. A dead or switched-off body simply stays out.
void Impl::rebuild(BodyRec& b) {
    leaveWorld(b);
    Rigidbody* rb = b.ref.get();
    if (!rb || !b.live) return;
    Object& bo = rb->object();
    btTransform objectPose = poseOf(bo.transform());
    btTransform objectInv = objectPose.inverse();
    std::vector<btTransform> poses;
    poses.reserve(b.parts.size());
    for (ColliderRec* p : b.parts) {
        p->relative = objectInv * poseOf(p->col->transform());
        p->seenChange = p->col->transform().changeCount();
        // Two offsets are joined: the collider's object within the body's object, then the shape
        // within the collider's object. All poses are in the body object's frame until the centre
        // of mass is known.
        poses.push_back(p->relative * p->local);
    }
    float mass = std::max(rb->mass(), 1e-4f);
    bool custom = Access::customCenterOfMass(*rb);
    btTransform customCom(btQuaternion::getIdentity(), toBt(rb->centerOfMass()));
    btVector3 inertia(0, 0, 0);
    auto compound = std::make_unique<btCompoundShape>(true, int(b.parts.size()));
    btCollisionShape* shape = compound.get();
    b.direct = false;
    if (b.parts.empty()) {
        b.com = custom ? customCom : btTransform::getIdentity();
        inertia = btVector3(1, 1, 1) * (0.1f * mass);
    } else if (b.parts.size() == 1 && !custom) {
        // A lone shape is used as the body's shape directly, with its own origin as the centre of
        // mass. There is then no child to shift, so any later move of the part against the body
        // needs a rebuild.
        b.direct = true;
        b.com = poses[0];
        b.parts[0]->partIndex = 0;
        b.parts[0]->shape->calculateLocalInertia(mass, inertia);
        shape = b.parts[0]->shape.get();
    } else {
        for (size_t i = 0; i < b.parts.size(); ++i) compound->addChildShape(poses[i], b.parts[i]->shape.get());
        if (custom) {
            b.com = customCom;
        } else {
            // Without a chosen centre the mass is shared by box volume: volumes 1 and 3 with mass
            // 8 give 2 and 6. Bullet then finds the common centre, the principal axes and the
            // inertia from these shares.
            std::vector<btScalar> masses(b.parts.size());
            float total = 0;
            for (size_t i = 0; i < b.parts.size(); ++i) total += (masses[i] = shapeVolume(*b.parts[i]->shape));
            for (auto& m : masses) m = mass * m / total;
            btTransform principal;
            compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
            b.com = principal;
        }
        // Bullet puts a body's origin at its centre of mass, so the children are moved from the
        // object's frame into that one. Bounds are left alone per child and recomputed once after
        // the loop.
        btTransform comInv = b.com.inverse();
        for (size_t i = 0; i < b.parts.size(); ++i) {
            compound->updateChildTransform(int(i), comInv * poses[i], false);
            b.parts[i]->partIndex = int(i);
        }
        compound->recalculateLocalAabb();
        // A chosen centre skipped the principal axis step, so the inertia is still zero and is
        // computed here, once the children are in their final places.
        if (custom) compound->calculateLocalInertia(mass, inertia);
    }
    btRigidBody& body = *b.body;
    // Set before the old compound is replaced on the next line, so that the body does not point at
    // a freed shape.
    body.setCollisionShape(shape);
    b.compound = std::move(compound);

    bool released = b.kinematic && !rb->isKinematic();
    b.kinematic = rb->isKinematic();
    if (released) {
        // Code and tweens moved it; the simulation takes it over from rest.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (b.kinematic) {
        // A zero mass makes Bullet mark the body static; the next statement clears that mark and
        // sets the kinematic one instead.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() &
                               ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT));
    }
    // The simulated pose is that of the centre of mass. writeBack multiplies by the inverse of com
    // to get the object's pose back.
    btTransform pose = objectPose * b.com;
    body.setCenterOfMassTransform(pose);
    body.setInterpolationWorldTransform(pose);
    if (b.kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
    body.setInterpolationLinearVelocity(body.getLinearVelocity());
    body.setInterpolationAngularVelocity(body.getAngularVelocity());
    // Must follow the mass and the pose: Bullet turns gravity into a force with the current mass,
    // and the inertia tensor depends on the orientation.
    applyBodySettings(b);
    // Fast bodies sweep their motion so that they do not pass through thin scenery.
    btVector3 mn, mx;
    shape->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 ext = mx - mn;
    float smallest = float(std::min({ext.x(), ext.y(), ext.z()}));
    if (!b.kinematic && smallest > 1e-3f) {
        // A smallest extent of 0.2 sweeps a sphere of radius 0.08 once the body moves more than
        // 0.1 in a step. A threshold of zero switches the sweep off.
        body.setCcdMotionThreshold(0.5f * smallest);
        body.setCcdSweptSphereRadius(0.4f * smallest);
    } else {
        body.setCcdMotionThreshold(0);
    }
    dyn.addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    // Kinematic bodies must not fall asleep, since code may move them at any step. Simulated ones
    // start awake.
    body.forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.setDeactivationTime(0);
    b.inWorld = true;
    b.boxBehind = false;  // placed now, and a full pass is due (below)
    b.wasSleeping = false;
    // Remembered so that the next sync does not take this placement for a fresh move by code.
    b.seenChange = bo.transform().changeCount();
    b.depth = depthOf(bo);
    listAdd(bodies, b);
    bodyOrderDirty = true;
    aabbsStale = true;
}

void Impl::applyBodySettings(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    // Without this flag Bullet would overwrite the body's own gravity with the world's when it is
    // added.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(rb.useGravity() ? toBt(gravity) : btVector3(0, 0, 0));
    unsigned c = rb.constraints();
    auto factor = [&](unsigned bit) { return (c & bit) ? btScalar(0) : btScalar(1); };
    btVector3 linear(factor(FreezePositionX), factor(FreezePositionY), factor(FreezePositionZ));
    btVector3 angular(factor(FreezeRotationX), factor(FreezeRotationY), factor(FreezeRotationZ));
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    // A factor of zero blocks only new motion, so speed already held along a newly frozen axis is
    // removed here.
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
    float sleep = std::max(rb.sleepThreshold(), 0.f);
    body.setSleepingThresholds(sleep, sleep);
    body.setFriction(0.6f);
    // No real step length equals -1, so applyDamping computes the damping afresh on the next step.
    b.dampStep = -1;
    body.updateInertiaTensor();
}

void Impl::applyDamping(BodyRec& b, float step) {
    Rigidbody& rb = *b.rb;
    // Spares two powers per body and step while the step length and both drags are unchanged.
    if (b.dampStep == step && b.dampDrag == rb.drag() && b.dampAngular == rb.angularDrag()) return;
    b.dampStep = step;
    b.dampDrag = rb.drag();
    b.dampAngular = rb.angularDrag();
    b.body->setDamping(dampingFor(rb.drag(), step), dampingFor(rb.angularDrag(), step));
}

// The dead are gathered first because deleting erases from the lists being walked. Colliders go
// before bodies, so that a dying body releases only parts that still live.
void Impl::sweep() {
    std::vector<ColliderRec*> deadColliders;
    for (auto& r : colliderRecs)
        if (r->ref.expired() || !r->ref.rawAddress()) deadColliders.push_back(r.get());
    for (ColliderRec* r : deadColliders) deleteCollider(*r);
    std::vector<BodyRec*> deadBodies;
    for (auto& b : bodyRecs)
        if (b->ref.expired() || !b->ref.rawAddress()) deadBodies.push_back(b.get());
    for (BodyRec* b : deadBodies) deleteBody(*b);
    sweep2D();
}

void Impl::deleteCollider(ColliderRec& r) {
    r.live = false;
    detach(r);
    dropPairs(r.col);
    // A queued pointer must not outlive the record, or the next flush would follow it.
    std::erase(toResolve, &r);
    if (r.objectInWorld) dyn.removeCollisionObject(r.object.get());
    std::erase_if(colliderRecs, [&](const std::unique_ptr<ColliderRec>& p) { return p.get() == &r; });
}

void Impl::deleteBody(BodyRec& b) {
    b.live = false;
    releaseColliders(b);
    std::erase(toRebuild, &b);
    // Frees the record, so b must not be used after this.
    std::erase_if(bodyRecs, [&](const std::unique_ptr<BodyRec>& p) { return p.get() == &b; });
}

// ---- stepping ----

void Impl::syncFromObjects(bool forStep) {
    // Queries come several a step (machines probing ahead): when nothing has moved, been
    // re-parented or changed since the last look, there is nothing to bring over.
    const unsigned long long moved = world.transformChanges(), reparented = world.parentChanges();
    // A step does not take this way out, because requested moves wait in the bodies without
    // changing any count.
    if (!forStep && !pendingWork && moved == syncedMoves && reparented == syncedParents) return;
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyRec& b = *bodies[i];
        Rigidbody& rb = *b.rb;
        Transform& t = rb.transform();
        // Requested moves are used up by steps only; a query in between leaves them waiting. The
        // change count is read afterwards, so they are handled below like any other move.
        if (forStep && (b.movePosition || b.moveRotation)) {
            if (b.movePosition) t.setPosition(*b.movePosition);
            if (b.moveRotation) t.setRotation(*b.moveRotation);
            b.movePosition.reset();
            b.moveRotation.reset();
        }
        unsigned long long cc = t.changeCount();
        if (cc != b.seenChange) {
            b.seenChange = cc;
            btTransform pose = poseOf(t) * b.com;
            if (b.kinematic) {
                // The interpolation pose stays behind, so the step gives the body this move's velocity.
                b.body->setWorldTransform(pose);
            } else {
                b.body->setCenterOfMassTransform(pose);
                b.body->setInterpolationWorldTransform(pose);
                b.body->activate(true);
            }
            b.boxBehind = boxesBehind = true;
            Vec3 scale = t.lossyScale();
            for (ColliderRec* p : b.parts)
                if (&p->col->object() == &rb.object() && !approx(scale, p->builtScale, 1e-5f)) {
                    p->shapeDirty = true;
                    queueResolve(*p);
                }
        }
        for (ColliderRec* p : b.parts) {
            Collider& pc = *p->col;
            if (&pc.object() == &rb.object()) continue;
            unsigned long long pcc = pc.transform().changeCount();
            if (pcc == p->seenChange) continue;
            p->seenChange = pcc;
            bool scaled = !approx(pc.transform().lossyScale(), p->builtScale, 1e-5f);
            if (scaled || !chainSame(p->chain, pc.object())) {
                p->shapeDirty = p->shapeDirty || scaled;
                queueResolve(*p);
                continue;
            }
            // A part that merely travelled with its body has the same relative pose as before and
            // needs nothing.
            btTransform rel = poseOf(t).inverse() * poseOf(pc.transform());
            if (sameTransform(rel, p->relative)) continue;
            if (b.direct || p->partIndex < 0) {
                queueRebuild(b);
            } else {
                p->relative = rel;
                // Only the child is shifted; centre of mass, mass and inertia stay as the last
                // rebuild left them.
                b.compound->updateChildTransform(p->partIndex, b.com.inverse() * rel * p->local, true);
                b.boxBehind = boxesBehind = true;
            }
        }
    }
    for (size_t i = 0; i < standalone.size(); ++i) {
        ColliderRec& s = *standalone[i];
        Collider& c = *s.col;
        unsigned long long cc = c.transform().changeCount();
        if (cc == s.seenChange) continue;
        s.seenChange = cc;
        bool scaled = !approx(c.transform().lossyScale(), s.builtScale, 1e-5f);
        if (scaled || !chainSame(s.chain, c.object())) {
            s.shapeDirty = s.shapeDirty || scaled;
            queueResolve(s);
            continue;
        }
        s.object->setWorldTransform(poseOf(c.transform()) * s.local);
        // These objects sleep and the world does not refresh sleeping boxes, so the box is placed
        // here.
        dyn.updateSingleAabb(s.object.get());
    }
    if (pendingWork) flush();
    // What was read here is current as of the counts taken on the way in: a change made by the
    // flush itself (a rebuilt body placed) is looked at next time.
    syncedMoves = moved;
    syncedParents = reparented;
}

void Impl::writeBack() {
    if (bodyOrderDirty) {
        // Parents before children, so that a child's world pose is written into a placed parent.
        std::stable_sort(bodies.begin(), bodies.end(), [](const BodyRec* a, const BodyRec* b) { return a->depth < b->depth; });
        // Each record holds its own place in the list, which the sort has just changed.
        for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->listIndex = int(i);
        bodyOrderDirty = false;
    }
    auto& written = writtenScratch;
    written.clear();
    for (BodyRec* b : bodies) {
        if (b->kinematic) {
            // A kinematic body's velocity is known only after the step, which derives it from the
            // move; a simulated body's was taken before it.
            b->preVelocity = b->body->getLinearVelocity();
            continue;
        }
        bool sleeping = !b->body->isActive();
        // The first step asleep is still written, so the object gets the resting pose; after that
        // the body is skipped until it wakes.
        if (sleeping && b->wasSleeping) continue;
        b->wasSleeping = sleeping;
        btTransform pose = b->body->getWorldTransform() * b->com.inverse();
        Transform& t = b->rb->transform();
        t.setPosition(toRr(pose.getOrigin()));
        t.setRotation(toRr(pose.getRotation()));
        written.push_back(b);
    }
    // Read after all poses are written, so that the next sync does not take these writes for moves
    // by code.
    for (BodyRec* b : written) b->seenChange = b->rb->transform().changeCount();
}

void Impl::step(float dt) {
    // Queued bodies must be in the list before the sync, or their requested moves would be missed
    // in this step.
    flush();
    syncFromObjects(true);
    for (BodyRec* b : bodies) {
        applyDamping(*b, dt);
        if (b->kinematic) continue;
        if (!b->angularAcceleration.isZero()) {
            // The stored acceleration counts for one step: 10 about an axis with dt 0.02 adds 0.2,
            // or nothing on a frozen axis. It is cleared afterwards so that it is not added again.
            b->body->setAngularVelocity(b->body->getAngularVelocity() +
                                        b->angularAcceleration * dt * b->body->getAngularFactor());
            b->angularAcceleration.setZero();
        }
        b->preVelocity = b->body->getLinearVelocity();
    }
    // With no substeps allowed Bullet advances once by exactly dt, without splitting or
    // interpolating.
    dyn.stepSimulation(dt, 0, dt);
    // The step placed every box before it moved the simulated bodies: theirs alone are behind.
    forgetBoxesBehind();
    aabbsStale = false;
    stepMovedBodies = true;
    // Poses are written before events go out, so that handlers see the objects where the step left
    // them.
    writeBack();
    collectAndDispatch();
}

void Impl::forgetBoxesBehind() {
    if (!boxesBehind) return;
    for (BodyRec* b : bodies) b->boxBehind = false;
    boxesBehind = false;
}

// Brings the broadphase boxes up to date: all of them after a rebuild, otherwise those that are
// behind, and none when nothing moved. The flags are then cleared, so a second call in a row does
// no work.
void Impl::refreshAabbs() {
    if (aabbsStale) {
        dyn.updateAabbs();
    } else if (stepMovedBodies || boxesBehind) {
        // Queries come between steps, several a step: only the boxes that are behind are placed
        // again (the bodies the step moved, those code moved since), in the world's order as a
        // full pass places them. A kinematic body stood still through the step that placed its
        // box: not placed twice a frame.
        const btCollisionObjectArray& objects = dyn.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* o = objects[i];
            // Sleeping objects have not moved: a simulated body moved by code was woken in
            // syncFromObjects, and static colliders had their boxes placed there.
            if (!o->isActive()) continue;
            bool behind = stepMovedBodies && !o->isKinematicObject();
            if (!behind && boxesBehind)
                if (RecBase* h = handleOf(o); h && h->kind == RecKind::Body) behind = static_cast<BodyRec*>(h)->boxBehind;
            if (behind) dyn.updateSingleAabb(o);
        }
    }
    forgetBoxesBehind();
    aabbsStale = false;
    stepMovedBodies = false;
}

// Null when the world has no physics system, so callers must test the result.
Impl* implOf(const World& w) {
    PhysicsSystem* s = w.service<PhysicsSystem>();
    return s ? &s->impl() : nullptr;
}

}  // namespace rr::physics_detail
