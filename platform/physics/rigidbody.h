#pragma once
// Rigid bodies. A dynamic body is moved by the simulation and moves its object after each step; a
// kinematic body follows its object (moved by code or tweens) and pushes dynamic bodies aside.
// Angles are in radians here (angular velocity, torque), as physics quantities are.
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"

namespace rr {

// Force: for one physics step, mass-dependent. Acceleration: for one step, mass-independent.
// Impulse: at once, mass-dependent. VelocityChange: at once, mass-independent.
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Frozen axes of a body, in world space.
enum Freeze : unsigned {
    FreezeNone = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    void setMass(float mass);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    unsigned constraints() const { return constraints_; }
    void setConstraints(unsigned freezeFlags);
    void setFrozen(Freeze axis, bool frozen);
    bool frozen(Freeze axis) const { return (constraints_ & axis) == axis; }
    // Below this speed (m/s, and rad/s for turning) a resting body may fall asleep; 0 never sleeps.
    float sleepThreshold() const { return sleepThreshold_; }
    void setSleepThreshold(float speed);

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 radiansPerSecond);
    // Velocity of a world point moving with the body.
    Vec3 pointVelocity(Vec3 worldPoint) const;

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);

    void sleep();
    void wakeUp();
    bool isSleeping() const;

    // Moves the body to a pose at the next physics step (a kinematic body gets the velocity of that
    // move, so it carries what it touches); the object follows after the step.
    void movePosition(Vec3 worldPosition);
    void moveRotation(Quat worldRotation);

    // The body's pose in the simulation (its object's pose as of the last step or sync).
    Vec3 position() const;
    Quat rotation() const;
    // Centre of mass in the object's frame; by default it comes from the colliders' volumes.
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;

private:
    friend struct physics_detail::Access;
    float mass_ = 1.f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    unsigned constraints_ = FreezeNone;
    float sleepThreshold_ = 0.1f;
    bool customCenterOfMass_ = false;
    Vec3 centerOfMass_{};
    // What was set while the body is out of the world (not yet stepped, or switched off); a body
    // whose object is switched off and on again comes back at rest, as a kinematic release does.
    Vec3 velocity_{};
    Vec3 angularVelocity_{};
    physics_detail::Link<physics_detail::BodyRec> link_;
};

}  // namespace rr
