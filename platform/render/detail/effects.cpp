/*
 * Draws full-screen image effects, each as a camera with one quad and a fragment shader picked by
 * name from a table. The EffectPass constructor fixes what depends on the shader: its program, its
 * blending and whether it needs a copy of the frame. update() then supplies the viewport and the
 * parameters through uniforms that the pass keeps, and has to run again when either changes. For a
 * shader that reads the frame, CopyFrame fills the texture just before the quad is drawn over the
 * same area.
 */
#include "platform/render/detail/effects.h"

#include <algorithm>
#include <mutex>
#include <set>

#include <osg/BlendFunc>
#include <osg/Geometry>
#include <osg/Program>

#include "platform/core/log.h"

namespace rr::render::detail {

namespace {
// The quad spans 0..1 and so does the camera's projection, so it fills the viewport and uv runs
// from 0 to 1 across it.
constexpr const char* kVertex = R"(
varying vec2 uv;
void main() {
    uv = gl_MultiTexCoord0.xy;
    gl_Position = ftransform();
}
)";

// readsFrame must be true for a shader that samples `frame`: it is what makes the constructor
// create the texture and the copy. Such shaders write alpha 1 and replace the picture; the others
// are blended over it.
struct ShaderInfo {
    const char* name;
    const char* fragment;
    bool readsFrame;
};

// The vignette's factor 1.41421 scales the distance so that a corner gives 1: the centre up to
// 0.35 stays untouched, and the middle of an edge, at 0.707, gets about 0.57 of the amount. The
// blur averages nine samples `amount` pixels apart, so 2 reads offsets -2, 0 and 2 each way. The
// grey weights add up to 1, which keeps white white.
const ShaderInfo kShaders[] = {
    {"fade", R"(
uniform vec4 color;
uniform float amount;
void main() { gl_FragColor = vec4(color.rgb, clamp(amount, 0.0, 1.0)); }
)", false},
    {"vignette", R"(
varying vec2 uv;
uniform vec4 color;
uniform float amount;
void main() {
    float d = distance(uv, vec2(0.5)) * 1.41421;
    gl_FragColor = vec4(color.rgb, clamp(amount, 0.0, 1.0) * smoothstep(0.35, 1.0, d));
}
)", false},
    {"grayscale", R"(
varying vec2 uv;
uniform sampler2D frame;
uniform float amount;
void main() {
    vec3 c = texture2D(frame, uv).rgb;
    float g = dot(c, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(mix(c, vec3(g), clamp(amount, 0.0, 1.0)), 1.0);
}
)", true},
    {"blur", R"(
varying vec2 uv;
uniform sampler2D frame;
uniform vec2 texel;
uniform float amount;
void main() {
    vec3 sum = vec3(0.0);
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            sum += texture2D(frame, uv + vec2(float(i), float(j)) * texel * amount).rgb;
    gl_FragColor = vec4(sum / 9.0, 1.0);
}
)", true},
    {"tint", R"(
uniform vec4 color;
void main() { gl_FragColor = color; }
)", false},
};

const ShaderInfo* find(const std::string& name) {
    for (const ShaderInfo& s : kShaders)
        if (name == s.name) return &s;
    return nullptr;
}

// Copies the camera's part of the frame into the texture the shader reads, before the pass draws.
struct CopyFrame : osg::Camera::DrawCallback {
    osg::ref_ptr<osg::Texture2D> texture;
    void operator()(osg::RenderInfo& info) const override {
        const osg::Viewport* v = info.getCurrentCamera()->getViewport();
        // An empty viewport leaves nothing to copy.
        if (!v || v->width() < 1 || v->height() < 1) return;
        texture->copyTexImage2D(*info.getState(), static_cast<int>(v->x()), static_cast<int>(v->y()),
                                static_cast<int>(v->width()), static_cast<int>(v->height()));
    }
};
}  // namespace

bool EffectPass::known(const std::string& shader) {
    if (find(shader)) return true;
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard lock(mutex);
    // insert() reports true only for a new name, so each unknown name is logged once however often
    // it is asked for. The lock guards the set, which all callers share.
    if (told.insert(shader).second) log::warning("render: image effect shader \"", shader, "\" is unknown; it draws nothing");
    return false;
}

EffectPass::EffectPass(const std::string& shader) : shader_(shader), camera_(new osg::Camera) {
    const ShaderInfo* info = find(shader);
    readsFrame_ = info && info->readsFrame;
    // An absolute frame keeps the matrices of the cameras above from moving the quad.
    camera_->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    // Nothing is cleared, because the pass works on the picture already drawn.
    camera_->setClearMask(0);
    camera_->setProjectionMatrixAsOrtho2D(0, 1, 0, 1);
    camera_->setViewMatrix(osg::Matrixd::identity());
    // Otherwise OSG would refit the near and far planes to the flat quad and alter the projection
    // set above.
    camera_->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    camera_->setViewport(0, 0, 1, 1);

    auto* quad = osg::createTexturedQuadGeometry({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    quad->setCullingActive(false);
    camera_->addChild(quad);

    osg::StateSet* s = camera_->getOrCreateStateSet();
    s->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
    // Without the depth test the quad covers the scene whatever its depth, and it writes no depth
    // either.
    s->setMode(GL_DEPTH_TEST, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
    s->setMode(GL_CULL_FACE, osg::StateAttribute::OFF | osg::StateAttribute::OVERRIDE);
    auto* program = new osg::Program;
    program->addShader(new osg::Shader(osg::Shader::VERTEX, kVertex));
    if (info) program->addShader(new osg::Shader(osg::Shader::FRAGMENT, info->fragment));
    s->setAttributeAndModes(program);
    // Kept as members so that update() can change the values without rebuilding the state. All
    // three are added for every shader, whether or not it declares them.
    color_ = new osg::Uniform("color", osg::Vec4(0, 0, 0, 1));
    amount_ = new osg::Uniform("amount", 1.f);
    texel_ = new osg::Uniform("texel", osg::Vec2(0, 0));
    s->addUniform(color_);
    s->addUniform(amount_);
    s->addUniform(texel_);
    if (readsFrame_) {
        frame_ = new osg::Texture2D;
        // Keeps OSG from resizing to powers of two; blur counts on one texel per pixel of the
        // viewport.
        frame_->setResizeNonPowerOfTwoHint(false);
        frame_->setFilter(osg::Texture::MIN_FILTER, osg::Texture::LINEAR);
        frame_->setFilter(osg::Texture::MAG_FILTER, osg::Texture::LINEAR);
        // Blur samples beyond the border then repeat the edge pixel instead of taking colour from
        // the opposite side.
        frame_->setWrap(osg::Texture::WRAP_S, osg::Texture::CLAMP_TO_EDGE);
        frame_->setWrap(osg::Texture::WRAP_T, osg::Texture::CLAMP_TO_EDGE);
        s->setTextureAttributeAndModes(0, frame_);
        s->addUniform(new osg::Uniform("frame", 0));
        auto* copy = new CopyFrame;
        copy->texture = frame_;
        camera_->setInitialDrawCallback(copy);
    } else if (shader == "tint") {
        // Multiplies the picture by the colour, so no copy of the frame is needed: a tint of 0.5
        // over 0.8 gives 0.4, and white changes nothing.
        s->setAttributeAndModes(new osg::BlendFunc(GL_DST_COLOR, GL_ZERO));
    } else {
        // Ordinary alpha blending: black at amount 0.25 over 0.8 leaves 0.6.
        s->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    }
}

void EffectPass::update(const ImageEffect& e, int x, int y, int width, int height) {
    camera_->setViewport(x, y, width, height);
    bool hasColor = e.colors().count("_Color") > 0;
    // With no colour set, tint takes white, which leaves the picture as it is; the others take
    // black.
    Color c = hasColor ? e.getColor("_Color") : (shader_ == "tint" ? Color::white() : Color::black());
    color_->set(osg::Vec4(c.r, c.g, c.b, c.a));
    float amount = 1;
    // Fade prefers _Amount, then the alpha of a colour that was set, then 1: a colour with alpha
    // 0.3 and no _Amount fades by 0.3. Tint matches no branch, and its shader does not use the
    // amount.
    if (shader_ == "fade") amount = e.hasFloat("_Amount") ? e.getFloat("_Amount") : (hasColor ? c.a : 1.f);
    else if (shader_ == "vignette") amount = e.hasFloat("_Intensity") ? e.getFloat("_Intensity") : 0.5f;
    else if (shader_ == "grayscale") amount = e.hasFloat("_Amount") ? e.getFloat("_Amount") : 1.f;
    else if (shader_ == "blur") amount = e.hasFloat("_Radius") ? e.getFloat("_Radius") : 2.f;
    amount_->set(amount);
    // The size of one pixel in texture coordinates, 0.00125 for a width of 800; max() avoids
    // dividing by zero for an empty viewport.
    texel_->set(osg::Vec2(1.f / static_cast<float>(std::max(1, width)), 1.f / static_cast<float>(std::max(1, height))));
}

}  // namespace rr::render::detail
