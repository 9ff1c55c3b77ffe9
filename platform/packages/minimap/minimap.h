#pragma once
// The minimap: a view that follows a target object from above, and the marker icons it shows.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace rr {

class MinimapIcon;

// On the minimap view object. The view keeps above its target (x and z of the target, its own
// height), turning with the target's heading when `rotateWithTarget` is set.
//
// What never moves under the view (the land) need not be drawn again for every frame: the
// window draws the objects on `mapLayers` once, from straight above, over `mapArea` (x and z of
// its south-west corner, its extent along x and along z, metres) into a picture of the map, and
// the view shows that picture with everything on its other layers drawn live over it. Beyond the
// area the view shows its camera's background. Objects on those layers that appear, go or move
// later are not shown. No layers (the default): the view draws everything live.
class Minimap : public Behaviour {
public:
    Ref<Object> target;
    float height = 120;
    bool rotateWithTarget = false;
    float zoom = 1;
    int mapLayers = 0;  // a bit per layer, as a camera's culling mask
    Rect mapArea;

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
