#pragma once
// Input for the interface elements during frame step 1, hit testing from element rectangles, and
// what the window needs to draw them.
//
// Input events it takes:
// - PressButton / ReleaseButton NAME: the topmost shown, interactable control whose object has
//   that name (Button, UiButton; an InputField gets the focus). A release reaches a pressed control
//   of that name even when it was hidden meanwhile; a press and release by name is a click.
// - PressPoint / ReleasePoint / PointerMove: the topmost hit target under the point (pixels,
//   origin lower left). A canvas graphic that catches presses (UiImage by default) blocks what is
//   under it; one inside a control's object tree presses that control. Sliders and scroll bars
//   take their value from the point, and follow the pointer while it is held. The release goes to
//   the control the pointer pressed, wherever the pointer is; UiButton's click counts only when
//   the release is over it. A press elsewhere takes the focus from the input field.
// - TypeText NAME TEXT, SubmitText NAME: that input field (empty NAME: the focused one).
// - SetSlider NAME value: that slider or scroll bar, with notification.
// - KeyDown "backspace": deletes the last character of the focused field (the key stays visible
//   to everyone else).
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/toolkit2d.h"

namespace rr {

// One element to draw, in drawing order.
struct UiDrawItem {
    const UiElement* element = nullptr;
    const Canvas* canvas = nullptr;  // its top-level canvas; nullptr for the 2D toolkit
    Rect screenRect;                 // pixels; bounding box for rotated 2D elements; a point for TextMesh
};

class KeyShortcut;

class UiSystem : public EngineSystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Screen size in pixels (default 1280x720).
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 pixels);

    // The interface camera object of the 2D toolkit. Unset, the object named "SpriteCamera" (active
    // or not) is used; with none at all the toolkit's plane sits at the world origin.
    void setSpriteCamera(Object* camera) { camera_ = camera; explicitCamera_ = camera != nullptr; }
    Object* spriteCamera() const;

    // 2D toolkit plane <-> screen pixels.
    Vec2 worldToScreen(Vec3 world) const;
    Vec2 screenToWorld(Vec2 screenPoint) const;  // x, y in the plane
    float spritePixelsPerUnit() const;

    // Shown by the rules of platform/ui/ui_element.h.
    bool isShown(const Component& element) const;
    // Shown, interactable, and not with every renderer of its object switched off.
    bool acceptsInput(const UiControl& control) const;

    // The control a press at that point would reach; nullptr when none or when blocked.
    UiControl* buttonAt(Vec2 screenPoint) const;
    // The object's element rectangle on the screen: canvas layout, or the 2D toolkit rectangle
    // (Button, else Sprite) as a bounding box. nullopt for an object with neither.
    std::optional<Rect> screenRectOf(const Object& object) const;
    // Every shown element in drawing order.
    std::vector<UiDrawItem> drawList() const;

    InputField* focusedField() const { return focus_.get(); }
    void setFocus(InputField* field);
    UiControl* pointerControl() const { return pointer_.get(); }

    bool handleInput(World& world, const InputEvent& e) override;
    void sceneUnloading(World& world) override;
    void componentLive(Component& component, bool live) override;
    // The shown controls that a key works now (KeyShortcut), for the help overlay.
    std::vector<std::pair<std::string, const UiControl*>> keyShortcuts() const;

private:
    struct Item;
    // The shown elements (only the controls) in drawing order, from the kept list of elements.
    std::vector<Item> collect(bool controlsOnly) const;
    // Every element that was active and enabled when the list was made, in drawing order. Made
    // again (a walk of the whole world) only after an element or a canvas went on or off, an
    // object moved in the hierarchy, or something on the list was destroyed; re-sorted when a
    // depth or a canvas's sort order changed.
    const std::vector<Item>& elements() const;
    // The topmost control of that name and kind that takes input.
    UiControl* findControl(std::string_view name, const std::function<bool(const UiControl&)>& kind) const;
    Object* findCameraObject() const;
    bool hits(const Item& item, Vec2 screenPoint) const;
    PointerContact contactAt(const UiControl& control, Vec2 point) const;
    void pointerPress(Vec2 point);

    World& world_;
    Vec2 screen_{1280, 720};
    mutable Ref<Object> camera_;
    bool explicitCamera_ = false;
    mutable bool cameraMiss_ = false;
    mutable unsigned long long missFrame_ = 0;
    mutable size_t missCount_ = 0;
    Ref<UiControl> pointer_;
    std::vector<Ref<UiControl>> pressedByName_;
    Ref<InputField> focus_;
    std::vector<Ref<KeyShortcut>> shortcuts_;  // live ones
    struct KeyPress {
        std::string key;
        Ref<UiControl> control;
    };
    std::vector<KeyPress> pressedByKey_;
    mutable std::vector<Item> elements_;
    mutable bool elementsStale_ = true;
    mutable unsigned long long parentChangesSeen_ = 0;
};

// Makes the interface system, adds it to the world's frame and provides it as a service; a second
// call returns the first one.
UiSystem& installUi(World& world);

}  // namespace rr
