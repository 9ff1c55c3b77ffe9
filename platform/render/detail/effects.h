#pragma once
// Image effects: a full-screen pass over a camera's part of the screen with a named shader.
// Known shaders and their parameters (ImageEffect floats / colours):
//   "fade"       _Color (black), _Amount (else the colour's alpha, else 1): the picture towards the colour
//   "vignette"   _Color (black), _Intensity (0.5): darker towards the corners
//   "grayscale"  _Amount (1): the picture towards its grey
//   "blur"       _Radius (2, pixels): a 3x3 box of samples that far apart
//   "tint"       _Color (white): the picture times the colour
// Render-internal.
#include <string>

#include <osg/Camera>
#include <osg/Texture2D>
#include <osg/Uniform>
#include <osg/ref_ptr>

#include "platform/graphics/image_effect.h"

namespace rr::render::detail {

class EffectPass {
public:
    // Whether the shader is one of ours; an unknown name is logged once.
    static bool known(const std::string& shader);
    explicit EffectPass(const std::string& shader);

    osg::Camera* camera() { return camera_.get(); }
    const std::string& shader() const { return shader_; }
    // The parameters of the effect, over that part of the window (pixels, origin lower left).
    void update(const ImageEffect& effect, int x, int y, int width, int height);

private:
    std::string shader_;
    bool readsFrame_ = false;
    osg::ref_ptr<osg::Camera> camera_;
    osg::ref_ptr<osg::Texture2D> frame_;
    osg::ref_ptr<osg::Uniform> color_, amount_, texel_;
};

}  // namespace rr::render::detail
