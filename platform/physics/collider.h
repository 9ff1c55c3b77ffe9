#pragma once
// Colliders: the shapes of bodies, static scenery and trigger volumes. A collider belongs to the
// nearest active Rigidbody on its object or above it; without one it is static. Trigger colliders
// have no contact response and report enter / stay / exit instead.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rr {

class Rigidbody;

namespace physics_detail {
struct ColliderRec;
struct BodyRec;
struct Collider2DRec;
struct Body2DRec;
struct Access;
// A link from a component to its record in the physics system; copies of a component start unlinked.
template <class T>
struct Link {
    T* rec = nullptr;
    Link() = default;
    Link(const Link&) {}
    Link& operator=(const Link&) { return *this; }
};
}  // namespace physics_detail

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center;
    Vec3 size;
    Vec3 extents() const { return size * 0.5f; }
    Vec3 min() const { return center - extents(); }
    Vec3 max() const { return center + extents(); }
    bool contains(Vec3 p) const {
        Vec3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
};

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& o) : Component(o), isTrigger_(o.isTrigger_) {}

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);

    // The body this collider moves with: the nearest active Rigidbody on its object or a parent.
    Rigidbody* attachedRigidbody() const;
    // World bounds of the shape; zero size at the object's position while it is not in the world.
    Bounds bounds() const;
    const std::string& tag() const { return object().tag(); }
    bool compareTag(std::string_view t) const { return object().compareTag(t); }

    // Call after changing the shape's settings behind the setters' back.
    void shapeChanged();

private:
    friend struct physics_detail::Access;
    bool isTrigger_ = false;
    physics_detail::Link<physics_detail::ColliderRec> link_;
};

class BoxCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    Vec3 size() const { return size_; }
    void setCenter(Vec3 c);
    void setSize(Vec3 s);

private:
    Vec3 center_{};
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    float radius() const { return radius_; }
    void setCenter(Vec3 c);
    void setRadius(float r);

private:
    Vec3 center_{};
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    Vec3 center() const { return center_; }
    float radius() const { return radius_; }
    float height() const { return height_; }  // whole length, caps included
    int direction() const { return direction_; }  // 0 x, 1 y, 2 z
    void setCenter(Vec3 c);
    void setRadius(float r);
    void setHeight(float h);
    void setDirection(int axis);

private:
    Vec3 center_{};
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

// A triangle mesh in the object's frame. On a rigid body or as a trigger it is used as its convex
// hull; as static scenery it is used as given unless `convex` is set.
class MeshCollider : public Collider {
public:
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }  // three vertex indices each
    bool convex() const { return convex_; }
    void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    void setConvex(bool convex);

private:
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
};

struct ContactPoint {
    Vec3 point;
    Vec3 normal;  // points from the other collider towards this one
    float separation = 0;  // negative while the shapes overlap
};

// What a behaviour receives with a contact: everything is about the other side.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Object* object = nullptr;        // the other collider's object
    Rigidbody* rigidbody = nullptr;  // the other's body, null for static scenery
    Vec3 relativeVelocity;           // the other's velocity minus this one's, before the step
    std::vector<ContactPoint> contacts;
};

}  // namespace rr
