#pragma once
// Materials are assets shared by name: renderers naming the same material share it, and a change
// to it shows on all of them. A renderer's material() is its own copy, made on first use.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace rr {

struct Material {
    std::string name;
    std::string shader = "Standard";
    Color color = Color::white();          // also "_Color"
    std::string texture;                   // main texture ("_MainTex"), by content name
    Vec2 textureOffset{};                  // of the main texture
    Vec2 textureScale{1, 1};

    void setFloat(std::string_view property, float value) { floats_[std::string(property)] = value; }
    float getFloat(std::string_view property) const;
    bool hasFloat(std::string_view property) const { return floats_.count(std::string(property)) > 0; }
    void setColor(std::string_view property, Color value);
    Color getColor(std::string_view property) const;
    void setTextureOffset(std::string_view property, Vec2 offset);
    Vec2 getTextureOffset(std::string_view property) const;
    const std::map<std::string, float>& floats() const { return floats_; }

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, Vec2> offsets_;
};

using MaterialHandle = std::shared_ptr<Material>;

class MaterialLibrary {
public:
    static MaterialLibrary& instance();
    // The shared material of that name, made (white, standard shader) on first use.
    MaterialHandle get(std::string_view name);
    // Sets what a named material starts as (content set-up); replaces its values in place, so
    // renderers holding it see the change.
    MaterialHandle define(const Material& material);

private:
    std::mutex mutex_;
    std::map<std::string, MaterialHandle, std::less<>> byName_;
};

// A material field in scene data is the name of a shared material (null for none).
template <>
struct FieldCodec<MaterialHandle> {
    static constexpr bool holdsReference = false;
    static void read(const SceneValue& v, MaterialHandle& out) {
        if (v.isNull()) out.reset();
        else out = MaterialLibrary::instance().get(v.asString());
    }
};

}  // namespace rr
