#pragma once
// The screen canvas: a Canvas object and, below it, elements placed by CanvasRect: text, input
// field, image with fill amount, slider, scroll bar and buttons. Canvases are screen-space only and
// draw over the 2D toolkit.
//
// Layout: a canvas covers the screen; its units are reference pixels (referenceResolution, scaled
// to the screen by scaleFactor), origin at the lower left of the screen. Each element's rectangle
// is laid out in its parent's rectangle by its CanvasRect; an object without one fills its parent.
// The element's pivot sits at the anchor point plus the anchored position, and the anchored
// position is the object's local position (x, y): setting one sets the other, so tweens of the
// local position move canvas elements. The local scale scales the rectangle about its pivot and
// everything below it; rotation is not taken into account for layout or hits.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ui_element.h"

namespace rr {

class Canvas : public Component {
public:
    ~Canvas() override;

    int sortOrder = 0;  // among top-level canvases: higher draws on top
    Vec2 referenceResolution{1280, 720};
    // 0 scales with the screen width, 1 with its height; between, a blend of both.
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per canvas unit on a screen of that size (1 at the reference resolution).
    float scaleFactor(Vec2 screenSize) const;
};

class CanvasRect : public Component {
public:
    ~CanvasRect() override;

    Vec2 anchorMin{0.5f, 0.5f};  // in 0..1 of the parent rectangle
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};    // size beyond the anchors' span, canvas units
    Vec2 pivot{0.5f, 0.5f};      // in 0..1 of this rectangle

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);

    // This element's rectangle on a screen of that size, in pixels; nullopt when it has no Canvas
    // above it.
    std::optional<Rect> screenRect(Vec2 screenSize) const;
};

// This object's rectangle on the screen when it lies on a canvas (also without a CanvasRect).
std::optional<Rect> canvasScreenRect(const Object& object, Vec2 screenSize);
// The top-most Canvas at or above the object; nullptr when it is not on a canvas.
Canvas* rootCanvasOf(const Object& object);

class UiText : public UiGraphic {
public:
    ~UiText() override;
    bool isCanvasElement() const override { return true; }

    const std::string& text() const { return text_; }
    // The same text again is no change: nothing that lays the text out needs to look again.
    void setText(std::string text) {
        if (text == text_) return;
        text_ = std::move(text);
        ++textChanges_;
    }
    // Bumped by every change of the text, so what draws it can keep its layout until then.
    unsigned long long textChanges() const { return textChanges_; }

    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;

private:
    std::string text_;
    unsigned long long textChanges_ = 0;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };
bool parseFillMethod(std::string_view name, FillMethod& out);

class UiImage : public UiGraphic {
public:
    UiImage() { raycastTarget_ = true; }
    ~UiImage() override;
    bool isCanvasElement() const override { return true; }

    std::string spriteName;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left

    // The shown fraction; stored within 0..1.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f) { fillAmount_ = clampUnit(f); }

private:
    float fillAmount_ = 1;
};

// Canvas button: press and release like Button (bindings onPress / onRelease, Behaviour::onPress
// on the own object); a release over the button after a press on it is a click (onClick).
class UiButton : public UiControl {
public:
    ~UiButton() override;
    bool isCanvasElement() const override { return true; }

    ButtonBindings onPress;
    ButtonBindings onRelease;
    ButtonBindings onClick;

protected:
    void onPressed(const PointerContact& at) override;
    void onReleased(bool over) override;
};

enum class SlideDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
bool parseSlideDirection(std::string_view name, SlideDirection& out);

// A value in 0..1 that code and the player set. Setting it notifies its listeners (C++ callbacks
// first, then the scene's onValueChanged bindings, which receive the value) when the value
// changes, and only then.
class ValueControl : public UiControl {
public:
    ValueControl() = default;
    ValueControl(const ValueControl& o);  // settings and bindings; no C++ listeners
    ~ValueControl() override;
    bool isCanvasElement() const override { return true; }

    float value() const { return value_; }
    void setValue(float v);
    void setValueWithoutNotify(float v) { value_ = clampUnit(v); }

    // Returns an id for removeListener.
    int addListener(std::function<void(float)> listener);
    void removeListener(int id);

    SlideDirection direction = SlideDirection::LeftToRight;
    ButtonBindings onValueChanged;

protected:
    void onPressed(const PointerContact& at) override { onDrag(at); }
    void onDrag(const PointerContact& at) override;
    // Position along the direction, 0..1 of the rectangle, to value.
    virtual float valueAt(float along) const { return along; }

private:
    float value_ = 0;
    int nextListener_ = 1;
    std::vector<std::pair<int, std::function<void(float)>>> listeners_;
};

class Slider : public ValueControl {
public:
    ~Slider() override;
};

class Scrollbar : public ValueControl {
public:
    ~Scrollbar() override;
    // The handle's length in 0..1 of the bar; a press puts the handle's middle under the pointer.
    float size() const { return size_; }
    void setSize(float s) { size_ = clampUnit(s); }

protected:
    float valueAt(float along) const override;

private:
    float size_ = 0.2f;
};

// A one-line text field. Typed text is appended within characterLimit (characters, not bytes;
// 0: no limit); control characters and broken UTF-8 are dropped. onValueChanged and onSubmit
// bindings receive the text.
class InputField : public UiControl {
public:
    InputField() = default;
    InputField(const InputField& o);  // not focused
    ~InputField() override;
    bool isCanvasElement() const override { return true; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text);  // limited; notifies when it changes
    void setTextWithoutNotify(const std::string& text);
    void appendText(const std::string& typed);
    void deleteLastCharacter();
    void submit();

    // Set by the UiSystem (UiSystem::setFocus), which keeps one field focused at most.
    bool focused() const { return focused_; }
    void setFocused(bool f) { focused_ = f; }

    int characterLimit = 0;
    std::string placeholder;
    ButtonBindings onValueChanged;
    ButtonBindings onSubmit;

private:
    std::string text_;
    bool focused_ = false;
};

}  // namespace rr
