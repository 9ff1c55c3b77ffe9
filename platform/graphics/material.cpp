/*
 * Resolves material properties by name and keeps the library of shared materials. "_MainTex" and
 * "_Color" lead to the public members and other names to the private maps, so both ways of access
 * see one value. The library creates a material on the first request and returns the same handle
 * afterwards.
 */
#include "platform/graphics/material.h"

namespace rr {

namespace {
bool isMainTexture(std::string_view p) { return p == "_MainTex"; }
bool isMainColor(std::string_view p) { return p == "_Color"; }
}  // namespace

float Material::getFloat(std::string_view property) const {
    auto it = floats_.find(std::string(property));
    return it == floats_.end() ? 0.f : it->second;
}

void Material::setColor(std::string_view property, Color value) {
    if (isMainColor(property)) color = value;
    else colors_[std::string(property)] = value;
}

Color Material::getColor(std::string_view property) const {
    if (isMainColor(property)) return color;
    auto it = colors_.find(std::string(property));
    return it == colors_.end() ? Color::clear() : it->second;
}

void Material::setTextureOffset(std::string_view property, Vec2 offset) {
    if (isMainTexture(property)) textureOffset = offset;
    else offsets_[std::string(property)] = offset;
}

Vec2 Material::getTextureOffset(std::string_view property) const {
    if (isMainTexture(property)) return textureOffset;
    auto it = offsets_.find(std::string(property));
    return it == offsets_.end() ? Vec2{} : it->second;
}

MaterialLibrary& MaterialLibrary::instance() {
    // Built on the first call; the language makes this initialization thread-safe.
    static MaterialLibrary library;
    return library;
}

MaterialHandle MaterialLibrary::get(std::string_view name) {
    std::lock_guard lock(mutex_);
    // The map's transparent comparison allows a search by view without building a string.
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    auto m = std::make_shared<Material>();
    m->name = std::string(name);
    byName_.emplace(std::string(name), m);
    return m;
}

MaterialHandle MaterialLibrary::define(const Material& material) {
    // get locks mutex_ itself and the mutex is not recursive, so the lock below may be taken only
    // after this call.
    MaterialHandle m = get(material.name);
    std::lock_guard lock(mutex_);
    *m = material;
    return m;
}

}  // namespace rr
