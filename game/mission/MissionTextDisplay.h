#pragma once
// The floating label over a destination: the distance from the player's camera in metres, and
// "Mission\nAccomplished" for good once the player has come within 5 units.
#include "platform/core/behaviour.h"
#include "platform/graphics/text_label.h"
#include "platform/packages/navigation/nav_target.h"

namespace rr::game {

class MissionTextDisplay : public Behaviour {
public:
    Ref<Object> playerCamera;
    Vec3 positionOffset{};  // added to the destination's position
    bool _missionAccomplished = false;
    Ref<TextLabel> _mesh;   // the label on this object
    Ref<NavTarget> _target; // the destination, on the parent object

    void start() override;
    void update() override;

    static constexpr float kArrivedWithin = 5.f;
    static constexpr int kMinFontSize = 10;
    static constexpr int kArrivedFontSize = 6;
};

}  // namespace rr::game
