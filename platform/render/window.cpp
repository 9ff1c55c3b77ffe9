#include "platform/render/window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <unordered_map>

#include <osg/Camera>
#include <osg/ComputeBoundsVisitor>
#include <osg/Depth>
#include <osg/Fog>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/GraphicsContext>
#include <osg/Image>
#include <osg/Notify>
#include <osg/Stencil>
#include <osg/Texture2D>
#include <osgGA/EventQueue>
#include <osgViewer/GraphicsWindow>
#include <osgViewer/Viewer>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/image_effect.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/packages/system/app_control.h"
#include "platform/render/detail/assets.h"
#include "platform/render/detail/effects.h"
#include "platform/render/detail/scene_mirror.h"
#include "platform/render/detail/space.h"
#include "platform/render/detail/ui_layer.h"
#include "platform/ui/ui_system.h"

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer, the libraries that OSG and Mesa open (image and font plugins, the
// GL driver) are closed again at exit, and what they still hold then reads as leaks of an unknown
// module. Keeping them loaded until the process ends lets the leak check see our code. Here, so
// that every program with a window has it; weak, so that a program may bring its own.
extern "C" __attribute__((weak)) int dlclose(void*) { return 0; }
#endif

namespace rr::render {

using namespace detail;

namespace {
const osg::Vec4 kSky{0.55f, 0.70f, 0.88f, 1};  // a skybox clear of an orthographic view is plain sky
const osg::Vec4 kHorizon{0.80f, 0.86f, 0.92f, 1};  // ... and under it a gradient down to the haze
const osg::Vec4 kZenith{0.32f, 0.52f, 0.82f, 1};

// The sky of a skybox clear: a gradient from the haze at the horizon to deep blue at the top of
// the view, over the part of the viewport above the horizon (below it the clear shows the haze,
// what the fog fades into). It lies on the far plane and is drawn after the opaque world with the
// depth test, so only the pixels the world leaves open are shaded (before anything transparent).
constexpr int kSkyBin = 9;  // after opaque geometry and shadows, before the transparent bin
constexpr float kSmallFeaturePixels = 3;  // a world object whose bound spans fewer is not drawn (a full view)
// The near and far planes cull too (OSG's default culls by the sides only), and what would cover
// a few pixels is left out.
constexpr osg::CullSettings::CullingMode kViewCulling = osg::CullSettings::VIEW_FRUSTUM_CULLING | osg::CullSettings::SMALL_FEATURE_CULLING;

// A camera nested in a pass that draws one quad, its corners in 0..1 of the pass's viewport, in
// the pass's order; the quad's state set is its geode's.
osg::ref_ptr<osg::Camera> viewportBackdrop(osg::Geometry* quad) {
    osg::ref_ptr<osg::Camera> backdrop = new osg::Camera;
    backdrop->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    backdrop->setRenderOrder(osg::Camera::NESTED_RENDER);
    backdrop->setClearMask(0);
    backdrop->setProjectionMatrixAsOrtho2D(0, 1, 0, 1);
    backdrop->setViewMatrix(osg::Matrix::identity());
    backdrop->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    quad->setCullingActive(false);
    quad->setUseDisplayList(false);
    quad->setUseVertexBufferObjects(true);
    quad->setDataVariance(osg::Object::DYNAMIC);
    auto* geode = new osg::Geode;
    geode->addDrawable(quad);
    geode->setCullingActive(false);
    backdrop->addChild(geode);
    return backdrop;
}

osg::ref_ptr<osg::Camera> skyBackdrop() {
    auto* quad = new osg::Geometry;
    auto* colours = new osg::Vec4Array;
    for (const osg::Vec4& c : {kHorizon, kHorizon, kSky, kSky, kZenith, kZenith}) colours->push_back(c);
    quad->setVertexArray(new osg::Vec3Array(6));
    quad->setColorArray(colours, osg::Array::BIND_PER_VERTEX);
    auto* order = new osg::DrawElementsUShort(GL_TRIANGLES);
    for (unsigned short i : {0, 1, 2, 0, 2, 3, 3, 2, 4, 3, 4, 5}) order->push_back(i);
    quad->addPrimitiveSet(order);
    osg::ref_ptr<osg::Camera> backdrop = viewportBackdrop(quad);
    osg::StateSet* state = backdrop->getChild(0)->getOrCreateStateSet();
    state->setMode(GL_LIGHTING, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    state->setMode(GL_FOG, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    state->setMode(GL_STENCIL_TEST, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    state->setAttributeAndModes(new osg::Depth(osg::Depth::LEQUAL, 0, 1, false), osg::StateAttribute::ON | osg::StateAttribute::PROTECTED);
    state->setRenderBinDetails(kSkyBin, "RenderBin");
    return backdrop;
}

// The map under a minimap's view: a quad over the whole viewport, drawn before anything else,
// with the colours of the part of the map the view sees and the depths the land has there, so
// that what is drawn live goes over the land and under it as it did over and under the land
// itself (and its shadows fall on it).
constexpr int kMapBin = -10;  // before every sorting order of the opaque world
// The map's pictures: at most this many texels along the longer side (the driver takes them all).
constexpr int kMapTexels = 4096;
constexpr double kMapMargin = 10;  // above and below the land, metres: the depths' range

osg::ref_ptr<osg::Program> mapProgram() {
    osg::ref_ptr<osg::Program> p = new osg::Program;
    p->addShader(new osg::Shader(osg::Shader::VERTEX,
                                 "varying vec2 at;\n"
                                 "void main() { gl_Position = ftransform(); at = gl_MultiTexCoord0.xy; }\n"));
    // The depth from above becomes the view's: both are straight down and linear in height.
    p->addShader(new osg::Shader(osg::Shader::FRAGMENT,
                                 "uniform sampler2D colours;\n"
                                 "uniform sampler2D depths;\n"
                                 "uniform vec2 depthScale;\n"
                                 "varying vec2 at;\n"
                                 "void main() {\n"
                                 "    gl_FragColor = texture2D(colours, at);\n"
                                 "    gl_FragDepth = clamp(texture2D(depths, at).r * depthScale.x + depthScale.y, 0.0, 1.0);\n"
                                 "}\n"));
    return p;
}

osg::ref_ptr<osg::Camera> mapBackdrop(osg::Program* program) {
    auto* quad = new osg::Geometry;
    auto* corners = new osg::Vec3Array;
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) corners->push_back(osg::Vec3(x, y, 0));
    quad->setVertexArray(corners);
    quad->setTexCoordArray(0, new osg::Vec2Array(4), osg::Array::BIND_PER_VERTEX);
    quad->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLE_FAN, 0, 4));
    osg::ref_ptr<osg::Camera> backdrop = viewportBackdrop(quad);
    osg::StateSet* state = backdrop->getChild(0)->getOrCreateStateSet();
    state->setAttributeAndModes(program, osg::StateAttribute::ON | osg::StateAttribute::PROTECTED);
    state->addUniform(new osg::Uniform("colours", 0));
    state->addUniform(new osg::Uniform("depths", 1));
    state->addUniform(new osg::Uniform("depthScale", osg::Vec2(0, 1)));
    for (GLenum mode : {GL_LIGHTING, GL_FOG, GL_BLEND, GL_CULL_FACE})
        state->setMode(mode, osg::StateAttribute::OFF | osg::StateAttribute::PROTECTED);
    state->setAttributeAndModes(new osg::Depth(osg::Depth::ALWAYS, 0, 1, true), osg::StateAttribute::ON | osg::StateAttribute::PROTECTED);
    // The land takes the shadows: it marks the stencil as the receivers do.
    auto* mark = new osg::Stencil;
    mark->setFunction(osg::Stencil::ALWAYS, 1, ~0u);
    mark->setOperation(osg::Stencil::KEEP, osg::Stencil::KEEP, osg::Stencil::REPLACE);
    state->setAttributeAndModes(mark, osg::StateAttribute::ON | osg::StateAttribute::PROTECTED);
    state->setRenderBinDetails(kMapBin, "RenderBin");
    return backdrop;
}

osg::Geometry* backdropQuad(osg::Camera& backdrop) {
    return static_cast<osg::Geometry*>(static_cast<osg::Geode*>(backdrop.getChild(0))->getDrawable(0));
}

// Marks a map drawn once its pass has been drawn.
struct MarkDrawn : osg::Camera::DrawCallback {
    std::shared_ptr<bool> drawn;
    explicit MarkDrawn(std::shared_ptr<bool> d) : drawn(std::move(d)) {}
    void operator()(osg::RenderInfo&) const override { *drawn = true; }
};

// Lays the sky over the part of the view above the horizon of a perspective view (OSG's view
// matrix, vertical field of view in degrees, width over height).
void placeSky(osg::Camera& backdrop, const osg::Matrixd& view, double fieldOfView, double aspect) {
    auto* quad = static_cast<osg::Geometry*>(static_cast<osg::Geode*>(backdrop.getChild(0))->getDrawable(0));
    auto* corners = static_cast<osg::Vec3Array*>(quad->getVertexArray());
    // The world's up in the eye's frame; a view ray (x tx, y ty, -1) is level where it is
    // square to it: the horizon's height (0..1 of the viewport) at the left and right edges.
    osg::Vec3d up(view(1, 0), view(1, 1), view(1, 2));
    double ty = std::tan(osg::DegreesToRadians(fieldOfView) / 2), tx = ty * aspect;
    double left = 0, right = 0;
    if (up.y() > 1e-4) {
        left = ((up.z() + tx * up.x()) / (ty * up.y()) + 1) / 2;
        right = ((up.z() - tx * up.x()) / (ty * up.y()) + 1) / 2;
    }
    // Upside down or straight up or down: sky over the whole view (the world covers what it hides).
    auto row = [&](double k) {
        return std::pair{static_cast<float>(left + (1 - left) * k), static_cast<float>(right + (1 - right) * k)};
    };
    auto [l0, r0] = row(0);
    auto [l1, r1] = row(0.45);
    (*corners)[0].set(0, l0, -1);  // z = -1 is the far plane of the 2D projection: depth 1
    (*corners)[1].set(1, r0, -1);
    (*corners)[2].set(1, r1, -1);
    (*corners)[3].set(0, l1, -1);
    (*corners)[4].set(1, std::max(1.f, r0), -1);
    (*corners)[5].set(0, std::max(1.f, l0), -1);
    corners->dirty();
    quad->dirtyBound();
}

// OSG's messages go to our log.
struct NotifyToLog : osg::NotifyHandler {
    void notify(osg::NotifySeverity severity, const char* message) override {
        std::string text(message);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text.empty()) return;
        if (severity <= osg::WARN) log::warning("render: ", text);
        else log::debug("render: ", text);
    }
};

void routeNotifications() {
    static bool done = false;
    if (done) return;
    done = true;
    osg::setNotifyHandler(new NotifyToLog);
    osg::setNotifyLevel(osg::WARN);
}

// Reads the frame back at the end of a pass that comes after all others, when asked.
struct Capture : osg::Drawable {
    bool requested = false;
    mutable bool done = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t>* target = nullptr;

    Capture() { setCullingActive(false); setUseDisplayList(false); }
    Capture(const Capture& o, const osg::CopyOp& op) : osg::Drawable(o, op) {}
    META_Object(rr, Capture)
    osg::BoundingBox computeBoundingBox() const override { return osg::BoundingBox(0, 0, 0, 1, 1, 1); }
    void drawImplementation(osg::RenderInfo&) const override {
        if (!requested || !target) return;
        // Through osg::Image, which owns the GL call (we do not link GL ourselves).
        osg::ref_ptr<osg::Image> image = new osg::Image;
        image->readPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, 1);
        const unsigned char* data = image->data();
        if (!data) return;
        target->assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
        done = true;
    }
};

osg::ref_ptr<osg::Camera> screenPass() {
    osg::ref_ptr<osg::Camera> c = new osg::Camera;
    c->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    c->setClearMask(0);
    c->setViewMatrix(osg::Matrixd::identity());
    c->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    makeScreenState(*c->getOrCreateStateSet());
    return c;
}
}  // namespace

struct Window::Impl {
    WindowOptions options;
    osg::ref_ptr<osg::GraphicsContext> context;
    osgViewer::GraphicsWindow* window = nullptr;  // null for an off-screen buffer
    osg::ref_ptr<osgGA::EventQueue> ownQueue;     // events of an off-screen buffer
    osg::ref_ptr<osgViewer::Viewer> viewer;
    osg::ref_ptr<osg::Group> passes;

    std::unique_ptr<ShapeLibrary> shapes;
    std::unique_ptr<SceneMirror> mirror;
    std::unique_ptr<UiLayer> ui;

    struct EffectSlot {
        std::weak_ptr<const bool> life;
        std::unique_ptr<EffectPass> pass;
    };
    struct CameraPasses {
        std::weak_ptr<const bool> life;
        osg::ref_ptr<osg::Camera> scene;
        osg::ref_ptr<osg::Camera> sky;  // shown for a skybox clear
        osg::ref_ptr<osg::Camera> map;  // shown for a minimap with a map
        std::unordered_map<const ImageEffect*, EffectSlot> effects;
        unsigned stamp = 0;
        bool warmOnly = false;  // drawn into one pixel, for the driver's first-use work alone
    };
    std::unordered_map<const Camera*, CameraPasses> cameras;
    unsigned stamp = 0;
    // A minimap's map: what stands still on its layers, drawn once from above into a texture.
    struct MinimapMap {
        std::weak_ptr<const bool> life;
        unsigned layers = 0;
        Rect area;
        double top = 0, depth = 1;  // the height it is seen from and the depths' range below it
        osg::ref_ptr<osg::Texture2D> colours, depths;
        osg::ref_ptr<osg::Camera> bake;  // the pass that draws it, until it has
        std::shared_ptr<bool> baked = std::make_shared<bool>(false);
    };
    std::unordered_map<const Minimap*, MinimapMap> maps;
    osg::ref_ptr<osg::Program> mapShading = mapProgram();
    // What the world's drawing needed from the driver when it was last drawn in full or warmed
    // up: lights, shadows and meshes. Under a cover, a change of it is warmed up again.
    struct WarmKey {
        int lights = -1;
        bool shadows = false;
        size_t meshes = 0;
        bool operator==(const WarmKey&) const = default;
    };
    WarmKey warmed;
    osg::ref_ptr<osg::Camera> toolkitPass, canvasPass, overlayPass, capturePass;
    osg::ref_ptr<Capture> capture;

    WindowInput input;
    std::vector<std::string> helpLines = Window::defaultHelpLines();
    bool help = false;
    bool fullscreen = false;
    unsigned displaySeen = 0;  // app::displayRevision() last followed
    bool cursorShown = true;   // app::cursorVisible() last followed
    bool closed = false;
    bool drawn = false;
    bool warmingUp = false;
    int windowedX = 0, windowedY = 0, windowedWidth = 0, windowedHeight = 0;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::unordered_map<int, bool> keysHeld;

    Vec2 size() const {
        const osg::GraphicsContext::Traits* t = context->getTraits();
        return {static_cast<float>(t->width), static_cast<float>(t->height)};
    }
    osgGA::EventQueue* queue() { return window ? window->getEventQueue() : ownQueue.get(); }

    CameraPasses& passesFor(const Camera& camera);
    void configure(osg::Camera& pass, const Camera& camera, Vec2 screen, osg::Viewport*& viewportOut);
    MinimapMap* mapFor(const Minimap& minimap, const Camera& camera);
    void showMap(CameraPasses& p, const Camera& camera, const MinimapMap* map);
    void setWarmOnly(CameraPasses& p, bool on);
    Vec2 pointOf(const osgGA::GUIEventAdapter& e) const;
    void render();
};

// ---- opening ----

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string* error) {
    routeNotifications();
    auto fail = [&](std::string why) -> std::unique_ptr<Window> {
        if (error) *error = why;
        log::warning("render: ", why);
        return nullptr;
    };
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return fail("no display (DISPLAY is not set)");
    if (options.width < 16 || options.height < 16) return fail("window size too small");

    auto impl = std::make_unique<Impl>();
    impl->options = options;
    osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
    traits->readDISPLAY();
    if (traits->displayNum < 0) traits->displayNum = 0;
    traits->x = 0;
    traits->y = 0;
    traits->width = options.width;
    traits->height = options.height;
    traits->red = traits->green = traits->blue = 8;
    traits->alpha = 8;
    traits->depth = 24;
    traits->stencil = 8;
    traits->vsync = options.vsync;
    traits->windowName = options.title;
    traits->windowDecoration = true;
    traits->supportsResize = true;
    traits->doubleBuffer = !options.offscreen;
    traits->pbuffer = options.offscreen;

    osg::ref_ptr<osg::GraphicsContext> gc = osg::GraphicsContext::createGraphicsContext(traits.get());
    if (!gc && options.offscreen) {
        log::info("render: no off-screen buffer; drawing in a window instead");
        traits->pbuffer = false;
        traits->doubleBuffer = true;
        gc = osg::GraphicsContext::createGraphicsContext(traits.get());
    }
    if (!gc) return fail(std::string("cannot open a window on display ") + display);
    impl->context = gc;
    impl->window = dynamic_cast<osgViewer::GraphicsWindow*>(gc.get());
    if (!impl->window) {
        impl->ownQueue = new osgGA::EventQueue;
        impl->ownQueue->getCurrentEventState()->setInputRange(0, 0, static_cast<float>(options.width), static_cast<float>(options.height));
        impl->ownQueue->getCurrentEventState()->setMouseYOrientation(osgGA::GUIEventAdapter::Y_INCREASING_DOWNWARDS);
    }

    impl->viewer = new osgViewer::Viewer;
    impl->viewer->setThreadingModel(osgViewer::ViewerBase::SingleThreaded);
    impl->viewer->setLightingMode(osg::View::NO_LIGHT);
    impl->viewer->setKeyEventSetsDone(0);
    impl->viewer->setQuitEventSetsDone(false);
    impl->viewer->setReleaseContextAtEndOfFrameHint(false);
    osg::Camera* master = impl->viewer->getCamera();
    master->setGraphicsContext(gc.get());
    master->setViewport(0, 0, options.width, options.height);
    master->setClearColor({0, 0, 0, 1});
    master->setClearMask(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    master->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    GLenum buffer = traits->doubleBuffer ? GL_BACK : GL_FRONT;
    master->setDrawBuffer(buffer);
    master->setReadBuffer(buffer);

    impl->passes = new osg::Group;
    impl->viewer->setSceneData(impl->passes.get());
    impl->viewer->realize();
    if (!impl->viewer->isRealized() || !gc->valid()) return fail("the window's drawing context did not come up");

    impl->shapes = std::make_unique<ShapeLibrary>(options.contentDir.empty() ? std::filesystem::path() : options.contentDir / "models");
    impl->mirror = std::make_unique<SceneMirror>(*impl->shapes);
    impl->ui = std::make_unique<UiLayer>(options.contentDir);
    impl->toolkitPass = screenPass();
    impl->toolkitPass->addChild(impl->ui->toolkit());
    impl->canvasPass = screenPass();
    impl->canvasPass->addChild(impl->ui->canvases());
    impl->overlayPass = screenPass();
    impl->overlayPass->addChild(impl->ui->overlay());
    impl->capturePass = screenPass();
    impl->capture = new Capture;
    impl->capturePass->addChild(impl->capture);

    auto window = std::unique_ptr<Window>(new Window(std::move(impl)));
    // The stored option (app::fullScreen) or the command line; later changes of either follow.
    if (options.fullscreen) app::setFullScreen(true);
    window->impl_->displaySeen = app::displayRevision();
    if (app::fullScreen()) window->setFullscreen(true);
    log::info("render: window ", options.width, "x", options.height, options.offscreen ? " (off-screen)" : "", " on ", display);
    return window;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() {
    if (!impl_ || !impl_->viewer) return;
    // Our GL objects go with our context, not with whichever one is current.
    impl_->context->makeCurrent();
    impl_->passes->removeChildren(0, impl_->passes->getNumChildren());
    impl_->viewer->setDone(true);
    impl_->viewer = nullptr;
    impl_->context->releaseContext();
}

// ---- input ----

Vec2 Window::Impl::pointOf(const osgGA::GUIEventAdapter& e) const {
    Vec2 s = size();
    float w = e.getXmax() - e.getXmin(), h = e.getYmax() - e.getYmin();
    float nx = w != 0 ? (e.getX() - e.getXmin()) / w : 0;
    float ny = h != 0 ? (e.getY() - e.getYmin()) / h : 0;
    if (e.getMouseYOrientation() == osgGA::GUIEventAdapter::Y_INCREASING_DOWNWARDS) ny = 1 - ny;
    return {nx * s.x, ny * s.y};
}

bool Window::pumpInput(World& world) {
    Impl& m = *impl_;
    if (m.closed) return false;
    Vec2 screen = m.size();
    if (UiSystem* ui = world.service<UiSystem>(); ui && !(ui->screenSize() == screen)) ui->setScreenSize(screen);
    m.input.setScreenSize(screen);

    if (m.window) m.window->checkEvents();
    osgGA::EventQueue::Events events;
    m.queue()->takeEvents(events);
    std::vector<const osgGA::GUIEventAdapter*> list;
    for (auto& ev : events)
        if (auto* e = ev->asGUIEventAdapter()) list.push_back(e);

    using GE = osgGA::GUIEventAdapter;
    for (size_t i = 0; i < list.size(); ++i) {
        const GE& e = *list[i];
        WindowEvent out;
        bool use = true;
        switch (e.getEventType()) {
            case GE::PUSH:
                use = e.getButton() == GE::LEFT_MOUSE_BUTTON;
                out.type = WindowEvent::Type::PointerDown;
                out.point = m.pointOf(e);
                break;
            case GE::RELEASE:
                use = e.getButton() == GE::LEFT_MOUSE_BUTTON;
                out.type = WindowEvent::Type::PointerUp;
                out.point = m.pointOf(e);
                break;
            case GE::DRAG:
            case GE::MOVE:
                out.type = WindowEvent::Type::PointerMove;
                out.point = m.pointOf(e);
                break;
            case GE::KEYDOWN:
            case GE::KEYUP: {
                int code = e.getUnmodifiedKey() ? e.getUnmodifiedKey() : e.getKey();
                bool down = e.getEventType() == GE::KEYDOWN;
                out.keyCode = code;
                out.textCode = e.getKey();
                if (down) {
                    out.type = WindowEvent::Type::KeyDown;
                    out.repeat = m.keysHeld[code];
                    m.keysHeld[code] = true;
                } else {
                    // The system repeats a held key as an up and a down at the same moment.
                    if (i + 1 < list.size()) {
                        const GE& next = *list[i + 1];
                        int nextCode = next.getUnmodifiedKey() ? next.getUnmodifiedKey() : next.getKey();
                        if (next.getEventType() == GE::KEYDOWN && nextCode == code && next.getTime() - e.getTime() < 0.002) {
                            use = false;
                            break;
                        }
                    }
                    out.type = WindowEvent::Type::KeyUp;
                    m.keysHeld[code] = false;
                }
                break;
            }
            case GE::CLOSE_WINDOW:
            case GE::QUIT_APPLICATION:
                out.type = WindowEvent::Type::Close;
                break;
            default:
                use = false;
        }
        if (!use) continue;
        WindowActions actions;
        m.input.handle(out, world, actions);
        if (actions.toggleFullscreen) app::setFullScreen(!app::fullScreen());
        if (actions.toggleHelp) m.help = !m.help;
        if (actions.closed) m.closed = true;
    }
    // F5 above, and the game (the options panel) since the last call.
    if (app::displayRevision() != m.displaySeen) {
        m.displaySeen = app::displayRevision();
        setFullscreen(app::fullScreen());
    }
    // The cursor as the game asks: hidden or shown, and back at the window's centre each frame
    // while it is locked.
    if (m.window) {
        if (app::cursorVisible() != m.cursorShown) {
            m.cursorShown = app::cursorVisible();
            m.window->useCursor(m.cursorShown);
        }
        if (app::cursorLocked()) m.window->requestWarpPointer(screen.x / 2, screen.y / 2);
    }
    return !m.closed;
}

void Window::injectPointer(WindowEvent::Type type, Vec2 point) {
    osgGA::EventQueue* q = impl_->queue();
    const osgGA::GUIEventAdapter* state = q->getCurrentEventState();
    Vec2 s = size();
    float nx = s.x > 0 ? point.x / s.x : 0, ny = s.y > 0 ? point.y / s.y : 0;
    if (state->getMouseYOrientation() == osgGA::GUIEventAdapter::Y_INCREASING_DOWNWARDS) ny = 1 - ny;
    float x = state->getXmin() + nx * (state->getXmax() - state->getXmin());
    float y = state->getYmin() + ny * (state->getYmax() - state->getYmin());
    switch (type) {
        case WindowEvent::Type::PointerDown: q->mouseButtonPress(x, y, 1); break;
        case WindowEvent::Type::PointerUp: q->mouseButtonRelease(x, y, 1); break;
        case WindowEvent::Type::PointerMove: q->mouseMotion(x, y); break;
        case WindowEvent::Type::Close: q->closeWindow(); break;
        default: break;
    }
}

void Window::injectKey(int keyCode, bool down) {
    int unmodified = keyCode >= 'A' && keyCode <= 'Z' ? keyCode - 'A' + 'a' : keyCode;
    if (down) impl_->queue()->keyPress(keyCode, unmodified);
    else impl_->queue()->keyRelease(keyCode, unmodified);
}

void Window::injectClose() { impl_->queue()->closeWindow(); }

// ---- drawing ----

Window::Impl::CameraPasses& Window::Impl::passesFor(const Camera& camera) {
    auto it = cameras.find(&camera);
    const LifeToken& life = camera.lifeToken();
    if (it != cameras.end() && (it->second.life.owner_before(life) || life.owner_before(it->second.life))) {
        cameras.erase(it);
        it = cameras.end();
    }
    if (it == cameras.end()) {
        it = cameras.try_emplace(&camera).first;
        CameraPasses& p = it->second;
        p.life = life;
        p.scene = new osg::Camera;
        p.scene->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
        p.scene->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
        p.scene->setCullingMode(kViewCulling);
        p.scene->setClearStencil(0);
        p.sky = skyBackdrop();
        p.scene->addChild(p.sky);
        p.map = mapBackdrop(mapShading.get());
        p.map->setNodeMask(0);
        p.scene->addChild(p.map);
        p.scene->addChild(mirror->root());
    }
    it->second.stamp = stamp;
    return it->second;
}

void Window::Impl::configure(osg::Camera& pass, const Camera& c, Vec2 screen, osg::Viewport*& out) {
    Rect v = c.viewport;
    float x0 = std::clamp(v.x, 0.f, 1.f), y0 = std::clamp(v.y, 0.f, 1.f);
    float x1 = std::clamp(v.x + v.width, 0.f, 1.f), y1 = std::clamp(v.y + v.height, 0.f, 1.f);
    int px = static_cast<int>(std::lround(x0 * screen.x)), py = static_cast<int>(std::lround(y0 * screen.y));
    int pw = static_cast<int>(std::lround(x1 * screen.x)) - px, ph = static_cast<int>(std::lround(y1 * screen.y)) - py;
    pass.setViewport(px, py, std::max(0, pw), std::max(0, ph));
    // A picture in the picture leaves out more of the small things, which it would show as specks.
    pass.setSmallFeatureCullingPixelSize(ph * 2 < screen.y ? 2 * kSmallFeaturePixels : kSmallFeaturePixels);
    out = pass.getViewport();
    float aspect = ph > 0 ? static_cast<float>(pw) / static_cast<float>(ph) : 1.f;
    float nearClip = std::max(1e-4f, c.nearClip), farClip = std::max(nearClip * 1.001f, c.farClip);
    if (c.orthographic) {
        double h = std::max(1e-6f, c.orthographicSize);
        pass.setProjectionMatrixAsOrtho(-h * aspect, h * aspect, -h, h, nearClip, farClip);
    } else {
        pass.setProjectionMatrixAsPerspective(std::clamp(c.fieldOfView, 0.1f, 179.f), aspect, nearClip, farClip);
    }
    pass.setViewMatrix(viewMatrix(c.transform()));
    GLbitfield depth = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    // Under an open sky the distance fades into the haze: fog from a third of the far clip to it.
    bool open = c.clearMode == ClearMode::Skybox && !c.orthographic;
    if (open) {
        auto* fog = new osg::Fog;
        fog->setMode(osg::Fog::LINEAR);
        fog->setColor(kHorizon);
        fog->setStart(farClip * 0.3f);
        fog->setEnd(farClip);
        pass.getOrCreateStateSet()->setAttributeAndModes(fog, osg::StateAttribute::ON);
    } else if (pass.getStateSet()) {
        pass.getStateSet()->removeAttribute(osg::StateAttribute::FOG);
        pass.getStateSet()->setMode(GL_FOG, osg::StateAttribute::OFF);
    }
    if (pass.getNumChildren() > 0)
        if (auto* sky = dynamic_cast<osg::Camera*>(pass.getChild(0))) {
            sky->setNodeMask(open ? ~0u : 0u);
            if (open) placeSky(*sky, pass.getViewMatrix(), std::clamp(c.fieldOfView, 0.1f, 179.f), aspect);
        }
    switch (c.clearMode) {
        case ClearMode::Skybox:
            pass.setClearMask(GL_COLOR_BUFFER_BIT | depth);
            pass.setClearColor(open ? kHorizon : kSky);
            break;
        case ClearMode::SolidColor:
            pass.setClearMask(GL_COLOR_BUFFER_BIT | depth);
            pass.setClearColor({c.background.r, c.background.g, c.background.b, 1});
            break;
        case ClearMode::DepthOnly: pass.setClearMask(depth); break;
        case ClearMode::Nothing: pass.setClearMask(0); break;
    }
    pass.setCullMask(static_cast<unsigned>(c.cullingMask));
}

Window::Impl::MinimapMap* Window::Impl::mapFor(const Minimap& minimap, const Camera& c) {
    auto layers = static_cast<unsigned>(minimap.mapLayers);
    Rect area = minimap.mapArea;
    if (!layers || !c.orthographic || !(area.width > 0) || !(area.height > 0)) return nullptr;
    auto it = maps.find(&minimap);
    const LifeToken& life = minimap.lifeToken();
    if (it != maps.end() && (it->second.life.owner_before(life) || life.owner_before(it->second.life) ||
                             it->second.layers != layers || !(it->second.area == area))) {
        maps.erase(it);
        it = maps.end();
    }
    if (it != maps.end()) return &it->second;
    // The heights the land spans: the depths cover them.
    osg::ComputeBoundsVisitor bounds;
    bounds.setTraversalMask(layers);
    mirror->root()->accept(bounds);
    const osg::BoundingBox& land = bounds.getBoundingBox();
    if (!land.valid()) return nullptr;

    MinimapMap& map = maps[&minimap];
    map.life = life;
    map.layers = layers;
    map.area = area;
    map.top = land.yMax() + kMapMargin;
    map.depth = land.yMax() - land.yMin() + 2 * kMapMargin;
    // As fine as the view shows it (now) at most.
    double shown = std::clamp(c.viewport.height, 0.f, 1.f) * size().y / (2 * std::max(1e-3f, c.orthographicSize));
    double perMetre = std::min(shown, kMapTexels / std::max<double>(area.width, area.height));
    int width = std::max(1, static_cast<int>(std::lround(area.width * perMetre)));
    int height = std::max(1, static_cast<int>(std::lround(area.height * perMetre)));
    auto texture = [&](GLint format, GLenum source, GLenum type, osg::Vec4 border) {
        osg::ref_ptr<osg::Texture2D> t = new osg::Texture2D;
        t->setTextureSize(width, height);
        t->setInternalFormat(format);
        t->setSourceFormat(source);
        t->setSourceType(type);
        // Shown at about its own scale: no mipmaps.
        t->setFilter(osg::Texture::MIN_FILTER, osg::Texture::LINEAR);
        t->setFilter(osg::Texture::MAG_FILTER, osg::Texture::LINEAR);
        t->setWrap(osg::Texture::WRAP_S, osg::Texture::CLAMP_TO_BORDER);
        t->setWrap(osg::Texture::WRAP_T, osg::Texture::CLAMP_TO_BORDER);
        t->setBorderColor(border);
        t->setResizeNonPowerOfTwoHint(false);
        return t;
    };
    map.colours = texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {0, 0, 0, 1});
    // Beyond the map nothing covers what is drawn live.
    map.depths = texture(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, {1, 1, 1, 1});

    osg::ref_ptr<osg::Camera> bake = new osg::Camera;
    bake->setRenderTargetImplementation(osg::Camera::FRAME_BUFFER_OBJECT);
    bake->attach(osg::Camera::COLOR_BUFFER, map.colours.get());
    bake->attach(osg::Camera::DEPTH_BUFFER, map.depths.get());
    bake->setViewport(0, 0, width, height);
    bake->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
    bake->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    bake->setCullingMode(osg::CullSettings::VIEW_FRUSTUM_CULLING);
    bake->setClearMask(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Color back = c.clearMode == ClearMode::SolidColor ? c.background : Color{kSky.r(), kSky.g(), kSky.b(), 1};
    bake->setClearColor({back.r, back.g, back.b, 1});
    // From straight above, north up: the textures' s runs east (our x), their t north (our z).
    bake->setProjectionMatrixAsOrtho(-area.width / 2., area.width / 2., -area.height / 2., area.height / 2., 0, map.depth);
    osg::Vec3d centre = toOsg({area.x + area.width / 2, 0, area.y + area.height / 2});
    bake->setViewMatrixAsLookAt(centre + osg::Vec3d(0, map.top, 0), centre, osg::Vec3d(0, 0, -1));
    // The lights are on every layer, so the map is lit as the world is.
    bake->setCullMask(layers);
    bake->addChild(mirror->root());
    bake->setFinalDrawCallback(new MarkDrawn(map.baked));
    map.bake = bake;
    return &map;
}

void Window::Impl::showMap(CameraPasses& p, const Camera& c, const MinimapMap* map) {
    p.map->setNodeMask(map ? ~0u : 0u);
    if (!map) return;
    // What the map shows is not drawn again.
    p.scene->setCullMask(static_cast<unsigned>(c.cullingMask) & ~map->layers);
    osg::Geometry* quad = backdropQuad(*p.map);
    osg::StateSet* state = p.map->getChild(0)->getStateSet();
    if (state->getTextureAttribute(0, osg::StateAttribute::TEXTURE) != map->colours.get()) {
        state->setTextureAttribute(0, map->colours.get());
        state->setTextureAttribute(1, map->depths.get());
    }
    // Beyond the map: the view's clear colour.
    if (map->colours->getBorderColor() != osg::Vec4d(p.scene->getClearColor())) map->colours->setBorderColor(p.scene->getClearColor());
    // Where each corner of the view lies on the map.
    const osg::Matrixd& view = p.scene->getViewMatrix();
    osg::Matrixd toWorld = osg::Matrixd::inverse(view * p.scene->getProjectionMatrix());
    auto* uv = static_cast<osg::Vec2Array*>(quad->getTexCoordArray(0));
    bool changed = false;
    int k = 0;
    for (auto [x, y] : {std::pair{-1., -1.}, {1., -1.}, {1., 1.}, {-1., 1.}}) {
        Vec3 at = fromOsg(osg::Vec3(osg::Vec3d(x, y, 0) * toWorld));
        osg::Vec2 st((at.x - map->area.x) / map->area.width, (at.z - map->area.y) / map->area.height);
        if ((*uv)[k] != st) {
            (*uv)[k] = st;
            changed = true;
        }
        ++k;
    }
    if (changed) uv->dirty();
    // A depth of the map is a height: the map's top less depth times its range. Seen straight
    // down from height h, with near n and far f, that height is at (h - height - n) / (f - n).
    osg::Vec2 scale(0, 1);  // a view not straight down: nothing covered
    osg::Matrixd eye = osg::Matrixd::inverse(view);
    osg::Vec3d forward = osg::Matrixd::transform3x3(osg::Vec3d(0, 0, -1), eye);
    double left, right, bottom, top, n, f;
    if (forward.y() < -0.999 * forward.length() && p.scene->getProjectionMatrixAsOrtho(left, right, bottom, top, n, f) && f > n) {
        double h = eye.getTrans().y();
        scale.set(static_cast<float>(map->depth / (f - n)), static_cast<float>((h - map->top - n) / (f - n)));
    }
    state->getUniform("depthScale")->set(scale);
}

void Window::Impl::setWarmOnly(CameraPasses& p, bool on) {
    if (on) {
        // Into one pixel of its viewport (its clear too), and all of what it sees reaches the
        // driver, wherever it stands.
        const osg::Viewport* v = p.scene->getViewport();
        p.scene->setViewport(v->x(), v->y(), 1, 1);
        p.scene->setCullingMode(osg::CullSettings::NO_CULLING);
    } else if (p.warmOnly) {
        p.scene->setCullingMode(kViewCulling);
    }
    p.warmOnly = on;
}

void Window::Impl::render() {
    // Another window of the process may have taken the thread's current context.
    context->makeCurrent();
    viewer->advance();
    viewer->updateTraversal();
    viewer->renderingTraversals();
}

void Window::draw(World& world) {
    Impl& m = *impl_;
    if (m.closed) return;
    ++m.stamp;
    Vec2 screen = m.size();
    const UiSystem* uiSystem = world.service<UiSystem>();
    Vec2 uiScreen = uiSystem ? uiSystem->screenSize() : screen;
    double realTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - m.started).count();

    m.mirror->update(world);
    const bool interface = m.options.interface;
    if (interface) m.ui->update(world, uiScreen, realTime, m.help, m.helpLines);
    // A plain backdrop over the whole screen is painted by the clear, at a fraction of the cost
    // of shading its pixels.
    std::optional<Color> backdrop = interface ? m.ui->background() : std::nullopt;
    m.viewer->getCamera()->setClearColor(backdrop ? osg::Vec4(backdrop->r, backdrop->g, backdrop->b, 1) : osg::Vec4(0, 0, 0, 1));
    for (osg::Camera* pass : {m.toolkitPass.get(), m.canvasPass.get(), m.overlayPass.get(), m.capturePass.get()}) {
        pass->setViewport(0, 0, static_cast<int>(screen.x), static_cast<int>(screen.y));
        pass->setProjectionMatrixAsOrtho(0, uiScreen.x, 0, uiScreen.y, -1, 1);
    }

    // The driver compiles its programs for what it is first handed: a warm-up draws what the
    // cameras would show and what the cameras that are off would (into one pixel each), and so
    // does a frame under a cover when the world's lights, shadows or meshes changed since.
    UiLayer::Cover cover = interface ? m.ui->cover() : UiLayer::Cover::None;
    Impl::WarmKey key{m.mirror->lightsInUse(), m.mirror->shadowsOn(), m.mirror->meshNodes()};
    const bool warm = m.warmingUp || (cover != UiLayer::Cover::None && !(key == m.warmed));
    if (warm || cover == UiLayer::Cover::None) m.warmed = key;

    std::vector<osg::Camera*> order;
    std::unordered_map<const osg::Camera*, Impl::CameraPasses*> scenePasses;
    if (warm) {
        // What the programs depend on is the kind of view (fogged or not, over a map or not, over
        // the whole screen or a part of it, which clears differently) and the layers it sees: one
        // camera that is off of each kind is enough.
        auto kindOf = [](const Camera& c) {
            bool whole = c.viewport.x <= 0 && c.viewport.y <= 0 && c.viewport.x + c.viewport.width >= 1 && c.viewport.y + c.viewport.height >= 1;
            return std::tuple{c.clearMode == ClearMode::Skybox && !c.orthographic, c.object().getComponent<Minimap>() != nullptr, whole, c.cullingMask};
        };
        std::vector<decltype(kindOf(std::declval<const Camera&>()))> kinds;
        for (Camera* c : Camera::allEnabledInDepthOrder(world)) kinds.push_back(kindOf(*c));
        for (Object* root : world.roots())
            for (Camera* c : root->getComponentsInChildren<Camera>(true)) {
                if (c->destroyed() || c->isActiveAndEnabled()) continue;
                const Minimap* minimap = c->object().getComponent<Minimap>();
                auto kind = kindOf(*c);
                if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) continue;
                kinds.push_back(kind);
                Impl::CameraPasses& p = m.passesFor(*c);
                osg::Viewport* viewport = nullptr;
                m.configure(*p.scene, *c, screen, viewport);
                if (viewport->width() < 1 || viewport->height() < 1) continue;
                m.showMap(p, *c, minimap ? m.mapFor(*minimap, *c) : nullptr);
                m.setWarmOnly(p, true);
                order.push_back(p.scene.get());
            }
    }
    const Object* spriteCamera = uiSystem ? uiSystem->spriteCamera() : nullptr;
    bool toolkitDrawn = false;
    for (Camera* c : Camera::allEnabledInDepthOrder(world)) {
        Impl::CameraPasses& p = m.passesFor(*c);
        osg::Viewport* viewport = nullptr;
        m.configure(*p.scene, *c, screen, viewport);
        if (viewport->width() < 1 || viewport->height() < 1) continue;
        const Minimap* minimap = c->object().getComponent<Minimap>();
        m.showMap(p, *c, minimap && minimap->enabled() ? m.mapFor(*minimap, *c) : nullptr);
        m.setWarmOnly(p, false);
        scenePasses[p.scene.get()] = &p;
        order.push_back(p.scene.get());
        if (&c->object() == spriteCamera && !toolkitDrawn && interface) {
            order.push_back(m.toolkitPass.get());
            toolkitDrawn = true;
        }
        for (ImageEffect* effect : c->object().getComponents<ImageEffect>()) {
            if (!effect->enabled()) continue;
            auto slot = p.effects.find(effect);
            if (slot != p.effects.end() && (slot->second.life.expired() || !slot->second.pass ||
                                            slot->second.pass->shader() != effect->shader)) {
                p.effects.erase(slot);
                slot = p.effects.end();
            }
            if (slot == p.effects.end()) {
                Impl::EffectSlot made;
                made.life = effect->lifeToken();
                if (EffectPass::known(effect->shader)) made.pass = std::make_unique<EffectPass>(effect->shader);
                slot = p.effects.emplace(effect, std::move(made)).first;
            }
            if (!slot->second.pass) continue;
            slot->second.pass->update(*effect, static_cast<int>(viewport->x()), static_cast<int>(viewport->y()),
                                      static_cast<int>(viewport->width()), static_cast<int>(viewport->height()));
            order.push_back(slot->second.pass->camera());
        }
        std::erase_if(p.effects, [](const auto& e) { return e.second.life.expired(); });
    }
    if (interface) {
        if (!toolkitDrawn) order.push_back(m.toolkitPass.get());
        order.push_back(m.canvasPass.get());
        order.push_back(m.overlayPass.get());
    }
    order.push_back(m.capturePass.get());
    // Passes under an opaque interface element over the whole screen would only be painted over.
    osg::Camera* coverPass = nullptr;
    switch (cover) {
        case UiLayer::Cover::None: break;
        case UiLayer::Cover::BelowToolkit: coverPass = m.toolkitPass.get(); break;
        case UiLayer::Cover::BelowCanvases: coverPass = m.canvasPass.get(); break;
        case UiLayer::Cover::BelowOverlay: coverPass = m.overlayPass.get(); break;
    }
    // A warm-up draws them all the same, into a pixel: the world under a briefing shows once it
    // closes.
    if (coverPass) {
        auto covered = std::find(order.begin(), order.end(), coverPass);
        if (!warm) order.erase(order.begin(), covered);
        else
            for (auto it = order.begin(); it != covered; ++it)
                if (auto p = scenePasses.find(*it); p != scenePasses.end()) m.setWarmOnly(*p->second, true);
    }
    // The maps not drawn yet are drawn first.
    std::erase_if(m.maps, [](const auto& e) { return e.second.life.expired(); });
    for (auto& [minimap, map] : m.maps) {
        if (map.bake && *map.baked) map.bake = nullptr;
        if (map.bake) order.insert(order.begin(), map.bake.get());
    }
    std::erase_if(m.cameras, [&](const auto& e) { return e.second.stamp != m.stamp; });

    bool same = m.passes->getNumChildren() == order.size();
    for (size_t i = 0; same && i < order.size(); ++i) same = m.passes->getChild(static_cast<unsigned>(i)) == order[i];
    if (!same) {
        m.passes->removeChildren(0, m.passes->getNumChildren());
        for (size_t i = 0; i < order.size(); ++i) {
            // A map is drawn into its texture before the frame's passes.
            bool map = order[i]->getRenderTargetImplementation() == osg::Camera::FRAME_BUFFER_OBJECT;
            order[i]->setRenderOrder(map ? osg::Camera::PRE_RENDER : osg::Camera::POST_RENDER, static_cast<int>(i));
            m.passes->addChild(order[i]);
        }
    }
    m.capture->requested = false;
    m.render();
    m.drawn = true;
}

void Window::warmUp(World& world) {
    Impl& m = *impl_;
    if (m.closed) return;
    m.ui->setWarmUp(true);
    m.warmingUp = true;
    draw(world);
    m.warmingUp = false;
    m.ui->setWarmUp(false);
}

Window::InterfaceFigures Window::interfaceFigures() const {
    UiLayer::Counts counts = impl_->ui->counts();
    InterfaceFigures out;
    out.shapeUploads = counts.shapeUploads;
    out.textLayouts = counts.textLayouts;
    out.elementsDrawn = counts.drawn;
    out.shapePixels = counts.shapePixels;
    out.textsDrawn = counts.textsDrawn;
    out.shapesDrawn = counts.shapesDrawn;
    out.interfaceDraws = counts.draws;
    // The read-back pass does not draw.
    out.passesDrawn = impl_->passes->getNumChildren() - 1;
    return out;
}

bool Window::readPixels(Image& out) {
    Impl& m = *impl_;
    if (!m.drawn || m.closed) return false;
    Vec2 s = m.size();
    out.width = static_cast<int>(s.x);
    out.height = static_cast<int>(s.y);
    m.capture->width = out.width;
    m.capture->height = out.height;
    m.capture->target = &out.rgb;
    m.capture->requested = true;
    m.capture->done = false;
    // The same frame once more, read back before it is shown.
    m.render();
    m.capture->requested = false;
    m.capture->target = nullptr;
    return m.capture->done;
}

bool Window::screenshot(const std::string& pngPath) {
    Image image;
    if (!readPixels(image)) {
        log::warning("screenshot: nothing drawn yet");
        return false;
    }
    return writePng(image, pngPath);
}

// ---- window state ----

Vec2 Window::size() const { return impl_->size(); }
bool Window::offscreen() const { return impl_->window == nullptr; }
bool Window::fullscreen() const { return impl_->fullscreen; }
bool Window::helpShown() const { return impl_->help; }
void Window::setHelpShown(bool on) { impl_->help = on; }
void Window::setHelpLines(std::vector<std::string> lines) { impl_->helpLines = std::move(lines); }

std::vector<std::string> Window::defaultHelpLines() {
    return {
        "Mouse: press the buttons, drag sliders and scroll bars",
        "Arrows or W A S D: steer, accelerate and brake",
        "Space: the machine's action button",
        "Typing: goes to the selected text field",
        "Escape: back",
        "F5: full screen on / off",
        "F1: this help",
    };
}

void Window::setFullscreen(bool on) {
    Impl& m = *impl_;
    if (!m.window) {
        log::debug("render: an off-screen buffer has no full screen");
        return;
    }
    if (on == m.fullscreen) return;
    osg::GraphicsContext::WindowingSystemInterface* wsi = osg::GraphicsContext::getWindowingSystemInterface();
    if (on) {
        unsigned w = 0, h = 0;
        if (!wsi) return;
        wsi->getScreenResolution(osg::GraphicsContext::ScreenIdentifier(m.context->getTraits()->hostName, m.context->getTraits()->displayNum, m.context->getTraits()->screenNum), w, h);
        if (w == 0 || h == 0) return;
        m.window->getWindowRectangle(m.windowedX, m.windowedY, m.windowedWidth, m.windowedHeight);
        m.window->setWindowDecoration(false);
        m.window->setWindowRectangle(0, 0, static_cast<int>(w), static_cast<int>(h));
    } else {
        m.window->setWindowDecoration(true);
        m.window->setWindowRectangle(m.windowedX, m.windowedY, m.windowedWidth > 0 ? m.windowedWidth : m.options.width,
                                     m.windowedHeight > 0 ? m.windowedHeight : m.options.height);
    }
    m.fullscreen = on;
    m.window->grabFocusIfPointerInWindow();
}

}  // namespace rr::render
