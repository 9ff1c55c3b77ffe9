#pragma once
// The bases of the interface elements (platform/ui/toolkit2d.h and platform/ui/canvas.h).
//
// Every element is a component that can be disabled: it is hidden when its object is inactive in
// the hierarchy, when the component is disabled, when the object's lossy scale has a zero axis,
// when (2D toolkit) the interface camera object is switched off, or when (canvas) any Canvas above
// it is disabled. Hidden elements are neither drawn nor pressed.
//
// Drawing order, which is also the order of hit testing read backwards: the 2D toolkit layer first,
// then the canvases by sort order (ties: hierarchy order). Within the 2D layer and within a canvas,
// elements go by `depth` (higher on top), ties by hierarchy order (later on top: a child over its
// parent, a later sibling over an earlier one).
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/drawable.h"
#include "platform/ui/ui_binding.h"

namespace rr {

class UiSystem;

class UiElement : public Component {
public:
    UiElement() = default;
    UiElement(const UiElement&) = default;
    ~UiElement() override;

    int depth() const { return depth_; }
    void setDepth(int depth) { depth_ = depth; }
    // Laid out and drawn by a canvas (else by the 2D toolkit's camera).
    virtual bool isCanvasElement() const { return false; }

private:
    int depth_ = 0;
};

// An element with something to draw: text, sprite or image; the "renderer" of
// an interface object: disabling it hides the element and makes a button on the same object
// unpressable.
class UiGraphic : public UiElement, public Drawable {
public:
    UiGraphic() = default;
    UiGraphic(const UiGraphic&) = default;
    ~UiGraphic() override;

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    void setAlpha(float a) { color_.a = a; }
    // Canvas graphics that catch presses (2D toolkit graphics never do) block the elements under them (a full-screen fade, a dialog
    // panel); a graphic inside a control's object tree presses that control instead.
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

protected:
    Color color_ = Color::white();
    bool raycastTarget_ = false;
};

// Where a control is being pressed from.
struct PointerContact {
    bool byPointer = false;  // false: pressed by name (scripts, tests, keys mapped to buttons)
    Vec2 point;              // screen pixels, origin lower left
    Rect screenRect;         // the control's rectangle on the screen, when by pointer
};

// An element the player works: a button, slider, scroll bar or input field. It takes input only
// while it is shown and `interactable()`.
class UiControl : public UiElement {
public:
    UiControl() = default;
    UiControl(const UiControl& o) : UiElement(o), interactable_(o.interactable_) {}  // not pressed
    ~UiControl() override;

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool isPressed() const { return pressed_; }

    // Called by the UiSystem. A press of a pressed control and a release of a released one do
    // nothing. A release always ends what the press began (held flags are cleared even when the
    // control was hidden meanwhile); `over` tells whether it ended over the control.
    void press(const PointerContact& at);
    void drag(const PointerContact& at) {
        if (pressed_) onDrag(at);
    }
    void release(bool over);

protected:
    virtual void onPressed(const PointerContact& at) {}
    virtual void onDrag(const PointerContact& at) {}
    virtual void onReleased(bool over) {}
    // Behaviour::onPress on the enabled behaviours of this object.
    void notifyOwnBehaviours(bool pressed);

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

// Anchors of text, and alignment of its lines. Scene data names them ("MiddleCenter", "Left").
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class TextAlignment { Left, Center, Right };
bool parseTextAnchor(std::string_view name, TextAnchor& out);
bool parseTextAlignment(std::string_view name, TextAlignment& out);
// Where the anchor sits in a box, 0..1 from its lower left.
Vec2 anchorFraction(TextAnchor anchor);

// Clamps into 0..1; NaN reads as 0.
float clampUnit(float v);

}  // namespace rr
