#include "platform/gamepad/pad_mapper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/events.h"
#include "platform/core/world.h"
#include "platform/packages/vehicle/vehicle_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/toolkit2d.h"
#include "platform/ui/ui_system.h"

namespace rr {

namespace {

struct Target {
    UiControl* control;
    Vec2 centre;
};

bool underDrivingCanvas(const Object& o) {
    // The pad drives the vehicle itself: the pedals and the wheel are no focus targets.
    for (const Object* p = &o; p; p = p->parent())
        if (p->name() == "VehicleCanvas") return true;
    return false;
}

// The shown buttons that would take a press now, top row first, then left to right.
std::vector<Target> targets(World& world) {
    std::vector<Target> out;
    auto* ui = world.service<UiSystem>();
    if (!ui) return out;
    for (const UiDrawItem& item : ui->drawList()) {
        auto* control = dynamic_cast<UiControl*>(const_cast<UiElement*>(item.element));
        if (!control || !(dynamic_cast<Button*>(control) || dynamic_cast<UiButton*>(control))) continue;
        if (!ui->acceptsInput(*control) || underDrivingCanvas(control->object())) continue;
        if (std::any_of(out.begin(), out.end(), [&](const Target& t) { return t.control == control; })) continue;
        auto rect = ui->screenRectOf(control->object());
        if (!rect || rect->width <= 0 || rect->height <= 0) continue;
        Vec2 centre{rect->x + rect->width / 2, rect->y + rect->height / 2};
        // Dialogs wait off-screen: what a player cannot see is no target.
        Vec2 screen = ui->screenSize();
        if (centre.x < 0 || centre.y < 0 || centre.x > screen.x || centre.y > screen.y) continue;
        // Only what a press at its centre would reach: a button under a panel is not offered.
        if (ui->buttonAt(centre) != control) continue;
        out.push_back({control, centre});
    }
    std::sort(out.begin(), out.end(), [](const Target& a, const Target& b) {
        if (std::fabs(a.centre.y - b.centre.y) > 1) return a.centre.y > b.centre.y;
        return a.centre.x < b.centre.x;
    });
    return out;
}

// Where a focus starts: the button nearest the middle of the screen, where dialogs stand.
UiControl* central(World& world, const std::vector<Target>& all) {
    auto* ui = world.service<UiSystem>();
    Vec2 middle = ui ? ui->screenSize() * 0.5f : Vec2{640, 360};
    auto distance = [&](const Target& t) {
        Vec2 d = t.centre - middle;
        return d.x * d.x + d.y * d.y;
    };
    return std::min_element(all.begin(), all.end(), [&](const Target& a, const Target& b) {
               return distance(a) < distance(b);
           })->control;
}

UiGraphic* graphicOf(UiControl& control) {
    if (auto* sprite = control.object().getComponent<Sprite>()) return sprite;
    return control.object().getComponent<UiImage>();
}

}  // namespace

void PadMapper::key(World& world, const char* name, bool held, bool& was) {
    if (held == was) return;
    was = held;
    held ? world.input().keyDown(name) : world.input().keyUp(name);
}

void PadMapper::steer(World& world, float x) {
    float s = std::fabs(x) < kStickDeadZone ? 0.f : x;
    if (vehicle::useSteeringWheel()) {
        key(world, "left", false, leftHeld_);
        key(world, "right", false, rightHeld_);
        float value = 0.5f + 0.5f * std::clamp(s, -1.f, 1.f);
        // Held over, the wheel is told again each frame: it may have been hidden when first told
        // (a scene's controls still coming in), and it springs back by itself once let go.
        if (wheel_ && std::fabs(*wheel_ - value) < 1e-3f && s == 0) return;
        wheel_ = value;
        InputEvent e{InputEvent::Kind::SetSlider, "SteeringWheel"};
        e.value = value;
        world.input().push(std::move(e));
        return;
    }
    wheel_.reset();
    key(world, "left", s < 0, leftHeld_);
    key(world, "right", s > 0, rightHeld_);
}

void PadMapper::setFocus(UiControl* control) {
    if (UiGraphic* g = tinted_.get()) g->setColor(untinted_);
    tinted_ = nullptr;
    focus_ = control;
    if (!control) return;
    if (UiGraphic* g = graphicOf(*control)) {
        untinted_ = g->color();
        g->setColor(kFocusTint);
        tinted_ = g;
    }
    events::emit("pad focus", control->object().name());
}

void PadMapper::moveFocus(World& world, int dx, int dy) {
    std::vector<Target> all = targets(world);
    if (all.empty()) return setFocus(nullptr);
    auto current = std::find_if(all.begin(), all.end(), [&](const Target& t) { return t.control == focus_.get(); });
    if (current == all.end()) return setFocus(central(world, all));
    // The nearest button on that side, with sideways distance counted double.
    Target* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Target& t : all) {
        if (t.control == current->control) continue;
        float along = (t.centre.x - current->centre.x) * dx + (t.centre.y - current->centre.y) * dy;
        float across = std::fabs((t.centre.x - current->centre.x) * dy) + std::fabs((t.centre.y - current->centre.y) * dx);
        if (along <= 1) continue;
        float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = &t;
        }
    }
    if (best) setFocus(best->control);
}

void PadMapper::cycleFocus(World& world, int step) {
    std::vector<Target> all = targets(world);
    if (all.empty()) return setFocus(nullptr);
    auto current = std::find_if(all.begin(), all.end(), [&](const Target& t) { return t.control == focus_.get(); });
    if (current == all.end()) return setFocus(central(world, all));
    long n = static_cast<long>(all.size());
    long next = ((current - all.begin()) + step + n) % n;
    setFocus(all[static_cast<size_t>(next)].control);
}

void PadMapper::apply(World& world, const PadState& now) {
    bool driving = std::fabs(now.leftX) >= kStickDeadZone || now.rightTrigger >= kTriggerPressed ||
                   now.leftTrigger >= kTriggerPressed;
    // A focus that is gone (its screen closed) or that driving takes over is dropped.
    if (focus_) {
        auto* ui = world.service<UiSystem>();
        if (driving || !ui || !ui->acceptsInput(*focus_)) setFocus(nullptr);
    }
    steer(world, now.leftX);
    key(world, "up", now.rightTrigger >= kTriggerPressed, gasHeld_);
    key(world, "down", now.leftTrigger >= kTriggerPressed, brakeHeld_);
    key(world, "escape", now.start || now.b, backHeld_);

    if (now.up && !last_.up) moveFocus(world, 0, 1);
    if (now.down && !last_.down) moveFocus(world, 0, -1);
    if (now.left && !last_.left) moveFocus(world, -1, 0);
    if (now.right && !last_.right) moveFocus(world, 1, 0);
    if (now.rightShoulder && !last_.rightShoulder) cycleFocus(world, 1);
    if (now.leftShoulder && !last_.leftShoulder) cycleFocus(world, -1);

    if (now.a && !last_.a) {
        if (UiControl* f = focus_.get()) {
            pressed_ = f;
            world.input().pressButton(f->object().name());
        } else {
            key(world, "space", true, handbrakeHeld_);
        }
    } else if (!now.a && last_.a) {
        if (UiControl* p = pressed_.get()) world.input().releaseButton(p->object().name());
        pressed_ = nullptr;
        key(world, "space", false, handbrakeHeld_);
    }
    last_ = now;
}

void PadMapper::release(World& world) { apply(world, PadState{}); }

}  // namespace rr
