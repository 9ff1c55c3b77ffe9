#pragma once
// The 2D toolkit: text meshes, sprites with a clip rectangle, switchable buttons and sprite
// animators, drawn by the interface camera "SpriteCamera".
//
// Space: the toolkit lives in the x/y plane of the interface camera, looking along +z. An
// element's place is its world position minus the camera object's world position (no camera
// object: the world origin). One unit is `SpritePlane::unitPixels` reference pixels (1 when the
// camera carries no SpritePlane) of a 1280x720 screen, scaled to the real screen by
// screen height / 720; the origin is the screen centre, y up. Sizes are in the same units and
// scale with the object's lossy scale; a rotated element is hit where it is drawn.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/ui_element.h"

namespace rr {

// On the interface camera object: how large one unit of the 2D toolkit is.
class SpritePlane : public Component {
public:
    ~SpritePlane() override;
    float unitPixels = 1;  // reference pixels per unit
};

class TextMesh : public UiGraphic {
public:
    ~TextMesh() override;

    const std::string& text() const { return text_; }
    // The same text again is no change: nothing that lays the text out needs to look again.
    void setText(std::string text) {
        if (text == text_) return;
        text_ = std::move(text);
        ++textChanges_;
    }
    // Bumped by every change of the text, so what draws it can keep its layout until then.
    unsigned long long textChanges() const { return textChanges_; }

    float characterSize = 1;  // units per font pixel
    int fontSize = 32;
    TextAnchor anchor = TextAnchor::MiddleCenter;  // the point of the text at the object's position
    TextAlignment alignment = TextAlignment::Left;

private:
    std::string text_;
    unsigned long long textChanges_ = 0;
};

class Sprite : public UiGraphic {
public:
    ~Sprite() override;

    std::string spriteName;
    Vec2 size{100, 100};      // units, before the object's scale
    Vec2 pivot{0.5f, 0.5f};   // the point of the sprite at the object's position, 0..1

    // The part of the sprite drawn, in 0..1 of the sprite: x, y from its lower left, width, height.
    // Reads back as set; drawing uses drawnClipRect.
    Rect clipRect() const { return clipRect_; }
    void setClipRect(Rect r) { clipRect_ = r; }
    // The clip rectangle kept inside the sprite: x and y in 0..1, width and height up to the edge.
    Rect drawnClipRect() const;

    // The whole sprite in the object's local units; and the part of it that is drawn.
    Rect localRect() const;
    Rect drawnLocalRect() const;

private:
    Rect clipRect_{0, 0, 1, 1};
};

// A pressable area. Its rectangle is `size` around `center` (local units); a zero size takes the
// rectangle of the Sprite on the same object. A press calls the onPress bindings and
// Behaviour::onPress(true) on the behaviours of this object; the release calls onRelease and
// onPress(false).
class Button : public UiControl {
public:
    ~Button() override;

    // The toolkit's switch for input (the same switch as UiControl::interactable).
    bool controlEnabled() const { return interactable(); }
    void setControlEnabled(bool on) { setInteractable(on); }

    Rect localRect() const;

    Vec2 size{0, 0};
    Vec2 center{0, 0};
    ButtonBindings onPress;
    ButtonBindings onRelease;

protected:
    void onPressed(const PointerContact& at) override;
    void onReleased(bool over) override;
};

struct SpriteClip {
    std::string name;
    float fps = 10;
    bool loop = true;
    std::vector<std::string> frames;  // sprite names
};

// Plays named clips of sprite frames on the Sprite of the same object, in game time.
// Scene data writes a clip as ["name", fps, loop, ["frame1", "frame2", ...]].
class SpriteAnimator : public Behaviour {
public:
    ~SpriteAnimator() override;

    std::vector<SpriteClip> clips;
    std::string defaultClip;   // played by play() without a name; empty: the first clip
    bool playOnStart = false;

    // Starts the clip from its first frame (again, if it is playing). An unknown name or a clip
    // without frames logs at debug level and changes nothing.
    void play(const std::string& name = {});
    void stop();  // stays on the frame it shows
    bool isPlaying() const { return playing_; }
    bool isPlaying(const std::string& name) const { return playing_ && clipName() == name; }
    const std::string& currentFrame() const;  // sprite name shown; empty before any play
    int currentFrameIndex() const { return frame_; }
    std::string clipName() const;

    void start() override;
    void update() override;

private:
    const SpriteClip* clip() const;
    void show(int frame);
    int clip_ = -1;
    int frame_ = 0;
    float time_ = 0;
    bool playing_ = false;
};

}  // namespace rr
