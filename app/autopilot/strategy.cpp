/*
 * Turns what a strategy wants held or moved into input events, and keeps the sorted strategy list.
 * The hold and slider calls compare with remembered state and pass only changes to send, which
 * queues the event and also writes it down with the current frame's time.
 */
#include "app/autopilot/strategy.h"

#include <algorithm>

#include "platform/core/world.h"

namespace rr::app::autopilot {

void Controls::send(InputEvent event) {
    world_.input().push(event);
    // The push comes first because the move here gives the event away.
    record_.inputs.push_back({static_cast<double>(frame_) * frameStep_, 0, std::move(event)});
}

void Controls::holdKey(const std::string& key, bool down) {
    if (down == keyHeld(key)) return;
    if (down) keys_.insert(key);
    else keys_.erase(key);
    send({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, key});
}

void Controls::holdButton(const std::string& button, bool down) {
    if (down == (buttons_.count(button) > 0)) return;
    if (down) buttons_.insert(button);
    else buttons_.erase(button);
    send({down ? InputEvent::Kind::PressButton : InputEvent::Kind::ReleaseButton, button});
}

void Controls::tap(const std::string& button) {
    holdButton(button, true);
    holdButton(button, false);
}

void Controls::moveSlider(const std::string& slider, float value) {
    auto was = sliders_.find(slider);
    // A slider not moved before has no entry, so its first move is sent whatever the value.
    if (was != sliders_.end() && was->second == value) return;
    sliders_[slider] = value;
    InputEvent e{InputEvent::Kind::SetSlider, slider};
    e.value = value;
    send(std::move(e));
}

void Controls::letGoOfEverything() {
    // Walks a copy, since holdKey erases from keys_ during the loop.
    for (std::string key : std::set<std::string>(keys_)) holdKey(key, false);
    for (std::string button : std::set<std::string>(buttons_)) holdButton(button, false);
}

void Controls::quit() { send({InputEvent::Kind::Quit}); }

namespace {
std::vector<StrategyEntry>& registry() {
    // Built on first use, so a registration during another file's static start-up finds it ready.
    static std::vector<StrategyEntry> entries;
    return entries;
}
}  // namespace

const std::vector<StrategyEntry>& strategies() { return registry(); }

bool addStrategy(StrategyEntry entry) {
    auto& all = registry();
    // Equal priorities keep a fixed order whatever order the files start up in.
    auto before = std::find_if(all.begin(), all.end(), [&](const StrategyEntry& e) {
        // With "train" 60 and "walking" 55 listed, a "tram" of 55 lands between them.
        return e.priority < entry.priority || (e.priority == entry.priority && e.name > entry.name);
    });
    all.insert(before, std::move(entry));
    return true;
}

}  // namespace rr::app::autopilot
