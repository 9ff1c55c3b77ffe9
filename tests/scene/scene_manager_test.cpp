/*
 * Drives the scene manager through whole frames: immediate loads, requests that take effect as a
 * frame ends, and asynchronous loads read on another thread. The fixture writes a menu and a level
 * scene to a temporary folder and installs a manager for its world. A test then asks for a scene,
 * runs frames and checks which objects exist and how often their behaviours were called. Failed
 * loads have to leave the current scene as it was.
 */
#include <chrono>
#include <thread>

#include "platform/core/log.h"
#include "platform/scene/scene_manager.h"
#include "scene_test_support.h"

using namespace scenetest;

namespace {

// Both scenes contain a Keeper with the singleton, so going from one to the other brings a second
// copy into the world.
const char* kMenu = R"({"scene": 0, "name": "menu", "objects": [
    {"name": "Keeper", "components": [{"type": "SceneTestSingleton"}]},
    {"name": "Menu", "components": [{"type": "SceneTestProbe", "count": 1}]}]})";

const char* kLevel = R"({"scene": 1, "name": "level", "objects": [
    {"name": "Keeper", "components": [{"type": "SceneTestSingleton"}]},
    {"name": "Level", "components": [{"type": "SceneTestProbe", "count": 2, "target": {"ref": "Level/Car"}}],
     "children": [{"name": "Car"}]}]})";

// Members are destroyed in reverse order: the event sink goes first, then the manager and the
// world, and the content folder last, so the files outlive the manager that reads them.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        rr::log::setLevel(rr::LogLevel::Off);
        // The singleton's instance and counters are static and would otherwise still hold what the
        // previous test's world left in them.
        SceneTestSingleton::reset();
        content.scene(0, kMenu);
        content.scene(1, kLevel);
        manager = rr::installSceneManager(world, content.dir);
    }
    void TearDown() override { rr::log::setLevel(rr::LogLevel::Warning); }

    void frame() { world.frame(1.f / 60); }
    // Returns null when the object is not found, so callers assert on the pointer before they read
    // counters.
    SceneTestProbe* probeOn(const char* name) {
        rr::Object* o = world.find(name);
        return o ? o->getComponent<SceneTestProbe>() : nullptr;
    }
    // Frames until the load is done, waiting for the reader thread in between (bounded).
    int framesUntilDone(const rr::AsyncSceneLoad& load) {
        int frames = 0;
        // The limit of ten seconds keeps a stuck load from hanging the run. The loop can therefore
        // end with the load unfinished, and callers must check isDone themselves.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!load.isDone() && std::chrono::steady_clock::now() < until) {
            frame();
            ++frames;
            if (!load.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return frames;
    }

    TempContent content;
    rr::World world;
    std::shared_ptr<rr::SceneManager> manager;
    EventLog events;
};

TEST_F(SceneManagerTest, LoadSceneSwitchesAtFrameEndKeepingTheSurvivor) {
    // loadNow takes effect at once; the scene is active before any frame has run.
    ASSERT_TRUE(manager->loadNow(0));
    EXPECT_EQ(manager->activeScene(), 0);
    EXPECT_EQ(world.service<rr::SceneManager>(), manager.get());
    frame();
    rr::Object* keeper = world.find("Keeper");
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(SceneTestSingleton::starts, 1);
    // A value other than the default, so that a load resetting the clock would be noticed at the
    // end.
    world.clock().setTimeScale(0.5f);

    rr::loadScene(world, 1);
    EXPECT_NE(world.find("Menu"), nullptr);  // not before the frame ends
    EXPECT_EQ(manager->activeScene(), 0);
    frame();
    EXPECT_EQ(world.find("Menu"), nullptr);
    auto* level = probeOn("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->awakes, 1);
    EXPECT_EQ(level->target.get(), world.find("Car"));
    // The new scene was woken as the frame ended, too late for that frame's start calls.
    EXPECT_EQ(level->starts, 0);
    EXPECT_EQ(manager->activeScene(), 1);

    // The survivor is the same object; the scene's own copy removed itself and never started.
    EXPECT_EQ(world.find("Keeper"), keeper);
    EXPECT_EQ(world.findAllWithTag("Untagged").size(), 3u);  // Keeper, Level, Car
    EXPECT_EQ(SceneTestSingleton::destroyedCopies, 1);
    frame();
    frame();
    EXPECT_EQ(level->starts, 1);
    EXPECT_EQ(SceneTestSingleton::starts, 1);
    EXPECT_FLOAT_EQ(world.clock().timeScale(), 0.5f);  // a load resets nothing else

    // Other kinds of event can be recorded too, so the loads are filtered out before they are
    // counted.
    std::vector<std::pair<std::string, std::string>> loads;
    for (auto& e : events.seen)
        if (e.first == "scene loaded") loads.push_back(e);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].second, "0");
    EXPECT_EQ(loads[1].second, "1");
}

// Four requests in a row, the last three without a frame in between, so each one replaces the
// request before it.
TEST_F(SceneManagerTest, LatestRequestWins) {
    ASSERT_TRUE(manager->loadNow(0));
    auto first = manager->loadSceneAsync(1);
    manager->loadScene(0);
    manager->loadScene(1);
    frame();
    EXPECT_EQ(manager->activeScene(), 1);
    EXPECT_NE(world.find("Level"), nullptr);
    // The replaced asynchronous load never takes effect.
    for (int i = 0; i < 5; ++i) frame();
    // A replaced load stays unfinished, so code that waits on it without a limit would wait
    // forever.
    EXPECT_FALSE(first->isDone());
    EXPECT_NE(world.find("Level"), nullptr);
}

TEST_F(SceneManagerTest, AsyncLoadReportsProgressAndSwitchesBetweenFrames) {
    // A larger file, so that reading takes a few frames at least sometimes.
    std::string big = R"({"scene": 1, "objects": [{"name": "Level", "components": [{"type": "SceneTestProbe"}]})";
    for (int i = 0; i < 3000; ++i) big += R"(, {"name": "Filler", "position": [1, 2, 3]})";
    big += "]}";
    content.scene(1, big);
    ASSERT_TRUE(manager->loadNow(0));
    frame();

    auto load = rr::loadSceneAsync(world, 1);
    EXPECT_EQ(load->sceneIndex(), 1);
    EXPECT_FALSE(load->isDone());
    // Progress stops at 0.9 until the scene has really been switched; 1 is kept for the finished
    // load.
    EXPECT_LE(load->progress(), 0.9f);

    float last = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The checks run before each frame, so they see the world between frames. Progress may stand
    // still but must not go back.
    while (!load->isDone() && std::chrono::steady_clock::now() < until) {
        // Until the switch the old scene is whole.
        ASSERT_NE(world.find("Menu"), nullptr);
        EXPECT_EQ(world.find("Level"), nullptr);
        EXPECT_GE(load->progress(), last);
        EXPECT_LE(load->progress(), 0.9f);
        last = load->progress();
        frame();
        if (!load->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_FLOAT_EQ(load->progress(), 1.f);
    EXPECT_EQ(world.find("Menu"), nullptr);
    auto* level = probeOn("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->awakes, 1);  // created in the frame's end, started in the next frame
    EXPECT_EQ(level->starts, 0);
    frame();
    EXPECT_EQ(level->starts, 1);
    EXPECT_EQ(manager->activeScene(), 1);
}

// A broken scene 1 and the start of its message, loaded either at the end of a frame or
// asynchronously.
struct BadLater {
    const char* what;
    const char* text;  // nullptr: no file at all
    const char* expected;
    bool async;
};

TEST_F(SceneManagerTest, BadContentInALaterLoadKeepsTheCurrentScene) {
    const BadLater cases[] = {
        {"unknown field", R"({"scene": 1, "objects": [{"name": "Level", "components": [
            {"type": "SceneTestProbe", "speeed": 1}]}]})",
         "scene1.json: Level: SceneTestProbe.speeed: unknown field", false},
        {"bad JSON, async", "{\"scene\": 1, \"objects\": [", "scene1.json: bad JSON at line 1", true},
        {"wrong scene number", R"({"scene": 2, "objects": []})",
         "scene1.json: scene: the file says scene 2, it is loaded as scene 1", true},
        {"no file", nullptr, "scene1.json: cannot read", false},
    };
    ASSERT_TRUE(manager->loadNow(0));
    frame();
    // Pointer and object count are noted up front. Comparing both shows that the old Menu is still
    // there, not a rebuilt one, and that nothing of the failed scene remains.
    rr::Object* menu = world.find("Menu");
    size_t objects = world.objectCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text) content.scene(1, c.text);
        else std::filesystem::remove(manager->scenePath(1));
        std::shared_ptr<rr::AsyncSceneLoad> load;
        if (c.async) {
            load = manager->loadSceneAsync(1);
            framesUntilDone(*load);
            // A failed load counts as done, so a waiting caller gets free; failed() tells the two
            // outcomes apart, and progress stays below 1.
            ASSERT_TRUE(load->isDone());
            EXPECT_TRUE(load->failed());
            EXPECT_LT(load->progress(), 1.f);
        } else {
            manager->loadScene(1);
            frame();
        }
        EXPECT_TRUE(manager->contentFailed());
        ASSERT_FALSE(manager->failedLoadErrors().empty());
        EXPECT_EQ(manager->failedLoadErrors()[0].text().rfind(c.expected, 0), 0u)
            << manager->failedLoadErrors()[0].text();
        EXPECT_EQ(world.find("Menu"), menu);
        EXPECT_EQ(world.objectCount(), objects);
        EXPECT_EQ(manager->activeScene(), 0);
        frame();
        // A count of 1 shows that the failed load did not wake the old scene a second time.
        EXPECT_EQ(probeOn("Menu")->awakes, 1);
    }
}

// With no earlier scene to fall back on, the errors go to the caller, and the active scene stays
// at -1, which means none.
TEST_F(SceneManagerTest, StartUpLoadReturnsItsErrors) {
    content.scene(0, R"({"scene": 0, "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    std::vector<rr::SceneError> errors;
    EXPECT_FALSE(manager->loadNow(0, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text(), "scene0.json: A: Nope: unknown component type");
    EXPECT_EQ(world.objectCount(), 0u);
    EXPECT_EQ(manager->activeScene(), -1);
}

// Uses no fixture because that would install a manager. The asynchronous call still hands back a
// load, which ends as done and failed, so callers need no special case.
TEST(SceneManagerService, LoadsWithoutAManagerDoNothing) {
    rr::log::setLevel(rr::LogLevel::Off);
    rr::World world;
    world.createObject("Still here");
    rr::loadScene(world, 1);
    auto load = rr::loadSceneAsync(world, 1);
    world.frame(1.f / 60);
    EXPECT_NE(world.find("Still here"), nullptr);
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(load->failed());
    rr::log::setLevel(rr::LogLevel::Warning);
}

}  // namespace
