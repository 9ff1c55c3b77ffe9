/*
 * Keeps the named values of an effect's shader and finds the camera it belongs to. A getter
 * answers an unknown name with zero, a clear colour or an empty string. Scene lists go through
 * readPairs, which checks their shape and passes each pair to a setter, so a repeated name takes
 * the last value and names set earlier stay.
 */
#include "platform/graphics/image_effect.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/graphics/camera.h"

namespace rr {

namespace graphics_link {
int imageEffect = 0;
}

float ImageEffect::getFloat(std::string_view name) const {
    // The maps compare plain strings, so a view has to be copied into one for the search.
    auto it = floats_.find(std::string(name));
    return it == floats_.end() ? 0.f : it->second;
}

Color ImageEffect::getColor(std::string_view name) const {
    auto it = colors_.find(std::string(name));
    return it == colors_.end() ? Color::clear() : it->second;
}

std::string ImageEffect::getTexture(std::string_view name) const {
    auto it = textures_.find(std::string(name));
    return it == textures_.end() ? std::string() : it->second;
}

// Searched anew at each call, so a camera added after awake is found as well.
Camera* ImageEffect::camera() const { return object().getComponent<Camera>(); }

void ImageEffect::awake() {
    if (!camera()) log::debug("image effect ", shader, " on ", object().path(), " has no camera to apply to");
}

namespace {
// [[name, value], ...] pairs.
template <class F>
void readPairs(const SceneValue& v, const char* shape, F each) {
    // The shape text only words the error messages; the type of a value is checked by the callback
    // that reads it.
    if (!v.isArray()) v.fail(std::string("expected an array of ") + shape);
    for (size_t i = 0; i < v.size(); ++i) {
        const SceneValue& p = v.at(i);
        if (!p.isArray() || p.size() != 2) p.fail(std::string("expected ") + shape);
        each(p.at(0).asString(), p.at(1));
    }
}
}  // namespace

RR_REGISTER(ImageEffect, [](auto& c) {
    c.field("shader", &ImageEffect::shader);
    c.fieldWith("floats", [](ImageEffect& e, const SceneValue& v) {
        readPairs(v, "[name, number]", [&](std::string n, const SceneValue& x) { e.setFloat(n, static_cast<float>(x.asNumber())); });
    });
    c.fieldWith("colors", [](ImageEffect& e, const SceneValue& v) {
        readPairs(v, "[name, [r, g, b, a]]", [&](std::string n, const SceneValue& x) {
            Color col;
            FieldCodec<Color>::read(x, col);
            e.setColor(n, col);
        });
    });
    c.fieldWith("textures", [](ImageEffect& e, const SceneValue& v) {
        readPairs(v, "[name, textureName]", [&](std::string n, const SceneValue& x) { e.setTexture(n, x.asString()); });
    });
});

}  // namespace rr
