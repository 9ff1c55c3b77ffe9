#pragma once
// For engine packages that drive Bullet themselves (ray-cast vehicles, rope chains). Exposes Bullet
// types: never include this from game code.
//
// A Rigidbody keeps one btRigidBody for its whole life (its shape and flags change in place), so
// constraints and actions may hold it; while the body's object is switched off it is out of the
// world and body() returns null.
#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_system.h"

namespace rr::bullet {

btDiscreteDynamicsWorld& dynamicsWorld(PhysicsSystem& system);
// The body in the world, or null while it is not in the world.
btRigidBody* body(Rigidbody& rb);
// The body's frame (its centre of mass) in the frame of its object.
btTransform bodyFrame(Rigidbody& rb);
// The collider behind a collision object (and a compound's child index from a hit), or null.
Collider* colliderOf(PhysicsSystem& system, const btCollisionObject* object, int childIndex = -1);
// Trigger volumes have no contact response; wheel rays and the like should pass through them.
bool isTrigger(const btCollisionObject* object);

}  // namespace rr::bullet
