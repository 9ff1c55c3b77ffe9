#include "platform/packages/rope/rope.h"

#include <BulletDynamics/Dynamics/btActionInterface.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_access.h"

namespace rr {

namespace rope_detail {

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 rr(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }

// The fastest a part of the rope may move; only a blow far beyond anything in play gets near it.
constexpr btScalar kTopSpeed = 60;
// The pass after each step keeps every link within its segment, so the joints only have to shape
// the chain between its ends: a few solver sweeps do that, and the rope's joints were most of a
// crane mission's physics step at the world's full count.
constexpr int kJointIterations = 2;
// A rope whose anchor, end and length have stood still for kSettle puts its links to sleep; an end
// or anchor stirred by more than kStir since, or a change of length, wakes them. A standing crane
// then costs nothing but its hook. Still ends, not still links, decide: between the pass and the
// joints the links of a taut rope never quite come to rest, and they are not what the player sees.
constexpr btScalar kSettle = 2;     // seconds
constexpr btScalar kStir = 0.01f;   // metres

// Links meet nothing (their mask is empty), so where the broadphase files them does not matter:
// their bounds stay the box they were built in, and a moving rope costs the broadphase nothing. A
// link's box moved every step was a tree search of the whole scene's boxes per link.
struct LinkShape : btSphereShape {
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};
    using btSphereShape::btSphereShape;
    void getAabb(const btTransform&, btVector3& aabbMin, btVector3& aabbMax) const override {
        aabbMin = lo;
        aabbMax = hi;
    }
};

// A point joint without the Jacobians of Bullet's obsolete solver path, which its sequential
// impulse solver never reads but had every joint build every step.
struct LinkJoint : btPoint2PointConstraint {
    using btPoint2PointConstraint::btPoint2PointConstraint;
    void buildJacobian() override { m_appliedImpulse = 0; }
};

struct Chain : btActionInterface {
    Rope* owner = nullptr;
    btDiscreteDynamicsWorld* dyn = nullptr;
    std::unique_ptr<LinkShape> shape;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // The anchor to the top link and each link to the next. The end and the load, bodies of the
    // scene whose lives the rope does not own, are held by the pass after each step alone.
    std::vector<std::unique_ptr<LinkJoint>> joints;
    Ref<Rigidbody> end;
    btVector3 endPivot{0, 0, 0};  // in the end body's frame
    Ref<Rigidbody> load;
    bool loaded = false;
    btVector3 loadPivot{0, 0, 0};     // in the load body's frame
    btVector3 endLoadPivot{0, 0, 0};  // in the end body's frame
    btVector3 anchorPoint{0, 0, 0};
    btScalar segment = 0.1f;
    btScalar total = 1;
    // Where the ends were and how long the rope was when they last moved (by kStir or more).
    btVector3 seenAnchor{0, 0, 0};
    btVector3 seenEnd{0, 0, 0};
    btScalar seenTotal = -1;
    btScalar stillFor = 0;  // seconds

    ~Chain() override { release(); }

    void release() {
        if (!dyn) return;
        dropLoad();
        for (auto& j : joints) dyn->removeConstraint(j.get());
        for (auto& b : bodies) dyn->removeRigidBody(b.get());
        dyn->removeAction(this);
        joints.clear();
        bodies.clear();
        dyn = nullptr;
    }

    void dropLoad() {
        loaded = false;
        load = nullptr;
    }

    btRigidBody* endBody() const {
        Rigidbody* rb = end.get();
        return rb ? bullet::body(*rb) : nullptr;
    }
    btRigidBody* loadBody() const {
        Rigidbody* rb = load.get();
        return rb ? bullet::body(*rb) : nullptr;
    }

    bool asleep() const { return !bodies.empty() && bodies.front()->getActivationState() == ISLAND_SLEEPING; }

    void wake() {
        stillFor = 0;
        if (asleep())
            for (auto& b : bodies) b->activate(true);
    }

    // Their own speeds never put them to sleep (the thresholds are zero); this does.
    void sleep() {
        for (auto& b : bodies) {
            b->setLinearVelocity({0, 0, 0});
            b->setAngularVelocity({0, 0, 0});
            b->forceActivationState(ISLAND_SLEEPING);
        }
    }

    // Before a step of `dt`: wakes the links when the rope's ends or length moved since they were
    // last seen, and puts them to sleep once those have stood still long enough.
    void stir(const btVector3& endPoint, btScalar dt) {
        if (total != seenTotal || (anchorPoint - seenAnchor).length2() > kStir * kStir ||
            (endPoint - seenEnd).length2() > kStir * kStir) {
            wake();
            seenAnchor = anchorPoint;
            seenEnd = endPoint;
            seenTotal = total;
            return;
        }
        if (asleep()) return;
        stillFor += dt;
        if (stillFor >= kSettle) sleep();
    }

    // Sets every joint to the current segment length and the top joint to the anchor.
    void applyLength() {
        btVector3 half(0, segment / 2, 0);
        for (size_t k = 0; k < joints.size(); ++k) {
            LinkJoint& j = *joints[k];
            if (k == 0) {
                j.setPivotA(half);
                j.setPivotB(anchorPoint);
            } else {
                j.setPivotA(-half);
                j.setPivotB(half);
            }
        }
    }

    // Pulls `body` back to within `reach` of `above` (world points), moving the body so that its
    // point `local` (body frame) lands there, and takes away the speed of its leaving.
    static void hold(btRigidBody& body, const btVector3& local, const btVector3& above, btScalar reach,
                     const btVector3& aboveVelocity) {
        btTransform t = body.getWorldTransform();
        btVector3 at = t * local;
        btVector3 d = at - above;
        btScalar len = d.length();
        if (len > reach && len > btScalar(1e-6)) {
            btVector3 n = d / len;
            t.setOrigin(t.getOrigin() - n * (len - reach));
            body.setWorldTransform(t);
            body.setInterpolationWorldTransform(t);
            btVector3 v = body.getLinearVelocity();
            btScalar leaving = (v - aboveVelocity).dot(n);
            if (leaving > 0) body.setLinearVelocity(v - n * leaving);
        }
        btVector3 v = body.getLinearVelocity();
        if (v.length2() > kTopSpeed * kTopSpeed) body.setLinearVelocity(v.normalized() * kTopSpeed);
        btVector3 w = body.getAngularVelocity();
        if (w.length2() > kTopSpeed * kTopSpeed) body.setAngularVelocity(w.normalized() * kTopSpeed);
    }

    // Links follow within a segment of their neighbours, down from the anchor, up from the end and
    // down again; the end keeps within the rope's length of the anchor (a slack rope holds nothing
    // up, a taut one holds everything), and the load sits on the end's load point.
    void updateAction(btCollisionWorld*, btScalar) override {
        const bool links = !asleep();  // sleeping links lie where they were left, within reach
        btVector3 centre(0, 0, 0), still(0, 0, 0);
        auto down = [&] {
            btVector3 above = anchorPoint;
            btScalar reach = segment / 2;
            for (auto& b : bodies) {
                hold(*b, centre, above, reach, still);
                above = b->getWorldTransform().getOrigin();
                reach = segment;
            }
        };
        if (links) down();
        btRigidBody* e = endBody();
        if (!e) return;
        hold(*e, endPivot, anchorPoint, total, still);
        btVector3 below = e->getWorldTransform() * endPivot;
        btScalar reach = segment / 2;
        if (links) {
            for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
                hold(**it, centre, below, reach, still);
                below = (*it)->getWorldTransform().getOrigin();
                reach = segment;
            }
            down();
        }
        if (btRigidBody* l = loadBody(); l && loaded)
            hold(*l, loadPivot, e->getWorldTransform() * endLoadPivot, 0, e->getLinearVelocity());
    }
    void debugDraw(btIDebugDraw*) override {}
};

}  // namespace rope_detail

using namespace rope_detail;

Rope::Rope() = default;
Rope::Rope(const Rope& o)
    : Behaviour(o),
      anchor(o.anchor),
      end(o.end),
      endOffset(o.endOffset),
      links(o.links),
      length(o.length),
      extensibleLength(o.extensibleLength),
      linkMass(o.linkMass),
      linkRadius(o.linkRadius),
      linkDamping(o.linkDamping),
      cable(o.cable),
      cableWidth(o.cableWidth),
      extension_(o.extension_) {}
Rope::~Rope() = default;

void Rope::setExtension(float metres) {
    float top = std::isfinite(extensibleLength) ? std::max(0.f, extensibleLength) : 0.f;
    extension_ = std::isfinite(metres) ? std::clamp(metres, 0.f, top) : extension_;
}

bool Rope::built() const { return chain_ && chain_->dyn; }
bool Rope::sleeping() const { return built() && chain_->asleep(); }

std::vector<Vec3> Rope::linkPositions() const {
    std::vector<Vec3> out;
    if (!built()) return out;
    for (const auto& b : chain_->bodies) out.push_back(rr(b->getWorldTransform().getOrigin()));
    return out;
}

Rigidbody* Rope::load() const { return chain_ ? chain_->load.get() : nullptr; }

void Rope::start() { build(); }
void Rope::onEnable() {
    if (started()) build();
}
void Rope::onDisable() { tearDown(); }
void Rope::onDestroy() { tearDown(); }

void Rope::tearDown() {
    if (chain_) chain_->release();
}

void Rope::build() {
    if (built()) return;
    PhysicsSystem* ps = PhysicsSystem::of(world());
    Object* top = anchor.get();
    Rigidbody* endRb = end.get();
    if (!ps || !top || !endRb) {
        log::debug("rope on ", object().path(), ": needs a physics world, an anchor and an end body");
        return;
    }
    ps->syncTransforms();
    btRigidBody* e = bullet::body(*endRb);
    if (!e || endRb->isKinematic()) {
        log::debug("rope on ", object().path(), ": its end has no dynamic body in the world yet");
        return;
    }
    int n = std::clamp(links, 1, 500);
    if (!chain_) chain_ = std::make_unique<Chain>();
    Chain& c = *chain_;
    c.owner = this;
    c.dyn = &bullet::dynamicsWorld(*ps);
    c.end = endRb;
    c.anchorPoint = bt(top->transform().position());
    float total = std::max(0.01f, currentLength());
    c.segment = total / float(n);
    c.total = total;
    float radius = std::clamp(linkRadius, 0.005f, 1.f);
    c.shape = std::make_unique<LinkShape>(radius);
    c.shape->lo = c.anchorPoint - btVector3(radius, radius, radius);
    c.shape->hi = c.anchorPoint + btVector3(radius, radius, radius);
    btScalar mass = std::max(0.01f, linkMass);
    btVector3 inertia;
    c.shape->calculateLocalInertia(mass, inertia);
    // Straight down from the anchor, the end below the last link.
    for (int k = 0; k < n; ++k) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, c.shape.get(), inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(c.anchorPoint - btVector3(0, c.segment * (btScalar(k) + 0.5f), 0));
        info.m_linearDamping = std::clamp(linkDamping, 0.f, 1.f);
        info.m_angularDamping = 0.5f;
        auto b = std::make_unique<btRigidBody>(info);
        b->setSleepingThresholds(0, 0);
        // A sphere turns the same about every axis: no gyroscopic term to work out.
        b->setFlags(b->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        // Links meet nothing: the end and the load do the touching. So no swept test either: with
        // nothing to meet it would find nothing, and a sweep for every link every step was a
        // quarter of a crane mission's frame.
        c.dyn->addRigidBody(b.get(), btBroadphaseProxy::DefaultFilter, 0);
        c.bodies.push_back(std::move(b));
    }
    // The end: its rope point goes where the last link's lower joint is.
    btTransform frame = bullet::bodyFrame(*endRb);
    c.endPivot = frame.inverse() * bt(endOffset);
    btVector3 bottom = c.anchorPoint - btVector3(0, total, 0);
    btTransform et = e->getWorldTransform();
    et.setOrigin(et.getOrigin() + (bottom - et * c.endPivot));
    e->setWorldTransform(et);
    e->setInterpolationWorldTransform(et);
    e->setLinearVelocity({0, 0, 0});
    e->activate(true);
    Transform& t = endRb->transform();
    btTransform pose = et * frame.inverse();
    t.setPosition(rr(pose.getOrigin()));

    btVector3 half(0, c.segment / 2, 0);
    c.joints.push_back(std::make_unique<LinkJoint>(*c.bodies[0], half));
    for (int k = 1; k < n; ++k)
        c.joints.push_back(std::make_unique<LinkJoint>(*c.bodies[size_t(k - 1)], *c.bodies[size_t(k)], -half, half));
    for (auto& j : c.joints) {
        j->m_setting.m_tau = 0.6f;
        j->setOverrideNumSolverIterations(kJointIterations);
        c.dyn->addConstraint(j.get(), true);
    }
    c.applyLength();
    c.seenTotal = -1;  // built awake
    c.stillFor = 0;
    c.dyn->addAction(&c);
    ps->syncTransforms();
}

void Rope::fixedUpdate() {
    if (!built()) {
        build();
        if (!built()) return;
    }
    Chain& c = *chain_;
    if (!c.endBody()) {  // the end left the world (switched off): the rope goes with it
        tearDown();
        return;
    }
    if (Object* top = anchor.get()) c.anchorPoint = bt(top->transform().position());
    c.total = std::max(0.01f, currentLength());
    c.segment = c.total / btScalar(c.bodies.size());
    c.applyLength();
    if (btRigidBody* e = c.endBody()) {
        c.stir(e->getWorldTransform() * c.endPivot, btScalar(clock().fixedDeltaTime()));
        e->activate(true);
    }
    if (c.loaded && !c.loadBody()) c.dropLoad();
}

void Rope::update() {
    Object* c = cable.get();
    Object* top = anchor.get();
    Rigidbody* e = end.get();
    if (!c || !top || !e) return;
    Vec3 a = top->transform().position();
    Vec3 b = e->transform().transformPoint(endOffset);
    Vec3 d = b - a;
    float len = d.length();
    c->transform().setPosition((a + b) * 0.5f);
    if (len > 1e-4f) {
        Vec3 up = std::fabs(d.y) > 0.9f * len ? Vec3::forward() : Vec3::up();
        c->transform().setRotation(Quat::lookRotation(d, up));
    }
    c->transform().setLocalScale({cableWidth, cableWidth, std::max(len, 1e-3f)});
}

void Rope::attach(Rigidbody& loadBody, Vec3 loadOffset, Vec3 endPoint) {
    if (!built()) build();
    if (!built()) return;
    Chain& c = *chain_;
    c.dropLoad();
    btRigidBody* l = bullet::body(loadBody);
    btRigidBody* e = c.endBody();
    if (!l || !e || l == e) {
        log::debug("rope on ", object().path(), ": the load has no body in the world");
        return;
    }
    c.load = &loadBody;
    c.loadPivot = bullet::bodyFrame(loadBody).inverse() * bt(loadOffset);
    c.endLoadPivot = bullet::bodyFrame(*end.get()).inverse() * bt(endPoint);
    c.loaded = true;
    l->activate(true);
}

void Rope::detach() {
    if (chain_) chain_->dropLoad();
}

void RopeCoil::update() {
    Rope* r = rope.get();
    if (!r) return;
    float step = deltaTime() * extensionSpeed;
    if (payOut) wantedExtension += step;
    if (reelIn) wantedExtension -= step;
    float top = std::isfinite(r->extensibleLength) ? std::max(0.f, r->extensibleLength) : 0.f;
    wantedExtension = std::isfinite(wantedExtension) ? std::clamp(wantedExtension, 0.f, top) : 0.f;
    r->setExtension(wantedExtension);
}

RR_REGISTER(Rope, [](auto& c) {
    c.field("anchor", &Rope::anchor);
    c.field("end", &Rope::end);
    c.field("endOffset", &Rope::endOffset);
    c.field("links", &Rope::links);
    c.field("length", &Rope::length);
    c.field("extensibleLength", &Rope::extensibleLength);
    c.field("linkMass", &Rope::linkMass);
    c.field("linkRadius", &Rope::linkRadius);
    c.field("linkDamping", &Rope::linkDamping);
    c.field("cable", &Rope::cable);
    c.field("cableWidth", &Rope::cableWidth);
    c.opWith("setExtension", [](Rope& r, const OpArg& a) { r.setExtension(float(opArgNumber(a))); });
    c.op("detach", &Rope::detach);
});

RR_REGISTER(RopeCoil, [](auto& c) {
    c.field("rope", &RopeCoil::rope);
    c.field("extensionSpeed", &RopeCoil::extensionSpeed);
    c.field("payOut", &RopeCoil::payOut);
    c.field("reelIn", &RopeCoil::reelIn);
    c.field("wantedExtension", &RopeCoil::wantedExtension);
});

}  // namespace rr
