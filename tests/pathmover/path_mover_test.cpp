/*
 * Drives movers along waypoint paths with fixed frame steps and checks where they stand and which
 * arrivals they report. A test builds a path and a mover, sets callbacks or options, and then runs
 * frames; the first frame places the mover on its start point, so options have to be set before
 * it. Expected positions are speed times game time, measured along the path. The later tests bind
 * the same events from scene text, change the mover from inside its own callbacks and run it
 * backwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/pathmover/path_mover.h"
#include "platform/scene/scene_manager.h"

namespace {

// Records the stop operations a path calls.
struct PathListener : rr::Behaviour {
    // Kept in the order of the calls, so a test can compare the whole sequence at once.
    std::vector<std::string> heard;
    void harbour() { heard.push_back("harbour"); }
    void lighthouse() { heard.push_back("lighthouse"); }
    void arrived(int w) { heard.push_back("at " + std::to_string(w)); }
    void done() { heard.push_back("end"); }
};
// Scene text binds to these strings, not to the C++ names, so renaming one breaks the scene in the
// test below. The waypoint's index is passed to arrived, while the others take nothing.
RR_REGISTER(PathListener, [](auto& c) {
    c.op("harbour", &PathListener::harbour);
    c.op("lighthouse", &PathListener::lighthouse);
    c.op("arrived", &PathListener::arrived);
    c.op("done", &PathListener::done);
});

class PathMoverTest : public ::testing::Test {
protected:
    rr::World world;
    // Seconds per frame. The distances in the comments follow from it: speed 2 makes 0.1 units a
    // frame.
    static constexpr float kStep = 0.05f;

    // The points are relative to the path's object, which is placed at the second argument. The
    // world owns the object, and callers only borrow the component.
    rr::WaypointPath* pathOf(std::vector<rr::Vec3> points, rr::Vec3 at = {}) {
        rr::Object* o = world.createObject("Path");
        o->transform().setPosition(at);
        auto* p = o->addComponent<rr::WaypointPath>();
        p->points = std::move(points);
        return p;
    }
    // Sets the path and speed without running a frame, so the caller can still choose the loop,
    // start point or callbacks. A null path is allowed.
    rr::PathMover* moverOn(rr::WaypointPath* path, float speed) {
        rr::Object* o = world.createObject("Mover");
        auto* m = o->addComponent<rr::PathMover>();
        m->path = path;
        m->speed = speed;
        return m;
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) world.frame(kStep);
    }
    rr::Vec3 at(rr::PathMover* m) { return m->transform().position(); }
};

TEST_F(PathMoverTest, TravelsAtItsSpeedInGameTimeAndReportsEachPointOnce) {
    auto* path = pathOf({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}, {10, 0, 0});  // points are in the path's space
    auto* mover = moverOn(path, 2);
    std::vector<int> reached;
    int ends = 0;
    mover->arrived = [&](int w) { reached.push_back(w); };
    mover->finished = [&] { ++ends; };

    // First frame: placed on point 0 (reached without a call), then the frame's step of 0.1.
    frames(1);
    EXPECT_TRUE(rr::approx(at(mover), {10.1f, 0, 0}, 1e-4f));
    EXPECT_EQ(mover->currentWaypoint(), 0);
    EXPECT_EQ(mover->targetWaypoint(), 1);
    EXPECT_TRUE(reached.empty());
    frames(4);  // 0.2 s more at 2 units/s
    EXPECT_TRUE(rr::approx(at(mover), {10.5f, 0, 0}, 1e-3f));

    // At time scale 0 the frames still run but no game time passes, so the mover must not creep.
    world.clock().setTimeScale(0);
    frames(10);
    EXPECT_TRUE(rr::approx(at(mover), {10.5f, 0, 0}, 1e-3f));
    world.clock().setTimeScale(1);

    // The rest of the first segment and part of the second in one frame: the corner is met exactly.
    world.frame(0.3f);
    // 0.3 s at speed 2 is 0.6 units: 0.5 finish the first segment at x 11, and the 0.1 left over
    // goes up the second. Dropping the remainder at a corner would leave y at 0.
    EXPECT_EQ(reached, std::vector<int>{1});
    EXPECT_TRUE(rr::approx(at(mover), {11, 0.1f, 0}, 1e-3f));
    // The 1.9 units left need 19 frames. The others run with the mover at its end, where a
    // repeated report would make the counts too high.
    frames(40);
    EXPECT_EQ(reached, (std::vector<int>{1, 2}));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(mover->atEnd());
    EXPECT_EQ(mover->targetWaypoint(), -1);
    EXPECT_TRUE(rr::approx(at(mover), {11, 2, 0}));
}

// This path has no points of its own, so its two children serve as points 0 and 1.
TEST_F(PathMoverTest, ChildrenArePointsReadLiveSoAMovingPathCarriesItsMover) {
    rr::Object* pathObject = world.createObject("Track");
    pathObject->addComponent<rr::WaypointPath>();
    world.createObject("A", pathObject)->transform().setLocalPosition({0, 0, 0});
    world.createObject("B", pathObject)->transform().setLocalPosition({0, 0, 4});
    auto* mover = moverOn(pathObject->getComponent<rr::WaypointPath>(), 1);
    EXPECT_EQ(pathObject->getComponent<rr::WaypointPath>()->count(), 2);
    EXPECT_FLOAT_EQ(pathObject->getComponent<rr::WaypointPath>()->length(), 4);
    frames(1);
    // Moved while the mover is under way. It ends at x 3, which it could not do with point
    // positions copied at the start.
    pathObject->transform().setPosition({3, 0, 0});
    frames(200);
    EXPECT_TRUE(rr::approx(at(mover), {3, 0, 4}));
}

TEST_F(PathMoverTest, PauseHoldsUntilResumeOrItsTimeRunsOut) {
    auto* mover = moverOn(pathOf({{0, 0, 0}, {100, 0, 0}}), 1);
    frames(1);
    // A pause of 0 has no time limit: two seconds later the mover is still held, and only resume()
    // frees it.
    mover->pause(0);
    float held = at(mover).x;
    frames(40);
    EXPECT_TRUE(mover->paused());
    EXPECT_FLOAT_EQ(at(mover).x, held);
    mover->resume();
    frames(20);  // 1 s
    EXPECT_NEAR(at(mover).x, held + 1, 1e-3);

    mover->pause(0.5f);  // goes on by itself, in game time
    held = at(mover).x;
    // Two seconds of frames at time scale 0 must not use up the half second of the pause.
    world.clock().setTimeScale(0);
    frames(40);
    world.clock().setTimeScale(1);
    // Nine frames are 0.45 s, just short of the 0.5 s pause; two more make 0.55 s and end it.
    frames(9);
    EXPECT_TRUE(mover->paused());
    EXPECT_FLOAT_EQ(at(mover).x, held);
    frames(2);
    EXPECT_FALSE(mover->paused());
    // Measured afresh, since the mover may already have moved within the frame that ended the
    // pause.
    float resumedAt = at(mover).x;
    frames(20);
    EXPECT_NEAR(at(mover).x, resumedAt + 1, 1e-3);
}

// Turning round between two points makes the one just left the target, and reaching it again
// counts as an arrival.
TEST_F(PathMoverTest, ReversingHeadsBackToThePointItCameFrom) {
    auto* mover = moverOn(pathOf({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}), 2);
    std::vector<int> reached;
    mover->arrived = [&](int w) { reached.push_back(w); };
    frames(1);
    frames(15);  // 1.5 units: between points 0 and 1
    mover->reverseDirection();
    EXPECT_EQ(mover->targetWaypoint(), 0);
    frames(40);
    EXPECT_EQ(reached, std::vector<int>{0});
    EXPECT_TRUE(mover->atEnd());  // towards lower indices, point 0 is the end of a path run once
    EXPECT_FLOAT_EQ(at(mover).x, 0);

    // Turned round at an end it sets off again.
    mover->setReverse(false);
    EXPECT_FALSE(mover->atEnd());
    EXPECT_EQ(mover->targetWaypoint(), 1);
}

TEST_F(PathMoverTest, LoopAndPingPongKeepGoingAtTheEnds) {
    struct Case {
        rr::PathLoop loop;
        std::vector<int> expected;
    };
    // From point 2 a loop heads for point 0, while ping-pong turns back through 1. Either way the
    // starting point is not reported at first, so both lists begin with 1.
    for (const Case& c : {Case{rr::PathLoop::Loop, {1, 2, 0, 1, 2}}, Case{rr::PathLoop::PingPong, {1, 2, 1, 0, 1}}}) {
        rr::World w;
        rr::Object* p = w.createObject("Path");
        auto* path = p->addComponent<rr::WaypointPath>();
        path->points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
        auto* mover = w.createObject("Mover")->addComponent<rr::PathMover>();
        mover->path = path;
        mover->speed = 1;
        mover->loop = c.loop;
        std::vector<int> reached;
        mover->arrived = [&](int i) { reached.push_back(i); };
        // The frame limit makes a mover that stops fail the test instead of hanging it. At 0.05
        // units a frame and segments of at least 1, a frame brings one arrival at most, so the
        // list cannot overshoot the expected length.
        for (int k = 0; k < 2000 && reached.size() < c.expected.size(); ++k) w.frame(0.05f);
        EXPECT_EQ(reached, c.expected);
        EXPECT_FALSE(mover->atEnd());
    }
}

// Segments of no length use up none of the frame's distance, so a loop over them would never
// finish a frame unless the arrivals per frame were limited.
TEST_F(PathMoverTest, PointsOnTopOfEachOtherCannotSpinALoop) {
    auto* mover = moverOn(pathOf({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), 50);
    mover->loop = rr::PathLoop::Loop;
    int arrivals = 0;
    mover->arrived = [&](int) { ++arrivals; };
    frames(3);
    EXPECT_GT(arrivals, 0);
    // The limit is twice the three points plus two, 8 a frame, which makes 24 for the three
    // frames.
    EXPECT_LE(arrivals, 3 * (2 * 3 + 2));  // bounded per frame
}

TEST_F(PathMoverTest, AnotherPathIsJoinedFromWhereTheMoverStands) {
    auto* first = pathOf({{0, 0, 0}, {10, 0, 0}});
    auto* second = pathOf({{5, 0, 5}, {5, 0, 10}});
    auto* mover = moverOn(first, 5);
    std::vector<int> reached;
    mover->arrived = [&](int w) { reached.push_back(w); };
    frames(1);
    frames(10);  // at x 2.5
    mover->setPath(second);
    // No point of the new path has been reached yet, hence -1. The mover travels to point 0
    // instead of being placed on it, so that arrival is reported, unlike the one at a start.
    EXPECT_EQ(mover->currentWaypoint(), -1);
    EXPECT_EQ(mover->targetWaypoint(), 0);
    frames(100);
    EXPECT_EQ(reached, (std::vector<int>{0, 1}));
    EXPECT_TRUE(rr::approx(at(mover), {5, 0, 10}));
}

TEST_F(PathMoverTest, FacesAlongTheTravelWhenAsked) {
    auto* mover = moverOn(pathOf({{0, 0, 0}, {5, 0, 0}}), 1);
    mover->faceDirection = true;
    frames(3);
    EXPECT_TRUE(rr::approx(mover->transform().forward(), {1, 0, 0}, 1e-3f));
}

TEST_F(PathMoverTest, SceneDataBindsWaypointEventsAndRefusesMalformedOnes) {
    // The malformed scenes below are refused on purpose, so the log is silenced until the end of
    // the test.
    rr::log::setLevel(rr::LogLevel::Off);
    const char* scene = R"({"scene": 1, "objects": [
        {"name": "Listener", "components": [{"type": "PathListener"}]},
        {"name": "Route", "components": [{"type": "WaypointPath", "points": [[0,0,0], [1,0,0], [2,0,0]]}]},
        {"name": "Boat", "components": [{"type": "PathMover", "path": {"ref": "Route"}, "speed": 4, "loop": "once",
            "onWaypoint": [[{"ref": "Listener"}, "arrived"]],
            "onEnd": [[{"ref": "Listener"}, "done"]],
            "waypointEvents": [{"waypoint": 1, "call": [[{"ref": "Listener"}, "harbour"]]},
                               {"waypoint": 2, "call": [[{"ref": "Listener"}, "lighthouse"]]}]}]}]})";
    auto result = rr::SceneLoader::loadText(world, scene, "path.json");
    ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors[0].text());
    frames(30);
    auto* listener = world.find("Listener")->getComponent<PathListener>();
    // At each point the general onWaypoint call comes before the calls bound to that waypoint, and
    // onEnd follows everything at the last point.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"at 1", "harbour", "at 2", "lighthouse", "end"}));

    // Three ways to be malformed: no call, a list in place of an object, and a waypoint index that
    // is not whole.
    for (const char* bad : {R"({"waypoint": 1})", R"([1, "harbour"])", R"({"waypoint": 1.5, "call": []})"}) {
        // Each refused scene gets a world of its own, away from the objects loaded above.
        rr::World other;
        std::string text = std::string(R"({"scene": 1, "objects": [{"name": "Boat", "components": [)") +
                           R"({"type": "PathMover", "waypointEvents": [)" + bad + "]}]}]}";
        auto r = rr::SceneLoader::loadText(other, text, "bad.json");
        EXPECT_FALSE(r.ok) << bad;
    }
    auto unknownLoop = rr::SceneLoader::loadText(
        world, R"({"scene": 1, "objects": [{"name": "B", "components": [{"type": "PathMover", "loop": "twice"}]}]})",
        "loop.json");
    EXPECT_FALSE(unknownLoop.ok);
    rr::log::setLevel(rr::LogLevel::Warning);
}

TEST_F(PathMoverTest, ACallOnArrivalCanStopOrRedirectTheMover) {
    // At speed 100 a frame covers 5 units, more than the whole path of 3, so only the pause made
    // during the arrival can hold the mover at point 1.
    auto* mover = moverOn(pathOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), 100);
    mover->arrived = [&](int w) {
        if (w == 1) mover->pause(0);
    };
    frames(2);
    EXPECT_EQ(mover->currentWaypoint(), 1);
    EXPECT_FLOAT_EQ(at(mover).x, 1);  // did not run on within the frame

    // A Ref turns false once its object is destroyed, so it can be tested afterwards, while the
    // plain mover pointer must not be used again.
    rr::Ref<rr::Object> boat(&mover->object());
    mover->arrived = [&](int w) {
        // The object is destroyed from within its own mover's callback, so the mover must stop its
        // travel after the call instead of going on to point 3.
        if (w == 2) world.destroy(boat.get());
    };
    mover->resume();
    frames(3);
    EXPECT_FALSE(boat);
}

TEST_F(PathMoverTest, WithoutAPathItStandsStill) {
    auto* mover = moverOn(nullptr, 5);
    mover->transform().setPosition({1, 2, 3});
    frames(5);
    EXPECT_FALSE(mover->moving());
    EXPECT_TRUE(rr::approx(at(mover), {1, 2, 3}));
    // A path without points is treated like no path: even startMoving() leaves the mover in place.
    auto* empty = pathOf({});
    mover->setPath(empty);
    mover->startMoving();
    frames(5);
    EXPECT_TRUE(rr::approx(at(mover), {1, 2, 3}));
}

// A negative speed backs the mover along the points it has passed, calling nothing, and it stops
// on the path's first point (never before it), the same travelling reversed; forward again it
// goes on from there as before.
TEST_F(PathMoverTest, ANegativeSpeedBacksAlongThePathAndStopsOnItsFirstPoint) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "travelling reversed" : "travelling forward");
        auto* path = pathOf({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}});
        auto* mover = moverOn(path, 10);
        // Starting from the last point with reverse set mirrors the forward run, so the same
        // distances hold for both, measured from x 6 downwards.
        mover->startWaypoint = reversed ? 3 : 0;
        mover->reverse = reversed;
        int calls = 0;
        mover->arrived = [&](int) { ++calls; };
        frames(1);  // 0.5 along
        // Two frames of 1 unit on top of the first 0.5 give 2.5, which passes the point at 2 and
        // so makes the single call.
        mover->setSpeed(20);
        frames(2);  // 2.5 along: past the second point
        const int passed = calls;
        EXPECT_EQ(passed, 1);
        float along = [&] { return reversed ? 6 - at(mover).x : at(mover).x; }();
        EXPECT_NEAR(along, 2.5f, 1e-3f);

        mover->setSpeed(-10);
        frames(1);  // back 0.5: on the point it passed
        EXPECT_NEAR(reversed ? 6 - at(mover).x : at(mover).x, 2.0f, 1e-3f);
        // A hundred frames back at 0.5 each would be 50 units, with only 2 left to the first
        // point.
        frames(100);  // far more than the way back
        EXPECT_TRUE(rr::approx(at(mover), {reversed ? 6.f : 0.f, 0, 0}, 1e-4f));
        EXPECT_EQ(mover->currentWaypoint(), reversed ? 3 : 0);
        EXPECT_EQ(calls, passed) << "backing up reaches nothing";

        // An infinite step has to end on the first point too, without turning the position into
        // something that is not a number.
        mover->setSpeed(-std::numeric_limits<float>::infinity());
        frames(2);
        EXPECT_TRUE(rr::approx(at(mover), {reversed ? 6.f : 0.f, 0, 0}, 1e-4f));

        // One frame at speed 20 gives 1 unit from the first point, so no distance was owed from
        // the time spent pushing against it.
        mover->setSpeed(20);
        frames(1);
        EXPECT_NEAR(reversed ? 6 - at(mover).x : at(mover).x, 1.0f, 1e-3f);
        EXPECT_EQ(mover->targetWaypoint(), reversed ? 2 : 1);
        // Clears both objects away, so the second round starts without the first one's mover in
        // the shared world.
        world.destroy(&mover->object());
        world.destroy(&path->object());
        frames(1);
    }
}

}  // namespace
