/*
 * Checks the graphics components inside a World stepped in fixed 0.1 s frames, and the OBJ reader
 * on its own. The GraphicsTest cases build objects in code or from JSON, drive them by direct
 * calls or named operations, step frames, and compare the state with values worked out from the
 * frame count. The ObjMeshes cases need no world: they pass text or files to parseObj and loadObj
 * and look at the mesh, the error text and, for warnings, the captured stderr.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <filesystem>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/graphics/graphics.h"
#include "platform/scene/scene_manager.h"

namespace {

// Seconds per frame. The expected particle counts, clip times and poses below are all worked out
// from it, so changing it means working them out again.
constexpr float kFrame = 0.1f;

// Records the operations that reach its object, in order, so a test can see which animation events
// fired, when, and with what argument.
struct EventProbe : rr::Behaviour {
    std::vector<std::string> heard;
    void ping() { heard.push_back("Ping"); }
    void say(const std::string& s) { heard.push_back("Say " + s); }
};
// Registration lets scene JSON name the type and lets clip events reach its methods by the names
// "Ping" and "Say".
RR_REGISTER(EventProbe, [](auto& c) {
    c.op("Ping", &EventProbe::ping);
    c.op("Say", &EventProbe::say);
});

struct GraphicsTest : ::testing::Test {
    rr::World world;
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    // Takes only the JSON array of objects and wraps it in a scene. The objects land in the
    // fixture's world, where the tests find them by name.
    rr::SceneLoadResult load(const std::string& objects) {
        return rr::SceneLoader::loadText(world, R"({"scene": 0, "objects": )" + objects + "}", "test");
    }
    // Gives an empty string when there are no errors, so it can be streamed into any assertion
    // message.
    static std::string firstError(const rr::SceneLoadResult& r) { return r.errors.empty() ? "" : r.errors[0].text(); }
};

TEST_F(GraphicsTest, ParticleSystemPlaysForItsDurationThenItsParticlesDie) {
    auto* fx = world.createObject("Dust")->addComponent<rr::ParticleSystem>();
    fx->loop = false;
    fx->duration = 1;
    fx->startLifetime = 0.5f;
    fx->emissionRate = 10;
    // Ends any playing that began when the component was added, so that the clock and the count
    // start from play().
    fx->stop();
    fx->play();
    frames(5);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_TRUE(fx->isEmitting());
    // 10 particles a second over 0.1 s frames is one a frame, and none has yet passed its 0.5 s
    // lifetime.
    EXPECT_EQ(fx->particleCount(), 5);
    EXPECT_NEAR(fx->time(), 0.5f, 1e-4);
    fx->play();  // already playing: no restart
    // Ten frames make 1.0 s, the full duration, so emission ends. The system still counts as
    // playing until its last particles die, unlike after stop().
    frames(5);
    EXPECT_FALSE(fx->isEmitting());
    EXPECT_TRUE(fx->isPlaying()) << "its last particles are still out";
    frames(5);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(fx->particleCount(), 0);

    // Game time: a stopped clock holds it. Stop ends playing at once; particles out die over their lifetime.
    fx->loop = true;
    fx->play();
    world.clock().setTimeScale(0);
    frames(3);
    EXPECT_EQ(fx->time(), 0.f);
    world.clock().setTimeScale(1);
    // 12 frames are 1.2 s; with a duration of 1 the second cycle stands at 0.2 s.
    frames(12);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_NEAR(fx->time(), 0.2f, 1e-3) << "a looping cycle starts again after its duration";
    EXPECT_EQ(world.callOperation(fx->object(), "Stop"), 1);
    EXPECT_FALSE(fx->isPlaying());
    // At 10 a second with 0.5 s to live, five particles are out at any moment of steady emission.
    // Their ages are a frame apart, so three frames later two remain and after three more none do.
    EXPECT_EQ(fx->particleCount(), 5);
    frames(3);
    EXPECT_EQ(fx->particleCount(), 2);
    frames(3);
    EXPECT_EQ(fx->particleCount(), 0);
}

TEST_F(GraphicsTest, ParticleEffectPlaysWithItsChildrenAndRestartsWhenSwitchedOn) {
    auto* root = world.createObject("Effect");
    auto* fx = root->addComponent<rr::ParticleSystem>();
    auto* spark = world.createObject("Sparks", root)->addComponent<rr::ParticleSystem>();
    // Called on the parent alone, yet the child must stop too. The "Play" operation below is
    // likewise sent to the root and must start the child.
    fx->stop();
    EXPECT_FALSE(spark->isPlaying());
    world.callOperation(*root, "Play");
    EXPECT_TRUE(spark->isPlaying());
    // Moves the time off 0; otherwise the last check could not tell a restart from a resume.
    frames(3);
    root->setActive(false);
    EXPECT_FALSE(fx->isPlaying());
    root->setActive(true);  // playOnAwake: starts over
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(fx->time(), 0.f);
}

// A clip is name, length, wrap mode, curves and optional events. A curve names a child path ("" is
// the animated object itself), a property and keys of [t, x, y, z]; an event gives its time, an
// operation and perhaps an argument. "Say" sits exactly on the end of "Open", to check that an
// event at the clip's last instant still fires.
constexpr const char* kDoor = R"([{"name": "Gate", "components": [
    {"type": "EventProbe"},
    {"type": "Animation", "clip": "Open", "playAutomatically": false, "clips": [
        ["Open", 2, "once",
            [["", "position", [0, 0, 0, 0], [2, 0, 4, 0]],
             ["Door/Hinge", "rotation", [0, 0, 0, 0], [1, 0, 90, 0], [2, 0, 90, 0]]],
            [[1.0, "Ping"], [2, "Say", "shut"]]],
        ["Slide", 1, "loop", [["Door", "position", [0, 0, 0, 0], [1, 10, 0, 0]]]],
        ["Swing", 1, "pingPong", [["Door", "position", [0, 0, 0, 0], [1, 10, 0, 0]]]]]}],
    "children": [{"name": "Door", "children": [{"name": "Hinge"}]}]}])";

TEST_F(GraphicsTest, AnimationSamplesClipsLinearlyInGameTime) {
    auto loaded = load(kDoor);
    ASSERT_TRUE(loaded.ok) << firstError(loaded);
    rr::Object* gate = world.find("Gate");
    rr::Object* door = gate->findChild("Door");
    rr::Object* hinge = gate->findChild("Door/Hinge");
    auto* anim = gate->getComponent<rr::Animation>();
    auto* probe = gate->getComponent<EventProbe>();

    EXPECT_FALSE(anim->isPlaying());
    // An unknown clip name returns false and must start nothing.
    EXPECT_FALSE(anim->play("Close")) << "no such clip";
    EXPECT_FALSE(anim->isPlaying());

    EXPECT_TRUE(anim->play());
    // The first frame after play() shows time 0, so from here on the clip time is 0.1 s times the
    // frames after this one.
    frames(1);  // the first pose is the clip's start
    EXPECT_TRUE(rr::approx(gate->transform().localPosition(), {0, 0, 0}));
    // Clip time 1.0 s: the gate is halfway from y 0 to y 4, the hinge has reached its 90 degree
    // key, and the event at 1.0 has fired once.
    frames(10);
    EXPECT_TRUE(rr::approx(gate->transform().localPosition(), {0, 2, 0}, 1e-3f));
    EXPECT_NEAR(hinge->transform().localEulerAngles().y, 90.f, 1e-2);
    EXPECT_EQ(probe->heard, std::vector<std::string>{"Ping"});
    world.clock().setTimeScale(0);
    frames(5);
    EXPECT_TRUE(rr::approx(gate->transform().localPosition(), {0, 2, 0}, 1e-3f));
    world.clock().setTimeScale(1);
    // Reaches 2.0 s. The clip stops by itself, but the object keeps the final pose, and the event
    // at the very end has been heard.
    frames(10);
    EXPECT_FALSE(anim->isPlaying()) << "once: ends at its length";
    EXPECT_TRUE(rr::approx(gate->transform().localPosition(), {0, 4, 0}));
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"Ping", "Say shut"}));

    // `x` is the door's position after that many frames, at 10 units per second. Slide loops: 22
    // frames are 2.2 s, so 0.2 s into a cycle and x = 2. Swing turns back at its end: 13 frames
    // are 1.3 s, so 0.3 s into the way back and x = 10 - 3 = 7; at 20 frames it is home again.
    struct Case {
        const char* clip;
        int frames;
        float x;
    } cases[] = {{"Slide", 5, 5}, {"Slide", 15, 5}, {"Slide", 22, 2}, {"Swing", 5, 5}, {"Swing", 13, 7}, {"Swing", 20, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " after " + std::to_string(c.frames) + " frames");
        // Playing a clip that is already running starts it over, unlike ParticleSystem::play().
        // Without that the second Slide case would carry on from 0.5 s and miss its value.
        world.callOperation(*gate, "Play", std::string(c.clip));
        // The extra frame is the one that shows the clip's start.
        frames(1 + c.frames);
        EXPECT_TRUE(anim->isPlaying(c.clip));
        EXPECT_NEAR(door->transform().localPosition().x, c.x, 1e-3);
    }
    anim->stop();
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(GraphicsTest, BadAnimationDataIsALoadErrorNamingTheField) {
    // Each entry breaks one rule: keys out of time order, a zero length, an unknown wrap mode, an
    // unknown property, a key with three numbers, and a clip without curves.
    struct Case {
        const char* clips;
        const char* error;
    } cases[] = {
        {R"([["A", 1, "once", [["", "position", [1, 0, 0, 0], [0, 1, 1, 1]]]]])", "rising time"},
        {R"([["A", 0, "once", []]])", "above 0"},
        {R"([["A", 1, "bounce", []]])", "not one of: once, loop, pingPong, clampForever"},
        {R"([["A", 1, "once", [["", "colour", [0, 0, 0, 0]]]]])", "not one of: position, rotation, scale"},
        {R"([["A", 1, "once", [["", "scale", [0, 1, 1]]]]])", "a key is [t, x, y, z]"},
        {R"([["A", 1]])", "a clip is [name, length, wrap, curves, events?]"},
    };
    for (const auto& c : cases) {
        auto r = load(std::string(R"([{"name": "X", "components": [{"type": "Animation", "clips": )") + c.clips + "}]}]");
        // ASSERT, because a load that succeeds has no first error for the checks below to read.
        ASSERT_FALSE(r.ok) << c.clips;
        EXPECT_NE(firstError(r).find("Animation.clips"), std::string::npos) << firstError(r);
        EXPECT_NE(firstError(r).find(c.error), std::string::npos) << firstError(r);
    }
}

TEST_F(GraphicsTest, AnimatorKeepsDeclaredParametersAndRecordsChanges) {
    // A parameter is name, type and an optional starting value. A clip link ties a bool to the
    // clip for true and the clip for false, or a trigger to a single clip. The clips have no
    // curves, since the test looks only at which one is playing.
    auto loaded = load(R"([{"name": "Farmer", "components": [
        {"type": "Animation", "playAutomatically": false, "clips": [
            ["Run", 1, "loop", []], ["Idle", 1, "loop", []], ["Wave", 1, "once", []]]},
        {"type": "Animator",
         "parameters": [["Runing", "bool", true], ["Speed", "float", 0.5], ["Laps", "int"], ["Hello", "trigger"]],
         "clipLinks": [["Runing", "Run", "Idle"], ["Hello", "Wave"]]}]}])");
    ASSERT_TRUE(loaded.ok) << firstError(loaded);
    rr::Object* farmer = world.find("Farmer");
    auto* animator = farmer->getComponent<rr::Animator>();
    auto* anim = farmer->getComponent<rr::Animation>();

    EXPECT_TRUE(animator->getBool("Runing"));
    EXPECT_EQ(animator->getFloat("Speed"), 0.5f);
    // Changing the bool switches the Animation on the same object to the linked clip: Idle for
    // false, Run for true.
    animator->setBool("Runing", false);
    EXPECT_FALSE(animator->getBool("Runing"));
    EXPECT_TRUE(anim->isPlaying("Idle"));
    animator->setBool("Runing", false);  // no change, nothing recorded
    animator->setBool("Runing", true);
    EXPECT_TRUE(anim->isPlaying("Run"));
    animator->setInteger("Laps", 3);
    animator->setFloat("Speed", 2.5f);
    animator->setTrigger("Hello");
    EXPECT_TRUE(anim->isPlaying("Wave"));
    EXPECT_FALSE(animator->getTrigger("Hello")) << "a linked trigger is used up by its clip";

    // Undeclared or of another type: nothing happens, reads give the default.
    animator->setBool("Jumping", true);
    // "Runing" is a bool, so the float write must neither change it nor be recorded; reading it as
    // a float gives 0.
    animator->setFloat("Runing", 1);
    EXPECT_FALSE(animator->getBool("Jumping"));
    EXPECT_EQ(animator->getFloat("Runing"), 0.f);
    EXPECT_TRUE(animator->getBool("Runing"));
    EXPECT_EQ(animator->getInteger("Laps"), 3);

    // The record holds each accepted change in call order, as a float: a bool is 0 or 1 and a
    // fired trigger is 1. Starting values, the repeated false and the two rejected writes must not
    // appear.
    std::vector<std::pair<std::string, float>> changes;
    for (const auto& c : animator->changes()) changes.emplace_back(c.name, c.value);
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, float>>{
                           {"Runing", 0}, {"Runing", 1}, {"Laps", 3}, {"Speed", 2.5f}, {"Hello", 1}}));
}

TEST_F(GraphicsTest, CamerasAreDrawnInDepthOrder) {
    // Cameras are made out of depth order on purpose of the check: the expected list cannot be had
    // from creation order alone. Only the two at depth 0 rely on it.
    auto camera = [&](const char* name, float depth) {
        auto* c = world.createObject(name)->addComponent<rr::Camera>();
        c->depth = depth;
        return c;
    };
    auto* ui = camera("SpriteCamera", 5);
    auto* main = camera("VehicleMainCamera", 0);
    auto* cut = camera("Level3Camera", 0);
    auto* back = camera("Backdrop", -1);
    auto* off = camera("Switched off", -5);
    auto* gone = camera("Inactive", 2);
    // Two ways to drop out of the list: the component is disabled, or its object is inactive.
    // Their depths, -5 and 2, would otherwise put them first and next to last.
    off->setEnabled(false);
    gone->object().setActive(false);
    // Camera::main goes by this tag; the object's name is a different one.
    main->object().setTag("MainCamera");

    EXPECT_EQ(rr::Camera::allEnabledInDepthOrder(world), (std::vector<rr::Camera*>{back, main, cut, ui}));
    EXPECT_EQ(rr::Camera::main(world), main);
    main->setEnabled(false);
    main->setEnabled(true);  // equal depths: the order they were switched on in
    EXPECT_EQ(rr::Camera::allEnabledInDepthOrder(world), (std::vector<rr::Camera*>{back, cut, main, ui}));
    // No frame is run before the next check, so a destroyed camera must leave the list at once.
    world.destroy(&cut->object());
    EXPECT_EQ(rr::Camera::allEnabledInDepthOrder(world), (std::vector<rr::Camera*>{back, main, ui}));

    // A point straight ahead is at the viewport's centre; the centre ray looks forward.
    main->transform().setPosition({1, 2, 3});
    // A yaw of 90 degrees turns forward from +z to +x. The point is 10 units along +x from the
    // camera, hence the centre (0.5, 0.5) with a distance of 10 as z.
    main->transform().setEulerAngles({0, 90, 0});
    rr::Vec3 v = main->worldToViewportPoint({11, 2, 3}, 16.f / 9.f);
    EXPECT_TRUE(rr::approx(v, {0.5f, 0.5f, 10}, 1e-3f));
    // Pixel (640, 360) is the middle of a 1280 by 720 screen.
    rr::CameraRay ray = main->screenPointToRay({640, 360}, {1280, 720});
    EXPECT_TRUE(rr::approx(ray.direction, {1, 0, 0}, 1e-4f));
}

TEST_F(GraphicsTest, RenderSideComponentsTakeTheirFieldsFromSceneData) {
    // Mixes full and sparse entries. "Soft" is written with a capital to show that the case of an
    // option name does not matter here, and Truck gives a mesh name without a primitive.
    auto loaded = load(R"([
        {"name": "Cam", "components": [
            {"type": "Camera", "depth": 2, "clearMode": "solidColor", "viewport": [0, 0, 0.5, 1], "orthographic": true},
            {"type": "ImageEffect", "shader": "ClayShader/Clay", "floats": [["_Distortion", 0.3]],
             "colors": [["_Tint", [1, 0, 0]]], "textures": [["_MainTex2", "ClayShader"]]}]},
        {"name": "Sun", "components": [{"type": "Light", "lightType": "spot", "shadows": "Soft", "intensity": 2}]},
        {"name": "Bay", "components": [{"type": "MeshRenderer", "primitive": "plane", "material": "BayMarking"}]},
        {"name": "Bay2", "components": [{"type": "MeshRenderer", "material": "BayMarking", "color": [0, 1, 0, 0.5]}]},
        {"name": "Truck", "components": [{"type": "MeshRenderer", "meshName": "crate"}]}])");
    ASSERT_TRUE(loaded.ok) << firstError(loaded);
    auto* cam = world.find("Cam")->getComponent<rr::Camera>();
    EXPECT_EQ(cam->clearMode, rr::ClearMode::SolidColor);
    EXPECT_EQ(cam->viewport, (rr::Rect{0, 0, 0.5f, 1}));
    EXPECT_TRUE(cam->orthographic);
    auto* fx = world.find("Cam")->getComponent<rr::ImageEffect>();
    // The effect finds the camera that sits on its own object.
    EXPECT_EQ(fx->camera(), cam);
    EXPECT_EQ(fx->getFloat("_Distortion"), 0.3f);
    EXPECT_EQ(fx->getColor("_Tint"), rr::Color::red());
    EXPECT_EQ(fx->getTexture("_MainTex2"), "ClayShader");

    auto* sun = world.find("Sun")->getComponent<rr::Light>();
    EXPECT_EQ(sun->type, rr::LightType::Spot);
    EXPECT_EQ(sun->shadows, rr::ShadowMode::Soft);
    EXPECT_EQ(sun->intensity, 2.f);
    auto* truck = world.find("Truck")->getComponent<rr::MeshRenderer>();
    // Giving only a mesh name selects the Mesh primitive.
    EXPECT_EQ(truck->primitive, rr::Primitive::Mesh);
    auto* bay = world.find("Bay")->getComponent<rr::MeshRenderer>();
    auto* bay2 = world.find("Bay2")->getComponent<rr::MeshRenderer>();
    EXPECT_EQ(bay->primitive, rr::Primitive::Plane);
    // Compares identity: two renderers that name the same material share one object, even though
    // Bay2 also has a colour of its own.
    EXPECT_EQ(bay->sharedMaterial(), bay2->sharedMaterial());
    EXPECT_EQ(bay2->drawnMaterial().color, (rr::Color{0, 1, 0, 0.5f})) << "own colour, kept though the material is named";
    // Written through one renderer's shared material, the offset must show up in the library's
    // entry, since they are the same object.
    bay->sharedMaterial()->setTextureOffset("_MainTex", {0.25f, 0});
    EXPECT_EQ(rr::MaterialLibrary::instance().get("BayMarking")->textureOffset, (rr::Vec2{0.25f, 0}));
    EXPECT_EQ(bay2->drawnMaterial().textureOffset, rr::Vec2{}) << "its own copy does not follow the shared one";
    // A copy of the object takes the renderer's own colour with it; the alpha of 0.5 comes from
    // Bay2's scene data.
    EXPECT_EQ(world.instantiate(bay2->object())->getComponent<rr::MeshRenderer>()->drawnMaterial().color.a, 0.5f);

    auto bad = load(R"([{"name": "L", "components": [{"type": "Light", "shadows": "blurry"}]}])");
    ASSERT_FALSE(bad.ok);
    EXPECT_NE(firstError(bad).find("Light.shadows"), std::string::npos) << firstError(bad);
    EXPECT_NE(firstError(bad).find("none, hard, soft"), std::string::npos) << firstError(bad);
}

TEST(ObjMeshes, TheCrateLoads) {
    auto r = rr::loadObj(std::filesystem::path(RR_TEST_SOURCE_DIR) / "graphics" / "models" / "crate.obj");
    ASSERT_TRUE(r.mesh) << r.error;
    // Six faces of two triangles make 12; six faces of four corners make 24.
    EXPECT_EQ(r.mesh->triangleCount(), 12u);
    EXPECT_EQ(r.mesh->vertices.size(), 24u) << "a corner per face, for its own normal";
    EXPECT_EQ(r.mesh->normals.size(), 24u);
    EXPECT_TRUE(r.mesh->colors.empty());
    for (std::uint32_t i : r.mesh->triangles) ASSERT_LT(i, r.mesh->vertices.size());

    // Without normals, corners get their face's; colours come with the positions.
    auto tri = rr::parseObj("v 0 0 0 1 0 0\nv 0 1 0 0 1 0\nv 1 0 0 0 0 1\nf 1 2 3\n", "tri");
    ASSERT_TRUE(tri.mesh) << tri.error;
    EXPECT_TRUE(rr::approx(tri.mesh->normals[0], {0, 0, -1}));
    EXPECT_EQ(tri.mesh->colors[2], (rr::Color{0, 0, 1, 1}));
    EXPECT_TRUE(tri.mesh->uvs.empty()) << "no corner gave a texture coordinate";

    // Texture coordinates go with their corners: the same position with two of them is two vertices.
    auto mapped = rr::parseObj("v 0 0 0\nv 0 1 0\nv 1 0 0\nvt 0 0\nvt 0.5 1\nvt 1 0\n"
                               "f 1/1 2/2 3/3\nf 1/3 3/1 2/2\n", "mapped");
    ASSERT_TRUE(mapped.mesh) << mapped.error;
    ASSERT_EQ(mapped.mesh->uvs.size(), mapped.mesh->vertices.size());
    EXPECT_EQ(mapped.mesh->vertices.size(), 5u);
    EXPECT_EQ(mapped.mesh->uvs[1].x, 0.5f);
    EXPECT_EQ(mapped.mesh->uvs[1].y, 1.f);
}

TEST(ObjMeshes, ParseErrorsNameTheLine) {
    // Errors begin with the given name and the line number counted from 1. OBJ indices also start
    // at 1, so 0 is out of range. A text without faces has no line to blame, so that message
    // carries the name alone.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "tri:3: a face needs at least 3 corners"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "tri:4: vertex index 4 is out of range (3 vertices so far)"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 0\n", "tri:4: vertex index 0 is out of range"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2//1 3//1\n", "tri:4: normal index 1 is out of range"},
        {"v 0 zero 0\n", "tri:1: \"zero\" is not a number"},
        {"v 0 0\n", "tri:1: v needs 3 numbers"},
        {"# nothing\nvp 1 2 3\n", "tri:2: unknown statement \"vp\""},
        {"vt 0\n", "tri:1: vt needs 2 numbers"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/2 2/1 3/1\n", "tri:5: texture coordinate index 2 is out of range"},
        {"v 0 0 0\nf a b c\n", "tri:2: \"a\" is not a vertex index"},
        {"v 0 0 0\n", "tri: no faces"},
        {"", "tri: no faces"},
    };
    for (const auto& c : cases) {
        auto r = rr::parseObj(c.text, "tri");
        EXPECT_FALSE(r.mesh) << c.text;
        // Looks for a part of the message, so an entry may leave out its tail.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    auto missing = rr::loadObj("/nonexistent/model.obj");
    EXPECT_NE(missing.error.find("cannot open"), std::string::npos);
}

// A material library beside the OBJ gives its faces their colour (times the corners' own) and
// their texture; triangles come grouped by texture. What is missing is a warning, not a failure.
TEST(ObjMeshes, MaterialsColourAndTextureTheirFaces) {
    auto dir = std::filesystem::temp_directory_path() / "rr_obj_materials";
    std::filesystem::create_directories(dir / "textures");
    // The unnamed stream closes at the end of the statement, so the library is complete before
    // parseObj opens it. The texture red.png is never created: the part below needs just its path,
    // resolved against the library's folder.
    std::ofstream(dir / "paint.mtl") << "# two paints\nnewmtl red\nKd 1 0 0\nmap_Kd textures/red.png\n"
                                        "newmtl blue\nKd 0 0 1\nNs 10\n";
    std::ofstream(dir / "broken.mtl") << "Kd 1 1 1\n";
    // Red, blue, red again, so the two red faces must be brought together. Only the first vertex
    // has a colour of its own, a half grey.
    const char* obj = "mtllib paint.mtl\nv 0 0 0 0.5 0.5 0.5\nv 0 1 0\nv 1 0 0\nv 1 1 0\n"
                      "usemtl red\nf 1 2 3\nusemtl blue\nf 2 4 3\nusemtl red\nf 1 3 4\n";
    auto r = rr::parseObj(obj, "two", dir);
    ASSERT_TRUE(r.mesh) << r.error;
    const rr::MeshData& m = *r.mesh;
    ASSERT_EQ(m.colors.size(), m.vertices.size());
    ASSERT_EQ(m.parts.size(), 2u) << "the red faces, then the untextured blue one";
    EXPECT_EQ(m.parts[0].texture, dir / "textures" / "red.png");
    // `first` and `count` are in triangles, not indices: the blue part starts at triangle 2, which
    // is index 6 in `triangles`.
    EXPECT_EQ(m.parts[0].first, 0u);
    EXPECT_EQ(m.parts[0].count, 2u);
    EXPECT_TRUE(m.parts[1].texture.empty());
    EXPECT_EQ(m.parts[1].first, 2u);
    EXPECT_EQ(m.parts[1].count, 1u);
    EXPECT_EQ(m.colors[m.triangles[0]], (rr::Color{0.5f, 0, 0, 1})) << "the corner's grey times the red";
    // The blue face starts at a vertex without a colour, which counts as white, so the material's
    // blue comes through unchanged.
    EXPECT_EQ(m.colors[m.triangles[6]], (rr::Color{0, 0, 1, 1}));
    EXPECT_EQ(m.vertices.size(), 7u) << "four red corners, three blue: a corner shared by two materials is two vertices";

    struct Case {
        const char* text;
        const char* warning;
    } cases[] = {
        {"mtllib absent.mtl\nv 0 0 0\nv 0 1 0\nv 1 0 0\nf 1 2 3\n", "absent.mtl cannot be read"},
        {"mtllib paint.mtl\nv 0 0 0\nv 0 1 0\nv 1 0 0\nusemtl green\nf 1 2 3\n",
         "bad:5: material \"green\" is in no library"},
        {"mtllib broken.mtl\nv 0 0 0\nv 0 1 0\nv 1 0 0\nf 1 2 3\n", "broken.mtl:1: Kd before any newmtl"},
    };
    for (const Case& c : cases) {
        // Warnings go to stderr. The capture is ended before the ASSERT, which would otherwise
        // return with stderr still redirected.
        testing::internal::CaptureStderr();
        auto loaded = rr::parseObj(c.text, "bad", dir);
        std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(loaded.mesh) << c.text;
        // Without a texture there is nothing to group by, so the mesh has no parts.
        EXPECT_TRUE(loaded.mesh->parts.empty());
        EXPECT_NE(log.find(c.warning), std::string::npos) << log;
    }
    std::filesystem::remove_all(dir);
}

// Every generated model reads without a warning: its materials are in the library and their
// textures exist, each at most 256 pixels a side (the software renderer samples them per pixel).
TEST(ObjMeshes, TheGamesModelsReadWithTheirMaterialsAndSmallTextures) {
    namespace fs = std::filesystem;
    fs::path models = fs::path(RR_TEST_SOURCE_DIR) / ".." / "content" / "models";
    // A set, so a texture shared by several models is checked once.
    std::set<fs::path> textures;
    size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(models)) {
        if (entry.path().extension() != ".obj") continue;
        ++count;
        testing::internal::CaptureStderr();
        auto r = rr::loadObj(entry.path());
        std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(r.mesh) << r.error;
        EXPECT_EQ(log, "") << entry.path();
        EXPECT_EQ(r.mesh->colors.size(), r.mesh->vertices.size()) << entry.path() << ": coloured by its materials";
        for (const rr::MeshPart& part : r.mesh->parts)
            if (!part.texture.empty()) textures.insert(part.texture);
    }
    // Guards against a wrong or emptied folder, where the loop above would check little or nothing
    // and still pass.
    EXPECT_GT(count, 30u);
    EXPECT_FALSE(textures.empty());
    for (const fs::path& t : textures) {
        std::ifstream in(t, std::ios::binary);
        // A PNG opens with an 8 byte signature, then the header chunk's length and type of 4 bytes
        // each, so the width is at byte 16 and the height at 20; 24 bytes cover both.
        unsigned char header[24] = {};
        ASSERT_TRUE(in.read(reinterpret_cast<char*>(header), sizeof header)) << t << " is missing";
        // PNG numbers are stored with the highest byte first: 0, 0, 1, 0 reads as 256, the largest
        // side allowed.
        auto word = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
        EXPECT_LE(word(16), 256) << t;  // the PNG header's width and height
        EXPECT_LE(word(20), 256) << t;
    }
}

// Models live in folders of the models directory ("crane/jib"); no name reaches outside it.
TEST(ObjMeshes, ModelNamesStayInsideTheModelsFolder) {
    // Spaces, dashes, underscores and dots within a part are fine. Refused below are an empty name
    // or part, a part that starts with a dot, an absolute path, a backslash and a drive letter.
    for (const char* good : {"wheel", "crane/jib", "world/terrain", "a/b/c-d_e f.2"}) EXPECT_TRUE(rr::isModelName(good)) << good;
    for (const char* bad : {"", "/etc/passwd", "../secret", "crane/../../x", "crane/", "crane//jib", ".hidden",
                            "crane\\jib", "c:/x"})
        EXPECT_FALSE(rr::isModelName(bad)) << bad;

    // A folder name loads the mesh from that folder.
    auto dir = std::filesystem::temp_directory_path() / "rr_model_names";
    std::filesystem::create_directories(dir / "box");
    std::ofstream(dir / "box" / "lid.obj") << "v 0 0 0\nv 0 0 1\nv 1 0 0\nf 1 2 3\n";
    rr::MeshLibrary library(dir);
    // The name is given without its extension; the library adds the folder and ".obj". ASSERT,
    // because the next line follows the pointer.
    ASSERT_NE(library.get("box/lid"), nullptr);
    EXPECT_EQ(library.get("box/lid")->triangleCount(), 1u);
    EXPECT_EQ(library.get("../box/lid"), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
