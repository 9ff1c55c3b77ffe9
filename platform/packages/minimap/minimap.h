#pragma once
// The minimap: a view that follows a target object from above, and the marker icons it shows.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace rr {

class MinimapIcon;

// On the minimap view object. The view keeps above its target (x and z of the target, its own
// height), turning with the target's heading when `rotateWithTarget` is set.
class Minimap : public Behaviour {
public:
    Ref<Object> target;
    float height = 120;
    bool rotateWithTarget = false;
    float zoom = 1;

    void setTarget(Object* t) { target = t; }
    Object* getTarget() const { return target.get(); }
    // The icons shown now: active, not removed, their objects alive.
    std::vector<MinimapIcon*> visibleIcons() const;
    void lateUpdate() override;
};

// On an object that appears on the minimap (a marker of its own or a vehicle's icon).
class MinimapIcon : public Behaviour {
public:
    Color color = Color::white();
    float size = 1;
    std::string iconName = "marker";

    // Takes the icon off the map for good (its object stays).
    void removeIcon() { removed_ = true; }
    void showIcon() { removed_ = false; }
    bool removed() const { return removed_; }

private:
    bool removed_ = false;
};

}  // namespace rr
