#pragma once
// The render-side components as data. The window draws them; headless runs keep their state.
#include "platform/graphics/animation.h"
#include "platform/graphics/animator.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/image_effect.h"
#include "platform/graphics/light.h"
#include "platform/graphics/material.h"
#include "platform/graphics/mesh_data.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_system.h"

namespace rr {

// These components register themselves in their own files, inside a static library: a program
// that only names them in scene data calls this once so that the linker keeps them.
void linkGraphicsComponents();

}  // namespace rr
