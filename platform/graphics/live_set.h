#pragma once
// The components of one kind that are live (active and enabled) in a world, in the order they
// became live; kept by the components' onEnable / onDisable, so no scan of the scene is needed.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/world.h"

namespace rr {

template <class T>
class LiveSet {
public:
    static LiveSet& of(World& world) {
        if (auto* s = world.service<LiveSet>()) return *s;
        return world.provide(std::make_shared<LiveSet>());
    }
    void add(T* item) {
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
    }
    void remove(T* item) { std::erase(items_, item); }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

}  // namespace rr
