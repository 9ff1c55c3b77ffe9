#include "app/autopilot/obvious_button.h"

#include <array>
#include <string_view>

#include "app/autopilot/strategy.h"
#include "platform/core/world.h"
#include "platform/packages/vehicle/vehicle_canvas.h"
#include "platform/ui/canvas.h"
#include "platform/ui/toolkit2d.h"
#include "platform/ui/ui_system.h"

namespace rr::app::autopilot {

namespace {

// On screen through the whole of play, and never what a stage waits for.
constexpr std::array<std::string_view, 4> kStandingButtons = {"PauseBtn", "ResetCarBtn", "TruckHornBtn",
                                                              "TruckLightsBtn"};

bool standing(const Object& o) {
    for (std::string_view name : kStandingButtons)
        if (o.name() == name) return true;
    return o.getComponentInParent<VehicleCanvas>() != nullptr;
}

bool isButton(UiControl* control) { return dynamic_cast<Button*>(control) || dynamic_cast<UiButton*>(control); }

// Only what a tap reaches: taking input, on the screen, with nothing in front of it.
bool tappable(const UiSystem& ui, UiControl& control) {
    if (!ui.acceptsInput(control)) return false;
    if (auto rect = ui.screenRectOf(control.object())) {
        Vec2 middle{rect->x + rect->width / 2, rect->y + rect->height / 2};
        Vec2 screen = ui.screenSize();
        if (middle.x < 0 || middle.y < 0 || middle.x > screen.x || middle.y > screen.y) return false;
        if (ui.buttonAt(middle) != &control) return false;
    }
    return true;
}

}  // namespace

bool buttonTappable(World& world, const std::string& name) {
    const UiSystem* ui = world.service<UiSystem>();
    if (!ui) return false;
    for (Object* root : world.roots())
        for (UiControl* control : root->getComponentsInChildren<UiControl>())
            if (control->object().name() == name && isButton(control) && tappable(*ui, *control)) return true;
    return false;
}

std::string obviousButton(World& world) {
    const UiSystem* ui = world.service<UiSystem>();
    if (!ui) return {};
    std::string found;
    for (Object* root : world.roots()) {
        for (UiControl* control : root->getComponentsInChildren<UiControl>()) {
            if (!isButton(control) || standing(control->object()) || !tappable(*ui, *control)) continue;
            if (!found.empty()) return {};
            found = control->object().name();
        }
    }
    return found;
}

bool controlTakesInput(World& world, const std::string& name) {
    const UiSystem* ui = world.service<UiSystem>();
    Object* o = world.find(name);
    auto* control = o ? o->getComponent<UiControl>() : nullptr;
    return ui && control && ui->acceptsInput(*control);
}

Object* machineAtHand(World& world, const std::string& machine, const std::string& control) {
    Object* o = world.find(machine);
    return o && controlTakesInput(world, control) ? o : nullptr;
}

// Taps the obvious button once it has shown for a moment, as a reader would, and then gives the
// stage time to answer before it taps again.
class ObviousButtonStrategy : public Strategy {
public:
    bool applies(const Perception& now) override {
        // A look at the screen now and then is enough to see a button come up.
        if (now.time - lookedAt_ < kLookSeconds && now.time >= lookedAt_) return ready(now);
        lookedAt_ = now.time;
        std::string button = obviousButton(now.world);
        if (button != seen_) {
            seen_ = button;
            seenSince_ = now.time;
        }
        return ready(now);
    }
    void act(const Perception& now, Controls& controls) override {
        controls.tap(seen_);
        nextTap_ = now.time + kAnswerSeconds;
        seen_.clear();  // look again before the next tap
        lookedAt_ = -1e9;
    }

private:
    bool ready(const Perception& now) const {
        return !seen_.empty() && now.time - seenSince_ >= kReadSeconds && now.time >= nextTap_;
    }
    static constexpr double kLookSeconds = 0.25;
    static constexpr double kReadSeconds = 0.5;
    static constexpr double kAnswerSeconds = 1.5;
    std::string seen_;
    double seenSince_ = 0;
    double lookedAt_ = -1e9;
    double nextTap_ = 0;
};

RR_AUTOPILOT_STRATEGY(ObviousButtonStrategy, "button", 100)

}  // namespace rr::app::autopilot
