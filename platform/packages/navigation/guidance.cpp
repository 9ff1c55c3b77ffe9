/*
 * Keeps one guidance record per world, made and handed to the world on first request; each publish
 * replaces the goal before it.
 */
#include "platform/packages/navigation/guidance.h"

#include <memory>

#include "platform/core/world.h"

namespace rr {

Guidance& Guidance::of(World& world) {
    if (auto* existing = world.service<Guidance>()) return *existing;
    return world.provide(std::make_shared<Guidance>());
}

void Guidance::publish(std::string name, Vec3 position, unsigned long long frame) {
    goal_ = GuidanceGoal{std::move(name), position, frame};
}

}  // namespace rr
