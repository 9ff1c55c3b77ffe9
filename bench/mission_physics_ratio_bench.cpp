// A headless frame of each mission of the real scene 2, side by side with the bare physics step
// of the same world. The mission starts as a headless run starts it: after the briefing's OK it
// either stands (nothing pressed) or has its vehicle or machine worked through the input queue
// (its button held, the train's throttle moved on through the measured frames:
// bench::workedInput); three game seconds in, the world's bodies, triggers and vehicles are rebuilt
// in a plain Bullet world with the same shapes, masses, poses, velocities, joints and wheels. Each
// measured iteration then runs one mission frame (one physics step at the mission's step) and one
// step of the plain world, so the load of the machine falls on both alike; the plain world's
// vehicles get the same engine, brake and steering as the mission's each step, and between steps
// (not measured) the plain world takes on what the mission changed in its world and the state its
// step left the bodies in (BareWorld::follow), so that both step the same scene.
//
// The plain world is held to what a plain Bullet program would need for the same world, no less
// and no more: scenery and trigger volumes rest as Bullet's static bodies do, and which pairs are
// looked at is Bullet's own rule (a sleeping body in a resting volume is not looked at again: the
// engine's volumes hear sleeping bodies, which is the engine's own cost); the bodies awake are
// those awake in the mission's world; wheel rays stand on solid ground only; trigger volumes that
// ride a body move with it and meet what the engine's meet.
//
// Counters: frame_us and bare_us per frame, and their ratio (scripts/bench.sh prints them);
// awake and awake_engine, the simulated bodies awake at the end in each world; vehicles, the most
// driven at once; changes, how often the plain world's make-up followed the
// mission's; train_m, the metres the locomotive went over the measured frames, where there is one.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/bench_engine.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/packages/vehicle/vehicle_bullet_access.h"
#include "platform/physics/bullet_access.h"

namespace {

using bench::kMissions;

bool simulated(const btCollisionObject* o) {
    return o && btRigidBody::upcast(o) && !o->isStaticOrKinematicObject();
}
bool trigger(const btCollisionObject* o) { return !o->hasContactResponse(); }
// The body an object moves with: a body itself, or the body a trigger volume rides on (kept in the
// copy's user pointer), or none.
const btCollisionObject* bodyOf(const btCollisionObject* o) {
    return btRigidBody::upcast(o) ? o : static_cast<const btCollisionObject*>(o->getUserPointer());
}

// The pairs a world needs as plain Bullet would find them: nothing meets the body it rides on,
// solid shapes meet where something is simulated, trigger volumes where any body takes part.
struct BarePairs : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const btCollisionObject* bodyA = bodyOf(a);
        const btCollisionObject* bodyB = bodyOf(b);
        if (bodyA && bodyA == bodyB) return false;
        if (trigger(a) || trigger(b)) return bodyA || bodyB;
        return simulated(bodyA) || simulated(bodyB);
    }
};

// Bullet shapes are the engine's and may be replaced while the mission runs: the plain world
// has copies of its own.
class ShapeCopies {
public:
    btCollisionShape* copy(const btCollisionShape& s) {
        std::unique_ptr<btCollisionShape> c;
        switch (s.getShapeType()) {
            case BOX_SHAPE_PROXYTYPE: {
                auto& box = static_cast<const btBoxShape&>(s);
                c = std::make_unique<btBoxShape>(box.getHalfExtentsWithoutMargin() + btVector3(1, 1, 1) * box.getMargin());
                break;
            }
            case SPHERE_SHAPE_PROXYTYPE:
                c = std::make_unique<btSphereShape>(static_cast<const btSphereShape&>(s).getRadius());
                break;
            case CAPSULE_SHAPE_PROXYTYPE: {
                auto& cap = static_cast<const btCapsuleShape&>(s);
                float r = cap.getRadius(), h = 2 * cap.getHalfHeight();
                if (cap.getUpAxis() == 0) c = std::make_unique<btCapsuleShapeX>(r, h);
                else if (cap.getUpAxis() == 2) c = std::make_unique<btCapsuleShapeZ>(r, h);
                else c = std::make_unique<btCapsuleShape>(r, h);
                break;
            }
            case CONVEX_HULL_SHAPE_PROXYTYPE: {
                auto& hull = static_cast<const btConvexHullShape&>(s);
                auto h = std::make_unique<btConvexHullShape>();
                for (int i = 0; i < hull.getNumPoints(); ++i) h->addPoint(hull.getUnscaledPoints()[i], false);
                h->recalcLocalAabb();
                c = std::move(h);
                break;
            }
            case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
                struct Collect : btTriangleCallback {
                    btTriangleMesh* mesh;
                    void processTriangle(btVector3* t, int, int) override { mesh->addTriangle(t[0], t[1], t[2]); }
                } collect;
                auto mesh = std::make_unique<btTriangleMesh>();
                collect.mesh = mesh.get();
                btVector3 big(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
                static_cast<const btConcaveShape&>(s).processAllTriangles(&collect, -big, big);
                c = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
                meshes_.push_back(std::move(mesh));
                break;
            }
            case COMPOUND_SHAPE_PROXYTYPE: {
                auto& compound = static_cast<const btCompoundShape&>(s);
                auto k = std::make_unique<btCompoundShape>(true, compound.getNumChildShapes());
                for (int i = 0; i < compound.getNumChildShapes(); ++i)
                    k->addChildShape(compound.getChildTransform(i), copy(*compound.getChildShape(i)));
                c = std::move(k);
                break;
            }
            default: return nullptr;
        }
        if (s.getShapeType() != COMPOUND_SHAPE_PROXYTYPE && s.getShapeType() != BOX_SHAPE_PROXYTYPE)
            c->setMargin(s.getMargin());
        c->setLocalScaling(s.getLocalScaling());
        shapes_.push_back(std::move(c));
        return shapes_.back().get();
    }

private:
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes_;
};

// A plain program's wheels stand on solid ground: its rays pass through trigger volumes (no
// contact response) and through the car's own body, as the engine's do.
class SolidGroundRaycaster : public btVehicleRaycaster {
public:
    explicit SolidGroundRaycaster(btCollisionWorld& world) : world_(world) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct SolidOnly : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            const btCollisionObject* self = nullptr;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return ClosestRayResultCallback::needsCollision(proxy) && o != self && o->hasContactResponse();
            }
        } hit(from, to);
        hit.self = self;
        world_.rayTest(from, to, hit);
        return rr::bullet::takeWheelHit(hit, result);
    }
    const btCollisionObject* self = nullptr;

private:
    btCollisionWorld& world_;
};

// As a plain Bullet program drives a vehicle: with the engine on it wakes the body, and a parked
// one asleep is left alone (the engine does the same).
class BareVehicle : public btRaycastVehicle {
public:
    BareVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, btCollisionWorld& world)
        : btRaycastVehicle(tuning, chassis, &rays_), rays_(world) {
        rays_.self = chassis;
    }
    void updateAction(btCollisionWorld* world, btScalar step) override {
        bool engineOn = false;
        for (int w = 0; w < getNumWheels(); ++w) engineOn = engineOn || getWheelInfo(w).m_engineForce != 0;
        if (engineOn) getRigidBody()->activate(true);
        else if (!getRigidBody()->isActive()) return;
        btRaycastVehicle::updateAction(world, step);
    }

private:
    SolidGroundRaycaster rays_;
};

// The same bodies in a world of Bullet alone: no engine, no events, no bookkeeping. It follows
// what the mission does to its world as a plain program would do it to its own: bodies that come
// and go (objects switched on and off), bodies switched between kinematic and simulated, shapes
// rebuilt, vehicles that start or stop being driven, joints. That following (`follow`) is not
// part of the measured step: only what a plain program pays per step is (the driver's inputs,
// the carried bodies' poses, the step).
class BareWorld {
public:
    BareWorld(rr::World& world, rr::PhysicsSystem& physics, float step)
        : world_(world), physics_(physics), source_(rr::bullet::dynamicsWorld(physics)), step_(step) {
        bare_.getPairCache()->setOverlapFilterCallback(&pairs_);
        bare_.setForceUpdateAllAabbs(false);
        bare_.setGravity(source_.getGravity());
        bare_.getSolverInfo() = source_.getSolverInfo();
        follow();
    }
    ~BareWorld() {
        dropJointsAndVehicles();
        for (int i = bare_.getNumCollisionObjects() - 1; i >= 0; --i)
            bare_.removeCollisionObject(bare_.getCollisionObjectArray()[i]);
    }

    // Brings the plain world's make-up in line with the mission's: copies of what came, gone
    // what went, flags of what was switched; joints and vehicles again when any of it changed.
    // Between steps, outside the measured time.
    void follow() {
        ++generation_;
        bool changed = false;
        const btCollisionObjectArray& objects = source_.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject& o = *objects[i];
            auto it = mirrors_.find(&o);
            if (it != mirrors_.end() && !sameMakeUp(it->second, o)) {
                remove(it);
                it = mirrors_.end();
            }
            if (it == mirrors_.end()) {
                it = copy(o);
                changed = true;
                if (it == mirrors_.end()) continue;
            } else if (it->second.flags != o.getCollisionFlags() || it->second.invMass != invMassOf(o)) {
                reflag(it->second, o);
                changed = true;
            }
            it->second.seen = generation_;
        }
        for (auto it = mirrors_.begin(); it != mirrors_.end();) {
            if (it->second.seen == generation_) {
                ++it;
                continue;
            }
            it = remove(it);
            changed = true;
        }
        changed = jointsChanged() || changed;
        changed = drivenChanged() || changed;
        // Scenery and trigger volumes the mission moved (those riding a body move every step) are
        // moved here as a plain program moves them, in the measured step.
        moved_.clear();
        for (auto& [source, m] : mirrors_)
            if (!btRigidBody::upcast(source) && !(source->getWorldTransform().getOrigin() == m.copy->getWorldTransform().getOrigin() &&
                                                   source->getWorldTransform().getBasis() == m.copy->getWorldTransform().getBasis()))
                moved_.push_back({source, m.copy.get()});
        takeState();
        if (!changed) return;
        for (auto& [source, m] : mirrors_) {
            if (btRigidBody::upcast(source)) continue;
            auto rides = m.ridesOn ? bodies_.find(m.ridesOn) : bodies_.end();
            void* body = rides == bodies_.end() ? nullptr : rides->second;
            if (m.copy->getUserPointer() == body) continue;
            // Its pairs again, by the rules for what it rides on now.
            bare_.removeCollisionObject(m.copy.get());
            m.copy->setUserPointer(body);
            bare_.addCollisionObject(m.copy.get(), m.group, m.mask);
        }
        ++rebuilds_;
        dropJointsAndVehicles();
        for (const btTypedConstraint* j : jointsNow_) copyJoint(*j);
        for (const Driven& d : drivenNow_) copyVehicle(d);
        jointsBuilt_ = jointsNow_;
        drivenBuilt_ = drivenNow_;
        vehiclesMost_ = std::max(vehiclesMost_, int(vehicles_.size()));
        carried_.clear();
        for (auto& [source, m] : mirrors_)
            if (const btRigidBody* rb = btRigidBody::upcast(source); rb && rb->isKinematicObject())
                carried_.push_back({rb, static_cast<btRigidBody*>(m.copy.get())});
    }

    // The driver's inputs of this step, as the engine's vehicles have them, go to the copies.
    void step() {
        for (auto& [d, copy] : vehicles_) {
            const btRaycastVehicle* source = d.vehicle;
            for (int w = 0; w < copy->getNumWheels(); ++w) {
                const btWheelInfo& from = source->getWheelInfo(w);
                btWheelInfo& to = copy->getWheelInfo(w);
                to.m_engineForce = from.m_engineForce;
                to.m_brake = from.m_brake;
                to.m_steering = from.m_steering;
            }
            // Driven before the world's step, as the engine drives its own: the same moment in
            // the step for the wheels' impulses, so that a parked vehicle falls asleep alike.
            copy->updateAction(&bare_, step_);
        }
        // Bodies the engine carries (kinematic: the train, traffic riding its line) are carried
        // here too, as a plain program would set their poses before its step.
        for (auto& [source, copy] : carried_)
            if (!(source->getWorldTransform().getOrigin() == copy->getWorldTransform().getOrigin() &&
                  source->getWorldTransform().getBasis() == copy->getWorldTransform().getBasis()))
                copy->setWorldTransform(source->getWorldTransform());
        for (auto& [source, copy] : moved_) {
            copy->setWorldTransform(source->getWorldTransform());
            bare_.updateSingleAabb(copy);
        }
        bare_.stepSimulation(step_, 0, step_);
    }
    int objects() const { return bare_.getNumCollisionObjects(); }
    // Simulated bodies awake in the plain world and in the mission's, as Bullet left them.
    int awake() const { return awakeIn(bare_); }
    int awakeInSource() const { return awakeIn(source_); }
    int vehiclesMost() const { return vehiclesMost_; }  // the most driven at once
    int rebuilds() const { return rebuilds_; }           // times the make-up changed
    int skipped() const { return skipped_; }             // of a shape or joint this copy does not know

private:
    struct Mirror {
        std::unique_ptr<btCollisionObject> copy;
        const btCollisionShape* shape;
        int flags, group, mask;
        btScalar invMass;
        const btRigidBody* ridesOn = nullptr;  // of a trigger volume or collider that rides a body
        unsigned long long seen = 0;
    };
    using Mirrors = std::unordered_map<const btCollisionObject*, Mirror>;
    struct Driven {
        rr::Ref<rr::VehicleController> controller;
        const btRaycastVehicle* vehicle;
        const btRigidBody* chassis;
        friend bool operator==(const Driven& a, const Driven& b) {
            return a.controller == b.controller && a.vehicle == b.vehicle && a.chassis == b.chassis;
        }
    };

    static int awakeIn(const btCollisionWorld& w) {
        int n = 0;
        for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
            const btCollisionObject* o = w.getCollisionObjectArray()[i];
            n += simulated(o) && o->isActive();
        }
        return n;
    }
    static int groupOf(const btCollisionObject& o) {
        const btBroadphaseProxy* p = o.getBroadphaseHandle();
        return p ? p->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
    }
    static int maskOf(const btCollisionObject& o) {
        const btBroadphaseProxy* p = o.getBroadphaseHandle();
        return p ? p->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
    }
    static btScalar invMassOf(const btCollisionObject& o) {
        const btRigidBody* rb = btRigidBody::upcast(&o);
        return rb ? rb->getInvMass() : 0;
    }
    static bool sameMakeUp(const Mirror& m, const btCollisionObject& o) {
        return m.shape == o.getCollisionShape() && m.group == groupOf(o) && m.mask == maskOf(o);
    }

    Mirrors::iterator copy(const btCollisionObject& o) {
        btCollisionShape* shape = shapes_.copy(*o.getCollisionShape());
        if (!shape) {
            ++skipped_;
            return mirrors_.end();
        }
        Mirror m{nullptr, o.getCollisionShape(), o.getCollisionFlags(), groupOf(o), maskOf(o), invMassOf(o)};
        if (const btRigidBody* rb = btRigidBody::upcast(&o)) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
            info.m_startWorldTransform = rb->getWorldTransform();
            auto body = std::make_unique<btRigidBody>(info);
            takeMotion(*body, *rb);
            bare_.addRigidBody(body.get(), m.group, m.mask);
            body->setGravity(rb->getGravity());
            body->forceActivationState(rb->getActivationState());
            body->setDeactivationTime(rb->getDeactivationTime());
            bodies_[rb] = body.get();
            m.copy = std::move(body);
        } else {
            m.copy = std::make_unique<btCollisionObject>();
            m.copy->setCollisionShape(shape);
            m.copy->setWorldTransform(o.getWorldTransform());
            m.copy->setCollisionFlags(o.getCollisionFlags());
            m.copy->setFriction(o.getFriction());
            m.copy->setRestitution(o.getRestitution());
            bare_.addCollisionObject(m.copy.get(), m.group, m.mask);
            // Scenery rests, as Bullet has its static bodies do.
            m.copy->forceActivationState(o.getActivationState());
            if (rr::Collider* c = rr::bullet::colliderOf(physics_, &o))
                if (rr::Rigidbody* rb = c->attachedRigidbody()) m.ridesOn = rr::bullet::body(*rb);
        }
        return mirrors_.emplace(&o, std::move(m)).first;
    }

    // Each measured step starts from the mission's state: the simulated bodies' poses, speeds and
    // sleep as the mission's step left them. Without it the two worlds drift apart (the engine
    // holds a rope's links to their reach, which is not Bullet's doing) and the plain world ends
    // up stepping another scene: a crane's load lying on the ground where the mission's hangs.
    // A driven vehicle's body drives itself on the same inputs: put back each step, its contacts
    // would start afresh each step, more work than either world does.
    void takeState() {
        for (auto& [source, m] : mirrors_) {
            const btRigidBody* from = btRigidBody::upcast(source);
            if (!from || from->isStaticOrKinematicObject() || drivenChassis(from)) continue;
            auto* to = static_cast<btRigidBody*>(m.copy.get());
            to->setWorldTransform(from->getWorldTransform());
            to->setInterpolationWorldTransform(from->getInterpolationWorldTransform());
            to->setLinearVelocity(from->getLinearVelocity());
            to->setAngularVelocity(from->getAngularVelocity());
            to->setInterpolationLinearVelocity(from->getInterpolationLinearVelocity());
            to->setInterpolationAngularVelocity(from->getInterpolationAngularVelocity());
            to->forceActivationState(from->getActivationState());
            to->setDeactivationTime(from->getDeactivationTime());
        }
    }
    bool drivenChassis(const btRigidBody* body) const {
        for (const Driven& d : drivenBuilt_)
            if (d.chassis == body) return true;
        return false;
    }

    // Mass, flags, material, pose and motion as the source has them now.
    static void takeMotion(btRigidBody& to, const btRigidBody& from) {
        btScalar mass = from.getInvMass() > 0 ? 1 / from.getInvMass() : 0;
        btVector3 inertia(0, 0, 0);
        const btVector3& inv = from.getInvInertiaDiagLocal();
        for (int k = 0; k < 3; ++k) inertia[k] = inv[k] > 0 ? 1 / inv[k] : 0;
        to.setMassProps(mass, inertia);  // before the flags: a mass of 0 would mark it static
        to.setCollisionFlags(from.getCollisionFlags());
        to.updateInertiaTensor();
        to.setFriction(from.getFriction());
        to.setRollingFriction(from.getRollingFriction());
        to.setRestitution(from.getRestitution());
        to.setDamping(from.getLinearDamping(), from.getAngularDamping());
        to.setSleepingThresholds(from.getLinearSleepingThreshold(), from.getAngularSleepingThreshold());
        to.setLinearFactor(from.getLinearFactor());
        to.setAngularFactor(from.getAngularFactor());
        to.setCenterOfMassTransform(from.getWorldTransform());
        to.setInterpolationWorldTransform(from.getWorldTransform());
        to.setLinearVelocity(from.getLinearVelocity());
        to.setAngularVelocity(from.getAngularVelocity());
        to.setInterpolationLinearVelocity(from.getLinearVelocity());
        to.setInterpolationAngularVelocity(from.getAngularVelocity());
    }

    // Switched between kinematic and simulated (or its flags otherwise changed): as a plain
    // program does it, out of the world and back, from where the source stands and moves now.
    void reflag(Mirror& m, const btCollisionObject& o) {
        m.flags = o.getCollisionFlags();
        m.invMass = invMassOf(o);
        auto* rb = btRigidBody::upcast(m.copy.get());
        const btRigidBody* from = btRigidBody::upcast(&o);
        if (!rb || !from) {
            m.copy->setCollisionFlags(m.flags);
            return;
        }
        bare_.removeRigidBody(rb);
        takeMotion(*rb, *from);
        bare_.addRigidBody(rb, m.group, m.mask);
        rb->setGravity(from->getGravity());
        rb->forceActivationState(from->getActivationState());
        rb->setDeactivationTime(from->getDeactivationTime());
    }

    Mirrors::iterator remove(Mirrors::iterator it) {
        // Joints and vehicles may hold the body: they are built again after this follow.
        dropJointsAndVehicles();
        bodies_.erase(static_cast<const btRigidBody*>(it->first));
        if (auto* rb = btRigidBody::upcast(it->second.copy.get())) bare_.removeRigidBody(rb);
        else bare_.removeCollisionObject(it->second.copy.get());
        return mirrors_.erase(it);
    }

    void dropJointsAndVehicles() {
        for (auto& j : joints_) bare_.removeConstraint(j.get());
        joints_.clear();
        vehicles_.clear();
        carried_.clear();
    }

    bool jointsChanged() {
        jointsNow_.clear();
        for (int i = 0; i < source_.getNumConstraints(); ++i) jointsNow_.push_back(source_.getConstraint(i));
        return jointsNow_ != jointsBuilt_;
    }

    // The vehicles being driven now, found through their controllers (looked for again when the
    // world's objects change).
    bool drivenChanged() {
        if (world_.objectCount() != controllersFor_) {
            controllersFor_ = world_.objectCount();
            controllers_.clear();
            std::vector<rr::Object*> todo(world_.roots().begin(), world_.roots().end());
            while (!todo.empty()) {
                rr::Object* o = todo.back();
                todo.pop_back();
                for (rr::VehicleController* c : o->getComponents<rr::VehicleController>()) controllers_.push_back(c);
                for (rr::Object* child : o->children()) todo.push_back(child);
            }
        }
        drivenNow_.clear();
        for (const auto& ref : controllers_) {
            rr::VehicleController* c = ref.get();
            if (!c || !c->isDriving()) continue;
            const btRaycastVehicle* v = rr::bullet::raycastVehicle(*c);
            if (v && bodies_.count(v->getRigidBody())) drivenNow_.push_back({c, v, v->getRigidBody()});
        }
        return drivenNow_ != drivenBuilt_;
    }

    void copyJoint(const btTypedConstraint& joint) {
        if (joint.getConstraintType() != POINT2POINT_CONSTRAINT_TYPE) {
            ++skipped_;
            return;
        }
        auto& p2p = static_cast<const btPoint2PointConstraint&>(joint);
        auto a = bodies_.find(&joint.getRigidBodyA());
        auto b = bodies_.find(&joint.getRigidBodyB());
        if (a == bodies_.end()) {
            ++skipped_;
            return;
        }
        std::unique_ptr<btPoint2PointConstraint> copy;
        if (b == bodies_.end())
            copy = std::make_unique<btPoint2PointConstraint>(*a->second, p2p.getPivotInA());
        else
            copy = std::make_unique<btPoint2PointConstraint>(*a->second, *b->second, p2p.getPivotInA(), p2p.getPivotInB());
        copy->m_setting = p2p.m_setting;
        bare_.addConstraint(copy.get(), true);
        joints_.push_back(std::move(copy));
    }

    // A vehicle on the road gets the same wheels on its copied body, as they are now (forces
    // included).
    void copyVehicle(const Driven& d) {
        const btRaycastVehicle& source = *d.vehicle;
        btRaycastVehicle::btVehicleTuning tuning;
        auto vehicle = std::make_unique<BareVehicle>(tuning, bodies_.at(d.chassis), bare_);
        vehicle->setCoordinateSystem(source.getRightAxis(), source.getUpAxis(), source.getForwardAxis());
        for (int w = 0; w < source.getNumWheels(); ++w) {
            const btWheelInfo& from = source.getWheelInfo(w);
            vehicle->addWheel(from.m_chassisConnectionPointCS, from.m_wheelDirectionCS, from.m_wheelAxleCS,
                              from.m_suspensionRestLength1, from.m_wheelsRadius, tuning, from.m_bIsFrontWheel);
            vehicle->getWheelInfo(w) = from;
        }
        vehicles_.emplace_back(d, std::move(vehicle));
    }

    rr::World& world_;
    rr::PhysicsSystem& physics_;
    btDiscreteDynamicsWorld& source_;
    float step_;
    int skipped_ = 0, rebuilds_ = 0, vehiclesMost_ = 0;
    unsigned long long generation_ = 0;
    ShapeCopies shapes_;
    BarePairs pairs_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld bare_{&dispatcher_, &broadphase_, &solver_, &config_};
    Mirrors mirrors_;
    std::unordered_map<const btRigidBody*, btRigidBody*> bodies_;  // source body: its copy
    std::vector<std::unique_ptr<btTypedConstraint>> joints_;
    std::vector<const btTypedConstraint*> jointsNow_, jointsBuilt_;
    std::vector<std::pair<Driven, std::unique_ptr<btRaycastVehicle>>> vehicles_;
    std::vector<Driven> drivenNow_, drivenBuilt_;
    std::vector<rr::Ref<rr::VehicleController>> controllers_;
    size_t controllersFor_ = ~size_t(0);
    std::vector<std::pair<const btRigidBody*, btRigidBody*>> carried_;  // kinematic source: copy
    std::vector<std::pair<const btCollisionObject*, btCollisionObject*>> moved_;  // scenery: copy
};

// Kept out of line so that a profiler can be told to look at the measured frames alone
// (valgrind --tool=callgrind --toggle-collect='*measuredFrame*', or
// '*measuredBareStep*' for the plain world's); the barrier keeps each a call of its own (a jump
// into the frame instead would leave the profiler counting on past it).
[[gnu::noinline]] void measuredFrame(rr::World& world, float step) {
    world.frame(step);
    benchmark::ClobberMemory();
}
[[gnu::noinline]] void measuredBareStep(BareWorld& bare) {
    bare.step();
    benchmark::ClobberMemory();
}

// Arguments: the mission; 1 while its vehicle or machine is worked, 0 standing after the briefing.
void measureMissionAndBarePhysics(benchmark::State& state, bool presentation) {
    const int mission = int(state.range(0));
    bench::RunningMission run = bench::startMission(state, mission, presentation, state.range(1) != 0);
    if (!run.engine) return;
    rr::World& world = run.engine->world();
    const float step = run.step;
    rr::PhysicsSystem* physics = rr::PhysicsSystem::of(world);
    if (!physics) {
        state.SkipWithError("no physics");
        return;
    }

    BareWorld bare(world, *physics, step);
    // The train's way over the measured frames: that the worked case really drives it.
    rr::Object* train = world.find("Locomotive");
    rr::Vec3 trainAt = train ? train->transform().position() : rr::Vec3{};
    double trainWay = 0;
    using Clock = std::chrono::steady_clock;
    Clock::duration frames{}, steps{};
    for (auto _ : state) {
        run.feedInput();
        ++run.frame;
        auto t0 = Clock::now();
        measuredFrame(world, step);
        auto t1 = Clock::now();
        if (train) {
            trainWay += rr::distance(trainAt, train->transform().position());
            trainAt = train->transform().position();
        }
        bare.follow();
        auto t2 = Clock::now();
        measuredBareStep(bare);
        auto t3 = Clock::now();
        frames += t1 - t0;
        steps += t3 - t2;
    }
    const double n = double(state.iterations());
    const double frameUs = std::chrono::duration<double, std::micro>(frames).count() / n;
    const double bareUs = std::chrono::duration<double, std::micro>(steps).count() / n;
    state.counters["frame_us"] = frameUs;
    state.counters["bare_us"] = bareUs;
    state.counters["ratio"] = bareUs > 0 ? frameUs / bareUs : 0;
    state.counters["objects"] = bare.objects();
    state.counters["awake"] = bare.awake();
    state.counters["awake_engine"] = bare.awakeInSource();
    state.counters["vehicles"] = bare.vehiclesMost();
    state.counters["changes"] = bare.rebuilds();
    if (train) state.counters["train_m"] = trainWay;
    if (bare.skipped()) state.SkipWithError("a shape or joint the plain world could not copy");
}
void BM_MissionFrameAndBarePhysics(benchmark::State& state) { measureMissionAndBarePhysics(state, true); }
// The same without game/presentation's behaviours and scenery (bench::switchOffPresentation):
// what of the frame's cost is theirs.
void BM_MissionFrameAndBarePhysicsWithoutPresentation(benchmark::State& state) {
    measureMissionAndBarePhysics(state, false);
}
// 600 frames: 18 s of play at the 0.03 s step, short enough that every mission is still on.
BENCHMARK(BM_MissionFrameAndBarePhysics)
    ->ArgsProduct({benchmark::CreateDenseRange(1, kMissions, 1), {1, 0}})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MissionFrameAndBarePhysicsWithoutPresentation)
    ->ArgsProduct({benchmark::CreateDenseRange(1, kMissions, 1), {1, 0}})
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
