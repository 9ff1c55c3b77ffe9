#pragma once
// 2D trigger areas and simple bodies in the x-y plane, stepped with the 3D world. A 2D collider
// belongs to the nearest active Rigidbody2D on its object or above it; without one it is static.
// Only trigger events are reported in 2D, and (as in the 3D world) only when a dynamic body takes
// part: kinematic and static 2D colliders do not detect each other.
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"

namespace rr {

class Rigidbody2D;

class Collider2D : public Component {
public:
    Collider2D() = default;
    Collider2D(const Collider2D& o) : Component(o), isTrigger_(o.isTrigger_), offset_(o.offset_) {}

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    Rigidbody2D* attachedRigidbody() const;
    const std::string& tag() const { return object().tag(); }
    bool compareTag(std::string_view t) const { return object().compareTag(t); }
    void shapeChanged();

private:
    friend struct physics_detail::Access;
    bool isTrigger_ = false;
    Vec2 offset_{};
    physics_detail::Link<physics_detail::Collider2DRec> link_;
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size() const { return size_; }
    void setSize(Vec2 s);

private:
    Vec2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void setRadius(float r);

private:
    float radius_ = 0.5f;
};

class Rigidbody2D : public Component {
public:
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    float mass() const { return mass_; }
    void setMass(float mass);
    Vec2 velocity() const;
    void setVelocity(Vec2 v);

private:
    friend struct physics_detail::Access;
    bool isKinematic_ = false;
    float gravityScale_ = 1.f;
    float mass_ = 1.f;
    Vec2 velocity_{};
    physics_detail::Link<physics_detail::Body2DRec> link_;
};

}  // namespace rr
