/*
 * Carries an object along waypoints by spending each frame's travel distance on the segments
 * ahead. update() moves towards the target, and reach() records an arrival and picks the next
 * point through following() before any callback runs. Callbacks may pause, turn, redirect or
 * destroy the mover, so a counter raised by startMoving() and setPath(), together with a self
 * reference, tells the code after them whether to go on. Nothing moves until startMoving() has
 * run, from start() or by a call.
 */
#include "platform/packages/pathmover/path_mover.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace rr {

WaypointPath::~WaypointPath() = default;
PathMover::~PathMover() = default;

int WaypointPath::count() const {
    return static_cast<int>(points.empty() ? object().children().size() : points.size());
}

Vec3 WaypointPath::point(int i) const {
    if (i < 0 || i >= count()) return transform().position();
    if (!points.empty()) return transform().transformPoint(points[static_cast<size_t>(i)]);
    return object().children()[static_cast<size_t>(i)]->transform().position();
}

float WaypointPath::length(bool closed) const {
    int n = count();
    float total = 0;
    for (int i = 1; i < n; ++i) total += distance(point(i - 1), point(i));
    if (closed && n > 2) total += distance(point(n - 1), point(0));
    return total;
}

// Names match exactly, case included; an unknown one returns false and leaves out as it was.
bool parsePathLoop(std::string_view name, PathLoop& out) {
    if (name == "once") out = PathLoop::Once;
    else if (name == "loop") out = PathLoop::Loop;
    else if (name == "pingPong") out = PathLoop::PingPong;
    else return false;
    return true;
}

void FieldCodec<WaypointEvent>::read(const SceneValue& v, WaypointEvent& out) {
    const SceneValue* waypoint = v.member("waypoint");
    const SceneValue* call = v.member("call");
    if (!waypoint || !call) v.fail("expected {\"waypoint\": index, \"call\": [[target, \"operation\"], ...]}");
    // Filled locally and moved out last, so out changes only after both members have been read.
    WaypointEvent e;
    FieldCodec<int>::read(*waypoint, e.waypoint);
    FieldCodec<ButtonBindings>::read(*call, e.call);
    out = std::move(e);
}

// ---- the mover ----

void PathMover::start() {
    if (moveOnStart) startMoving(startWaypoint);
}

void PathMover::startMoving(int fromWaypoint) {
    ++pathChanges_;
    WaypointPath* p = path.get();
    int n = p ? p->count() : 0;
    if (n == 0) {
        log::debug("path mover on ", object().path(), ": no path with points to follow");
        moving_ = false;
        return;
    }
    int from = fromWaypoint < 0 ? startWaypoint : fromWaypoint;
    // With 5 points, 9 becomes 4; n is at least 1 here, which keeps the bounds in order.
    from = std::clamp(from, 0, n - 1);
    transform().setPosition(p->point(from));
    current_ = from;
    moving_ = true;
    paused_ = false;
    pauseLeft_ = 0;
    bool turn = false;
    target_ = following(from, turn);
    if (turn) reverse = !reverse;
    // A Once path started on the last point of its travel is done at once, without finished or
    // onEnd being called.
    done_ = target_ < 0;
    if (target_ >= 0) face(p->point(target_) - p->point(from));
}

// Gives the point after from, or -1 when travel ends there. With 4 points, going forward from 3,
// Once gives -1, Loop (4 + 4) % 4 = 0, and PingPong 2 with turn set; in reverse from 0, Loop gives
// (-1 + 4) % 4 = 3. The method is const, so the caller must flip reverse when turn comes back
// true.
int PathMover::following(int from, bool& turn) const {
    turn = false;
    WaypointPath* p = path.get();
    int n = p ? p->count() : 0;
    if (n == 0) return -1;
    int step = reverse ? -1 : 1;
    int next = from + step;
    if (next >= 0 && next < n) return next;
    if (n < 2) return -1;
    switch (loop) {
        case PathLoop::Once: return -1;
        case PathLoop::Loop: return (next + n) % n;
        case PathLoop::PingPong: turn = true; return from - step;
    }
    return -1;
}

void PathMover::pause(float seconds) {
    paused_ = true;
    pauseLeft_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void PathMover::resume() {
    paused_ = false;
    pauseLeft_ = 0;
}

void PathMover::reverseDirection() { setReverse(!reverse); }

void PathMover::setReverse(bool towardsLowerIndices) {
    if (reverse == towardsLowerIndices) return;
    reverse = towardsLowerIndices;
    WaypointPath* p = path.get();
    if (!p || current_ < 0 || current_ >= p->count()) return;  // off the path: keeps heading where it was
    // On the point, the next one is chosen afresh, which also lets a finished Once path set off
    // again; part way from 2 to 3, it goes back to 2.
    bool standsOnCurrent = distance(transform().position(), p->point(current_)) < 1e-4f;
    if (standsOnCurrent) {
        bool turn = false;
        target_ = following(current_, turn);
        if (turn) reverse = !reverse;
    } else {
        target_ = current_;  // back to the point it came from
    }
    done_ = target_ < 0;
}

void PathMover::setPath(WaypointPath* newPath, int towardsWaypoint) {
    ++pathChanges_;
    path = newPath;
    // No point of the new path is reached yet. The object stays where it is, and moving_ and any
    // pause are left as they were.
    current_ = -1;
    int n = newPath ? newPath->count() : 0;
    target_ = n == 0 ? -1 : (towardsWaypoint >= 0 && towardsWaypoint < n ? towardsWaypoint : 0);
    done_ = n == 0;
}

void PathMover::face(Vec3 towards) {
    if (!faceDirection || towards.sqrLength() < 1e-10f) return;
    transform().lookAt(transform().position() + towards);
}

void PathMover::update() {
    if (!moving_ || done_) return;
    if (paused_) {
        if (pauseLeft_ <= 0) return;
        pauseLeft_ -= deltaTime();
        if (pauseLeft_ > 0) return;
        paused_ = false;
        pauseLeft_ = 0;
        return;  // sets off again next frame
    }
    WaypointPath* p = path.get();
    if (!p || p->count() == 0 || target_ < 0) return;
    // At speed 5 and a 0.1 s frame, left is 0.5; a point 0.2 away is reached and the other 0.3
    // goes into the next segment.
    float left = speed * deltaTime();
    if (!std::isfinite(left)) return;
    if (left < 0) {
        backUp(-left);
        return;
    }
    if (!(left > 0)) return;
    // The calls made by reach() may destroy this mover; the reference lets the loop notice before
    // it touches a member, which is why self is tested first below.
    Ref<PathMover> self(this);
    // Points that lie on top of each other are passed within the frame, but never more than a
    // lap's worth, so a loop of coincident points cannot spin.
    for (int arrivals = 0; left > 0 && arrivals <= 2 * p->count() + 1; ++arrivals) {
        if (target_ < 0 || target_ >= p->count()) return;
        Vec3 goal = p->point(target_);
        Vec3 at = transform().position();
        Vec3 d = goal - at;
        float len = d.length();
        if (len > left) {
            transform().setPosition(at + d * (left / len));
            face(d);
            return;
        }
        transform().setPosition(goal);
        face(d);
        left -= len;
        // Taken before the calls; a difference afterwards means one of them restarted the mover or
        // changed its path, and the leftover distance is dropped.
        unsigned long long changes = pathChanges_;
        reach(target_);
        if (!self || !isActiveAndEnabled() || paused_ || done_ || !moving_ || changes != pathChanges_) return;
        p = path.get();
        if (!p) return;
    }
}

void PathMover::backUp(float left) {
    WaypointPath* p = path.get();
    int n = p ? p->count() : 0;
    if (n == 0 || current_ < 0 || current_ >= n) return;  // nothing behind it yet
    int step = reverse ? -1 : 1;
    for (int passed = 0; left > 0 && passed <= n; ++passed) {
        Vec3 goal = p->point(current_);
        Vec3 at = transform().position();
        float len = distance(goal, at);
        if (len > left) {
            transform().setPosition(at + (goal - at) * (left / len));
            return;
        }
        transform().setPosition(goal);
        left -= len;
        int behind = current_ - step;
        if (behind < 0 || behind >= n) return;  // the path's first point: it stands there
        // The pair slides back by one: heading from 2 to 3 and backing over 2 gives target 2 and
        // current 1, so a positive speed later goes forward through 2 again.
        target_ = current_;
        current_ = behind;
        done_ = false;
    }
}

void PathMover::reach(int waypoint) {
    current_ = waypoint;
    bool turn = false;
    // The next target is set before the calls, so they can read it and override it.
    target_ = following(waypoint, turn);
    if (turn) reverse = !reverse;
    unsigned long long changes = pathChanges_;
    Ref<PathMover> self(this);
    if (arrived) arrived(waypoint);
    if (!self) return;
    callBindings(onWaypoint, static_cast<double>(waypoint), "path mover onWaypoint");
    const std::vector<WaypointEvent> events = waypointEvents;  // a call may change the list
    for (const WaypointEvent& e : events) {
        if (!self) return;
        if (e.waypoint == waypoint) callBindings(e.call, {}, "path mover waypoint event");
    }
    // The end is announced only if no call has restarted the mover, changed its path or given it a
    // target by turning it round.
    if (!self || changes != pathChanges_ || target_ >= 0 || done_) return;
    // Set before finished runs, so atEnd() is true inside it and a startMoving() there can clear
    // it again.
    done_ = true;
    if (finished) finished();
    if (self) callBindings(onEnd, {}, "path mover onEnd");
}

RR_REGISTER(WaypointPath, [](auto& c) { c.field("points", &WaypointPath::points); });

RR_REGISTER(PathMover, [](auto& c) {
    c.field("path", &PathMover::path);
    c.field("speed", &PathMover::speed);
    c.fieldWith("loop", [](PathMover& m, const SceneValue& v) {
        if (!parsePathLoop(v.asString(), m.loop)) v.fail("expected a loop type: once, loop or pingPong");
    });
    c.field("startWaypoint", &PathMover::startWaypoint);
    c.field("reverse", &PathMover::reverse);
    c.field("moveOnStart", &PathMover::moveOnStart);
    c.field("faceDirection", &PathMover::faceDirection);
    c.field("waypointEvents", &PathMover::waypointEvents);
    c.field("onWaypoint", &PathMover::onWaypoint);
    c.field("onEnd", &PathMover::onEnd);
    c.opWith("startMoving", [](PathMover& m, const OpArg& a) {
        double n = std::holds_alternative<double>(a) ? opArgNumber(a) : -1;
        // The number is cut to a whole one, 2.7 becoming 2; one out of range, NaN or no number
        // gives -1, meaning startWaypoint. The upper limit keeps the cast within int.
        m.startMoving(std::isfinite(n) && n >= 0 && n < 1e6 ? static_cast<int>(n) : -1);
    });
    c.opWith("pause", [](PathMover& m, const OpArg& a) {
        m.pause(std::holds_alternative<double>(a) ? static_cast<float>(opArgNumber(a)) : 0.f);
    });
    c.op("resume", &PathMover::resume);
    c.op("reverseDirection", &PathMover::reverseDirection);
    c.op("setSpeed", &PathMover::setSpeed);
    // By the name of an active object that carries a path.
    c.opWith("setPath", [](PathMover& m, const OpArg& a) {
        Object* o = m.world().find(opArgText(a));
        auto* p = o ? o->getComponent<WaypointPath>() : nullptr;
        // An unknown name, or an object without a path, leaves the current path in place.
        if (!p) {
            log::debug("path mover on ", m.object().path(), ": no path named \"", opArgText(a), "\"");
            return;
        }
        m.setPath(p);
    });
});

}  // namespace rr
