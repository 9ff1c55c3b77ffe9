#pragma once
// A waypoint path and a mover that carries its object along one at a speed, in game time.
//
//   WaypointPath: ordered points in the world. `points` are in the path object's own space; when
//   the list is empty, the object's children are the points, in order, at their world positions
//   (read live, so a moving path carries its mover).
//
//   PathMover: per frame, moves its object towards the next point at `speed` units per game
//   second. At 0 it stands still; below 0 it backs along the points it has passed, calling
//   nothing, and stops on the first point of its travel (it never leaves its path). On reaching a point it calls, in this order, the C++
//   callback `arrived`, the `onWaypoint` bindings (with the point's index as argument) and the
//   `waypointEvents` of that point; at the end of a path that runs once, `finished` and `onEnd`.
//   The point it starts from counts as reached without any call. Scene data writes the loop as
//   "once", "loop" or "pingPong", and an event as {"waypoint": 3, "call": [[{"ref": "Screen"}, "second"]]}.
//   Operations by name: startMoving [waypoint], pause [seconds], resume, reverseDirection,
//   setSpeed units, setPath "name of an active object with a path".
#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/registry.h"
#include "platform/ui/ui_binding.h"

namespace rr {

class WaypointPath : public Component {
public:
    ~WaypointPath() override;

    std::vector<Vec3> points;  // local to the path object; empty: the children are the points

    int count() const;
    // The world position of point i; the path object's position when i is out of range.
    Vec3 point(int i) const;
    // Sum of the segment lengths (the closing segment counts when `closed`).
    float length(bool closed = false) const;
};

enum class PathLoop { Once, Loop, PingPong };
bool parsePathLoop(std::string_view name, PathLoop& out);

struct WaypointEvent {
    int waypoint = 0;
    ButtonBindings call;
};

template <>
struct FieldCodec<WaypointEvent> {
    static constexpr bool holdsReference = true;
    static void read(const SceneValue& v, WaypointEvent& out);
    static void remap(WaypointEvent& e, const CopyMap& m) { FieldCodec<ButtonBindings>::remap(e.call, m); }
};

class PathMover : public Behaviour {
public:
    ~PathMover() override;

    Ref<WaypointPath> path;
    float speed = 5;
    // Once: ends at the last point. Loop: goes on from the last point to the first. PingPong:
    // turns round at either end.
    PathLoop loop = PathLoop::Once;
    int startWaypoint = 0;
    bool reverse = false;      // travels towards lower indices
    bool moveOnStart = true;   // on its first frame, jump to startWaypoint and set off
    bool faceDirection = false;  // turn its forward (+z) along the travel, about the world's up
    std::vector<WaypointEvent> waypointEvents;
    ButtonBindings onWaypoint;
    ButtonBindings onEnd;

    std::function<void(int waypoint)> arrived;
    std::function<void()> finished;

    void start() override;
    void update() override;

    // Jumps to a point (startWaypoint when negative) and sets off from there.
    void startMoving(int fromWaypoint = -1);
    // Stands still; with seconds > 0 it goes on by itself after that much game time, with 0 only
    // on resume(). A pause during a pause replaces it.
    void pause(float seconds = 0);
    void resume();
    // Turns round: heads back to the point it came from.
    void reverseDirection();
    void setReverse(bool towardsLowerIndices);
    // Follows another path: heads from where it stands for that point of it (0 when out of range).
    void setPath(WaypointPath* newPath, int towardsWaypoint = 0);
    void setSpeed(float unitsPerSecond) { speed = unitsPerSecond; }

    bool moving() const { return moving_ && !paused_ && !done_; }
    bool paused() const { return paused_; }
    bool atEnd() const { return done_; }
    // The point last reached (-1 before any, and after a change of path until it reaches one).
    int currentWaypoint() const { return current_; }
    // The point it heads for (-1 when it has none).
    int targetWaypoint() const { return done_ ? -1 : target_; }

private:
    int following(int from, bool& turn) const;
    void reach(int waypoint);
    void backUp(float distance);
    void face(Vec3 towards);

    bool moving_ = false;
    bool paused_ = false;
    bool done_ = false;
    float pauseLeft_ = 0;  // game seconds; 0: until resume
    int current_ = -1;
    int target_ = -1;
    unsigned long long pathChanges_ = 0;  // a call on arrival may give it another path
};

}  // namespace rr
