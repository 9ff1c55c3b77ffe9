#pragma once
// What the window's events become in the game: pointer presses and releases at a point, moves
// while held, keys by lower-case name, typed text for the focused field, and the window's own
// switches (F5 full screen, F1 help). No window library types here, so tests feed it directly.
//
// While a full-screen advert covers the game, presses reach only its close button (which closes
// the advert); a banner swallows presses on its strip. A release still reaches the game when the
// press that began it did.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace rr {
class World;
}

namespace rr::render {

// Key codes as the window system reports them (X11 key symbols, which OpenSceneGraph keeps).
// Returns the game's name for the key ("left", "a", "f5", "escape", "return", "space", ...),
// empty for keys the game does not name.
std::string keyName(int keyCode);
// Whether `name` is one that keyName gives for some key (what scripts may press).
bool isKeyName(std::string_view name);
// The text a key code types (UTF-8), empty for keys that type nothing.
std::string typedText(int keyCode);

struct WindowEvent {
    enum class Type { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Close };
    Type type = Type::PointerMove;
    Vec2 point;        // pixels, origin lower left
    int keyCode = 0;   // for keys, without modifiers: see keyName
    int textCode = 0;  // the key with its modifiers (shift: "A"), for the text it types; 0: keyCode
    bool repeat = false;  // a key held down that the system repeats: types again, no new KeyDown
};

// What the window itself has to do after an event.
struct WindowActions {
    bool toggleFullscreen = false;
    bool toggleHelp = false;
    bool closed = false;
};

// The advert panel the window draws (and whose close button takes presses), on a screen of that
// size in pixels.
struct AdvertLayout {
    Rect panel;
    Rect closeButton;
};
AdvertLayout fullScreenAdvertLayout(Vec2 screen);
// The banner's strip while one is showing.
std::optional<Rect> bannerStrip(Vec2 screen);

class WindowInput {
public:
    // Pushes what the event means into the world's input queue (processed in its next frame).
    void handle(const WindowEvent& e, World& world, WindowActions& actions);
    void setScreenSize(Vec2 pixels) { screen_ = pixels; }
    bool pointerHeld() const { return held_; }

private:
    Vec2 screen_{1280, 720};
    bool held_ = false;       // the pointer is down
    bool forwarded_ = false;  // the game saw the press that holds it
};

}  // namespace rr::render
