/*
 * Keeps a renderer on a shared material until something needs to change it, then gives it a copy
 * of its own. The scene-data readers go through the same methods as code does, so reading a
 * texture or colour makes that copy too. Drawing prefers the own copy and falls back to the shared
 * one, which is fetched on first need.
 */
#include "platform/graphics/mesh_renderer.h"

#include "platform/core/registry.h"
#include "platform/graphics/scene_enum.h"

namespace rr {

namespace graphics_link {
int meshRenderer = 0;
}

// The own material is cloned rather than shared, so recolouring the copy leaves the source
// renderer as it was.
Renderer::Renderer(const Renderer& o)
    : Component(o), sortingOrder(o.sortingOrder), castShadows(o.castShadows), receiveShadows(o.receiveShadows),
      ownColor_(o.ownColor_), shared_(o.shared_), own_(o.own_ ? std::make_shared<Material>(*o.own_) : nullptr) {}

const MaterialHandle& Renderer::sharedMaterial() {
    if (!shared_) shared_ = MaterialLibrary::instance().get("Default");
    return shared_;
}

void Renderer::setSharedMaterial(MaterialHandle material) {
    // Read before own_ is reset, because the colour lives only in that copy. Changes made directly
    // through material() do not set ownColor_ and go with the old copy.
    bool keepColor = own_ && ownColor_;
    Color color = keepColor ? own_->color : Color::white();
    shared_ = std::move(material);
    own_.reset();
    // own_ is empty here, so material() clones the new shared material before the colour is put
    // back.
    if (keepColor) this->material().color = color;
}

void Renderer::setOwnColor(Color color) {
    material().color = color;
    ownColor_ = true;
}

Material& Renderer::material() {
    if (!own_) {
        // From here on, replacing or editing the shared material's fields no longer shows on this
        // renderer.
        own_ = std::make_shared<Material>(*sharedMaterial());
        own_->name += " (Instance)";
    }
    return *own_;
}

const Material& Renderer::drawnMaterial() { return own_ ? *own_ : *sharedMaterial(); }

namespace {
const EnumNames<Primitive> kPrimitives{{{"box", Primitive::Box},
                                        {"sphere", Primitive::Sphere},
                                        {"cylinder", Primitive::Cylinder},
                                        {"capsule", Primitive::Capsule},
                                        {"plane", Primitive::Plane},
                                        {"quad", Primitive::Quad},
                                        {"mesh", Primitive::Mesh}}};
}

RR_REGISTER(Renderer, [](auto& c) {
    c.field("sortingOrder", &Renderer::sortingOrder);
    c.field("castShadows", &Renderer::castShadows);
    c.field("receiveShadows", &Renderer::receiveShadows);
    c.fieldWith("material", [](Renderer& r, const SceneValue& v) {
        MaterialHandle m;
        FieldCodec<MaterialHandle>::read(v, m);
        r.setSharedMaterial(std::move(m));
    });
    // The main texture of the object's own material (content/textures/<name>.png), tiled over the
    // mesh's texture coordinates and tinting what it draws.
    c.fieldWith("texture", [](Renderer& r, const SceneValue& v) { r.material().texture = v.asString(); });
    // The object's own colour (with alpha): it gets its own copy of the material.
    c.fieldWith("color", [](Renderer& r, const SceneValue& v) {
        Color color;
        FieldCodec<Color>::read(v, color);
        r.setOwnColor(color);
    });
});

RR_REGISTER(MeshRenderer, [](auto& c) {
    c.template inherits<Renderer>();
    c.fieldWith("primitive", [](MeshRenderer& r, const SceneValue& v) { kPrimitives.read(v, r.primitive); });
    // Naming a mesh also selects Primitive::Mesh, so the data need not give both.
    c.fieldWith("meshName", [](MeshRenderer& r, const SceneValue& v) {
        r.meshName = v.asString();
        r.primitive = Primitive::Mesh;
    });
});

}  // namespace rr
