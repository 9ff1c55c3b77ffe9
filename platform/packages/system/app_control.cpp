/*
 * Holds the app's quit flag and display options in one State that the setters write and the
 * getters read. Options the window must apply go through change(), or a matching test in
 * setResolution(), so the revision number moves only when a value really differs. A reader keeps
 * the last number it saw and compares it with displayRevision(). Shadows and the cursor are stored
 * without touching that number.
 */
#include "platform/packages/system/app_control.h"

#include <algorithm>

#include "platform/core/events.h"
#include "platform/core/log.h"

namespace rr::app {
namespace {
struct State {
    bool quit = false;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    Resolution resolution;
    bool shadows = true;
    int targetFrameRate = -1;
    int vSyncCount = 1;
    bool cursorVisible = true;
    bool cursorLocked = false;
    unsigned revision = 0;
};

State& state() {
    static State s;
    return s;
}

template <class T>
void change(T& field, T value) {
    if (field == value) return;
    field = value;
    ++state().revision;
}
}  // namespace

void requestQuit() {
    // The flag is set before the event goes out, so a repeated request returns here and emits
    // nothing until resetQuitRequest() clears it.
    if (state().quit) return;
    state().quit = true;
    log::info("quit requested");
    events::emit("app quit");
}

bool quitRequested() { return state().quit; }
void resetQuitRequest() { state().quit = false; }

void setOrientation(ScreenOrientation o) { change(state().orientation, o); }
ScreenOrientation orientation() { return state().orientation; }

void setResolution(int width, int height, bool fullScreen) {
    if (width < 1 || height < 1) {
        log::warning("resolution ", width, "x", height, " refused");
        return;
    }
    Resolution& r = state().resolution;
    // All three fields are compared together, so changing size and mode in one call raises the
    // revision once, not three times.
    if (r.width == width && r.height == height && r.fullScreen == fullScreen) return;
    r = {width, height, fullScreen};
    ++state().revision;
}

Resolution resolution() { return state().resolution; }
void setFullScreen(bool f) { change(state().resolution.fullScreen, f); }
bool fullScreen() { return state().resolution.fullScreen; }

void setShadows(bool on) { state().shadows = on; }
bool shadows() { return state().shadows; }

// Stores every value of 0 or less as -1, so going from 0 to -5 is no change and leaves the
// revision alone.
void setTargetFrameRate(int fps) { change(state().targetFrameRate, fps > 0 ? fps : -1); }
int targetFrameRate() { return state().targetFrameRate; }

// Clamped before the comparison: 9 becomes 4, and a following 7 changes nothing.
void setVSyncCount(int count) { change(state().vSyncCount, std::clamp(count, 0, 4)); }
int vSyncCount() { return state().vSyncCount; }

void setCursorVisible(bool visible) { state().cursorVisible = visible; }
bool cursorVisible() { return state().cursorVisible; }
void setCursorLocked(bool locked) { state().cursorLocked = locked; }
bool cursorLocked() { return state().cursorLocked; }

unsigned displayRevision() { return state().revision; }

void resetForTesting() {
    // The count carries on past the reset; starting again at 0 could match a number a reader
    // already holds and hide the change.
    unsigned revision = state().revision;
    state() = State{};
    state().revision = revision + 1;
}

}  // namespace rr::app
