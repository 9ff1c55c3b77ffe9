#include "platform/packages/navigation/nav_mesh_agent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/packages/navigation/nav_mesh.h"

namespace rr {

const NavAgentKind& NavMeshAgent::kind() const {
    if (const NavAgentKind* k = NavAgentKind::named(agentType)) return *k;
    return NavAgentKind::walker();
}

bool NavMeshAgent::setDestination(Vec3 destination) {
    bool same = hasDestination_ && distance(destination, destination_) < replanDistance;
    if (same && hasPath()) return true;
    // A chaser asks every frame: a destination that just failed is tried again only now and then.
    if (same && clock().time() - failedAt_ < kRetrySeconds) return false;
    destination_ = destination;
    hasDestination_ = true;
    if (plan()) return true;
    failedAt_ = clock().time();
    return false;
}

bool NavMeshAgent::plan() {
    if (!NavAgentKind::named(agentType))
        log::warning("navigation: ", object().path(), ": agent type '", agentType, "' is unknown; walking");
    NavPath path = Navigation::of(world()).mesh(kind()).findPath(transform().position(), destination_);
    corners_ = std::move(path.corners);
    next_ = corners_.size() > 1 ? 1 : 0;  // the first corner is where the agent stands
    complete_ = path.complete;
    return hasPath();
}

void NavMeshAgent::resetPath() {
    failedAt_ = -1e9;
    corners_.clear();
    next_ = 0;
    hasDestination_ = false;
    velocity_ = {};
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath() || next_ >= corners_.size()) return 0;
    float sum = distance(transform().position(), corners_[next_]);
    for (size_t i = next_ + 1; i < corners_.size(); ++i) sum += distance(corners_[i - 1], corners_[i]);
    return sum;
}

void NavMeshAgent::update() {
    velocity_ = {};
    if (isStopped || !hasPath() || next_ >= corners_.size()) return;
    float dt = deltaTime();
    if (dt <= 0) return;
    // Within a millimetre counts as there: the last step, worked out in floats far from the
    // origin, can leave the agent a hair short, and it would take a step of nothing every frame.
    constexpr float kArrived = 1e-3f;
    const float remaining = remainingDistance();
    if (remaining <= stoppingDistance + kArrived) return;

    // Walk this frame's distance along the corners, stopping short by the stopping distance.
    float budget = std::min(speed * dt, remaining - stoppingDistance);
    Vec3 at = transform().position();
    Vec3 start = at;
    while (budget > 0 && next_ < corners_.size()) {
        Vec3 leg = corners_[next_] - at;
        float len = leg.length();
        if (len <= budget) {
            at = corners_[next_];
            budget -= len;
            ++next_;
        } else {
            at = at + leg * (budget / len);
            budget = 0;
        }
    }
    if (next_ >= corners_.size()) next_ = corners_.size() - 1;  // keep the end for remainingDistance
    transform().setPosition(at);
    velocity_ = (at - start) * (1 / dt);

    Vec3 flat{velocity_.x, 0, velocity_.z};
    if (flat.length() > 1e-4f) {
        Quat want = Quat::lookRotation(flat.normalized());
        Quat have = transform().rotation();
        float angle = 0;
        {
            float d = std::fabs(have.x * want.x + have.y * want.y + have.z * want.z + have.w * want.w);
            angle = 2 * std::acos(std::min(1.f, d)) * kRadToDeg;
        }
        float t = angle > 1e-3f ? std::min(1.f, angularSpeed * dt / angle) : 1.f;
        transform().setRotation(slerp(have, want, t));
    }
}

RR_REGISTER(NavMeshAgent, [](auto& c) {
    c.field("agentType", &NavMeshAgent::agentType);
    c.field("speed", &NavMeshAgent::speed);
    c.field("angularSpeed", &NavMeshAgent::angularSpeed);
    c.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    c.field("replanDistance", &NavMeshAgent::replanDistance);
    c.field("isStopped", &NavMeshAgent::isStopped);
});

}  // namespace rr
