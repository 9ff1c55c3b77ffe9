/*
 * Checks the typed player name, stores it and loads the mission scene. Play carries the flow: it
 * reads the input field, hands the text to acceptableName, and either stores the result and marks
 * the name as given in GameManager, or colours the prompt and schedules wait to set it back. The
 * helpers decode UTF-8 by hand, so that the length limit counts characters instead of bytes.
 * Independently of that, update keeps the canvas in step with the panels.
 */
#include "game/menus/textfield.h"

#include "game/menus/MainMenu.h"
#include "game/state/GameManager.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"
#include "platform/settings/stored_settings.h"

namespace rr::game {

namespace {
constexpr int kMissionScene = 2;
constexpr int kMenuScene = 0;

// Length of the UTF-8 sequence that starts with `lead`; 0 for a byte no sequence starts with.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and up would pass 0x10FFFF, so they
    // return 0 as continuation bytes do.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The code point at `at` (sequence of `length` bytes), or -1 when the sequence is broken.
long codePoint(std::string_view s, size_t at, size_t length) {
    // Must come before byte() is used, which indexes without a check.
    if (at + length > s.size()) return -1;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[at + i]); };
    if (length == 1) return byte(0);
    // The mask keeps the lead's payload bits. For C3 A9 it is 0x1F: 0x03, then (0x03 << 6) | 0x29
    // = 0xE9.
    long cp = byte(0) & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    // Smallest code point for each length: E0 80 80 decodes to 0, below 0x800, and is refused as
    // overlong.
    static constexpr long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return cp;
}

bool isControl(long cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029; }
}  // namespace

std::optional<std::string> textfield::acceptableName(std::string_view typed) {
    size_t at = 0, characters = 0, kept = 0;
    while (at < typed.size()) {
        size_t length = sequenceLength(static_cast<unsigned char>(typed[at]));
        long cp = length ? codePoint(typed, at, length) : -1;
        if (cp < 0 || isControl(cp)) return std::nullopt;
        at += length;
        // Byte offset just after the 64th character, so the cut never splits one. The loop still
        // runs on: a broken byte beyond the cut refuses the whole name.
        if (++characters == kMaxNameCharacters) kept = at;
    }
    if (characters == 0) return std::nullopt;
    return std::string(characters > kMaxNameCharacters ? typed.substr(0, kept) : typed);
}

void textfield::start() { but = find("ok"); }

void textfield::update() {
    Canvas* canvas = rootCanvasOf(object());
    const bool blocked = menuBlockedByPanel(world());
    // Equal values mean the canvas is in the wrong state, so it is switched only on a change.
    if (canvas && canvas->enabled() == blocked) canvas->setEnabled(!blocked);
}

void textfield::Play() {
    InputField* field = name.get();
    if (!field) {
        log::debug("name entry: no input field");
        return;
    }
    std::optional<std::string> accepted = acceptableName(field->text());
    if (!accepted) {
        // The name itself never goes to the log.
        promptColor(Color::red());
        invoke("wait", 5.f);
        return;
    }
    storedSettings(world()).setString(Uname, *accepted);
    if (Object* ok = okbutton.get()) ok->setActive(false);
    GameManager::Instance().playername = true;
    loadScene(world(), kMissionScene);
}

void textfield::menu() { loadScene(world(), kMenuScene); }

void textfield::wait() { promptColor(Color::black()); }

void textfield::promptColor(Color c) {
    Object* prompt = text1.get();
    UiGraphic* text = prompt ? prompt->getComponent<UiGraphic>() : nullptr;
    if (text) text->setColor(c);
    else log::debug("name entry: no prompt text to colour");
}

RR_REGISTER(textfield, [](auto& c) {
    c.field("name", &textfield::name);
    c.field("okbutton", &textfield::okbutton);
    c.field("text1", &textfield::text1);
    c.field("check", &textfield::check);
    c.field("but", &textfield::but);
    c.op("Play", &textfield::Play);
    c.op("menu", &textfield::menu);
    c.op("wait", &textfield::wait);
});

}  // namespace rr::game
