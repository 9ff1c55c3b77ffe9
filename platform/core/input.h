#pragma once
// Input entering a frame: keys, pointer presses and releases, typed text, slider values and
// scripted operation calls. The window, scripts and tests all feed the same queue.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace rr {

struct InputEvent {
    enum class Kind {
        KeyDown, KeyUp,
        PressButton, ReleaseButton,   // by the button object's name
        PressPoint, ReleasePoint,     // at a screen point (pixels, origin lower left)
        PointerMove,
        TypeText,                     // text into the named input field
        SubmitText,                   // the named input field's submit
        SetSlider,                    // the named slider or scroll bar
        CallOperation,                // a scene event: operation on the active object of that name
        Quit,
    };
    Kind kind;
    std::string name;   // key, button, field or object name
    std::string text;   // typed text, or the operation
    OpArg arg;          // the operation's argument
    float value = 0;    // slider value
    Vec2 point;         // pointer position
};

class Input {
public:
    void push(InputEvent e) { queue_.push_back(std::move(e)); }
    void pressButton(std::string name) { push({InputEvent::Kind::PressButton, std::move(name)}); }
    void releaseButton(std::string name) { push({InputEvent::Kind::ReleaseButton, std::move(name)}); }
    void tap(const std::string& name) {
        pressButton(name);
        releaseButton(name);
    }
    void keyDown(std::string key) { push({InputEvent::Kind::KeyDown, std::move(key)}); }
    void keyUp(std::string key) { push({InputEvent::Kind::KeyUp, std::move(key)}); }

    // Key names are lower case: "a", "left", "escape", "space", "return", "f1", ...
    // Asked several times a step by the driving controls, mostly with no key held: an empty set
    // answers without a look-up.
    bool key(std::string_view k) const { return has(held_, k); }
    bool keyDownThisFrame(std::string_view k) const { return has(down_, k); }
    bool keyUpThisFrame(std::string_view k) const { return has(up_, k); }
    Vec2 pointer() const { return pointer_; }
    bool pointerHeld() const { return pointerHeld_; }

    // Frame step 1 (called by the World): takes the queued events.
    std::vector<InputEvent> beginFrame();
    void applyKey(const InputEvent& e);
    void setPointer(Vec2 p, bool held) {
        pointer_ = p;
        pointerHeld_ = held;
    }
    bool quitRequested() const { return quit_; }
    void setQuitRequested(bool q) { quit_ = q; }

private:
    static bool has(const std::unordered_set<std::string>& keys, std::string_view k) {
        return !keys.empty() && keys.count(std::string(k)) > 0;
    }
    std::vector<InputEvent> queue_;
    std::unordered_set<std::string> held_, down_, up_;
    Vec2 pointer_;
    bool pointerHeld_ = false;
    bool quit_ = false;
};

}  // namespace rr
