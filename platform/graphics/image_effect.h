#pragma once
// A full-screen effect on the camera of its object: a shader by name and its named parameters.
// The window applies the enabled ones, in the order they sit on the object, after the camera drew.
//
// Scene data: "shader", "floats": [[name, value], ...], "colors": [[name, [r, g, b, a]], ...],
// "textures": [[name, textureName], ...].
#include <map>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rr {

class Camera;

class ImageEffect : public Component {
public:
    std::string shader;

    void setFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
    float getFloat(std::string_view name) const;
    bool hasFloat(std::string_view name) const { return floats_.count(std::string(name)) > 0; }
    void setColor(std::string_view name, Color value) { colors_[std::string(name)] = value; }
    Color getColor(std::string_view name) const;
    void setTexture(std::string_view name, std::string texture) { textures_[std::string(name)] = std::move(texture); }
    std::string getTexture(std::string_view name) const;

    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Color>& colors() const { return colors_; }
    const std::map<std::string, std::string>& textures() const { return textures_; }

    // The camera it applies to (on the same object), or null: then it has no effect.
    Camera* camera() const;

    void awake() override;

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, std::string> textures_;
};

}  // namespace rr
