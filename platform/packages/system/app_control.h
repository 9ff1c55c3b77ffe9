#pragma once
// The app's quit request and display options. The loop reads the quit request after each frame; the
// window applies the display options when displayRevision() changes, and the renderer reads the
// shadow switch every frame. Headless, they are only recorded. Main thread only.

namespace rr::app {

// Asks the loop to end after the current frame; the first request emits the event "app quit".
void requestQuit();
bool quitRequested();
void resetQuitRequest();

enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight, AutoRotation };

struct Resolution {
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
};

void setOrientation(ScreenOrientation orientation);
ScreenOrientation orientation();

// A width or height below 1 is refused (logged) and nothing changes.
void setResolution(int width, int height, bool fullScreen);
Resolution resolution();
void setFullScreen(bool fullScreen);
bool fullScreen();

// Shadows cast by the sun (on by default). Not a window option: displayRevision() stays.
void setShadows(bool on);
bool shadows();

// Frames per second the loop aims at; 0 or less means the platform's default.
void setTargetFrameRate(int framesPerSecond);
int targetFrameRate();

// Vertical blanks to wait for between frames: 0 off, 1 every blank (kept within 0..4).
void setVSyncCount(int count);
int vSyncCount();

// The mouse cursor over the window: shown (the default) or hidden, and held at the window's
// centre while locked. Not window options: displayRevision() stays; the window reads them every
// frame. Headless, only recorded.
void setCursorVisible(bool visible);
bool cursorVisible();
void setCursorLocked(bool locked);
bool cursorLocked();

// Goes up by one whenever a display option actually changes.
unsigned displayRevision();

// Back to the start-up values: landscape, 1280x720 windowed, shadows on, default frame rate, vsync 1,
// the cursor shown and free, no quit.
void resetForTesting();

}  // namespace rr::app
