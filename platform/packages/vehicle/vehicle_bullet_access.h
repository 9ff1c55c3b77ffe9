#pragma once
// For engine code that works on Bullet itself (the benchmarks rebuild a world's vehicles in a
// plain Bullet world). Exposes Bullet types: never include this from game code.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/packages/vehicle/vehicle_controller.h"

namespace rr::bullet {

// The simulated vehicle behind a controller, or null before it has been built.
const btRaycastVehicle* raycastVehicle(const VehicleController& controller);

// A wheel ray's closest hit as a vehicle takes it (point, unit normal, fraction): the object hit,
// or null when the ray met nothing.
void* takeWheelHit(const btCollisionWorld::ClosestRayResultCallback& hit,
                   btVehicleRaycaster::btVehicleRaycasterResult& result);

}  // namespace rr::bullet
