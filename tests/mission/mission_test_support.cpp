/*
 * Builds and steers the worlds that the mission tests run in. Small helpers create objects, and
 * buildSmallMission joins them into a scene wired to a GameController, while loadMissionScene
 * brings in the real scene 2 instead. From SetUp on, a sink copies each reported event into the
 * shared `events` list. Tests then advance frames, and runUntil and countEvents read that list to
 * tell what happened.
 */
#include "mission_test_support.h"

#include "game/ads/AdsManager.h"
#include "game/mission/TimeHandler.h"
#include "platform/audio/audio_system.h"
#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/graphics/animation.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/toolkit2d.h"

namespace missiontest {

using rr::Object;

void MissionTest::SetUp() {
    // Emptied first, so a test that calls TearDown and SetUp again midway starts with a clean
    // record.
    events.clear();
    EngineFixture::SetUp();
    sink_ = rr::events::addSink([this](std::string_view kind, std::string_view detail) {
        // Copied into strings because the views need not outlive the callback.
        events.push_back({std::string(kind), std::string(detail)});
    });
}

void MissionTest::TearDown() {
    // The sink holds `this`, so it must go before the fixture does; removing it first also keeps
    // events of the engine's teardown out of the record.
    rr::events::removeSink(sink_);
    EngineFixture::TearDown();
}

namespace {

Object* make(rr::World& w, const std::string& name, Object* parent = nullptr, bool active = true) {
    Object* o = w.createObject(name, parent);
    o->setActive(active);
    return o;
}

Object* body(rr::World& w, const std::string& name, Object* parent, bool active, bool kinematic) {
    Object* o = make(w, name, parent, active);
    o->addComponent<rr::BoxCollider>();
    o->addComponent<rr::Rigidbody>()->setKinematic(kinematic);
    return o;
}

Object* sprite(rr::World& w, const std::string& name, Object* parent, rr::Vec3 at) {
    Object* o = make(w, name, parent);
    o->transform().setLocalPosition(at);
    o->addComponent<rr::Sprite>()->size = {2, 1};
    return o;
}

// Takes the target object itself, so GamePlay has to exist before any button is made.
Object* button(rr::World& w, const std::string& name, Object* parent, Object* gameplay, const std::string& op) {
    Object* o = sprite(w, name, parent, {});
    o->addComponent<rr::Button>()->onRelease.push_back({gameplay, op, {}});
    return o;
}

void animated(rr::World& w, const std::string& name, const std::string& clip) {
    auto* a = make(w, name)->addComponent<rr::Animation>();
    rr::AnimationClip c;
    c.name = clip;
    c.length = 1;
    a->addClip(c);
    a->clip = clip;
    a->playAutomatically = false;
}

}  // namespace

SmallMission MissionTest::buildSmallMission(bool withAdverts) {
    rr::World& w = world();
    SmallMission m;
    w.beginBatch();
    if (withAdverts) make(w, "AdsManager")->addComponent<rr::game::AdsManager>();
    m.gameplay = make(w, "GamePlay");

    Object* camera = make(w, "SpriteCamera");
    camera->addComponent<rr::SpritePlane>()->unitPixels = 72;
    Object* ui = make(w, "Interface");
    m.timerBg = sprite(w, "TimerBg", ui, {0, 4.4f, 0});
    Object* timerText = make(w, "TimerText", ui);
    auto* countdown = timerText->addComponent<rr::game::TimeHandler>();
    countdown->timer = timerText->addComponent<rr::TextMesh>();
    // `time` is given the TimerBg object, not a number of seconds.
    countdown->time = m.timerBg;
    m.pauseBtn = button(w, "PauseBtn", ui, m.gameplay, "PauseBtnUp");
    // Dialogs wait outside the view: at 72 pixels a unit, a 1280 by 720 screen reaches about 8.9
    // units sideways and 5 up from its centre, so x = 15 and y = 12 are both out of sight.
    Object* pause = sprite(w, "PauseDialog", ui, {15, 0, 0});
    button(w, "ResumeBtn", pause, m.gameplay, "ResumeBtnUp");
    for (const char* name : {"TimeOverDialog", "GameOverDialog", "LevelOverDialog"}) sprite(w, name, ui, {15, 0, 0});
    for (const char* name : {"LevelCompleteDialog", "GameCompleteDialog"}) sprite(w, name, ui, {0, 12, 0});
    m.storybg = sprite(w, "StoryBg", ui, {});
    for (int n = 0; n < 5; ++n) {
        Object* set = make(w, "Controls" + std::to_string(n), ui);
        // Hidden by zero scale while still active, so lookups by name find the sets.
        set->transform().setLocalScale({0, 0, 0});
        m.controls.push_back(set);
    }
    for (const char* name : {"BusSpeed", "CurrentMission", "BgMission"}) make(w, name, ui);
    make(w, "VehicleCanvas")->addComponent<rr::Canvas>()->setEnabled(false);

    for (int n = 1; n <= 17; ++n) make(w, "Level" + std::to_string(n));
    // Looks Level1 up by name, so the loop above must have run.
    body(w, "Model_Trucks_Flatbed", w.find("Level1"), true, true);
    for (int n = 1; n <= 7; ++n) make(w, "CameraLevel" + std::to_string(n));
    for (const char* name : {"VehicleMainCamera", "M_Camera"}) make(w, name);
    animated(w, "Ice cream Cycle With Baby", "Ride");
    animated(w, "Milk Animation", "Pour");

    // The cars start inactive, so `named` throws for them; reach them through `cars`, where index
    // 5 is Model_Truck.
    for (int n = 0; n < 7; ++n) m.cars.push_back(body(w, n == 5 ? "Model_Truck" : "Car" + std::to_string(n), nullptr, false, true));
    for (int n = 0; n < 6; ++n) m.things.push_back(make(w, "Prop" + std::to_string(n), nullptr, n == 0));
    for (int n = 0; n < 5; ++n) m.markers.push_back(make(w, "Marker" + std::to_string(n), nullptr, false));
    m.map = make(w, "MiniMap", nullptr, false);
    m.map->addComponent<rr::Minimap>();
    m.position = body(w, "Position", nullptr, true, true);

    // Comes last because it is wired to the objects made above. The lists are copied in order, so
    // an index in SmallMission means the same object in the controller.
    auto* c = m.controller = m.gameplay->addComponent<rr::game::GameController>();
    for (Object* o : m.controls) c->controls.emplace_back(o);
    for (Object* o : m.cars) c->cars.emplace_back(o);
    for (Object* o : m.things) c->things.emplace_back(o);
    for (Object* o : m.markers) c->mapicon.emplace_back(o);
    c->map = m.map;
    c->storybg = m.storybg;
    c->position = m.position;
    w.endBatch();
    return m;
}

void MissionTest::loadMissionScene() {
    std::vector<rr::SceneError> errors;
    bool loaded = engine->scenes().loadNow(2, &errors);
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_TRUE(loaded) << (errors.empty() ? std::string("scene 2 did not load") : errors.front().text());
}

// Looked up afresh on each call, so it stays right after a scene load. It throws because ASSERT
// macros cannot be used in a function that returns a value.
rr::game::GameController& MissionTest::controller() {
    auto* c = named("GamePlay").getComponent<rr::game::GameController>();
    if (!c) throw std::runtime_error("\"GamePlay\" has no GameController");
    return *c;
}

Object& MissionTest::named(std::string_view name) {
    Object* o = world().find(name);
    if (!o) throw std::runtime_error("no active object \"" + std::string(name) + "\"");
    return *o;
}

void MissionTest::run(float seconds, float dt) {
    // Rounds to the nearest whole frame: 0.2 s at 0.05 gives 4.5, cut to 4. A span under half a
    // step runs no frame.
    int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int k = 0; k < frames; ++k) frame(dt);
}

double MissionTest::runUntil(std::string_view kind, std::string_view detail, double limit, float dt) {
    // The limit is in loop time, so that a stopped game clock cannot hold the test.
    const double begun = world().clock().preciseTime();
    const double begunLoop = world().clock().preciseUnscaledTime();
    // Events already recorded don't count; only those arriving from here on can match.
    size_t seen = events.size();
    while (world().clock().preciseUnscaledTime() - begunLoop < limit) {
        frame(dt);
        // `seen` carries over between frames, so each event is checked once. With the game clock
        // stopped throughout, a match returns 0, which still means found.
        for (; seen < events.size(); ++seen)
            if (events[seen].kind == kind && events[seen].detail == detail) return world().clock().preciseTime() - begun;
    }
    return -1;
}

int MissionTest::countEvents(std::string_view kind, std::string_view detail) const {
    int n = 0;
    // The comparison adds 1 or 0. It covers everything since SetUp, including events runUntil has
    // already passed.
    for (const auto& e : events) n += e.kind == kind && e.detail == detail;
    return n;
}

bool MissionTest::audioPaused() {
    auto* audio = rr::AudioSystem::of(world());
    // Also false when the world has no audio system.
    return audio && audio->paused();
}

void MissionTest::pressBackKey() {
    world().input().keyDown("escape");
    frame();
    world().input().keyUp("escape");
    frame();
}

void MissionTest::call(std::string_view operation) {
    // An operation that nothing answers fails here instead of passing unnoticed.
    ASSERT_GT(world().callOperation(named("GamePlay"), operation), 0) << operation;
}

}  // namespace missiontest
