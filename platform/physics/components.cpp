// The physics components: their settings, their calls into the world, and their registration.
#include <cmath>

#include "platform/core/registry.h"
#include "platform/physics/internal.h"

namespace rr {

using namespace physics_detail;

namespace {

// Brings a body up to date and returns it when it is in the world.
BodyRec* ready(const Rigidbody& rb) {
    // A missing or non-live record gives null before any flush, and callers then fall back to
    // their stored fields. The flush runs only when the body has pending work or is not yet in the
    // world, so a call on a settled body costs a few tests.
    BodyRec* b = Access::rec(rb);
    if (!b || !b->live) return nullptr;
    if (b->pending || !b->inWorld)
        if (Impl* im = implOf(rb.world())) im->flush();
    return b->inWorld ? b : nullptr;
}

// The gate for forces, torques, velocity writes and sleep: a kinematic body counts as absent here,
// so those calls leave its Bullet body alone.
BodyRec* readyDynamic(const Rigidbody& rb) {
    BodyRec* b = ready(rb);
    return b && !b->kinematic ? b : nullptr;
}

}  // namespace

// ---- Collider ----

void Collider::setTrigger(bool trigger) {
    // Setting the same value again queues no work.
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    shapeChanged();
}

// The dirty mark is set before the live test, so a change made while the collider is not live is
// still noted in its record. Only a live one is queued to be resolved again.
void Collider::shapeChanged() {
    ColliderRec* r = Access::rec(*this);
    if (!r) return;
    r->shapeDirty = true;
    if (r->live)
        if (Impl* im = implOf(world())) im->queueResolve(*r);
}

// A placed collider answers from its record, where no owner means static scenery. Otherwise the
// search climbs from the collider's own object, so a body there wins over one on a parent, and
// bodies that are inactive or disabled are passed over.
Rigidbody* Collider::attachedRigidbody() const {
    if (ColliderRec* r = Access::rec(*this); r && r->placed) return r->owner ? r->owner->rb : nullptr;
    for (Object* o = &object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = c->as<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// Flushes first so that queued shape and body changes count in the answer. An owned collider that
// has no part index, and whose owner is not direct, gets the same zero-size answer as one that is
// not placed.
Bounds Collider::bounds() const {
    ColliderRec* r = Access::rec(*this);
    if (r && r->live)
        if (Impl* im = implOf(world())) im->flush();
    if (!r || !r->placed || !r->shape || (r->owner && r->partIndex < 0 && !r->owner->direct))
        return {transform().position(), {}};
    Impl* im = implOf(world());
    btVector3 mn, mx;
    r->shape->getAabb(im->shapeWorldPose(*r), mn, mx);
    // Bullet gives the two corners, while Bounds holds centre and full size: corners at x 1 and x
    // 3 give centre 2 and size 2.
    return {toRr((mn + mx) * 0.5f), toRr(mx - mn)};
}

void BoxCollider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}
void BoxCollider::setSize(Vec3 s) {
    size_ = s;
    shapeChanged();
}
void SphereCollider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}
void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}
void CapsuleCollider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}
void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
    // Out-of-range axes are clamped, so -1 becomes 0 and 5 becomes 2; the scene field below
    // refuses them instead.
    direction_ = axis < 0 ? 0 : (axis > 2 ? 2 : axis);
    shapeChanged();
}
// Both lists are taken by value, so a caller may pass this collider's own vertices() or
// triangles(): they are copied before the members are overwritten.
void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
}
void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    shapeChanged();
}

// ---- Rigidbody ----

void Rigidbody::setMass(float mass) {
    // The order matters: ready() may flush and place the body from mass_. Were the new mass stored
    // first, a body placed by that flush could already have the new inertia, and the scaling below
    // would apply the ratio twice.
    BodyRec* b = ready(*this);  // placed with the mass of before
    float old = mass_;
    mass_ = mass;
    // For a kinematic body, or one out of the world, only the field changes.
    if (!b || b->kinematic) return;
    // Both masses are held above zero: Bullet treats mass 0 as static, and the old one is a
    // divisor. The shape is unchanged, so inertia grows with mass: going from 2 to 6 multiplies it
    // by 3.
    float m = std::max(mass, 1e-4f), o = std::max(old, 1e-4f);
    b->body->setMassProps(m, b->body->getLocalInertia() * (m / o));
    // setMassProps changes only the local inertia; the world-space tensor the solver uses has to
    // be derived again from it.
    b->body->updateInertiaTensor();
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    if (BodyRec* b = ready(*this)) {
        // Gravity is switched per body by giving it the world's vector or zero, so other bodies
        // are not affected.
        b->body->setGravity(on ? toBt(implOf(world())->gravity) : btVector3(0, 0, 0));
        // A sleeping body would otherwise hang where it is until something else woke it.
        if (!b->kinematic) b->body->activate(true);
    }
}

// The record is read directly instead of through ready(), so no flush is forced here; a live body
// is queued for a rebuild.
void Rigidbody::setKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (BodyRec* b = Access::rec(*this); b && b->live)
        if (Impl* im = implOf(world())) im->queueRebuild(*b);
}

// Negative drag is stored as 0. Unlike the sleep threshold, the value is not pushed to the Bullet
// body here.
void Rigidbody::setDrag(float drag) { drag_ = drag < 0 ? 0 : drag; }
void Rigidbody::setAngularDrag(float drag) { angularDrag_ = drag < 0 ? 0 : drag; }

void Rigidbody::setConstraints(unsigned freezeFlags) {
    // Bits outside FreezeAll are dropped, so the stored flags hold known axes only.
    constraints_ = freezeFlags & FreezeAll;
    if (BodyRec* b = ready(*this)) implOf(world())->applyBodySettings(*b);
}

// Sets or clears one flag and leaves the others as they were.
void Rigidbody::setFrozen(Freeze axis, bool on) { setConstraints(on ? (constraints_ | axis) : (constraints_ & ~unsigned(axis))); }

void Rigidbody::setSleepThreshold(float speed) {
    sleepThreshold_ = speed < 0 ? 0 : speed;
    if (BodyRec* b = ready(*this)) implOf(world())->applyBodySettings(*b);
}

// While the body is in the world Bullet's value is the true one; the stored field answers only
// outside it.
Vec3 Rigidbody::velocity() const {
    if (BodyRec* b = ready(*this)) return toRr(b->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    // The field is written even when the body is kinematic or out of the world and Bullet gets
    // nothing.
    velocity_ = v;
    if (BodyRec* b = readyDynamic(*this)) {
        // Bullet's setter does not apply the linear factor, so it is done here, component by
        // component: (3, 2, 1) with factor (1, 0, 1) becomes (3, 0, 1).
        b->body->setLinearVelocity(toBt(v) * b->body->getLinearFactor());
        b->body->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (BodyRec* b = ready(*this)) return toRr(b->body->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (BodyRec* b = readyDynamic(*this)) {
        // As with the linear velocity, an axis whose angular factor is 0 gets no spin.
        b->body->setAngularVelocity(toBt(w) * b->body->getAngularFactor());
        b->body->activate(true);
    }
}

// Bullet wants the offset from the centre of mass and adds the spin's share to the linear
// velocity: spin (0, 2, 0) at offset (3, 0, 0) adds (0, 0, -6). Outside the world the spin is left
// out.
Vec3 Rigidbody::pointVelocity(Vec3 p) const {
    if (BodyRec* b = ready(*this))
        return toRr(b->body->getVelocityInLocalPoint(toBt(p) - b->body->getCenterOfMassPosition()));
    return velocity_;
}

// Force and Acceleration gather in Bullet until the step; Impulse and VelocityChange alter the
// velocity at once. With mass 2 and a push of 10, Force accelerates by 5 and Acceleration by 10,
// while Impulse adds 5 to the speed and VelocityChange adds 10. A body that is kinematic or out of
// the world ignores the call.
void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    BodyRec* b = readyDynamic(*this);
    if (!b) return;
    btRigidBody& body = *b->body;
    switch (mode) {
    case ForceMode::Force: body.applyCentralForce(toBt(f)); break;
    // Uses the same lower limit on mass as setMass, so the mass cancels out in the resulting
    // acceleration.
    case ForceMode::Acceleration: body.applyCentralForce(toBt(f) * std::max(mass_, 1e-4f)); break;
    case ForceMode::Impulse: body.applyCentralImpulse(toBt(f)); break;
    case ForceMode::VelocityChange: body.setLinearVelocity(body.getLinearVelocity() + toBt(f) * body.getLinearFactor()); break;
    }
    body.activate(true);
}

// The force is given in the object's axes and turned into world axes; its length stays the same.
void Rigidbody::addRelativeForce(Vec3 f, ForceMode mode) { addForce(rotation() * f, mode); }

void Rigidbody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
    BodyRec* b = readyDynamic(*this);
    if (!b) return;
    btRigidBody& body = *b->body;
    // Bullet takes the point as a world-oriented offset from the centre of mass, not as a
    // position. An offset of zero gives no spin.
    btVector3 rel = toBt(p) - body.getCenterOfMassPosition();
    float m = std::max(mass_, 1e-4f);
    switch (mode) {
    case ForceMode::Force: body.applyForce(toBt(f), rel); break;
    case ForceMode::Acceleration: body.applyForce(toBt(f) * m, rel); break;
    case ForceMode::Impulse: body.applyImpulse(toBt(f), rel); break;
    // An impulse scaled by mass changes the centre's velocity by f, and the offset adds spin as
    // well, which setting the linear velocity alone would miss.
    case ForceMode::VelocityChange: body.applyImpulse(toBt(f) * m, rel); break;
    }
    body.activate(true);
}

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    BodyRec* b = readyDynamic(*this);
    if (!b) return;
    btRigidBody& body = *b->body;
    switch (mode) {
    case ForceMode::Force: body.applyTorque(toBt(t)); break;
    // Summed in the record instead of handed to Bullet: inertia can differ by axis, so no single
    // factor like the mass turns an angular acceleration into a torque.
    case ForceMode::Acceleration: b->angularAcceleration += toBt(t); break;
    case ForceMode::Impulse: body.applyTorqueImpulse(toBt(t)); break;
    case ForceMode::VelocityChange:
        // Added straight to the spin, whatever the inertia; the angular factor is applied by hand
        // because Bullet's setter does not.
        body.setAngularVelocity(body.getAngularVelocity() + toBt(t) * body.getAngularFactor());
        break;
    }
    body.activate(true);
}

void Rigidbody::addRelativeTorque(Vec3 t, ForceMode mode) { addTorque(rotation() * t, mode); }

void Rigidbody::sleep() {
    BodyRec* b = readyDynamic(*this);
    if (!b) return;
    // Velocities are cleared first so that the body does not carry on with its old motion when it
    // wakes.
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    // The forced call sets the state even on a body whose deactivation is disabled, where the
    // plain setter would be ignored.
    b->body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (BodyRec* b = readyDynamic(*this)) b->body->activate(true);
}

// False for a kinematic body and for one out of the world, not only for one that is awake.
bool Rigidbody::isSleeping() const {
    BodyRec* b = readyDynamic(*this);
    return b && !b->body->isActive();
}

// On a live body this only records a target, and a later call before it is used replaces it; the
// transform does not move yet. Without a live record the object moves at once.
void Rigidbody::movePosition(Vec3 p) {
    if (BodyRec* b = Access::rec(*this); b && b->live) b->movePosition = p;
    else transform().setPosition(p);
}

void Rigidbody::moveRotation(Quat q) {
    if (BodyRec* b = Access::rec(*this); b && b->live) b->moveRotation = q;
    else transform().setRotation(q);
}

// Bullet's transform is that of the centre of mass, so the object's pose is found by undoing com.
// Unrotated, with com at (0, 1, 0) and the centre of mass at (5, 3, 0), the object is at (5, 2,
// 0).
Vec3 Rigidbody::position() const {
    if (BodyRec* b = ready(*this)) return toRr((b->body->getWorldTransform() * b->com.inverse()).getOrigin());
    return transform().position();
}

Quat Rigidbody::rotation() const {
    if (BodyRec* b = ready(*this)) return toRr((b->body->getWorldTransform() * b->com.inverse()).getRotation());
    return transform().rotation();
}

// In the object's frame. In the world it is the centre the body really uses; otherwise it is the
// stored one, which is zero after a reset.
Vec3 Rigidbody::centerOfMass() const {
    if (BodyRec* b = ready(*this)) return toRr(b->com.getOrigin());
    return centerOfMass_;
}

void Rigidbody::setCenterOfMass(Vec3 local) {
    // The flag tells a centre deliberately set to (0, 0, 0) from one never set.
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    // The Bullet body's frame sits at the centre of mass, so moving that centre takes a rebuild,
    // not just a new number.
    if (BodyRec* b = Access::rec(*this); b && b->live)
        if (Impl* im = implOf(world())) im->queueRebuild(*b);
}

void Rigidbody::resetCenterOfMass() {
    customCenterOfMass_ = false;
    centerOfMass_ = {};
    if (BodyRec* b = Access::rec(*this); b && b->live)
        if (Impl* im = implOf(world())) im->queueRebuild(*b);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (BodyRec* b = ready(*this)) return toRr(b->body->getCenterOfMassPosition());
    return transform().transformPoint(centerOfMass_);
}

// ---- 2D ----

namespace {
Impl* impl2D(const Component& c) { return implOf(c.world()); }
}  // namespace

void Collider2D::setTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider2D::setOffset(Vec2 offset) {
    offset_ = offset;
    shapeChanged();
}

// Unlike the 3D version there is no dirty mark: while the record is not live, the change rests in
// the component's fields alone.
void Collider2D::shapeChanged() {
    Collider2DRec* r = Access::rec(*this);
    if (r && r->live)
        if (Impl* im = impl2D(*this)) im->queueResolve2D(*r);
}

// Same rule as in 3D, but looking for 2D bodies only: the placed record first, then the nearest
// active body upwards.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (Collider2DRec* r = Access::rec(*this); r && r->placed) return r->owner ? r->owner->rb : nullptr;
    for (Object* o = &object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = c->as<Rigidbody2D>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void BoxCollider2D::setSize(Vec2 s) {
    size_ = s;
    shapeChanged();
}

void CircleCollider2D::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void Rigidbody2D::setKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    if (Body2DRec* b = Access::rec(*this); b && b->body) {
        b->body->SetType(kinematic ? b2_kinematicBody : b2_dynamicBody);
        b->body->SetAwake(true);
        // Box2D recomputes mass from the fixtures when the type changes, so the component's own
        // mass has to be applied again once the body is dynamic.
        if (!kinematic)
            if (Impl* im = impl2D(*this)) im->applyMass2D(*b);
    }
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (Body2DRec* b = Access::rec(*this); b && b->body) {
        b->body->SetGravityScale(scale);
        // A sleeping body is not stepped, so without this the new scale would have no effect until
        // something woke it.
        b->body->SetAwake(true);
    }
}

void Rigidbody2D::setMass(float mass) {
    mass_ = mass;
    if (Body2DRec* b = Access::rec(*this); b && b->body)
        if (Impl* im = impl2D(*this)) im->applyMass2D(*b);
}

// No flush here, unlike the 3D getter: the Box2D body answers as soon as it exists, and the stored
// field before that.
Vec2 Rigidbody2D::velocity() const {
    if (Body2DRec* b = Access::rec(*this); b && b->body) {
        b2Vec2 v = b->body->GetLinearVelocity();
        return {v.x, v.y};
    }
    return velocity_;
}

void Rigidbody2D::setVelocity(Vec2 v) {
    velocity_ = v;
    if (Body2DRec* b = Access::rec(*this); b && b->body) {
        b->body->SetLinearVelocity(b2Vec2(v.x, v.y));
        b->body->SetAwake(true);
    }
}

// ---- registration ----

namespace {

Vec3 vec3Of(const SceneValue& v) {
    Vec3 out;
    FieldCodec<Vec3>::read(v, out);
    return out;
}

Vec2 vec2Of(const SceneValue& v) {
    Vec2 out;
    FieldCodec<Vec2>::read(v, out);
    return out;
}

// Scene fields go through the setters, so loaded values get the same clamping and change tracking
// as calls from code.
template <class C>
void colliderFields(ClassBuilder<C>& c) {
    c.fieldWith("isTrigger", [](C& x, const SceneValue& v) { x.setTrigger(v.asBool()); });
}

// Only for colliders that have setCenter; MeshCollider has none and does not use it.
template <class C>
void centerField(ClassBuilder<C>& c) {
    c.fieldWith("center", [](C& x, const SceneValue& v) { x.setCenter(vec3Of(v)); });
}

}  // namespace

// The empty body is enough: a reference to this function makes a linker take this unit from a
// static library, and the registrations below come with it.
void physics_detail::linkPhysicsComponents() {}

RR_REGISTER(BoxCollider, [](auto& c) {
    colliderFields(c);
    centerField(c);
    c.fieldWith("size", [](BoxCollider& x, const SceneValue& v) { x.setSize(vec3Of(v)); });
});

RR_REGISTER(SphereCollider, [](auto& c) {
    colliderFields(c);
    centerField(c);
    c.fieldWith("radius", [](SphereCollider& x, const SceneValue& v) { x.setRadius(float(v.asNumber())); });
});

RR_REGISTER(CapsuleCollider, [](auto& c) {
    colliderFields(c);
    centerField(c);
    c.fieldWith("radius", [](CapsuleCollider& x, const SceneValue& v) { x.setRadius(float(v.asNumber())); });
    c.fieldWith("height", [](CapsuleCollider& x, const SceneValue& v) { x.setHeight(float(v.asNumber())); });
    c.fieldWith("direction", [](CapsuleCollider& x, const SceneValue& v) {
        int axis = 0;
        FieldCodec<int>::read(v, axis);
        // Checked before the setter, which would quietly turn 3 into 2.
        if (axis < 0 || axis > 2) v.fail("direction must be 0 (x), 1 (y) or 2 (z)");
        x.setDirection(axis);
    });
});

RR_REGISTER(MeshCollider, [](auto& c) {
    colliderFields(c);
    c.fieldWith("convex", [](MeshCollider& x, const SceneValue& v) { x.setConvex(v.asBool()); });
    c.fieldWith("vertices", [](MeshCollider& x, const SceneValue& v) {
        std::vector<Vec3> verts;
        FieldCodec<std::vector<Vec3>>::read(v, verts);
        // Vertices and triangles arrive as separate fields, so each is set together with whatever
        // the collider already holds of the other, and they can come in either order.
        x.setMesh(std::move(verts), x.triangles());
    });
    c.fieldWith("triangles", [](MeshCollider& x, const SceneValue& v) {
        std::vector<int> tris;
        FieldCodec<std::vector<int>>::read(v, tris);
        // Six indices make two triangles; seven are refused.
        if (tris.size() % 3 != 0) v.fail("triangles must hold three vertex indices each");
        for (int i : tris)
            if (i < 0) v.fail("triangle vertex indices must not be negative");
        x.setMesh(x.vertices(), std::move(tris));
    });
});

RR_REGISTER(Rigidbody, [](auto& c) {
    c.fieldWith("mass", [](Rigidbody& x, const SceneValue& v) {
        float m = float(v.asNumber());
        // Written as a negated test so that NaN is refused along with zero and negative masses.
        if (!(m > 0)) v.fail("mass must be above 0");
        x.setMass(m);
    });
    c.fieldWith("useGravity", [](Rigidbody& x, const SceneValue& v) { x.setUseGravity(v.asBool()); });
    c.fieldWith("isKinematic", [](Rigidbody& x, const SceneValue& v) { x.setKinematic(v.asBool()); });
    c.fieldWith("drag", [](Rigidbody& x, const SceneValue& v) { x.setDrag(float(v.asNumber())); });
    c.fieldWith("angularDrag", [](Rigidbody& x, const SceneValue& v) { x.setAngularDrag(float(v.asNumber())); });
    c.fieldWith("sleepThreshold", [](Rigidbody& x, const SceneValue& v) { x.setSleepThreshold(float(v.asNumber())); });
    c.fieldWith("velocity", [](Rigidbody& x, const SceneValue& v) { x.setVelocity(vec3Of(v)); });
    c.fieldWith("angularVelocity", [](Rigidbody& x, const SceneValue& v) { x.setAngularVelocity(vec3Of(v)); });
    c.fieldWith("centerOfMass", [](Rigidbody& x, const SceneValue& v) { x.setCenterOfMass(vec3Of(v)); });
    const std::pair<const char*, Freeze> axes[] = {
        {"freezePositionX", FreezePositionX}, {"freezePositionY", FreezePositionY}, {"freezePositionZ", FreezePositionZ},
        {"freezeRotationX", FreezeRotationX}, {"freezeRotationY", FreezeRotationY}, {"freezeRotationZ", FreezeRotationZ},
    };
    // Each axis is its own yes or no field, and setFrozen merges them one bit at a time. The axis
    // is captured by value because the handler may outlive this loop.
    for (auto [name, axis] : axes)
        c.fieldWith(name, [axis = axis](Rigidbody& x, const SceneValue& v) { x.setFrozen(axis, v.asBool()); });
});

RR_REGISTER(BoxCollider2D, [](auto& c) {
    c.fieldWith("isTrigger", [](BoxCollider2D& x, const SceneValue& v) { x.setTrigger(v.asBool()); });
    c.fieldWith("offset", [](BoxCollider2D& x, const SceneValue& v) { x.setOffset(vec2Of(v)); });
    c.fieldWith("size", [](BoxCollider2D& x, const SceneValue& v) { x.setSize(vec2Of(v)); });
});

RR_REGISTER(CircleCollider2D, [](auto& c) {
    c.fieldWith("isTrigger", [](CircleCollider2D& x, const SceneValue& v) { x.setTrigger(v.asBool()); });
    c.fieldWith("offset", [](CircleCollider2D& x, const SceneValue& v) { x.setOffset(vec2Of(v)); });
    c.fieldWith("radius", [](CircleCollider2D& x, const SceneValue& v) { x.setRadius(float(v.asNumber())); });
});

RR_REGISTER(Rigidbody2D, [](auto& c) {
    c.fieldWith("isKinematic", [](Rigidbody2D& x, const SceneValue& v) { x.setKinematic(v.asBool()); });
    c.fieldWith("gravityScale", [](Rigidbody2D& x, const SceneValue& v) { x.setGravityScale(float(v.asNumber())); });
    c.fieldWith("mass", [](Rigidbody2D& x, const SceneValue& v) {
        float m = float(v.asNumber());
        if (!(m > 0)) v.fail("mass must be above 0");
        x.setMass(m);
    });
    c.fieldWith("velocity", [](Rigidbody2D& x, const SceneValue& v) { x.setVelocity(vec2Of(v)); });
});

}  // namespace rr
