// The window draws small scenes built in code; the tests read the pixels back.
// RR_RENDER_TEST_SHOTS=<folder> also writes each test's last picture there as a PNG.
#include <gtest/gtest.h>

#include <osgGA/GUIEventAdapter>

#include <cmath>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/text_label.h"
#include "platform/packages/ads/ad_service.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/packages/system/app_control.h"
#include "platform/render/frame_stats.h"
#include "platform/ui/ui_system.h"
#include "render_env.h"

namespace {

using rr::Color;
using rr::Vec2;
using rr::Vec3;
using Key = osgGA::GUIEventAdapter::KeySymbol;

// The cameras here clear to this colour, so a pixel nothing was drawn on can be told by it. It is
// far from the test colours: the red {0.9, 0.1, 0.1} is 0.8 + 0 + 0.2 = 1.0 away by `distance`.
constexpr Color kBackground{0.1f, 0.1f, 0.3f, 1};

// Records bound operations.
struct RenderProbe : rr::Behaviour {
    // Kept in the order of arrival, since tests compare the whole list: a release before its
    // press, or a press counted twice, fails as well.
    std::vector<std::string> calls;
};
// The names given here are the ones the buttons of `spriteButton` call on the receiver; they are
// matched as strings, so both places must change together.
RR_REGISTER(RenderProbe, [](auto& c) {
    c.opWith("down", [](RenderProbe& p, const rr::OpArg&) { p.calls.push_back("down"); });
    c.opWith("up", [](RenderProbe& p, const rr::OpArg&) { p.calls.push_back("up"); });
});

// The sum of the three channel differences, from 0 to 3, with alpha left out. A limit of 0.05 is
// thus about 13 steps of 255 shared among the three channels, which forgives rounding but not
// another colour.
float distance(Color a, Color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

// Each test gets a world of its own but draws it in the one window shared by the render tests.
// What a test changes on the window therefore lasts into the next test unless `SetUp` puts it
// back.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        window = render_test::RenderEnvironment::get().window(&why);
        // The skip leaves this function only. A derived `SetUp` goes on after calling it and has
        // to look at `window` itself.
        if (!window) GTEST_SKIP() << why;
        // The help panel and full screen are switched by keys in one of the tests, and either
        // would shift or cover the pixels the other tests read.
        window->setHelpShown(false);
        window->setFullscreen(false);
        rr::World::setCurrent(&world);
    }
    void TearDown() override {
        // This also runs after a skipped test, when there is no window to take a picture of.
        if (!window || !std::getenv("RR_RENDER_TEST_SHOTS")) return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->name());
        // The name becomes a file name, and the slash googletest puts into the names of
        // parameterised tests would be taken for a folder.
        for (char& c : name)
            if (c == '/') c = '_';
        window->screenshot(std::string(std::getenv("RR_RENDER_TEST_SHOTS")) + "/" + name + ".png");
    }

    // Stands 10 m back on the z axis, unturned, so it looks along +z at the origin, and the origin
    // falls on the middle of the window. Clearing to a plain colour makes an empty pixel
    // recognisable.
    rr::Camera* mainCamera(Vec3 at = {0, 0, -10}) {
        rr::Object* o = world.createObject("Main Camera");
        o->setTag("MainCamera");
        o->transform().setPosition(at);
        auto* c = o->addComponent<rr::Camera>();
        c->clearMode = rr::ClearMode::SolidColor;
        c->background = kBackground;
        return c;
    }
    // The angles alone set where the light shines; its other settings stay at their defaults, so
    // tests that need shadows switch them on in the light returned.
    rr::Light* sun(Vec3 euler = {20, 10, 0}) {
        rr::Object* o = world.createObject("Sun");
        o->transform().setEulerAngles(euler);
        return o->addComponent<rr::Light>();
    }
    // The renderer keeps its default primitive, a box; tests that want a model or a plane change
    // `primitive` on what is returned. The colour belongs to this renderer and not to a shared
    // material.
    rr::MeshRenderer* box(Vec3 at, Color color, const std::string& name = "Box") {
        rr::Object* o = world.createObject(name);
        o->transform().setPosition(at);
        auto* r = o->addComponent<rr::MeshRenderer>();
        r->setOwnColor(color);
        return r;
    }
    // Where the main camera sees a world point on the window.
    Vec2 pixelOf(const rr::Camera& c, Vec3 point) {
        // The viewport point runs from 0 to 1 across the window with y upwards, so it is scaled by
        // the size: the origin seen by `mainCamera` is {0.5, 0.5}, which is pixel {640, 360}. The
        // camera needs the window's aspect, or x would be off for points away from the middle.
        Vec2 size = window->size();
        Vec3 v = c.worldToViewportPoint(point, c.aspect(size));
        return {v.x * size.x, v.y * size.y};
    }
    // One whole turn of the game's loop. Input comes first, so an event injected before the call
    // is acted on by this world step and its effect is in the picture returned. Reading back has
    // to follow the drawing.
    rr::render::Image frame() {
        window->pumpInput(world);
        world.frame(1.f / 60);
        window->draw(world);
        rr::render::Image image;
        // `EXPECT` and not `ASSERT`, which returns without a value and so cannot stand in a
        // function that returns a picture.
        EXPECT_TRUE(window->readPixels(image));
        return image;
    }
    static Color at(const rr::render::Image& image, Vec2 p) {
        // The fraction is cut off, not rounded: 640.5 and 640 name the same pixel.
        return image.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }

    rr::render::Window* window = nullptr;
    rr::World world;
    // Initialised from `world`, so it must stay declared after it: members are built in the order
    // of their declaration.
    rr::UiSystem& ui = rr::installUi(world);
};

// Mean of the squares less the square of the mean, taken over the bytes of the three channels
// together. For the bytes 0 and 10 that is 50 - 25 = 25. It needs at least one byte, as it divides
// by their number.
double variance(const rr::render::Image& image) {
    double sum = 0, sq = 0;
    size_t n = image.rgb.size();
    for (std::uint8_t v : image.rgb) {
        sum += v;
        sq += static_cast<double>(v) * v;
    }
    double mean = sum / static_cast<double>(n);
    return sq / static_cast<double>(n) - mean * mean;
}

TEST_F(RenderTest, ABoxIsDrawnInItsColourWhereTheCameraSeesIt) {
    rr::Camera* cam = mainCamera();
    sun();
    // Right of the camera's axis: our x is to the right on the screen, y up.
    box({3, 1.5f, 0}, Color{0.9f, 0.1f, 0.1f, 1});
    rr::render::Image image = frame();
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);
    EXPECT_GT(variance(image), 50.0) << "the picture is blank";

    Vec2 p = pixelOf(*cam, {3, 1.5f, 0});
    EXPECT_GT(p.x, 640);
    EXPECT_GT(p.y, 360);
    Color c = at(image, p);
    // The limits are wide because the light shades the box: its red is not drawn at exactly 0.9.
    EXPECT_GT(c.r, 0.5f) << c.r << " " << c.g << " " << c.b;
    EXPECT_LT(c.g, 0.3f);
    EXPECT_LT(c.b, 0.3f);
    // A picture turned left to right or upside down would still hold a red box, so the mirrored
    // places are checked to be empty too.
    EXPECT_LT(distance(at(image, {1280 - p.x, p.y}), kBackground), 0.05f) << "the mirror place is background";
    EXPECT_LT(distance(at(image, {p.x, 720 - p.y}), kBackground), 0.05f);
}

TEST_F(RenderTest, HiddenObjectsAreNotDrawn) {
    // `hide` is a plain function pointer: the lambdas capture nothing and get what they change
    // through the renderer.
    struct Case {
        const char* name;
        void (*hide)(rr::MeshRenderer&);
    };
    const Case cases[] = {
        {"object switched off", [](rr::MeshRenderer& r) { r.object().setActive(false); }},
        {"parent switched off", [](rr::MeshRenderer& r) { r.object().parent()->setActive(false); }},
        {"renderer disabled", [](rr::MeshRenderer& r) { r.setEnabled(false); }},
        {"zero scale", [](rr::MeshRenderer& r) { r.transform().setLocalScale({1, 0, 1}); }},
        {"parent at zero scale", [](rr::MeshRenderer& r) { r.object().parent()->transform().setLocalScale({0, 0, 0}); }},
        {"destroyed", [](rr::MeshRenderer& r) { r.world().destroy(&r.object()); }},
    };
    rr::Camera* cam = mainCamera();
    sun();
    Vec2 p = pixelOf(*cam, {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both objects are made anew for each case, since hiding leaves something switched off,
        // scaled away or destroyed. The parent stands at the origin, so attaching the box does not
        // move it off the pixel looked at.
        rr::Object* parent = world.createObject("Parent");
        rr::MeshRenderer* r = box({0, 0, 0}, Color{0.1f, 0.9f, 0.1f, 1});
        r->object().setParent(parent);
        // Seen first and hidden after: without this a box that had never been drawn would pass as
        // hidden.
        EXPECT_GT(distance(at(frame(), p), kBackground), 0.3f) << "shown first";
        c.hide(*r);
        EXPECT_LT(distance(at(frame(), p), kBackground), 0.05f) << "hidden";
        world.destroy(parent);  // with the box
    }
}

TEST_F(RenderTest, HalfTransparentBoxesBlendWithWhatIsBehind) {
    rr::Camera* cam = mainCamera();
    sun();
    box({0, 0, 0}, Color{1, 0, 0, 0.5f});
    Color c = at(frame(), pixelOf(*cam, {0, 0, 0}));
    // Half of the red over the background is, before any shading, 0.5 + 0.05 = 0.55 red and 0.15
    // blue. An opaque red box would leave no blue, and one not drawn would leave the red at 0.1.
    EXPECT_GT(c.r, 0.35f);
    EXPECT_GT(c.b, 0.1f) << "the background shows through";
    EXPECT_LT(c.r, 0.9f);
}

TEST_F(RenderTest, MeshesFromContentAreDrawn) {
    rr::Camera* cam = mainCamera();
    sun();
    rr::MeshRenderer* r = box({-2, 0, 0}, Color{0.9f, 0.8f, 0.1f, 1}, "Crate");
    // The mesh's name counts only with this primitive; the renderer starts out as a box.
    r->primitive = rr::Primitive::Mesh;
    r->meshName = "crate";
    EXPECT_GT(distance(at(frame(), pixelOf(*cam, {-2, 0, 0})), kBackground), 0.3f);
}

// A texture lies on the mesh by its texture coordinates and tints its colour (the tile's left half
// black, its right half white): a renderer's material names it (textures/<name>.png), or the
// model's own material library brings it with the colour. A texture that is not there is logged
// by its file and the model drawn plain.
TEST_F(RenderTest, TexturesLieOnTheMeshByItsCoordinates) {
    constexpr Color kYellow{0.9f, 0.8f, 0.1f, 1};
    struct Case {
        const char* name;
        const char* mesh;
        const char* texture;  // the renderer material's
        Color color;          // the renderer material's
    } cases[] = {
        {"the renderer's material", "tile", "halves", kYellow},
        {"the model's material library", "tile_mtl", "", Color{1, 1, 1, 1}},
    };
    rr::Camera* cam = mainCamera();
    rr::MeshRenderer* r = box({0, 0, 0}, kYellow, "Tile");
    r->primitive = rr::Primitive::Mesh;
    // An unlit shader, as there is no light in this scene: the colours can be compared with the
    // texture's own.
    r->material().shader = "Unlit/Color";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r->meshName = c.mesh;
        // The second case clears the texture and sets the colour to white, which tints nothing, so
        // the black half and the yellow must come from the model's own library.
        r->material().texture = c.texture;
        r->material().color = c.color;
        rr::render::Image image = frame();
        EXPECT_LT(distance(at(image, pixelOf(*cam, {-0.5f, 0, 0})), Color{0, 0, 0, 1}), 0.15f);
        EXPECT_LT(distance(at(image, pixelOf(*cam, {0.5f, 0, 0})), kYellow), 0.15f);
    }
    // Back to the first mesh with its texture taken away: the left half, black before, must turn
    // yellow, so the black did come from the texture.
    r->meshName = "tile";
    r->material().texture.clear();
    r->material().color = kYellow;
    EXPECT_LT(distance(at(frame(), pixelOf(*cam, {-0.5f, 0, 0})), kYellow), 0.15f) << "no texture";

    // Capturing has to begin before the frame that first draws this mesh, as that is when the lost
    // texture is reported.
    testing::internal::CaptureStderr();
    r->meshName = "tile_lost";
    rr::render::Image image = frame();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("nowhere.png"), std::string::npos) << log;
    // Both halves are looked at, since a texture left over from an earlier case would blacken the
    // left one only.
    EXPECT_LT(distance(at(image, pixelOf(*cam, {-0.5f, 0, 0})), kYellow), 0.15f);
    EXPECT_LT(distance(at(image, pixelOf(*cam, {0.5f, 0, 0})), kYellow), 0.15f);
}

// A mesh shows the faces towards the viewer alone: the tile (one face, towards the camera) turned
// about is not drawn; mirrored it is its mirror image, its face still towards the camera.
TEST_F(RenderTest, AMeshsFacesTurnedAwayAreNotDrawnAndAMirroredOneKeepsItsFront) {
    constexpr Color kYellow{0.9f, 0.8f, 0.1f, 1};
    // A scale of -1 along one axis turns round the order in which a face's corners run on the
    // screen. A renderer that told front from back by that order alone would drop the mirrored
    // tile and show the one that is both mirrored and turned.
    struct Case {
        const char* name;
        Vec3 euler, scale;
        bool drawn;
    } cases[] = {
        {"facing the camera", {0, 0, 0}, {1, 1, 1}, true},
        {"turned about", {0, 180, 0}, {1, 1, 1}, false},
        {"mirrored", {0, 0, 0}, {-1, 1, 1}, true},
        {"mirrored and turned about", {0, 180, 0}, {-1, 1, 1}, false},
    };
    rr::Camera* cam = mainCamera();
    rr::MeshRenderer* r = box({0, 0, 0}, kYellow, "Tile");
    r->primitive = rr::Primitive::Mesh;
    r->meshName = "tile";
    r->material().shader = "Unlit/Color";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r->transform().setEulerAngles(c.euler);
        r->transform().setLocalScale(c.scale);
        // The point lies inside the tile in all four poses, so a miss means that the face was left
        // out and not that the tile lies elsewhere.
        Color seen = at(frame(), pixelOf(*cam, {0.3f, 0.3f, 0}));
        if (c.drawn) EXPECT_LT(distance(seen, kYellow), 0.15f);
        else EXPECT_LT(distance(seen, kBackground), 0.05f);
    }
}

TEST_F(RenderTest, CamerasComposeInDepthOrderWithTheirViewports) {
    rr::Camera* cam = mainCamera();
    sun();
    box({0, 0, 0}, Color{0.9f, 0.1f, 0.1f, 1});
    // Over the right half, drawn later: clears to green and sees no layer.
    rr::Object* o = world.createObject("Overlay Camera");
    auto* over = o->addComponent<rr::Camera>();
    // A higher depth draws later, over what the main camera left. The viewport starts at half the
    // width, pixel 640: x = 1000 lies inside it and x = 200 outside.
    over->depth = 5;
    over->viewport = {0.5f, 0, 0.5f, 1};
    over->clearMode = rr::ClearMode::SolidColor;
    over->background = {0, 0.8f, 0, 1};
    // With no layer let in, the camera adds nothing but its clear, so the green shows exactly how
    // far the clearing reaches.
    over->cullingMask = 0;
    rr::render::Image image = frame();
    EXPECT_LT(distance(image.pixel(1000, 600), Color{0, 0.8f, 0, 1}), 0.05f);
    EXPECT_LT(distance(image.pixel(200, 600), kBackground), 0.05f);
    // Just left of the middle, where the box shows; its right half lies under the overlay.
    EXPECT_GT(at(image, pixelOf(*cam, {-0.3f, 0, 0})).r, 0.5f) << "the box's left half";

    // Lower than the main camera: covered by it.
    over->depth = -5;
    // Drawn first now, the overlay's green is wiped by the main camera, which clears the whole
    // window.
    image = frame();
    EXPECT_LT(distance(image.pixel(1000, 600), kBackground), 0.05f);
}

// A minimap's view from above shows the land from a map drawn once, and what is drawn live over
// it and under it as over and under the land itself.
TEST_F(RenderTest, AMinimapShowsItsStillLayersFromAMapDrawnOnceAndTheRestLive) {
    // Only the ground and the tower are put on this layer. The car and the buried box keep theirs
    // and so stay among the things drawn live.
    constexpr int kLand = 8;
    sun({60, 30, 0})->shadows = rr::ShadowMode::Hard;
    rr::Object* ground = world.createObject("Ground");
    ground->setLayer(kLand);
    ground->transform().setLocalScale({2, 1, 2});  // 20 m square
    auto* plane = ground->addComponent<rr::MeshRenderer>();
    plane->primitive = rr::Primitive::Plane;
    plane->setOwnColor(Color{0.3f, 0.6f, 0.3f, 1});
    rr::MeshRenderer* tower = box({4, 2, 4}, Color{0.9f, 0.2f, 0.2f, 1}, "Tower");
    tower->object().setLayer(kLand);
    tower->object().transform().setLocalScale({3, 4, 3});
    rr::MeshRenderer* car = box({-4, 0.5f, -4}, Color{0.2f, 0.3f, 0.9f, 1}, "Car");
    box({-4, -2, 4}, Color{0.9f, 0.9f, 0.1f, 1}, "Buried");

    rr::Object* view = world.createObject("MiniMap");
    view->transform().setPosition({0, 40, 0});
    view->transform().setEulerAngles({90, 0, 0});
    auto* camera = view->addComponent<rr::Camera>();
    camera->orthographic = true;
    // Half the height of the view in metres: 24 m over 720 pixels make 30 pixels a metre, the
    // factor used by `pixel` below. The width then shows about 21 m to each side, enough to look
    // past the land, which ends at 10 m.
    camera->orthographicSize = 12;
    camera->clearMode = rr::ClearMode::SolidColor;
    camera->background = kBackground;
    auto* minimap = view->addComponent<rr::Minimap>();

    // North is up, east right: the view's pixel of a point on the ground.
    auto pixel = [&](float x, float z) { return Vec2{640 + x * 30, 360 + z * 30}; };
    struct Spot {
        const char* what;
        Vec2 at;
    };
    const Spot spots[] = {{"the tower", pixel(4, 4)},     {"the car", pixel(-4, -4)},  {"the buried box's place", pixel(-4, 4)},
                          {"open ground", pixel(4, -4)}, {"beyond the land", pixel(-15, 0)}, {"the car's shadow", pixel(-3.3f, -3.2f)}};
    // Taken before any layer is given to the map, this picture has everything drawn live and
    // serves as the measure for the mapped one.
    rr::render::Image live = frame();
    minimap->mapLayers = 1 << kLand;
    // Reaches 12 m from the origin each way, so the land's 10 m lie wholly on the map.
    minimap->mapArea = {-12, -12, 24, 24};
    rr::render::Image mapped = frame();
    for (const Spot& s : spots)
        EXPECT_LT(distance(at(mapped, s.at), at(live, s.at)), 0.12f) << s.what;
    // These three look at the live picture itself: two pictures wrong in the same way would agree
    // with each other.
    EXPECT_LT(distance(at(live, pixel(-15, 0)), kBackground), 0.05f);
    EXPECT_GT(at(live, pixel(-4, 4)).g, at(live, pixel(-4, 4)).r) << "the land hides the buried box";
    EXPECT_LT(at(live, pixel(-3.3f, -3.2f)).g, at(live, pixel(4, -4)).g - 0.1f) << "the car casts a shadow on the land";

    // What moves is drawn where it is now; the land's layer is not drawn again.
    car->object().transform().setPosition({4, 0.5f, -4});
    // The tower moves to where the car stood, but its layer comes from the map already drawn: it
    // must still show at {4, 4} and must not show at {-4, -4}.
    tower->object().transform().setPosition({-4, 2, -4});
    rr::render::Image later = frame();
    EXPECT_GT(at(later, pixel(4, -4)).b, 0.6f) << "the car where it went";
    EXPECT_GT(at(later, pixel(4, 4)).r, 0.6f) << "the tower as the map has it";
    EXPECT_LT(distance(at(later, pixel(-4, -4)), at(live, pixel(4, -4))), 0.12f) << "open ground where the car was";
}

TEST_F(RenderTest, ImageEffectsRunTheirShaderAndUnknownOnesDrawNothing) {
    // Each case says what has become of the red box: equal channels for grey, near black for the
    // fade, and still red for the blur, since the pixel lies well inside the box. An unknown
    // shader must leave the picture as it was.
    struct Case {
        const char* shader;
        bool (*expect)(Color box);
    };
    const Case cases[] = {
        {"grayscale", [](Color c) { return std::fabs(c.r - c.g) < 0.05f && std::fabs(c.g - c.b) < 0.05f && c.r > 0.1f; }},
        {"fade", [](Color c) { return c.r < 0.05f && c.g < 0.05f && c.b < 0.05f; }},
        {"blur", [](Color c) { return c.r > 0.5f && c.g < 0.3f; }},
        {"no such shader", [](Color c) { return c.r > 0.5f && c.g < 0.3f; }},
    };
    rr::Camera* cam = mainCamera();
    sun();
    box({0, 0, 0}, Color{0.9f, 0.1f, 0.1f, 1});
    Vec2 p = pixelOf(*cam, {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shader);
        auto* effect = cam->object().addComponent<rr::ImageEffect>();
        effect->shader = c.shader;
        Color seen = at(frame(), p);
        EXPECT_TRUE(c.expect(seen)) << seen.r << " " << seen.g << " " << seen.b;
        // The effects sit on the camera's object, so one left there would work on the next case's
        // picture too.
        world.destroy(effect);
    }
}

TEST_F(RenderTest, ShadowModeDarkensTheGroundBesideACaster) {
    rr::Camera* cam = mainCamera({0, 6, -12});
    // From above and behind, so that the ground on both sides of the box is in view.
    cam->transform().lookAt(Vec3{0, 0, 0});
    rr::Light* light = sun({50, 90, 0});  // down and towards +x: the shadow falls right of the box
    rr::Object* ground = world.createObject("Ground");
    auto* plane = ground->addComponent<rr::MeshRenderer>();
    plane->primitive = rr::Primitive::Plane;
    plane->setOwnColor(Color{0.8f, 0.8f, 0.8f, 1});
    box({0, 2, 0}, Color{0.2f, 0.4f, 0.9f, 1});
    // Projected along the light from the box's centre onto y = 0.
    Vec3 dir = light->transform().forward();
    // Follows the light down from the box's centre until it has dropped 2 m. At 50 degrees the
    // light falls 0.766 for every 0.643 it goes sideways, so the middle of the shadow lies near x
    // = 2 * 0.643 / 0.766 = 1.68.
    Vec3 shadow = Vec3{0, 2, 0} + dir * (2 / -dir.y);
    // The point has to be clear of the box, or the pixel would show the box's side and not the
    // ground.
    ASSERT_GT(shadow.x, 1);
    // The second point lies on the side the light comes from, where the box casts nothing.
    Vec2 p = pixelOf(*cam, shadow), open = pixelOf(*cam, {-2.5f, 0, 0});

    struct Seen {
        Color shadow, open;
    };
    // The light's mode is the only thing changed between the pictures, so a difference at either
    // point is due to the shadow.
    auto look = [&](rr::ShadowMode mode) {
        light->shadows = mode;
        rr::render::Image image = frame();
        return Seen{at(image, p), at(image, open)};
    };
    Seen none = look(rr::ShadowMode::None), hard = look(rr::ShadowMode::Hard), soft = look(rr::ShadowMode::Soft);
    EXPECT_NEAR(none.shadow.r, none.open.r, 0.02f) << "no shadow: the ground is lit alike";
    EXPECT_LT(hard.shadow.r, none.shadow.r - 0.2f) << none.shadow.r << " " << hard.shadow.r;
    EXPECT_LT(soft.shadow.r, none.shadow.r - 0.1f);
    // Both limits matter: soft must be darker than no shadow and yet lighter than hard, so neither
    // mode can stand in for the other.
    EXPECT_GT(soft.shadow.r, hard.shadow.r + 0.05f) << "soft shadows are lighter";
    for (const Seen& s : {hard, soft}) EXPECT_NEAR(s.open.r, none.open.r, 0.02f) << "the ground away from the caster stays lit";

    rr::app::setShadows(false);  // the player's option
    Seen off = look(rr::ShadowMode::Hard);
    // The option is process-wide: left off, it would take the shadows from the tests that run
    // later. The light itself stays on hard throughout, so what is tested is the option winning
    // over it.
    rr::app::setShadows(true);
    EXPECT_NEAR(off.shadow.r, none.shadow.r, 0.02f) << "the option switched off: no shadow";
}

TEST_F(RenderTest, AShadowFallsOnTheRaisedGroundUnderItsCaster) {
    // A terrace 3 m high under a box 1.5 m above it: the shadow lies on the terrace's top, not on
    // the plane y = 0 under it.
    rr::Camera* cam = mainCamera({0, 12, -14});
    cam->transform().lookAt(Vec3{0, 3, 0});
    rr::Light* light = sun({50, 90, 0});
    light->shadows = rr::ShadowMode::Hard;
    rr::Object* ground = world.createObject("Ground");
    // The plane is 10 m wide at scale 1, so this makes 40 m, well beyond the terrace's 8 m.
    ground->transform().setLocalScale({4, 1, 4});
    auto* plane = ground->addComponent<rr::MeshRenderer>();
    plane->primitive = rr::Primitive::Plane;
    plane->setOwnColor(Color{0.8f, 0.8f, 0.8f, 1});
    rr::MeshRenderer* terrace = box({0, 1.5f, 0}, Color{0.8f, 0.8f, 0.8f, 1}, "Terrace");
    terrace->object().transform().setLocalScale({8, 3, 8});
    // With its own shadow switched off, the only shadow in the picture is the upper box's.
    terrace->castShadows = false;
    box({0, 5, 0}, Color{0.2f, 0.4f, 0.9f, 1}, "Caster");
    Vec3 dir = light->transform().forward();
    // The drop from the centre at y = 5 to the top at y = 3 is 2 m, which puts the shadow near x =
    // 1.68. Carried on down to y = 0 it would land near x = 4.2, beyond the terrace's edge at 4,
    // so the point checked would stay lit.
    Vec3 shadow = Vec3{0, 5, 0} + dir * (2 / -dir.y);  // on the terrace's top, y = 3
    ASSERT_GT(shadow.x, 1);
    ASSERT_LT(shadow.x, 3);
    rr::render::Image image = frame();
    Color under = at(image, pixelOf(*cam, shadow)), beside = at(image, pixelOf(*cam, {-2.5f, 3, 0}));
    EXPECT_LT(under.r, beside.r - 0.15f) << under.r << " " << beside.r;
    // A second lit point on the same surface: a top darkened in patches by its own shadow would
    // differ here.
    EXPECT_NEAR(at(image, pixelOf(*cam, {-2.5f, 3, 2})).r, beside.r, 0.03f) << "the rest of the top stays lit";
}

TEST_F(RenderTest, ParticlesShowWhilePlayingAndGoWhenCleared) {
    rr::Camera* cam = mainCamera();
    rr::Object* o = world.createObject("Smoke");
    // The system emits along its forward axis, so turning by -90 degrees about x points it up.
    o->transform().setEulerAngles({-90, 0, 0});  // emits upwards
    auto* p = o->addComponent<rr::ParticleSystem>();
    p->startColor = {1, 1, 1, 1};
    p->startSpeed = 1;
    p->startSize = 0.3f;
    p->emissionRate = 40;
    p->startLifetime = 3;
    // Counts bright points in a square of 240 pixels around the place 1 m above the source,
    // sampling every fourth pixel each way. The background's red is 0.1, so a pixel above 0.5 has
    // a particle on it.
    auto bright = [&](const rr::render::Image& image) {
        Vec2 c = pixelOf(*cam, {0, 1, 0});
        int n = 0;
        for (int y = -120; y <= 120; y += 4)
            for (int x = -120; x <= 120; x += 4)
                if (image.pixel(static_cast<int>(c.x) + x, static_cast<int>(c.y) + y).r > 0.5f) ++n;
        return n;
    };
    // One second of frames: at 40 a second some 40 particles are out, and with a life of 3 s none
    // has died yet. At 1 m/s the first of them have climbed about 1 m.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_GT(bright(frame()), 5);
    p->stop();
    // Both calls are needed for an empty picture: stopping ends the emission, or the next frame
    // would add new ones, and clearing removes those already in the air.
    p->clear();
    EXPECT_EQ(bright(frame()), 0);
}

TEST_F(RenderTest, TextLabelsFacingTheCameraAreDrawn) {
    rr::Camera* cam = mainCamera();
    rr::Object* o = world.createObject("Label");
    // A label has a direction it faces, so it is turned to the camera to be read from there.
    o->transform().lookAt(cam->object());
    auto* label = o->addComponent<rr::TextLabel>();
    label->text = "DEPOT";
    label->fontSize = 20;
    label->characterSize = 0.1f;
    label->color = {1, 1, 0, 1};
    rr::render::Image image = frame();
    Vec2 c = pixelOf(*cam, {0, 0, 0});
    int yellow = 0;
    for (int y = -40; y <= 40; y += 2)
        for (int x = -200; x <= 200; x += 2) {
            Color px = image.pixel(static_cast<int>(c.x) + x, static_cast<int>(c.y) + y);
            // Red and green high with little blue: the background, at 0.1 red, cannot pass, so
            // what is counted belongs to the letters.
            if (px.r > 0.6f && px.g > 0.6f && px.b < 0.4f) ++yellow;
        }
    EXPECT_GT(yellow, 20);
    label->setEnabled(false);
    image = frame();
    // The letters were around this pixel; it must be plain background once the label is disabled,
    // although its object stays active.
    EXPECT_LT(distance(at(image, c), kBackground), 0.05f);
}

// ---- the interface ----

class RenderUiTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The base class skips by leaving its own function, so without this check the set-up would
        // go on for a test that has no window.
        if (!window) return;
        mainCamera();
        rr::Object* camera = world.createObject("SpriteCamera");
        auto* c = camera->addComponent<rr::Camera>();
        c->orthographic = true;
        // Drawn after the main camera. Clearing depth only keeps the world's picture under the
        // interface, and the mask 1 << 5 lets in layer 5 alone.
        c->depth = 10;
        c->clearMode = rr::ClearMode::DepthOnly;
        c->cullingMask = 1 << 5;
        receiver = world.createObject("Receiver")->addComponent<RenderProbe>();
    }
    // Makes a plain coloured rectangle that is also a button. The position is in pixels from the
    // middle of the window: {300, -150} lies at {940, 210}. A press calls "down" and a release
    // "up" on the receiver, so `SetUp` must have made that first.
    rr::Object* spriteButton(const std::string& name, Vec2 at, Vec2 size, Color color) {
        rr::Object* o = world.createObject(name);
        o->transform().setPosition({at.x, at.y, 0});
        auto* s = o->addComponent<rr::Sprite>();
        s->size = size;
        s->setColor(color);
        auto* b = o->addComponent<rr::Button>();
        b->onPress = {{&receiver->object(), "down", {}}};
        b->onRelease = {{&receiver->object(), "up", {}}};
        return o;
    }
    static Vec2 centre(rr::Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    // Null until `SetUp`; the world owns the object behind it.
    RenderProbe* receiver = nullptr;
};

TEST_F(RenderUiTest, SpriteButtonsDrawWhereTheInterfacePutsThem) {
    rr::Object* play = spriteButton("PlayButton", {300, -150}, {200, 90}, Color{1, 0.8f, 0.1f, 1});
    rr::render::Image image = frame();
    auto rect = ui.screenRectOf(*play);
    ASSERT_TRUE(rect);
    // Worked out by hand from the middle of the window, so that the rectangle the interface
    // reports is itself checked before pixels are looked up by it.
    EXPECT_NEAR(centre(*rect).x, 640 + 300, 1);
    EXPECT_NEAR(centre(*rect).y, 360 - 150, 1);
    EXPECT_LT(distance(at(image, centre(*rect)), Color{1, 0.8f, 0.1f, 1}), 0.08f);
    EXPECT_GT(distance(at(image, centre(*rect)), kBackground), 0.5f) << "the pixels under the button differ from the background";
    // Ten pixels outside the corner, where a quad drawn too large would show.
    EXPECT_LT(distance(at(image, {rect->x - 10, rect->y - 10}), kBackground), 0.05f);

    // The clip rectangle keeps the left half.
    play->getComponent<rr::Sprite>()->setClipRect({0, 0, 0.5f, 1});
    // The rectangle measured before clipping is still the one used: a quarter of its width lies in
    // the kept half, three quarters in the half cut away.
    image = frame();
    EXPECT_GT(distance(at(image, {rect->x + rect->width * 0.25f, centre(*rect).y}), kBackground), 0.5f);
    EXPECT_LT(distance(at(image, {rect->x + rect->width * 0.75f, centre(*rect).y}), kBackground), 0.05f);
}

TEST_F(RenderUiTest, CanvasElementsDrawInTheirRectangles) {
    rr::Object* canvas = world.createObject("Canvas");
    canvas->addComponent<rr::Canvas>();
    // Places an element by its middle, counted from the canvas's middle, with `sizeDelta` as its
    // size in pixels.
    auto element = [&](const std::string& name, Vec2 at, Vec2 size) {
        rr::Object* o = world.createObject(name, canvas);
        o->addComponent<rr::CanvasRect>()->sizeDelta = size;
        o->transform().setLocalPosition({at.x, at.y, 0});
        return o;
    };
    rr::Object* bar = element("Fuel", {-300, 200}, {400, 40});
    auto* image = bar->addComponent<rr::UiImage>();
    image->setColor({0.1f, 0.9f, 0.2f, 1});
    // Half filled from the left: the point at 25 % of the width must be coloured and the one at 75
    // % empty.
    image->setFillAmount(0.5f);
    rr::Object* title = element("Title", {0, 0}, {600, 100});
    auto* text = title->addComponent<rr::UiText>();
    text->setText("Refinery Run");
    text->fontSize = 60;
    text->alignment = rr::TextAnchor::MiddleCenter;
    rr::Object* volume = element("Volume", {300, -200}, {300, 30});
    volume->addComponent<rr::Slider>()->setValueWithoutNotify(0.25f);
    rr::Object* name = element("Name", {-300, -200}, {300, 50});
    auto* field = name->addComponent<rr::InputField>();
    // The short name leaves the right end of the field free, so the point 5 pixels from that edge
    // shows the box and not a letter.
    field->setTextWithoutNotify("Ann");

    rr::render::Image pic = frame();
    rr::Rect r = *ui.screenRectOf(*bar);
    EXPECT_LT(distance(at(pic, {r.x + r.width * 0.25f, centre(r).y}), Color{0.1f, 0.9f, 0.2f, 1}), 0.08f) << "filled part";
    EXPECT_LT(distance(at(pic, {r.x + r.width * 0.75f, centre(r).y}), kBackground), 0.05f) << "beyond the fill amount";

    r = *ui.screenRectOf(*title);
    int lit = 0;
    // Samples every second pixel along the middle line, 300 in a width of 600. The line passes
    // through the letters, so some samples must differ from the background.
    for (float x = r.x; x < r.x + r.width; x += 2)
        if (distance(at(pic, {x, centre(r).y}), kBackground) > 0.5f) ++lit;
    EXPECT_GT(lit, 20) << "text crosses the middle line";

    r = *ui.screenRectOf(*volume);
    // With the value at 0.25, the point at 10 % lies in the filled part and the one at 60 % in the
    // rest; both keep away from the handle.
    Color fill = at(pic, {r.x + r.width * 0.1f, centre(r).y}), rest = at(pic, {r.x + r.width * 0.6f, centre(r).y});
    EXPECT_GT(distance(fill, rest), 0.3f) << "the slider shows its value";

    r = *ui.screenRectOf(*name);
    EXPECT_GT(distance(at(pic, {r.x + r.width - 5, centre(r).y}), kBackground), 0.5f) << "the field's box";
}

TEST_F(RenderUiTest, TextsAndSpritesDrawStrictlyInTheInterfacesOrder) {
    // A white text and an opaque dark panel over the same place; depth decides, whichever was made
    // first. The hierarchy order is set against the depth order each time.
    struct Case {
        const char* name;
        bool canvas;
        bool textOnTop;
    };
    const Case cases[] = {
        {"2D toolkit: panel above the text", false, false},
        {"2D toolkit: text above the panel", false, true},
        {"canvas: panel above the text", true, false},
        {"canvas: text above the panel", true, true},
    };
    // Dark and opaque, far from the text's white, so the two counts below cannot take one for the
    // other.
    const Color panelColour{0.2f, 0.1f, 0.05f, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rr::Object* root = world.createObject("Root");
        // Held by their common base, so the depths can be set in one place for the sprite, the
        // image and both kinds of text.
        rr::UiElement* panel = nullptr;
        rr::UiElement* text = nullptr;
        rr::Object* panelObject = nullptr;
        // Making the panel and making the text are two functions so that a case can choose which
        // comes first in the hierarchy.
        auto makePanel = [&] {
            if (c.canvas) {
                panelObject = world.createObject("Panel", root);
                panelObject->addComponent<rr::CanvasRect>()->sizeDelta = {500, 200};
                auto* image = panelObject->addComponent<rr::UiImage>();
                image->setColor(panelColour);
                panel = image;
            } else {
                panelObject = world.createObject("Panel", root);
                auto* sprite = panelObject->addComponent<rr::Sprite>();
                sprite->size = {500, 200};
                sprite->setColor(panelColour);
                panel = sprite;
            }
        };
        auto makeText = [&] {
            rr::Object* o = world.createObject("Label", root);
            if (c.canvas) {
                o->addComponent<rr::CanvasRect>()->sizeDelta = {500, 200};
                auto* t = o->addComponent<rr::UiText>();
                t->setText("HHHHHH");
                t->fontSize = 90;
                t->alignment = rr::TextAnchor::MiddleCenter;
                t->setColor(Color::white());
                text = t;
            } else {
                auto* t = o->addComponent<rr::TextMesh>();
                t->setText("HHHHHH");
                t->fontSize = 90;
                t->setColor(Color::white());
                text = t;
            }
        };
        // Only the canvas cases get this; the 2D toolkit's elements hang under the plain root.
        if (c.canvas) root->addComponent<rr::Canvas>();
        // Later in the hierarchy is on top at equal depth: make the one that must lose last.
        if (c.textOnTop) {
            // The text is to win by its depth of 5, so it is made first: by hierarchy order alone
            // the panel would cover it.
            makeText();
            makePanel();
        } else {
            makePanel();
            makeText();
        }
        (c.textOnTop ? text : panel)->setDepth(5);
        (c.textOnTop ? panel : text)->setDepth(1);

        rr::render::Image image = frame();
        rr::Rect r = *ui.screenRectOf(*panelObject);
        int white = 0, panelPixels = 0;
        // Stays 4 pixels inside the panel and takes every second pixel, 246 by 96 points, so edges
        // blended with the background are not counted.
        for (float y = r.y + 4; y < r.y + r.height - 4; y += 2)
            for (float x = r.x + 4; x < r.x + r.width - 4; x += 2) {
                Color p = at(image, {x, y});
                if (p.r > 0.8f && p.g > 0.8f && p.b > 0.8f) ++white;
                if (distance(p, panelColour) < 0.05f) ++panelPixels;
            }
        EXPECT_GT(panelPixels, 1000) << "the panel is drawn";
        if (c.textOnTop) {
            EXPECT_GT(white, 300) << "the text shows over the panel";
        } else {
            // Exactly none, not merely few: a panel drawn before the text, even in one frame,
            // would leave white letters.
            EXPECT_EQ(white, 0) << "the panel hides the text under it";
        }
        // Takes both elements along, or they would lie over those of the next case.
        world.destroy(root);
    }
}

// A sprite whose name has an icon (sprites/<name>.png, here the pause icon: a plate with two dark
// bars) shows it tinted by its colour; a name without one stays a plain quad.
TEST_F(RenderUiTest, SpritesWithAnIconShowItTintedByTheirColour) {
    const Color tint{1, 0.8f, 0.1f, 1};
    rr::Object* icon = spriteButton("Icon", {-200, 0}, {200, 200}, tint);
    icon->getComponent<rr::Sprite>()->spriteName = "pause";
    rr::Object* plain = spriteButton("Plain", {200, 0}, {200, 200}, tint);
    // The name leads to no icon, so the sprite must still be drawn, as the plain rectangle.
    plain->getComponent<rr::Sprite>()->spriteName = "no such icon";
    rr::render::Image image = frame();
    // Reads the pixel at a fraction of the sprite's width and height, so the same spot can be
    // compared on both sprites.
    auto inside = [&](rr::Object* o, float u, float v) {
        rr::Rect r = *ui.screenRectOf(*o);
        return at(image, {r.x + r.width * u, r.y + r.height * v});
    };
    EXPECT_LT(distance(inside(icon, 0.5f, 0.5f), tint), 0.1f) << "the plate between the bars";
    // The distance asked for is large, as the tint's channels add up to 1.9 and a dark bar must
    // lose more than half of that. The same spot on the plain sprite, checked below, keeps the
    // tint.
    EXPECT_GT(distance(inside(icon, 0.365f, 0.5f), tint), 1.0f) << "a bar";
    EXPECT_LT(distance(inside(plain, 0.365f, 0.5f), tint), 0.05f);
    EXPECT_LT(distance(inside(plain, 0.5f, 0.5f), tint), 0.05f);
}

// Where an icon is plain white its colour is drawn without the icon, which must not show: the
// pause icon (the same turned half round) upright, drawn so, looks as it does turned, drawn whole.
// Its plain inside joins the draw of an earlier plain shade: the icon around it does not cover it.
TEST_F(RenderUiTest, AnIconDrawnInPiecesLooksAsTheWholeIcon) {
    const Color tint{0.25f, 0.7f, 0.3f, 0.8f};
    rr::Object* shade = spriteButton("Shade", {0, 250}, {100, 50}, Color{0.9f, 0.9f, 0.9f, 0.5f});
    // Drawn before the icons, and see-through, so it has to be blended with what lies behind it
    // while sharing a draw with pieces of the icons.
    shade->getComponent<rr::Sprite>()->setDepth(-1);
    rr::Object* upright = spriteButton("Upright", {-200, 0}, {200, 200}, tint);
    rr::Object* turned = spriteButton("Turned", {200, 0}, {200, 200}, tint);
    for (rr::Object* o : {upright, turned}) o->getComponent<rr::Sprite>()->spriteName = "pause";
    // Half a turn brings the icon onto itself, so both sprites must look alike although they are
    // drawn in different ways.
    turned->transform().setLocalRotation(rr::Quat::euler(0, 0, 180));
    // The tint at 80 % over the background: 0.25 * 0.8 + 0.1 * 0.2 = 0.22 red, and in the same way
    // 0.58 green and 0.30 blue.
    const Color plate{tint.r * tint.a + kBackground.r * (1 - tint.a), tint.g * tint.a + kBackground.g * (1 - tint.a),
                      tint.b * tint.a + kBackground.b * (1 - tint.a), 1};
    rr::render::Image image = frame();
    const rr::Rect a = *ui.screenRectOf(*upright), b = *ui.screenRectOf(*turned);
    // The loop below walks both rectangles with the same offsets, which needs them to be of one
    // size.
    ASSERT_EQ(a.width, b.width);
    int differ = 0, tinted = 0;
    // Starts half a pixel in: `at` cuts off fractions, and a position right on a pixel's border
    // could fall to either side by a rounding error.
    for (float y = 0.5f; y < a.height; y += 1)
        for (float x = 0.5f; x < a.width; x += 1) {
            Color p = at(image, {a.x + x, a.y + y}), q = at(image, {b.x + x, b.y + y});
            // Allows a total of three steps of 255 over the three channels, less than the eye
            // sees, so a seam between the pieces would be counted.
            differ += distance(p, q) > 3.f / 255 ? 1 : 0;
            tinted += distance(p, plate) < 0.03f ? 1 : 0;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(tinted, 10000) << "the plate shows its colour";
    // Two icons of 200 by 200 and the shade of 100 by 50 make 85000 pixels. Pieces that overlap
    // would raise the figure and gaps would lower it.
    EXPECT_NEAR(window->interfaceFigures().shapePixels, 2 * a.width * a.height + ui.screenRectOf(*shade)->width * ui.screenRectOf(*shade)->height, 2) << "the pieces cover the icon once";
    EXPECT_EQ(window->interfaceFigures().interfaceDraws, 2u) << "one draw of both icons, one of the plain shapes";
}

// A slider under an icon image of its own (the driving set's steering wheel) is drawn by the icon
// alone: the slider's track and handle would show in the icon's see-through corners. The image
// turns with its object, as the wheel does when it steers (here the pause icon: two upright bars).
TEST_F(RenderUiTest, ASliderUnderAnIconIsDrawnByTheIconTurnedWithItsObject) {
    rr::Object* canvas = world.createObject("Canvas");
    canvas->addComponent<rr::Canvas>();
    rr::Object* wheel = world.createObject("Wheel", canvas);
    wheel->addComponent<rr::CanvasRect>()->sizeDelta = {260, 260};
    // The slider sits on the same object as the image, so the renderer has to decide between
    // drawing the two.
    wheel->addComponent<rr::Slider>()->setValueWithoutNotify(0.5f);
    auto* image = wheel->addComponent<rr::UiImage>();
    image->spriteName = "pause";
    const Color tint{1, 0.8f, 0.1f, 1};
    image->setColor(tint);
    // Measured before the turn and used after it too: the element is square, so a quarter turn
    // covers the same rectangle.
    const rr::Rect r = *ui.screenRectOf(*wheel);
    auto inside = [&](const rr::render::Image& pic, float u, float v) { return at(pic, {r.x + r.width * u, r.y + r.height * v}); };

    rr::render::Image pic = frame();
    // The corner is where the icon is see-through, so a track or handle drawn under it would show
    // there.
    EXPECT_LT(distance(inside(pic, 0.02f, 0.02f), kBackground), 0.05f) << "no slider in the icon's rounded corner";
    EXPECT_GT(distance(inside(pic, 0.365f, 0.5f), tint), 1.0f) << "an upright bar";
    EXPECT_LT(distance(inside(pic, 0.5f, 0.365f), tint), 0.1f) << "the plate between the bars";

    // Clockwise about the middle, the spot {0.635, 0.5} of the right bar comes to {0.5, 0.365}.
    // The two points checked therefore change places: dark where the plate was and the plate where
    // a bar was.
    wheel->transform().setLocalRotation(rr::Quat::euler(0, 0, -90));  // a quarter turn clockwise
    pic = frame();
    EXPECT_GT(distance(inside(pic, 0.5f, 0.365f), tint), 1.0f) << "the bars lie across";
    EXPECT_LT(distance(inside(pic, 0.365f, 0.5f), tint), 0.1f);
    EXPECT_LT(distance(inside(pic, 0.02f, 0.02f), kBackground), 0.05f);
}

// A block of text (anchored at its top) on a panel breaks its lines before the panel's edge; a
// caption (anchored in its middle) keeps to one line.
TEST_F(RenderUiTest, ABlockOfTextWrapsInsideItsPanel) {
    rr::Object* panel = world.createObject("Panel");
    auto* sprite = panel->addComponent<rr::Sprite>();
    // Reaches 200 pixels to each side of the middle and 150 up and down; the block's corner at
    // {-190, 140} is thus 10 pixels inside the upper left corner.
    sprite->size = {400, 300};
    sprite->setColor({0.1f, 0.1f, 0.2f, 1});
    rr::Object* block = world.createObject("Block", panel);
    block->transform().setLocalPosition({-190, 140, 0});
    auto* text = block->addComponent<rr::TextMesh>();
    text->setText("Drive The Tanker To The Fuel Station And Then Take The Oil To The Airport Past The Port");
    text->fontSize = 36;
    // The anchor decides between a wrapped block and a one-line caption; the second half of the
    // test changes it on the same text.
    text->anchor = rr::TextAnchor::UpperLeft;
    text->setColor(Color::white());
    text->setDepth(1);

    rr::render::Image image = frame();
    rr::Rect r = *ui.screenRectOf(*panel);
    int outside = 0, rowsWithText = 0;
    for (float y = r.y; y < r.y + r.height; y += 2) {
        int inRow = 0;
        // Goes on for 300 pixels to the right of the panel, or to the picture's end, to catch
        // letters that run out.
        for (float x = r.x; x < r.x + r.width + 300 && x < image.width; x += 1) {
            Color p = at(image, {x, y});
            if (p.r > 0.8f && p.g > 0.8f && p.b > 0.8f) {
                if (x > r.x + r.width) ++outside;
                ++inRow;
            }
        }
        if (inRow > 0) ++rowsWithText;
    }
    EXPECT_EQ(outside, 0) << "the text runs past the panel";
    // Rows are taken two pixels apart, so more than 54 of them hold over 108 pixels of text in
    // height, more than three lines of 36 can fill if they are not broken further.
    EXPECT_GT(rowsWithText, 3 * 36 / 2) << "several lines";

    // The same text as a caption: one line, past the panel's edge.
    text->anchor = rr::TextAnchor::MiddleCenter;
    block->transform().setLocalPosition({0, 0, 0});
    // The rectangle from before still holds: only the text was changed and moved, not the panel.
    image = frame();
    int beyond = 0;
    for (float y = r.y; y < r.y + r.height; y += 2)
        for (float x = r.x + r.width + 2; x < image.width; x += 1) {
            Color p = at(image, {x, y});
            if (p.r > 0.8f && p.g > 0.8f && p.b > 0.8f) ++beyond;
        }
    // It is enough that something lies past the edge: this text is too long for the panel's width
    // on a single line.
    EXPECT_GT(beyond, 0);
}

TEST_F(RenderUiTest, APressAtAButtonReachesTheSameOperationsAsATapByName) {
    rr::Object* play = spriteButton("PlayButton", {-200, 100}, {160, 80}, Color{0.2f, 0.7f, 1, 1});
    frame();
    Vec2 c = centre(*ui.screenRectOf(*play));

    // The event enters at the window, as a real mouse press does, and goes through `pumpInput` to
    // the world in the next `frame`.
    window->injectPointer(rr::render::WindowEvent::Type::PointerDown, c);
    frame();
    // A frame lies between press and release, so the two calls can be told apart in time and a
    // button that did both at once would be noticed.
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"down"})) << "held: pressed until the release";
    window->injectPointer(rr::render::WindowEvent::Type::PointerUp, c);
    frame();
    std::vector<std::string> byPointer = receiver->calls;
    ASSERT_EQ(byPointer, (std::vector<std::string>{"down", "up"}));

    receiver->calls.clear();
    // Passes by the window and names the button. One tap makes press and release in a single frame
    // and must leave the same list.
    world.input().tap("PlayButton");
    frame();
    EXPECT_EQ(receiver->calls, byPointer);

    // Off the button: nothing.
    receiver->calls.clear();
    // The button reaches 80 pixels from its middle, so 200 to the right is clear of it.
    window->injectPointer(rr::render::WindowEvent::Type::PointerDown, {c.x + 200, c.y});
    window->injectPointer(rr::render::WindowEvent::Type::PointerUp, {c.x + 200, c.y});
    frame();
    EXPECT_TRUE(receiver->calls.empty());
}

TEST_F(RenderUiTest, DraggingThroughTheWindowSetsSlidersAndScrollBars) {
    rr::Object* canvas = world.createObject("Canvas");
    canvas->addComponent<rr::Canvas>();
    rr::Object* v = world.createObject("Volume", canvas);
    v->addComponent<rr::CanvasRect>()->sizeDelta = {400, 40};
    v->transform().setLocalPosition({0, 200, 0});
    auto* slider = v->addComponent<rr::Slider>();
    rr::Object* l = world.createObject("List", canvas);
    l->addComponent<rr::CanvasRect>()->sizeDelta = {40, 400};
    l->transform().setLocalPosition({400, -50, 0});
    auto* bar = l->addComponent<rr::Scrollbar>();
    bar->direction = rr::SlideDirection::BottomToTop;
    // A handle without length makes the value the pointer's own place on the bar; a longer one
    // would take up part of the way.
    bar->setSize(0);
    frame();

    rr::Rect r = *ui.screenRectOf(*v);
    window->injectPointer(rr::render::WindowEvent::Type::PointerDown, {r.x + r.width * 0.25f, centre(r).y});
    // The pointer goes 30 pixels above the middle while the slider is only 20 high on that side: a
    // drag that began on it goes on when the pointer leaves it.
    window->injectPointer(rr::render::WindowEvent::Type::PointerMove, {r.x + r.width * 0.75f, centre(r).y + 30});
    frame();
    EXPECT_NEAR(slider->value(), 0.75f, 0.01f);
    // Ends the drag, or the slider might still hold the pointer when the scroll bar is pressed.
    window->injectPointer(rr::render::WindowEvent::Type::PointerUp, {r.x + r.width * 0.75f, centre(r).y + 30});
    frame();

    // Up the screen is up the bar: the window's y runs the other way.
    r = *ui.screenRectOf(*l);
    window->injectPointer(rr::render::WindowEvent::Type::PointerDown, {centre(r).x, r.y + r.height * 0.8f});
    window->injectPointer(rr::render::WindowEvent::Type::PointerUp, {centre(r).x, r.y + r.height * 0.8f});
    frame();
    // The bar runs from bottom to top, so a press at 80 % of its height sets 0.8 and not 0.2.
    EXPECT_NEAR(bar->value(), 0.8f, 0.01f);
}

TEST_F(RenderUiTest, WindowKeysBecomeTheGamesKeysAndSwitches) {
    rr::Object* canvas = world.createObject("Canvas");
    canvas->addComponent<rr::Canvas>();
    rr::Object* name = world.createObject("Name", canvas);
    name->addComponent<rr::CanvasRect>()->sizeDelta = {300, 50};
    auto* field = name->addComponent<rr::InputField>();
    // The field must have the focus, or the letter typed further down would have nowhere to go.
    world.input().pressButton("Name");  // focus
    frame();
    ASSERT_TRUE(field->focused());

    // Light text pixels around the middle of the screen (the help panel's lines).
    auto lightPixels = [](const rr::render::Image& image) {
        int n = 0;
        for (int y = 250; y < 470; y += 2)
            for (int x = 340; x < 480; x += 2)  // left of the text field
                if (image.pixel(x, y).r > 0.8f && image.pixel(x, y).b > 0.8f) ++n;
        return n;
    };
    int before = lightPixels(frame());
    window->injectKey(Key::KEY_F1, true);
    window->injectKey(Key::KEY_F1, false);
    window->injectKey(Key::KEY_Left, true);
    window->injectKey('A', true);  // with shift: types a capital
    window->injectKey('A', false);
    window->injectKey(Key::KEY_Escape, true);
    ASSERT_TRUE(window->pumpInput(world));
    // Takes the waiting events out of the queue so they can be looked at; each is pushed back in
    // the loop, or `world.frame` below would find none.
    std::vector<rr::InputEvent> events = world.input().beginFrame();
    std::vector<std::string> seen;
    for (const auto& e : events) {
        using K = rr::InputEvent::Kind;
        if (e.kind == K::KeyDown) seen.push_back("down " + e.name);
        else if (e.kind == K::KeyUp) seen.push_back("up " + e.name);
        else if (e.kind == K::TypeText) seen.push_back("type [" + e.name + "] " + e.text);
        world.input().push(e);  // on to the game
    }
    // The capital is split in two: the key goes by its small letter, while the text keeps the case
    // typed. The other keys give no text. The order is that of the injections.
    EXPECT_EQ(seen, (std::vector<std::string>{"down f1", "up f1", "down left", "down a", "type [] A", "up a", "down escape"}));
    // The window acts on F1 itself and still passes it to the game, as the list above shows.
    EXPECT_TRUE(window->helpShown());
    world.frame(1.f / 60);
    // Left was pressed and not let go, so it counts as held.
    EXPECT_TRUE(world.input().key("left"));
    EXPECT_TRUE(world.input().keyDownThisFrame("escape"));
    EXPECT_EQ(field->text(), "A");
    window->draw(world);
    rr::render::Image image;
    ASSERT_TRUE(window->readPixels(image));
    EXPECT_GT(lightPixels(image), before + 100) << "the help overlay is drawn";

    window->injectKey(Key::KEY_F5, true);
    // Letting the key go must not switch back: after press and release the window is in full
    // screen.
    window->injectKey(Key::KEY_F5, false);
    window->pumpInput(world);
    EXPECT_TRUE(window->fullscreen());
    // The press alone leaves full screen; the release is not waited for.
    window->injectKey(Key::KEY_F5, true);
    window->pumpInput(world);
    EXPECT_FALSE(window->fullscreen());
}

TEST_F(RenderUiTest, AFullScreenAdvertCoversTheGameAndItsCloseButtonClosesIt) {
    auto& service = rr::ads::AdService::instance();
    rr::ads::AdServiceConfig config;
    config.shownSeconds = -1;  // stays until closed
    // One service serves the whole process, so the test starts it afresh and resets it at the end.
    service.reset(config);
    rr::ads::InterstitialAd advert("test-unit");
    advert.load({});
    // The service acts on requests in `update`. A step of 0 s finishes the loading without letting
    // time pass, and the second one brings the advert up.
    service.update(0);
    advert.show();
    service.update(0);
    ASSERT_TRUE(service.fullScreenAdvertShowing());
    rr::Object* play = spriteButton("PlayButton", {0, 0}, {160, 80}, Color{0.2f, 0.7f, 1, 1});
    Vec2 c = centre(*ui.screenRectOf(*play));

    rr::render::Image image = frame();
    // A hundred pixels below the middle lies outside the button, which reaches 40, so what shows
    // there is the advert's panel and not the button.
    EXPECT_LT(distance(at(image, {c.x, c.y - 100}), Color{0.94f, 0.94f, 0.92f, 1}), 0.05f) << "the panel covers the game";
    // Aimed at the button's place, now under the advert: the press must neither reach the game nor
    // close the advert.
    window->injectPointer(rr::render::WindowEvent::Type::PointerDown, c);
    window->injectPointer(rr::render::WindowEvent::Type::PointerUp, c);
    frame();
    EXPECT_TRUE(receiver->calls.empty()) << "the game under the advert takes no presses";
    EXPECT_TRUE(service.fullScreenAdvertShowing());

    // The place is asked from the layout for this window size, so the test does not depend on
    // where the cross is put.
    Vec2 close = centre(rr::render::fullScreenAdvertLayout(window->size()).closeButton);
    window->injectPointer(rr::render::WindowEvent::Type::PointerDown, close);
    window->injectPointer(rr::render::WindowEvent::Type::PointerUp, close);
    frame();
    // The frame passes the press on, and this step lets the service take the closing in before it
    // is asked.
    service.update(0);
    EXPECT_FALSE(service.fullScreenAdvertShowing());
    image = frame();
    // The game's button is visible again in the very place pressed before.
    EXPECT_LT(distance(at(image, c), Color{0.2f, 0.7f, 1, 1}), 0.08f);
    // Leaves no advert or settings of this test behind for users of the service later in the run.
    service.reset();
}

// Shapes and texts are kept between frames: what stands still is not handed to the driver again,
// and a text changed after it was drawn shows the new text.
TEST_F(RenderUiTest, AChangedTextIsDrawnAnewAndWhatStandsStillIsNotUploadedAgain) {
    rr::Object* canvas = world.createObject("Canvas");
    canvas->addComponent<rr::Canvas>();
    rr::Object* panel = spriteButton("Panel", {-300, 0}, {500, 200}, Color{0.2f, 0.1f, 0.05f, 1});
    rr::Object* meshObject = world.createObject("Mesh", panel);
    auto* mesh = meshObject->addComponent<rr::TextMesh>();
    mesh->fontSize = 90;
    mesh->setDepth(1);
    rr::Object* labelObject = world.createObject("Label", canvas);
    labelObject->addComponent<rr::CanvasRect>()->sizeDelta = {500, 200};
    labelObject->transform().setLocalPosition({300, 0, 0});
    auto* label = labelObject->addComponent<rr::UiText>();
    label->fontSize = 90;
    label->alignment = rr::TextAnchor::MiddleCenter;
    // Counts white points inside an element's rectangle; the limit of 0.8 in every channel passes
    // letters but neither the brown panel nor the background.
    auto whiteIn = [&](const rr::render::Image& image, rr::Object* o) {
        rr::Rect r = *ui.screenRectOf(*o);
        int n = 0;
        for (float y = r.y + 2; y < r.y + r.height - 2; y += 2)
            for (float x = r.x + 2; x < r.x + r.width - 2; x += 2)
                if (Color p = at(image, {x, y}); p.r > 0.8f && p.g > 0.8f && p.b > 0.8f) ++n;
        return n;
    };
    struct Case {
        const char* name;
        // A `std::function`, since the lambdas capture the text they change.
        std::function<void(const std::string&)> setText;
        rr::Object* area;
    };
    const Case cases[] = {
        {"2D toolkit text", [&](const std::string& t) { mesh->setText(t); }, panel},
        {"canvas text", [&](const std::string& t) { label->setText(t); }, labelObject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setText("I");
        // The first frame takes in the new text and the second gives the settled picture, so the
        // figures read after it are a fair start for a frame in which nothing changes.
        frame();
        rr::render::Image narrow = frame();
        auto before = window->interfaceFigures();
        rr::render::Image again = frame();
        auto still = window->interfaceFigures();
        // The figures are running totals, so equal values mean that the frame in between uploaded
        // nothing.
        EXPECT_EQ(still.shapeUploads, before.shapeUploads) << "nothing moved";
        EXPECT_EQ(still.textLayouts, before.textLayouts);
        EXPECT_EQ(whiteIn(again, c.area), whiteIn(narrow, c.area));

        c.setText("WWWW");
        rr::render::Image wide = frame();
        // One more and no more: the other text did not change and must not be laid out again.
        EXPECT_EQ(window->interfaceFigures().textLayouts, still.textLayouts + 1) << "laid out once for the new text";
        EXPECT_GT(whiteIn(wide, c.area), 3 * whiteIn(narrow, c.area)) << "the new text is drawn";
        c.setText("");
        // Asks for exactly none, so letters of the former text kept from an earlier frame would be
        // found.
        EXPECT_EQ(whiteIn(frame(), c.area), 0) << "an emptied text leaves nothing";
    }

    // A colour change alone is an upload of colours, and shows.
    auto before = window->interfaceFigures();
    panel->getComponent<rr::Sprite>()->setColor({0.1f, 0.6f, 0.2f, 1});
    rr::render::Image green = frame();
    // Only the panel changed, so one upload is expected.
    EXPECT_EQ(window->interfaceFigures().shapeUploads, before.shapeUploads + 1);
    // The middle can be read for the panel's colour because both texts have been emptied by now.
    EXPECT_LT(distance(at(green, centre(*ui.screenRectOf(*panel))), Color{0.1f, 0.6f, 0.2f, 1}), 0.08f);
}

// An opaque element over the whole screen hides all that is drawn before it: the world's passes
// and the interface under it are left out, and come back when it stops hiding them.
TEST_F(RenderUiTest, AnOpaquePanelOverTheWholeScreenLeavesOutWhatItHides) {
    rr::Camera* cam = world.find("Main Camera")->getComponent<rr::Camera>();
    sun();
    const Color red{0.9f, 0.1f, 0.1f, 1};
    box({0, 0, 0}, red);
    rr::Object* button = spriteButton("Under", {300, 200}, {160, 80}, Color{0.2f, 0.7f, 1, 1});
    rr::render::Image open = frame();
    Vec2 boxPixel = pixelOf(*cam, {0, 0, 0});
    ASSERT_GT(distance(at(open, boxPixel), kBackground), 0.3f);
    // The number of passes with nothing hidden; the checks below compare with it and not with a
    // fixed number.
    size_t allPasses = window->interfaceFigures().passesDrawn;

    const Color cover{0.3f, 0.3f, 0.35f, 1};
    // Larger than the window's 1280 by 720 on every side, and opaque, so nothing drawn before it
    // can show.
    rr::Object* sheet = spriteButton("Sheet", {0, 0}, {2000, 1000}, cover);
    sheet->getComponent<rr::Sprite>()->setDepth(10);
    // One deeper than the sheet: it shows that only what lies under is left out, not the whole
    // interface.
    rr::Object* onTop = spriteButton("OnTop", {-300, -200}, {160, 80}, Color{1, 0.8f, 0.1f, 1});
    onTop->getComponent<rr::Sprite>()->setDepth(11);
    rr::render::Image covered = frame();
    EXPECT_LT(distance(at(covered, boxPixel), cover), 0.05f);
    EXPECT_LT(distance(at(covered, centre(*ui.screenRectOf(*button))), cover), 0.05f);
    EXPECT_LT(distance(at(covered, centre(*ui.screenRectOf(*onTop))), Color{1, 0.8f, 0.1f, 1}), 0.08f) << "what lies on it shows";
    EXPECT_LT(window->interfaceFigures().passesDrawn, allPasses) << "the world's passes are left out";
    // The three sprites and their buttons are six elements in all, which is the number expected
    // below when nothing is hidden.
    EXPECT_EQ(window->interfaceFigures().elementsDrawn, 2u) << "the sheet and the sprite on it (the buttons lie under it)";

    struct Case {
        const char* name;
        // Each change breaks one of the conditions for hiding, and `undo` restores it, so the next
        // case starts from a full cover again.
        std::function<void()> change, undo;
    };
    // At 1270 wide the sheet leaves 5 pixels free on each side. Turned by 30 degrees, it leaves a
    // corner open: that corner is 640 * 0.5 + 360 * 0.866 = 632 from the sheet's long axis, past
    // its half height of 500.
    auto* sprite = sheet->getComponent<rr::Sprite>();
    const Case cases[] = {
        {"half transparent", [&] { sprite->setAlpha(0.5f); }, [&] { sprite->setAlpha(1); }},
        {"short of the edge", [&] { sprite->size = {1270, 1000}; }, [&] { sprite->size = {2000, 1000}; }},
        {"turned", [&] { sheet->transform().setEulerAngles({0, 0, 30}); }, [&] { sheet->transform().setEulerAngles({0, 0, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        frame();
        // Equal to the full number, so the world is drawn again in the first frame after the
        // change.
        EXPECT_EQ(window->interfaceFigures().passesDrawn, allPasses);
        EXPECT_EQ(window->interfaceFigures().elementsDrawn, 6u) << "three sprites and their buttons";
        c.undo();
    }
    rr::render::Image pic = frame();
    EXPECT_LT(distance(at(pic, boxPixel), cover), 0.05f);
    sheet->setActive(false);
    pic = frame();
    EXPECT_LT(distance(at(pic, boxPixel), at(open, boxPixel)), 0.05f) << "the world is back";

    // A canvas image over the screen hides the 2D toolkit too.
    rr::Object* canvas = world.createObject("Canvas");
    canvas->addComponent<rr::Canvas>();
    rr::Object* fill = world.createObject("Fill", canvas);
    auto* rect = fill->addComponent<rr::CanvasRect>();
    // Anchored to the canvas's corners with nothing added, the image stretches over the whole
    // screen whatever its size.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    fill->addComponent<rr::UiImage>()->setColor(cover);
    pic = frame();
    // The sprite here has the depth 11 and still disappears: a canvas lies over the 2D toolkit's
    // elements.
    EXPECT_LT(distance(at(pic, centre(*ui.screenRectOf(*onTop))), cover), 0.05f);
    // Only the image itself is left. The sheet had been switched off before, so it is not the
    // sheet that hides the rest.
    EXPECT_EQ(window->interfaceFigures().elementsDrawn, 1u);
    EXPECT_LT(window->interfaceFigures().passesDrawn, allPasses);
}

// What an opaque rectangle hides of the shapes under it is not drawn, and a plain backdrop over
// the whole screen is painted by the window's clear: the picture stays the same.
TEST_F(RenderUiTest, WhatOpaqueRectanglesHideIsNotDrawnAndAPlainBackdropIsTheClear) {
    // Three opaque colours far apart and one half see-through, so each pixel tells which layers
    // lie at its place.
    const Color back{0.1f, 0.15f, 0.3f, 1}, under{0.9f, 0.2f, 0.2f, 1}, over{0.2f, 0.8f, 0.3f, 1}, glass{1, 1, 1, 0.5f};
    rr::Object* backdrop = spriteButton("Backdrop", {0, 0}, {2000, 1000}, back);
    rr::Object* low = spriteButton("Under", {-100, 0}, {400, 200}, under);
    low->getComponent<rr::Sprite>()->setDepth(1);
    rr::Object* shade = spriteButton("Shade", {100, 0}, {400, 200}, glass);
    shade->getComponent<rr::Sprite>()->setDepth(1);
    rr::Object* top = spriteButton("Over", {100, 0}, {200, 100}, over);  // over the right of "Under", inside "Shade"
    top->getComponent<rr::Sprite>()->setDepth(2);
    const Vec2 screen = window->size();
    // Cuts the element's rectangle to the screen, since the figures count pixels and the backdrop
    // reaches beyond the edges.
    auto rect = [&](rr::Object* o) {
        rr::Rect r = *ui.screenRectOf(*o);
        float x0 = std::max(r.x, 0.f), y0 = std::max(r.y, 0.f);
        float x1 = std::min(r.x + r.width, screen.x), y1 = std::min(r.y + r.height, screen.y);
        return rr::Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    };
    auto area = [](rr::Rect r) { return double(r.width) * r.height; };
    auto overlap = [&](rr::Rect a, rr::Rect b) {
        // The width and height two rectangles share; either may come out negative when they lie
        // apart, which the next lines turn into an area of 0.
        float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
        float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
        return w > 0 && h > 0 ? double(w) * h : 0.0;
    };
    const rr::Rect L = rect(low), S = rect(shade), T = rect(top);
    ASSERT_GT(overlap(L, T), 0);
    // "Over" lies wholly inside "Shade", so what it hides there is its whole area; the sum below
    // relies on that.
    ASSERT_DOUBLE_EQ(overlap(S, T), area(T));
    auto blend = [](Color a, Color b) {
        // `a` over an opaque `b`. White at half strength over the backdrop {0.1, 0.15, 0.3} gives
        // {0.55, 0.575, 0.65}.
        return Color{a.r * a.a + b.r * (1 - a.a), a.g * a.a + b.g * (1 - a.a), a.b * a.a + b.b * (1 - a.a), 1};
    };
    rr::render::Image image = frame();
    EXPECT_LT(distance(at(image, {4, 4}), back), 0.03f) << "the backdrop";
    EXPECT_LT(distance(at(image, {L.x + 10, L.y + L.height / 2}), under), 0.03f);
    EXPECT_LT(distance(at(image, centre(T)), over), 0.03f);
    EXPECT_LT(distance(at(image, {S.x + S.width - 10, S.y + S.height / 2}), blend(glass, back)), 0.03f) << "the shade over the backdrop";
    // Ten pixels in from the shade's left edge "Under" still lies below it, while "Over" begins
    // 100 pixels in.
    EXPECT_LT(distance(at(image, {S.x + 10, S.y + S.height / 2}), blend(glass, under)), 0.03f) << "the shade over \"Under\"";
    const double all = area(L) + area(S) + area(T);
    // In numbers: "Under" and the shade have 80000 pixels each and "Over" 20000, together 180000.
    // "Over" hides 100 by 100 of the first and its own 20000 of the shade, which leaves 150000.
    EXPECT_NEAR(window->interfaceFigures().shapePixels, all - overlap(L, T) - area(T), 1)
        << "neither the parts of \"Under\" and the shade under \"Over\" nor the backdrop are drawn";
    EXPECT_EQ(window->interfaceFigures().elementsDrawn, 8u) << "four sprites and their buttons: the backdrop counts as drawn";

    // A rectangle with any transparency hides nothing.
    top->getComponent<rr::Sprite>()->setAlpha(0.99f);
    frame();
    // One hundredth of transparency is enough: the whole 180000 are drawn again. The backdrop
    // still adds nothing, being left to the clear.
    EXPECT_NEAR(window->interfaceFigures().shapePixels, all, 1);
    top->getComponent<rr::Sprite>()->setAlpha(1);
    // A backdrop short of the edge is drawn, less what lies on it.
    backdrop->getComponent<rr::Sprite>()->size = {1270, 1000};
    image = frame();
    // Cut to the screen this is 1270 by 720, or 914400 pixels, starting 5 pixels from the left
    // edge.
    const rr::Rect B = rect(backdrop);
    // The backdrop now counts, less the 90000 pixels under "Under" and "Over" together, whose
    // shared 10000 are taken off once. That makes 150000 + 914400 - 90000 = 974400. The shade is
    // see-through and hides none of it.
    EXPECT_NEAR(window->interfaceFigures().shapePixels, all - overlap(L, T) - area(T) + area(B) - (area(L) + area(T) - overlap(L, T)), 1);
    // Left of the backdrop's edge at x = 5, so the camera's colour shows.
    EXPECT_LT(distance(at(image, {1, screen.y / 2}), kBackground), 0.05f);
    EXPECT_LT(distance(at(image, {B.x + 4, 4}), back), 0.03f);
    EXPECT_LT(distance(at(image, {L.x + 10, L.y + L.height / 2}), under), 0.03f);
}

// Two shades in a row over the same part of the screen, with nothing shown between them, are drawn
// as one; a text wholly under an opaque box is left out. A text that shows between the shades keeps
// them apart. What lies wholly off the screen is not drawn. The picture stays the same.
TEST_F(RenderUiTest, TwoShadesInARowAreDrawnAsOneAndWhatCannotBeSeenIsLeftOut) {
    const Color under{0.9f, 0.6f, 0.2f, 1}, first{0, 0, 0, 0.55f}, second{0.2f, 0.3f, 0.9f, 0.4f}, paper{0.95f, 0.95f, 0.9f, 1};
    rr::Object* low = spriteButton("Low", {-300, 0}, {300, 200}, under);
    // Both shades reach over the whole screen, so they cover the same part of it once cut to the
    // window; only then can they become one.
    rr::Object* shadeA = spriteButton("ShadeA", {0, 0}, {2000, 1000}, first);
    shadeA->getComponent<rr::Sprite>()->setDepth(1);
    rr::Object* words = world.createObject("Words");
    words->transform().setPosition({200, 0, 0});
    auto* mesh = words->addComponent<rr::TextMesh>();
    mesh->setText("UNDER THE BOX");
    mesh->fontSize = 30;
    mesh->anchor = rr::TextAnchor::MiddleCenter;
    mesh->setColor(Color{1, 0, 0, 1});
    // Between the two shades in depth: whether the text can be seen decides whether they may be
    // joined.
    mesh->setDepth(2);
    rr::Object* shadeB = spriteButton("ShadeB", {0, 0}, {2000, 1000}, second);
    shadeB->getComponent<rr::Sprite>()->setDepth(3);
    rr::Object* box = spriteButton("Box", {200, 0}, {400, 200}, paper);
    box->getComponent<rr::Sprite>()->setDepth(4);
    const Vec2 screen = window->size();
    const rr::Rect L = *ui.screenRectOf(*low), B = *ui.screenRectOf(*box);
    auto blend = [](Color a, Color b) {
        return Color{a.r * a.a + b.r * (1 - a.a), a.g * a.a + b.g * (1 - a.a), a.b * a.a + b.b * (1 - a.a), 1};
    };
    // The picture is checked by the same three points before and after the text is moved, as
    // joining the shades may change the work done but not the colours.
    auto look = [&](const rr::render::Image& image) {
        // The order counts: the black shade is laid on first and the blue one over the result.
        EXPECT_LT(distance(at(image, centre(L)), blend(second, blend(first, under))), 0.03f) << "both shades over \"Low\"";
        EXPECT_LT(distance(at(image, {4, 4}), blend(second, blend(first, kBackground))), 0.03f) << "both shades over the world";
        EXPECT_LT(distance(at(image, {B.x + 4, B.y + 4}), paper), 0.03f);
    };
    // The screen has 921600 pixels and the opaque box hides 80000 of them, so one shade costs
    // 841600.
    const double area = double(screen.x) * screen.y, shadeCut = area - B.width * B.height;

    rr::render::Image image = frame();
    look(image);
    int red = 0;
    for (float x = B.x; x < B.x + B.width; x += 1)
        if (Color p = at(image, {x, B.y + B.height / 2}); p.r > 0.8f && p.g < 0.5f) ++red;
    EXPECT_EQ(red, 0) << "the box hides the text";
    EXPECT_EQ(window->interfaceFigures().textsDrawn, 0u);
    // One shade, the low sprite's 60000 and the box's 80000 make 981600; two separate shades would
    // make 1823200.
    EXPECT_NEAR(window->interfaceFigures().shapePixels, shadeCut + L.width * L.height + B.width * B.height, 2)
        << "one shade, cut where the box lies";

    // The text reaches out of the box: it is drawn between the shades, which stay two.
    words->transform().setPosition({200, 120, 0});
    // The text's middle is now at y = 120, above the box's upper edge at 100, so it can be seen
    // through the second shade and has to be drawn before it.
    image = frame();
    look(image);
    EXPECT_EQ(window->interfaceFigures().textsDrawn, 1u);
    EXPECT_NEAR(window->interfaceFigures().shapePixels, 2 * shadeCut + L.width * L.height + B.width * B.height, 2);

    // Shades over different parts of the screen stay two as well.
    shadeB->getComponent<rr::Sprite>()->size = {1000, 1000};
    frame();
    // The second shade is 1000 wide now and costs 720000 - 80000 = 640000 of its own, far above
    // the margin of 1000 pixels.
    EXPECT_GT(window->interfaceFigures().shapePixels, shadeCut + L.width * L.height + B.width * B.height + 1000);

    // What lies wholly off the screen is not drawn at all; what reaches into it is.
    struct Case {
        const char* name;
        // Positions from the middle of the screen, which ends at 640 to the side and 360 up and
        // down.
        Vec2 text, sprite;
        size_t texts, shapes;
    };
    // In the second case the sprite's left edge is at 1200 - 150 = 1050, beyond 640. In the third
    // its right edge is at -780 + 150 = -630, so 10 pixels of it are on the screen. The four
    // shapes are that sprite, the two shades and the box.
    const Case cases[] = {
        {"on the screen", {200, 120}, {-300, 0}, 1, 4},
        {"above and beside it", {200, 900}, {1200, 0}, 0, 3},
        {"reaching in from the left", {-640 - 60, 0}, {-640 - 140, 0}, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        words->transform().setPosition({c.text.x, c.text.y, 0});
        low->transform().setPosition({c.sprite.x, c.sprite.y, 0});
        frame();
        EXPECT_EQ(window->interfaceFigures().textsDrawn, c.texts);
        EXPECT_EQ(window->interfaceFigures().shapesDrawn, c.shapes);
    }
}

// The texts of a screen are drawn together, as are its plates, yet what covers a text later
// still covers it: a shade tints it, an opaque plate over half of it hides that half.
TEST_F(RenderUiTest, ThePlatesAndTextsOfAScreenDrawTogetherUnderWhatCoversThem) {
    const Color plateColour{0.15f, 0.15f, 0.2f, 1}, shadeColour{0.9f, 0.1f, 0.1f, 0.5f}, coverColour{0.1f, 0.6f, 0.2f, 1};
    std::vector<rr::Object*> plates;
    for (int i = 0; i < 4; ++i) {
        // The plates stand 300 apart and are 250 wide, so they do not touch and their order among
        // themselves does not show.
        plates.push_back(spriteButton("Plate" + std::to_string(i), {-450.f + 300.f * static_cast<float>(i), 0}, {250, 120}, plateColour));
        rr::Object* words = world.createObject("Words" + std::to_string(i));
        words->transform().setPosition(plates.back()->transform().position());
        auto* mesh = words->addComponent<rr::TextMesh>();
        mesh->setText("HH");
        mesh->fontSize = 60;
        mesh->anchor = rr::TextAnchor::MiddleCenter;
        mesh->setColor(Color::white());
        // Above every plate, so drawing the four plates first and the four texts after gives the
        // same picture as going plate by plate.
        mesh->setDepth(1);
    }
    auto count = [&](const rr::render::Image& image, rr::Rect r, auto&& is) {
        int n = 0;
        for (float y = r.y + 2; y < r.y + r.height - 2; y += 1)
            for (float x = r.x + 2; x < r.x + r.width - 2; x += 1) n += is(at(image, {x, y})) ? 1 : 0;
        return n;
    };
    auto white = [](Color p) { return p.r > 0.8f && p.g > 0.8f && p.b > 0.8f; };
    rr::render::Image image = frame();
    // Each plate is looked at by itself: texts drawn together could otherwise lose one without the
    // total telling.
    for (rr::Object* plate : plates) EXPECT_GT(count(image, *ui.screenRectOf(*plate), white), 100) << plate->name();
    EXPECT_EQ(window->interfaceFigures().interfaceDraws, 2u) << "one draw for the plates, one for their texts";

    rr::Object* shade = spriteButton("Shade", {-450, 0}, {250, 120}, shadeColour);
    shade->getComponent<rr::Sprite>()->setDepth(2);
    // Its middle is 62.5 left of the second plate's, so it spans -275 to -150, exactly that
    // plate's left half.
    rr::Object* cover = spriteButton("Cover", {-150 - 62.5f, 0}, {125, 120}, coverColour);
    cover->getComponent<rr::Sprite>()->setDepth(2);
    image = frame();
    const rr::Rect shaded = *ui.screenRectOf(*shade), covered = *ui.screenRectOf(*cover), plate1 = *ui.screenRectOf(*plates[1]);
    // White under the half red shade becomes {0.95, 0.55, 0.55}, so no pixel counts as white any
    // more; the next check looks for that mixed colour. The bare plate under the shade only gets
    // to about 0.53 red.
    EXPECT_EQ(count(image, shaded, white), 0) << "the shade lies over the text";
    EXPECT_GT(count(image, shaded, [](Color p) { return p.r > 0.8f && p.g > 0.4f && p.g < 0.7f; }), 100) << "the text shows through it";
    EXPECT_EQ(count(image, covered, white), 0) << "the opaque plate hides its half of the text";
    // The rectangle runs from the cover's right edge to the plate's, the half left open.
    EXPECT_GT(count(image, {covered.x + covered.width, plate1.y, plate1.x + plate1.width - covered.x - covered.width, plate1.height}, white), 50)
        << "the other half shows";
    for (int i : {2, 3}) EXPECT_GT(count(image, *ui.screenRectOf(*plates[i]), white), 100);
    // The shade and the cover share one draw although one blends and the other is opaque; drawing
    // them with the plates would put them under the texts.
    EXPECT_EQ(window->interfaceFigures().interfaceDraws, 3u) << "and one for what covers them";
}

TEST_F(RenderUiTest, AHiddenPanelShowsNothingOfItsChildren) {
    rr::Object* canvas = world.createObject("Canvas");
    auto* canvasSwitch = canvas->addComponent<rr::Canvas>();
    rr::Object* panel = spriteButton("Panel", {-300, 0}, {400, 300}, Color{0.9f, 0.9f, 0.9f, 1});
    rr::Object* child = spriteButton("Child", {0, 0}, {100, 100}, Color{0.1f, 0.6f, 0.2f, 1});
    child->setParent(panel, false);
    child->getComponent<rr::Sprite>()->setDepth(1);
    auto* caption = world.createObject("Caption", child)->addComponent<rr::TextMesh>();
    caption->setText("HHHH");
    caption->setDepth(2);
    rr::Object* box = world.createObject("Box", canvas);
    box->addComponent<rr::CanvasRect>()->sizeDelta = {300, 200};
    box->transform().setLocalPosition({300, 0, 0});
    box->addComponent<rr::UiImage>()->setColor({0.9f, 0.9f, 0.9f, 1});
    auto* label = world.createObject("Label", box)->addComponent<rr::UiText>();
    label->setText("HHHH");
    label->setColor(Color{0.1f, 0.1f, 0.1f, 1});
    // Counts the points that differ from the background, so a whole element with its children is
    // measured at once, whatever its colours.
    auto unchanged = [&](const rr::render::Image& image, rr::Object* o) {
        rr::Rect r = *ui.screenRectOf(*o);
        int n = 0;
        for (float y = r.y + 1; y < r.y + r.height - 1; y += 3)
            for (float x = r.x + 1; x < r.x + r.width - 1; x += 3)
                if (distance(at(image, {x, y}), kBackground) > 0.05f) ++n;
        return n;
    };
    rr::render::Image shown = frame();
    // The elements must be there to begin with, or finding nothing after hiding them would prove
    // nothing.
    ASSERT_GT(unchanged(shown, panel), 1000);
    ASSERT_GT(unchanged(shown, box), 1000);
    struct Case {
        const char* name;
        std::function<void(bool)> show;
        rr::Object* area;
    };
    const Case cases[] = {
        {"panel switched off", [&](bool on) { panel->setActive(on); }, panel},
        {"panel scaled to nothing", [&](bool on) { panel->transform().setLocalScale({on ? 1.f : 0.f, 1, 1}); }, panel},
        {"canvas switched off", [&](bool on) { canvasSwitch->setEnabled(on); }, box},
        {"canvas object switched off", [&](bool on) { canvas->setActive(on); }, box},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Measured while the element is still shown, since the rectangle is an optional value and
        // is read here without a test.
        rr::Rect area = *ui.screenRectOf(*c.area);
        c.show(false);
        rr::render::Image hidden = frame();
        int left = 0;
        for (float y = area.y + 1; y < area.y + area.height - 1; y += 3)
            for (float x = area.x + 1; x < area.x + area.width - 1; x += 3)
                if (distance(at(hidden, {x, y}), kBackground) > 0.05f) ++left;
        EXPECT_EQ(left, 0) << "nothing of the panel or its children";
        c.show(true);
        // The same number of points as at first: a child or caption that did not come back would
        // lower it.
        EXPECT_EQ(unchanged(frame(), c.area), unchanged(shown, c.area)) << "all of it back";
    }
}

// A warm-up also draws the passes an opaque panel hides (the world under a briefing is drawn for
// the first time when it closes), and leaves nothing on the frames after it.
TEST_F(RenderUiTest, AWarmUpDrawsWhatAPanelHidesAndLeavesNothingBehind) {
    frame();
    // Counted before the sheet is made, with every pass of this scene drawn.
    size_t allPasses = window->interfaceFigures().passesDrawn;
    rr::Object* sheet = spriteButton("Sheet", {0, 0}, {2000, 1000}, Color{0.3f, 0.3f, 0.35f, 1});
    window->warmUp(world);
    // The sheet hides the world, yet the warm-up draws the full number; the plain frame after it
    // leaves the hidden passes out again.
    EXPECT_EQ(window->interfaceFigures().passesDrawn, allPasses);
    frame();
    EXPECT_LT(window->interfaceFigures().passesDrawn, allPasses);
    world.destroy(sheet);

    // Once more without the sheet, as then nothing would cover what the warm-up might leave on the
    // picture.
    window->warmUp(world);
    rr::render::Image image = frame();
    // Points near the lower left corner and along the lower edge, where the world shows nothing
    // but its background.
    for (Vec2 p : {Vec2{2, 2}, Vec2{6, 6}, Vec2{100, 10}, Vec2{400, 10}})
        EXPECT_LT(distance(at(image, p), kBackground), 0.05f) << p.x << "," << p.y;
}

// The driver compiles for what it is first handed: a warm-up also draws each kind of camera that
// is off (into a pixel that what follows paints over), and a frame under a cover draws what it
// hides again when the world's lights changed since.
TEST_F(RenderUiTest, AWarmUpDrawsTheCamerasThatAreOffAndACoverRedrawsAChangedWorld) {
    rr::Object* inset = world.createObject("Inset");
    auto* c = inset->addComponent<rr::Camera>();
    c->orthographic = true;
    c->depth = 2;
    // The upper right quarter, starting at pixel {640, 360}. Its clear is bright green, so any
    // trace of this camera can be seen.
    c->viewport = {0.5f, 0.5f, 0.5f, 0.5f};
    c->clearMode = rr::ClearMode::SolidColor;
    c->background = {0, 0.9f, 0, 1};
    inset->setActive(false);
    frame();
    // Counted with the inset switched off, so it does not include that camera.
    size_t passes = window->interfaceFigures().passesDrawn;
    window->warmUp(world);
    EXPECT_EQ(window->interfaceFigures().passesDrawn, passes + 1) << "the camera that is off as well";
    // The warm-up's own picture is read before the next frame replaces it; both are checked in the
    // loop below.
    rr::render::Image warm;
    ASSERT_TRUE(window->readPixels(warm));
    rr::render::Image after = frame();
    EXPECT_EQ(window->interfaceFigures().passesDrawn, passes);
    // The first point is the very corner pixel of the inset's viewport and the second lies well
    // inside it: neither may show green.
    for (const rr::render::Image* image : {&warm, &after})
        for (Vec2 p : {Vec2{640.5f, 360.5f}, Vec2{900, 500}}) EXPECT_LT(distance(at(*image, p), kBackground), 0.05f) << p.x << "," << p.y;

    rr::Object* sheet = spriteButton("Sheet", {0, 0}, {2000, 1000}, Color{0.3f, 0.3f, 0.35f, 1});
    frame();
    size_t covered = window->interfaceFigures().passesDrawn;
    EXPECT_LT(covered, passes);
    // Changing the world's lights under the cover is what makes the hidden passes due again.
    sun();
    frame();
    // One more than a usual frame, because the camera that is off is drawn in this round as well.
    EXPECT_EQ(window->interfaceFigures().passesDrawn, passes + 1) << "a new light: warmed up again under the cover";
    frame();
    EXPECT_EQ(window->interfaceFigures().passesDrawn, covered) << "once";
    // The cover is the only thing removed here; the inset stays off and goes with the world.
    world.destroy(sheet);
}

TEST_F(RenderTest, ScreenshotsArePngFilesOfTheWindowsSize) {
    mainCamera();
    box({0, 0, 0}, Color{0.9f, 0.1f, 0.1f, 1});
    frame();
    std::string path = (std::filesystem::temp_directory_path() / "rr_render_test_shot.png").string();
    // A picture left by an earlier run would let the test pass even if nothing was written.
    std::filesystem::remove(path);
    ASSERT_TRUE(window->screenshot(path));
    std::ifstream in(path, std::ios::binary);
    // Twenty-four bytes reach just far enough: the signature of 8, the length and name of the
    // first chunk, then the width at 16 and the height at 20.
    std::vector<unsigned char> head(24);
    in.read(reinterpret_cast<char*>(head.data()), 24);
    // A shorter file puts the stream into a failed state, so this also shows that the whole head
    // was read.
    ASSERT_TRUE(in);
    EXPECT_EQ(std::vector<unsigned char>(head.begin(), head.begin() + 8), (std::vector<unsigned char>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    // PNG stores numbers with the highest byte first. The width 1280 is the bytes 0, 0, 5, 0, so 5
    // << 8; the height 720 is 2 << 8 plus 208.
    auto be32 = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    EXPECT_EQ(be32(16), 1280);
    EXPECT_EQ(be32(20), 720);
    std::filesystem::remove(path);
}

TEST(RenderWindow, ClosingTheWindowQuitsAndPumpingStops) {
    std::string why;
    // A window of its own, off the screen: closing the shared one would take it from the tests
    // that follow.
    auto window = render_test::RenderEnvironment::get().openWindow(true, &why);
    if (!window) GTEST_SKIP() << why;
    rr::World world;
    EXPECT_TRUE(window->offscreen());
    window->draw(world);
    // Shows first that pumping goes on before the close, so the refusal after it is due to the
    // close.
    ASSERT_TRUE(window->pumpInput(world));
    window->injectClose();
    EXPECT_FALSE(window->pumpInput(world));
    // Asked twice: the answer must stay no and not hold for one call only.
    EXPECT_FALSE(window->pumpInput(world));
    world.frame(1.f / 60);
    // The request to quit reaches the game as input, so it is read after a frame has taken the
    // input in.
    EXPECT_TRUE(world.input().quitRequested());
}

}  // namespace

namespace {

// Frame figures, not a check of speed: run with --gtest_also_run_disabled_tests (and
// LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer).
TEST_F(RenderUiTest, DISABLED_FrameFiguresOfFiveHundredBoxesAndTheInterface) {
    sun({50, 30, 0})->shadows = rr::ShadowMode::Hard;
    rr::Camera* cam = world.find("Main Camera")->getComponent<rr::Camera>();
    // High and behind the near edge of the field, looking down on it, so many boxes and their
    // shadows are in the picture.
    cam->transform().setPosition({0, 18, -30});
    cam->transform().lookAt(Vec3{0, 0, 5});
    rr::Object* ground = world.createObject("Ground");
    ground->transform().setLocalScale({6, 1, 6});
    ground->addComponent<rr::MeshRenderer>()->primitive = rr::Primitive::Plane;
    std::vector<rr::Object*> boxes;
    // Twenty-five to a row and twenty rows, 1.6 m apart: x runs from -20 to 18.4 and z from -10 to
    // 20.4, inside the 60 m ground. The shades change with row and column, so the boxes do not
    // share one colour.
    for (int i = 0; i < 500; ++i) {
        rr::MeshRenderer* r = box({static_cast<float>(i % 25) * 1.6f - 20, 0.5f, static_cast<float>(i / 25) * 1.6f - 10},
                                  Color{0.3f + 0.02f * static_cast<float>(i % 25), 0.4f, 0.9f - 0.03f * static_cast<float>(i / 25), 1});
        boxes.push_back(&r->object());
    }
    for (int i = 0; i < 6; ++i)
        spriteButton("Button" + std::to_string(i), {-500.f + 200.f * static_cast<float>(i), -300}, {160, 70}, Color{1, 0.8f, 0.2f, 1});
    rr::Object* canvas = world.createObject("Canvas");
    canvas->addComponent<rr::Canvas>();
    rr::Object* timer = world.createObject("Timer", canvas);
    timer->addComponent<rr::CanvasRect>()->sizeDelta = {300, 60};
    timer->transform().setLocalPosition({0, 300, 0});
    auto* text = timer->addComponent<rr::UiText>();
    text->fontSize = 40;

    // `stats` times the whole frame and `drawing` the call to `draw` inside it; the difference is
    // what input and the game's step cost.
    rr::render::FrameStats stats, drawing;
    const int frames = 300;
    // Thirty frames more than are measured: the first ones include loading and first-time work and
    // are cleared away when `f` reaches 30.
    for (int f = 0; f < frames + 30; ++f) {
        if (f == 30) {  // after warming up
            stats.clear();
            drawing.clear();
        }
        stats.begin();
        window->pumpInput(world);
        // One box in turn is lifted by a centimetre each frame, so the renderer cannot treat the
        // whole scene as standing still.
        boxes[static_cast<size_t>(f) % boxes.size()]->transform().translate({0, 0.01f, 0});  // some movement
        // The text changes once in 60 frames: "00:59" up to frame 59, then "00:58". The cost of
        // laying it out anew is thus in the figures, but not in every frame.
        text->setText("00:" + std::to_string(59 - f / 60 % 60));
        world.frame(1.f / 60);
        drawing.begin();
        window->draw(world);
        drawing.end();
        stats.end();
    }
    std::printf("500 boxes and the interface at %.0fx%.0f: %s\n", window->size().x, window->size().y, stats.report().c_str());
    std::printf("  of which drawing: %s\n", drawing.report().c_str());
    // Holds only if the clearing at frame 30 took place and every later frame was both begun and
    // ended.
    EXPECT_EQ(stats.count(), static_cast<size_t>(frames));
    rr::render::Image image;
    ASSERT_TRUE(window->readPixels(image));
    EXPECT_GT(variance(image), 50.0);
}

}  // namespace
