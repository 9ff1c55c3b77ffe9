/*
 * Translates window events into the input events a world consumes. Key codes go through two
 * separate translations, one to a key name for down and up events and one to UTF-8 text for
 * typing, so a single key press can yield both. For the pointer, the press decides who owns the
 * gesture: the advert, the banner or the game. That decision is kept in two flags which later
 * moves and the release consult, so the screen size used for the hit tests must be current when
 * the press arrives.
 */
#include "platform/render/window_input.h"

#include <osgGA/GUIEventAdapter>

#include "platform/core/world.h"
#include "platform/packages/ads/ad_service.h"

namespace rr::render {

namespace {
using Key = osgGA::GUIEventAdapter::KeySymbol;

struct Named {
    int code;
    const char* name;
};

// Several codes may share a name, as both Enter keys do, so the game cannot tell them apart.
// isKeyName searches the same table, so a name added here is accepted there too.
constexpr Named kNamedKeys[] = {
    {Key::KEY_Space, "space"},        {Key::KEY_Return, "return"},      {Key::KEY_KP_Enter, "return"},
    {Key::KEY_Escape, "escape"},      {Key::KEY_BackSpace, "backspace"}, {Key::KEY_Tab, "tab"},
    {Key::KEY_Delete, "delete"},      {Key::KEY_Insert, "insert"},      {Key::KEY_Home, "home"},
    {Key::KEY_End, "end"},            {Key::KEY_Page_Up, "page up"},    {Key::KEY_Page_Down, "page down"},
    {Key::KEY_Left, "left"},          {Key::KEY_Right, "right"},        {Key::KEY_Up, "up"},
    {Key::KEY_Down, "down"},          {Key::KEY_KP_Left, "left"},       {Key::KEY_KP_Right, "right"},
    {Key::KEY_KP_Up, "up"},           {Key::KEY_KP_Down, "down"},       {Key::KEY_Shift_L, "left shift"},
    {Key::KEY_Shift_R, "right shift"}, {Key::KEY_Control_L, "left ctrl"}, {Key::KEY_Control_R, "right ctrl"},
    {Key::KEY_Alt_L, "left alt"},     {Key::KEY_Alt_R, "right alt"},    {Key::KEY_F1, "f1"},
    {Key::KEY_F2, "f2"},              {Key::KEY_F3, "f3"},              {Key::KEY_F4, "f4"},
    {Key::KEY_F5, "f5"},              {Key::KEY_F6, "f6"},              {Key::KEY_F7, "f7"},
    {Key::KEY_F8, "f8"},              {Key::KEY_F9, "f9"},              {Key::KEY_F10, "f10"},
    {Key::KEY_F11, "f11"},            {Key::KEY_F12, "f12"},
};

// The Unicode character of a key symbol (X11 keeps Latin-1 as is and marks the rest).
char32_t characterOf(int code) {
    // The gap from 0x7f to 0x9f holds control characters, which type nothing.
    if ((code >= 0x20 && code <= 0x7e) || (code >= 0xa0 && code <= 0xff)) return static_cast<char32_t>(code);
    // The top byte 0x01 marks a Unicode symbol and the low 24 bits hold the character: 0x010020ac
    // gives 0x20ac, the euro sign.
    if ((code & 0xff000000) == 0x01000000) {
        char32_t c = static_cast<char32_t>(code & 0x00ffffff);
        // Surrogates and values above 0x10ffff are not characters and have no valid UTF-8 form, so
        // they fall through to 0.
        if (c >= 0x20 && c <= 0x10ffff && !(c >= 0xd800 && c <= 0xdfff)) return c;
    }
    return 0;
}

// Expects a valid character, as characterOf returns. The first byte tells the length and each
// following byte carries six bits: 0x20ac becomes e2 82 ac.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
    return out;
}
}  // namespace

// The table goes first, as it covers the keys whose names are words. Letters are lowered so that
// 0x41 and 0x61 both give "a", and keypad digits share the names of the number row.
std::string keyName(int code) {
    for (const Named& k : kNamedKeys)
        if (k.code == code) return k.name;
    if (code > 0x20 && code <= 0x7e) {
        char c = static_cast<char>(code);
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return std::string(1, c);
    }
    if (code >= Key::KEY_KP_0 && code <= Key::KEY_KP_9) return std::string(1, static_cast<char>('0' + code - Key::KEY_KP_0));
    return {};
}

bool isKeyName(std::string_view name) {
    for (const Named& k : kNamedKeys)
        if (name == k.name) return true;
    // Mirrors the one-character names of keyName: capitals are refused because it lowers them, and
    // keypad digits are covered by "0" to "9".
    return name.size() == 1 && name[0] > 0x20 && name[0] <= 0x7e && !(name[0] >= 'A' && name[0] <= 'Z');
}

std::string typedText(int code) {
    // Keypad digit codes lie outside the ranges characterOf accepts, so without this line they
    // would type nothing.
    if (code >= Key::KEY_KP_0 && code <= Key::KEY_KP_9) return std::string(1, static_cast<char>('0' + code - Key::KEY_KP_0));
    char32_t c = characterOf(code);
    return c ? utf8(c) : std::string();
}

AdvertLayout fullScreenAdvertLayout(Vec2 screen) {
    // Sizes scale with the height alone: 1280x720 puts a 64 pixel button at (1200, 640), and
    // 1920x1080 a 96 pixel one at (1800, 960).
    float k = screen.y / 720.f;
    float side = 64 * k, margin = 16 * k;
    return {{0, 0, screen.x, screen.y}, {screen.x - margin - side, screen.y - margin - side, side, side}};
}

std::optional<Rect> bannerStrip(Vec2 screen) {
    auto shown = ads::AdService::instance().shownBanner();
    if (!shown) return std::nullopt;
    return ads::bannerRect(*shown, screen);
}

void WindowInput::handle(const WindowEvent& e, World& world, WindowActions& actions) {
    using T = WindowEvent::Type;
    using K = InputEvent::Kind;
    Input& input = world.input();
    switch (e.type) {
        case T::PointerDown: {
            if (held_ && forwarded_) input.push({K::ReleasePoint, {}, {}, {}, 0, e.point});  // a release that never came
            held_ = true;
            // Cleared before the checks below, so that a press which returns early keeps its moves
            // and release from the game as well.
            forwarded_ = false;
            auto& service = ads::AdService::instance();
            if (service.fullScreenAdvertShowing()) {
                if (fullScreenAdvertLayout(screen_).closeButton.contains(e.point)) service.closeShownAdvert();
                return;
            }
            if (auto strip = bannerStrip(screen_); strip && strip->contains(e.point)) return;
            forwarded_ = true;
            input.push({K::PressPoint, {}, {}, {}, 0, e.point});
            return;
        }
        case T::PointerUp:
            // Only the flags count here, not what is on screen now, so an advert that opens during
            // a press cannot leave the game with a pointer stuck down.
            if (held_ && forwarded_) input.push({K::ReleasePoint, {}, {}, {}, 0, e.point});
            held_ = forwarded_ = false;
            return;
        case T::PointerMove:
            // Moves without a forwarded press are dropped, so the game gets no hover events.
            if (held_ && forwarded_) input.push({K::PointerMove, {}, {}, {}, 0, e.point});
            return;
        case T::KeyDown: {
            std::string name = keyName(e.keyCode);
            if (!e.repeat && !name.empty()) {
                // The switches are only ever set here, never cleared, so the caller has to pass
                // fresh actions or reset them. Both keys still reach the game as ordinary key
                // presses.
                if (name == "f5") actions.toggleFullscreen = true;
                if (name == "f1") actions.toggleHelp = true;
                input.keyDown(name);
            }
            // Outside the repeat check, so a held key goes on typing. Shift with A sends key "a"
            // but text "A", since textCode carries the modifiers.
            if (std::string text = typedText(e.textCode ? e.textCode : e.keyCode); !text.empty()) input.push({K::TypeText, {}, std::move(text)});
            return;
        }
        case T::KeyUp: {
            std::string name = keyName(e.keyCode);
            if (!name.empty()) input.keyUp(std::move(name));
            return;
        }
        case T::Close:
            actions.closed = true;
            input.push({K::Quit});
            return;
    }
}

}  // namespace rr::render
