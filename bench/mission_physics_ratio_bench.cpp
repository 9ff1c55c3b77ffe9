// A headless frame of each mission of the real scene 2, side by side with the bare physics step
// of the same world. The mission starts as a headless run starts it; after the briefing's OK the
// mission's vehicle or machine is worked through the input queue (its button held) and, two game
// seconds later, the world's bodies, triggers and vehicles are rebuilt in a plain Bullet world
// with the same shapes, masses, poses, velocities, joints and wheels. Each measured iteration
// then runs one mission frame (one physics step at the mission's step) and one step of the plain
// world, so the load of the machine falls on both alike; the plain world's vehicles get the same
// engine, brake and steering as the mission's each step.
//
// Counters: frame_us and bare_us per frame, and their ratio (scripts/bench.sh prints them).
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
    return btRigidBody::upcast(o) && !o->isStaticOrKinematicObject();
}
bool trigger(const btCollisionObject* o) { return !o->hasContactResponse(); }

// The pairs a world needs as plain Bullet would find them: solid shapes meet where something is
// simulated, trigger volumes where any body takes part.
struct BarePairs : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (simulated(a) || simulated(b)) return true;
        return (trigger(a) || trigger(b)) && (btRigidBody::upcast(a) || btRigidBody::upcast(b));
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

// As a plain Bullet program drives a vehicle: with the engine on it wakes the body, and a parked
// one asleep is left alone (the engine does the same).
class BareVehicle : public btRaycastVehicle {
public:
    using btRaycastVehicle::btRaycastVehicle;
    void updateAction(btCollisionWorld* world, btScalar step) override {
        bool engineOn = false;
        for (int w = 0; w < getNumWheels(); ++w) engineOn = engineOn || getWheelInfo(w).m_engineForce != 0;
        if (engineOn) getRigidBody()->activate(true);
        else if (!getRigidBody()->isActive()) return;
        btRaycastVehicle::updateAction(world, step);
    }
};

// The same bodies in a world of Bullet alone: no engine, no events, no bookkeeping.
class BareWorld {
public:
    BareWorld(rr::World& world, rr::PhysicsSystem& physics, float step) : physics_(physics), step_(step) {
        btDiscreteDynamicsWorld& source = rr::bullet::dynamicsWorld(physics);
        world_.getPairCache()->setOverlapFilterCallback(&pairs_);
        world_.setForceUpdateAllAabbs(false);
        world_.setGravity(source.getGravity());
        world_.getSolverInfo() = source.getSolverInfo();
        const btCollisionObjectArray& objects = source.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) copy(*objects[i]);
        // Joints (the rope's links) and vehicles come with their bodies.
        for (int i = 0; i < source.getNumConstraints(); ++i) copyJoint(*source.getConstraint(i));
        for (rr::Object* root : world.roots()) copyVehicles(*root);
    }
    ~BareWorld() {
        for (auto& j : joints_) world_.removeConstraint(j.get());
        for (auto& v : vehicles_) world_.removeAction(v.get());
        for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i)
            world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
    }

    // The driver's inputs of this step, as the engine's vehicles have them, go to the copies.
    void step() {
        for (auto& [controller, copy] : driven_) {
            // The engine may rebuild or drop its vehicle on the way (a vehicle switched off).
            const btRaycastVehicle* source = controller ? rr::bullet::raycastVehicle(*controller) : nullptr;
            if (!source || source->getNumWheels() != copy->getNumWheels()) continue;
            for (int w = 0; w < copy->getNumWheels(); ++w) {
                const btWheelInfo& from = source->getWheelInfo(w);
                btWheelInfo& to = copy->getWheelInfo(w);
                to.m_engineForce = from.m_engineForce;
                to.m_brake = from.m_brake;
                to.m_steering = from.m_steering;
            }
        }
        // Bodies the engine carries (kinematic: the train, traffic riding its line) are carried
        // here too, as a plain program would set their poses before its step.
        for (auto& [owner, source, copy] : carried_) {
            // The engine's body goes with its component (a wreck destroyed on the way).
            rr::Rigidbody* rb = owner.get();
            if (!rb || rr::bullet::body(*rb) != source) continue;
            if (source->isKinematicObject() && copy->isKinematicObject() &&
                !(source->getWorldTransform().getOrigin() == copy->getWorldTransform().getOrigin() &&
                  source->getWorldTransform().getBasis() == copy->getWorldTransform().getBasis()))
                copy->setWorldTransform(source->getWorldTransform());
        }
        world_.stepSimulation(step_, 0, step_);
    }
    int objects() const { return world_.getNumCollisionObjects(); }
    int vehicles() const { return int(vehicles_.size()); }
    int skipped() const { return skipped_; }  // of a shape this copy does not know

private:
    void copy(const btCollisionObject& o) {
        const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
        int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
        btCollisionShape* shape = shapes_.copy(*o.getCollisionShape());
        if (!shape) {
            ++skipped_;
            return;
        }
        if (const btRigidBody* rb = btRigidBody::upcast(&o)) {
            btScalar mass = rb->getInvMass() > 0 ? 1 / rb->getInvMass() : 0;
            btVector3 inertia(0, 0, 0);
            const btVector3& inv = rb->getInvInertiaDiagLocal();
            for (int k = 0; k < 3; ++k) inertia[k] = inv[k] > 0 ? 1 / inv[k] : 0;
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            info.m_startWorldTransform = rb->getWorldTransform();
            info.m_friction = rb->getFriction();
            info.m_rollingFriction = rb->getRollingFriction();
            info.m_restitution = rb->getRestitution();
            info.m_linearDamping = rb->getLinearDamping();
            info.m_angularDamping = rb->getAngularDamping();
            info.m_linearSleepingThreshold = rb->getLinearSleepingThreshold();
            info.m_angularSleepingThreshold = rb->getAngularSleepingThreshold();
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(rb->getCollisionFlags());
            body->setLinearVelocity(rb->getLinearVelocity());
            body->setAngularVelocity(rb->getAngularVelocity());
            body->setLinearFactor(rb->getLinearFactor());
            body->setAngularFactor(rb->getAngularFactor());
            world_.addRigidBody(body.get(), group, mask);
            body->setGravity(rb->getGravity());
            body->forceActivationState(rb->getActivationState());
            body->setDeactivationTime(rb->getDeactivationTime());
            bodies_[rb] = body.get();
            if (rr::Collider* c = rr::bullet::colliderOf(physics_, rb))
                if (rr::Rigidbody* owner = c->attachedRigidbody()) carried_.push_back({owner, rb, body.get()});
            objects_.push_back(std::move(body));
        } else {
            auto copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(shape);
            copy->setWorldTransform(o.getWorldTransform());
            copy->setCollisionFlags(o.getCollisionFlags());
            copy->setFriction(o.getFriction());
            copy->setRestitution(o.getRestitution());
            world_.addCollisionObject(copy.get(), group, mask);
            objects_.push_back(std::move(copy));
        }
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
        world_.addConstraint(copy.get(), true);
        joints_.push_back(std::move(copy));
    }

    // A vehicle on the road gets the same wheels on its copied body, as they are now (forces
    // included).
    void copyVehicles(rr::Object& o) {
        for (rr::VehicleController* controller : o.getComponents<rr::VehicleController>()) {
            const btRaycastVehicle* source = rr::bullet::raycastVehicle(*controller);
            if (!source || !controller->isDriving()) continue;
            auto chassis = bodies_.find(source->getRigidBody());
            if (chassis != bodies_.end()) copyVehicle(*controller, *source, *chassis->second);
        }
        for (rr::Object* child : o.children()) copyVehicles(*child);
    }

    void copyVehicle(rr::VehicleController& controller, const btRaycastVehicle& source, btRigidBody& chassis) {
        btRaycastVehicle::btVehicleTuning tuning;
        auto vehicle = std::make_unique<BareVehicle>(tuning, &chassis, &raycaster_);
        vehicle->setCoordinateSystem(source.getRightAxis(), source.getUpAxis(), source.getForwardAxis());
        for (int w = 0; w < source.getNumWheels(); ++w) {
            const btWheelInfo& from = source.getWheelInfo(w);
            vehicle->addWheel(from.m_chassisConnectionPointCS, from.m_wheelDirectionCS, from.m_wheelAxleCS,
                              from.m_suspensionRestLength1, from.m_wheelsRadius, tuning, from.m_bIsFrontWheel);
            vehicle->getWheelInfo(w) = from;
        }
        world_.addAction(vehicle.get());
        driven_.emplace_back(&controller, vehicle.get());
        vehicles_.push_back(std::move(vehicle));
    }

    rr::PhysicsSystem& physics_;
    float step_;
    int skipped_ = 0;
    ShapeCopies shapes_;
    BarePairs pairs_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    btDefaultVehicleRaycaster raycaster_{&world_};
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles_;
    std::vector<std::unique_ptr<btTypedConstraint>> joints_;
    std::vector<std::pair<rr::Ref<rr::VehicleController>, btRaycastVehicle*>> driven_;
    std::unordered_map<const btRigidBody*, btRigidBody*> bodies_;
    struct Carried {
        rr::Ref<rr::Rigidbody> owner;
        const btRigidBody* source;
        btRigidBody* copy;
    };
    std::vector<Carried> carried_;  // every body and its copy
};

// Kept out of line so that a profiler can be told to look at the measured frames alone
// (valgrind --tool=callgrind --toggle-collect='*measuredFrame*').
[[gnu::noinline]] void measuredFrame(rr::World& world, float step) { world.frame(step); }

// Argument: the mission.
void BM_MissionFrameAndBarePhysics(benchmark::State& state) {
    const int mission = int(state.range(0));
    bench::RunningMission run = bench::startMission(state, mission);
    if (!run.engine) return;
    rr::World& world = run.engine->world();
    const float step = run.step;
    rr::PhysicsSystem* physics = rr::PhysicsSystem::of(world);
    if (!physics) {
        state.SkipWithError("no physics");
        return;
    }

    BareWorld bare(world, *physics, step);
    using Clock = std::chrono::steady_clock;
    Clock::duration frames{}, steps{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        measuredFrame(world, step);
        auto t1 = Clock::now();
        bare.step();
        auto t2 = Clock::now();
        frames += t1 - t0;
        steps += t2 - t1;
    }
    const double n = double(state.iterations());
    const double frameUs = std::chrono::duration<double, std::micro>(frames).count() / n;
    const double bareUs = std::chrono::duration<double, std::micro>(steps).count() / n;
    state.counters["frame_us"] = frameUs;
    state.counters["bare_us"] = bareUs;
    state.counters["ratio"] = bareUs > 0 ? frameUs / bareUs : 0;
    state.counters["objects"] = bare.objects();
    state.counters["vehicles"] = bare.vehicles();
    if (bare.skipped()) state.SkipWithError("a shape or joint the plain world could not copy");
}
// 600 frames: 18 s of play at the 0.03 s step, short enough that every mission is still on.
BENCHMARK(BM_MissionFrameAndBarePhysics)->DenseRange(1, kMissions)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
