#pragma once
// What a scene object looks like: a primitive shape or a mesh from content/models, with a material.
// Disabling the renderer hides the object without switching it off.
#include <string>

#include "platform/core/drawable.h"
#include "platform/core/object.h"
#include "platform/graphics/material.h"

namespace rr {

// The common part of the meshes drawn for an object; interface elements are drawables too.
class Renderer : public Component, public Drawable {
public:
    Renderer() = default;
    Renderer(const Renderer& o);  // same shared material; an own copy is copied again

    int sortingOrder = 0;
    bool castShadows = true;
    bool receiveShadows = true;

    // This renderer's own material: a copy of the shared one, made on first use.
    Material& material();
    // The shared material (made as "Default" when none was named).
    const MaterialHandle& sharedMaterial();
    void setSharedMaterial(MaterialHandle material);
    // What the window draws with: the own copy when one was made, else the shared material.
    const Material& drawnMaterial();
    bool hasOwnMaterial() const { return own_ != nullptr; }
    // The colour given in scene data: kept on the own copy even when the material is named after it.
    void setOwnColor(Color color);

private:
    bool ownColor_ = false;
    MaterialHandle shared_;
    MaterialHandle own_;
};

enum class Primitive { Box, Sphere, Cylinder, Capsule, Plane, Quad, Mesh };

class MeshRenderer : public Renderer {
public:
    Primitive primitive = Primitive::Box;
    std::string meshName;  // for Primitive::Mesh: content/models/<meshName>.obj
};

}  // namespace rr
