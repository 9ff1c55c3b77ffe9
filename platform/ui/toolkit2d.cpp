/*
 * Works out sprite and button rectangles, passes presses on to bindings and behaviours, and plays
 * frame clips by writing sprite names into the Sprite beside the animator. Playback state is a
 * clip index, a frame index and a time: play resets them, update advances the time and derives the
 * frame from it, and show is the one place that changes the picture. The registrations at the end
 * fill the public fields from scene data and go through setters where state is private.
 */
#include "platform/ui/toolkit2d.h"

#include <cmath>

#include "platform/core/events.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/ui/ui_fields.h"

namespace rr {

SpritePlane::~SpritePlane() = default;
TextMesh::~TextMesh() = default;
Sprite::~Sprite() = default;
Button::~Button() = default;
SpriteAnimator::~SpriteAnimator() = default;

// ---- Sprite ----

Rect Sprite::drawnClipRect() const {
    Rect r;
    r.x = clampUnit(clipRect_.x);
    r.y = clampUnit(clipRect_.y);
    // x and y come first because they bound the extent: x 0.75 with width 0.5 leaves 0.25. NaN is
    // caught separately, since std::clamp would hand it back unchanged.
    r.width = std::isnan(clipRect_.width) ? 0.f : std::clamp(clipRect_.width, 0.f, 1.f - r.x);
    r.height = std::isnan(clipRect_.height) ? 0.f : std::clamp(clipRect_.height, 0.f, 1.f - r.y);
    return r;
}

// Puts the pivot at the local origin: size 100 by 100 with pivot 0.5, 0.5 starts at -50, -50.
Rect Sprite::localRect() const { return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y}; }

Rect Sprite::drawnLocalRect() const {
    Rect full = localRect();
    Rect c = drawnClipRect();
    return {full.x + c.x * full.width, full.y + c.y * full.height, c.width * full.width, c.height * full.height};
}

// ---- Button ----

Rect Button::localRect() const {
    // Both sizes must be zero to borrow the sprite's rectangle, which is the whole one, not the
    // clipped part; center is then ignored. Without a Sprite the area stays empty.
    if (size.x == 0 && size.y == 0)
        if (const Sprite* s = getComponent<Sprite>()) return s->localRect();
    return {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
}

void Button::onPressed(const PointerContact&) {
    events::emit("button pressed", name());
    callBindings(onPress, {}, object().path());
    notifyOwnBehaviours(true);
}

// Runs wherever the pointer is let go, so a press is matched by a release even off the button.
void Button::onReleased(bool) {
    callBindings(onRelease, {}, object().path());
    notifyOwnBehaviours(false);
}

// ---- SpriteAnimator ----

const SpriteClip* SpriteAnimator::clip() const {
    // The index is checked on each call because it is -1 before the first play and clips is public
    // and may shrink.
    return clip_ >= 0 && clip_ < static_cast<int>(clips.size()) ? &clips[static_cast<size_t>(clip_)] : nullptr;
}

std::string SpriteAnimator::clipName() const {
    const SpriteClip* c = clip();
    return c ? c->name : std::string();
}

const std::string& SpriteAnimator::currentFrame() const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    const SpriteClip* c = clip();
    if (!c || frame_ < 0 || frame_ >= static_cast<int>(c->frames.size())) return none;
    return c->frames[static_cast<size_t>(frame_)];
}

void SpriteAnimator::play(const std::string& requested) {
    std::string name = requested.empty() ? defaultClip : requested;
    int found = -1;
    // The first match wins among duplicate names; with no requested or default name, index 0
    // matches at once.
    for (size_t i = 0; i < clips.size(); ++i)
        if (name.empty() || clips[i].name == name) {
            found = static_cast<int>(i);
            break;
        }
    // Leaves before any state is touched, so a clip already playing carries on.
    if (found < 0 || clips[static_cast<size_t>(found)].frames.empty()) {
        log::debug(object().path(), ": no sprite clip ", name.empty() ? "at all" : name, " to play");
        return;
    }
    clip_ = found;
    time_ = 0;
    playing_ = true;
    show(0);
}

void SpriteAnimator::stop() { playing_ = false; }

void SpriteAnimator::show(int frame) {
    // Must be set before currentFrame is called, which reads it.
    frame_ = frame;
    if (Sprite* s = getComponent<Sprite>()) s->spriteName = currentFrame();
}

void SpriteAnimator::start() {
    if (playOnStart) play();
}

void SpriteAnimator::update() {
    const SpriteClip* c = clip();
    if (!playing_ || !c) return;
    int count = static_cast<int>(c->frames.size());
    // Also keeps a zero count out of the fmod and the division by fps below.
    if (c->fps <= 0 || count == 0) return;
    time_ += deltaTime();
    // Whole frames since the start; a double keeps long loops from drifting.
    double elapsed = std::floor(static_cast<double>(time_) * c->fps);
    int frame;
    if (c->loop) {
        frame = static_cast<int>(std::fmod(elapsed, static_cast<double>(count)));
        float period = static_cast<float>(count) / c->fps;
        // Dropping whole periods leaves the frame the same: with 4 frames at 10 fps, time 0.93
        // gives 9 mod 4 = 1, and the wrapped 0.13 gives 1 too.
        if (time_ >= period) time_ = std::fmod(time_, period);
    } else if (elapsed >= count) {
        // The last frame gets its full time before playback ends: 4 frames at 10 fps stop at 0.4
        // s, not 0.3 s.
        frame = count - 1;
        playing_ = false;
    } else {
        frame = static_cast<int>(elapsed);
    }
    // Writes only on a change, so a spriteName set from elsewhere lasts until the next frame is
    // due.
    if (frame != frame_) show(frame);
}

// ---- registration ----

namespace ui_detail {
void linkToolkit2d() {}
}  // namespace ui_detail

template <>
struct FieldCodec<SpriteClip> {
    static constexpr bool holdsReference = false;
    static void read(const SceneValue& v, SpriteClip& out) {
        if (!v.isArray() || v.size() != 4) v.fail("expected a clip [\"name\", fps, loop, [\"frame\", ...]]");
        SpriteClip c;
        c.name = v.at(0).asString();
        c.fps = static_cast<float>(v.at(1).asNumber());
        c.loop = v.at(2).asBool();
        FieldCodec<std::vector<std::string>>::read(v.at(3), c.frames);
        // Written as a negated comparison so that NaN is refused as well.
        if (!(c.fps > 0)) v.at(1).fail("a clip needs a frame rate above 0");
        out = std::move(c);
    }
};

RR_REGISTER(SpritePlane, [](auto& c) { c.field("unitPixels", &SpritePlane::unitPixels); });

RR_REGISTER(TextMesh, [](auto& c) {
    ui_detail::graphicFields(c);
    // Goes through setText so that the change counter moves with the text.
    c.fieldWith("text", [](TextMesh& t, const SceneValue& v) { t.setText(v.asString()); });
    c.field("characterSize", &TextMesh::characterSize);
    c.field("fontSize", &TextMesh::fontSize);
    c.fieldWith("anchor", [](TextMesh& t, const SceneValue& v) { ui_detail::readAnchor(v, t.anchor); });
    c.fieldWith("alignment", [](TextMesh& t, const SceneValue& v) {
        if (!parseTextAlignment(v.asString(), t.alignment)) v.fail("expected an alignment: Left, Center or Right");
    });
});

RR_REGISTER(Sprite, [](auto& c) {
    ui_detail::graphicFields(c);
    c.field("spriteName", &Sprite::spriteName);
    c.field("size", &Sprite::size);
    c.field("pivot", &Sprite::pivot);
    c.fieldWith("clipRect", [](Sprite& s, const SceneValue& v) {
        Rect r;
        FieldCodec<Rect>::read(v, r);
        s.setClipRect(r);
    });
});

RR_REGISTER(Button, [](auto& c) {
    ui_detail::elementFields(c);
    c.fieldWith("controlEnabled", [](Button& b, const SceneValue& v) { b.setControlEnabled(v.asBool()); });
    c.field("size", &Button::size);
    c.field("center", &Button::center);
    c.field("onPress", &Button::onPress);
    c.field("onRelease", &Button::onRelease);
});

RR_REGISTER(SpriteAnimator, [](auto& c) {
    c.field("clips", &SpriteAnimator::clips);
    c.field("defaultClip", &SpriteAnimator::defaultClip);
    c.field("playOnStart", &SpriteAnimator::playOnStart);
    c.opWith("play", [](SpriteAnimator& a, const OpArg& arg) { a.play(opArgText(arg)); });
    c.op("stop", &SpriteAnimator::stop);
});

}  // namespace rr
