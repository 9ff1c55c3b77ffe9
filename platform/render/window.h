#pragma once
// The game window: draws a World each frame (every enabled camera in depth order, meshes,
// lights, particles, image effects, 3D text labels, the interface, the advert panel, the help
// overlay) and turns the window's events into the World's input. It reads the scene and never
// changes game state; what the player does enters through world.input() like scripted input.
//
//     auto window = rr::render::Window::open({}, &error);   // null: no display (error says why)
//     while (window->pumpInput(world)) {                    // false once the window is closed
//         world.frame(dt);
//         window->draw(world);
//     }
//     window->screenshot("shot.png");
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/window_input.h"

namespace rr {
class World;
}

namespace rr::render {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    // Draws into an off-screen buffer of that size (screenshots, benches); needs a display all the
    // same (a virtual one will do, see virtual_display.h).
    bool offscreen = false;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Refinery Run";
    // Meshes come from <contentDir>/models/<name>.obj; empty: meshes are not drawn.
    std::filesystem::path contentDir;
    // False: only what the cameras see, without the interface, the advert panel or the help (a
    // picture of the world, such as a mission card).
    bool interface = true;
};

// Pixels read back from the window: RGB, rows from the bottom (as the screen's y).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Color pixel(int x, int y) const;  // 0..1; black outside
};

// Writes an RGB image as a PNG file; false (and a log line) when it cannot.
bool writePng(const Image& image, const std::string& path);

class Window {
public:
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Takes the window's events into world.input() and keeps the interface's screen size equal to
    // the window's. False once the window has been closed (a Quit event went in).
    bool pumpInput(World& world);
    // Mirrors the scene and draws one frame. Never blocks on anything but the swap.
    void draw(World& world);
    // Draws the world once with every kind of interface shape and every printable character of
    // the font besides, so that the driver's programs are compiled and the glyphs are on the card
    // before the frames that count (call it before the first frame of play or of a bench). What an
    // opaque interface element hides is drawn too, for when it stops hiding it.
    void warmUp(World& world);

    // What the last frames cost the interface, for tests and figures.
    struct InterfaceFigures {
        // Summed over the elements drawn now, since each was first drawn: shapes handed new vertices
        // or colours, and texts given new characters, size, alignment or wrap.
        unsigned long long shapeUploads = 0;
        unsigned long long textLayouts = 0;
        size_t elementsDrawn = 0;             // in the last frame
        size_t passesDrawn = 0;               // in the last frame: camera, effect and interface passes
        double shapePixels = 0;               // in the last frame: the screen area the shapes cover, summed
        size_t textsDrawn = 0;                // in the last frame
        size_t shapesDrawn = 0;               // in the last frame: elements whose shapes are drawn
        size_t interfaceDraws = 0;            // in the last frame: the draws the interface hands the driver
    };
    InterfaceFigures interfaceFigures() const;

    // Reads back the last frame drawn; false when nothing was drawn yet.
    bool readPixels(Image& out);
    // The last frame as a PNG file.
    bool screenshot(const std::string& pngPath);

    Vec2 size() const;
    bool offscreen() const;
    bool fullscreen() const;
    void setFullscreen(bool on);
    bool helpShown() const;
    void setHelpShown(bool on);
    // The lines of the help overlay (F1); by default the window's own key mapping.
    void setHelpLines(std::vector<std::string> lines);
    static std::vector<std::string> defaultHelpLines();

    // Synthetic events through the window system's own queue (tests, demos): they take the same
    // path as the player's. `point` in pixels, origin lower left.
    void injectPointer(WindowEvent::Type type, Vec2 point);
    void injectKey(int keyCode, bool down);
    void injectClose();

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace rr::render
