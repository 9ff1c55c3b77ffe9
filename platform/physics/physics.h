#pragma once
// Everything game code needs of the physics layer.
#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
