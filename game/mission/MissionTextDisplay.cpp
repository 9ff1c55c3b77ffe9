/*
 * Keeps a label floating at its parent's navigation target, turned towards the player's camera,
 * with the distance as its text until the camera first comes close. start looks up the label and
 * the target; update then renews place, size, text and facing each frame, and does nothing without
 * a target.
 */
#include "game/mission/MissionTextDisplay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace rr::game {

void MissionTextDisplay::start() {
    _mesh = getComponent<TextLabel>();
    Object* parent = object().parent();
    _target = parent ? parent->getComponent<NavTarget>() : nullptr;
    _missionAccomplished = false;
    if (!_mesh) log::debug("mission label ", object().path(), " has no text label");
    if (!_target) log::debug("mission label ", object().path(), " has no navigation target on its parent");
}

void MissionTextDisplay::update() {
    NavTarget* target = _target.get();
    if (!target) return;
    transform().setPosition(target->position() + positionOffset);

    Object* camera = playerCamera.get();
    if (!camera) return;
    Vec3 here = transform().position();
    Vec3 eye = camera->transform().position();
    float d = distance(eye, here);

    TextLabel* mesh = _mesh.get();
    // The size grows with the square root of the distance: 20 at 100 units, while 25 units or less
    // gives the floor of 10.
    if (mesh) mesh->fontSize = static_cast<int>(std::max(2.f * std::sqrt(d), static_cast<float>(kMinFontSize)));
    if (d < kArrivedWithin || _missionAccomplished) {
        if (mesh) {
            mesh->fontSize = kArrivedFontSize;
            mesh->text = "Mission\nAccomplished";
        }
        // Latched, so driving away again does not bring the distance back; start clears it.
        _missionAccomplished = true;
    } else if (mesh) {
        mesh->text = format::groupedWhole(d) + "m";
    }

    // Turns about the vertical axis only: the camera is looked at from the label's own height.
    transform().lookAt(Vec3{eye.x, here.y, eye.z});
}

RR_REGISTER(MissionTextDisplay, [](auto& c) {
    c.field("playerCamera", &MissionTextDisplay::playerCamera);
    c.field("positionOffset", &MissionTextDisplay::positionOffset);
    c.field("_missionAccomplished", &MissionTextDisplay::_missionAccomplished);
    c.field("_mesh", &MissionTextDisplay::_mesh);
    c.field("_target", &MissionTextDisplay::_target);
});

}  // namespace rr::game
