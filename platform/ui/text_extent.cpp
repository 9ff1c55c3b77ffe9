#include "platform/ui/text_extent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/toolkit2d.h"
#include "platform/ui/ui_system.h"

namespace rr {

namespace {

#include "platform/ui/interface_font_metrics.inc"

constexpr float kWidest = 1.0f;  // the em: no Latin letter of the font is wider
// A line is an em high: the drawn glyphs reach from about 0.24 em under the baseline (the
// descender) to 0.73 em over it (the capitals), so an em holds them.

// The next code point of a UTF-8 text; a broken sequence reads as the replacement character.
char32_t nextCodePoint(std::string_view s, size_t& at) {
    const auto b = static_cast<unsigned char>(s[at++]);
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (b >= 0x80 && more == 0) return 0xFFFD;
    char32_t c = more == 3 ? b & 0x07u : more == 2 ? b & 0x0Fu : more == 1 ? b & 0x1Fu : b;
    for (; more > 0; --more) {
        if (at >= s.size() || (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80) return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(s[at++]) & 0x3Fu);
    }
    return c;
}

float advanceOf(char32_t c) {
    if (c < static_cast<char32_t>(kFirstMeasured)) return 0;  // controls draw nothing
    if (c > static_cast<char32_t>(kLastMeasured)) return kWidest;
    return kAdvance[c - kFirstMeasured];
}

}  // namespace

TextExtent measureText(std::string_view text, float pixels, float wrapWidth) {
    TextExtent out;
    if (text.empty() || pixels <= 0) return out;
    const float limit = wrapWidth > 0 ? wrapWidth / pixels : 0;  // in ems
    float widest = 0;
    int lines = 1;
    // The line being laid out: its width, and its width up to the last space with what follows it.
    float line = 0, beforeSpace = -1, afterSpace = 0;
    for (size_t at = 0; at < text.size();) {
        const char32_t c = nextCodePoint(text, at);
        if (c == '\n') {
            widest = std::max(widest, line);
            ++lines;
            line = 0, beforeSpace = -1, afterSpace = 0;
            continue;
        }
        const float a = advanceOf(c);
        if (limit > 0 && line + a > limit && c != ' ' && line > 0) {
            // Break at the last space of the line, else where the word reached the edge.
            ++lines;
            if (beforeSpace >= 0) {
                widest = std::max(widest, beforeSpace);
                line = afterSpace;
            } else {
                widest = std::max(widest, line);
                line = 0;
            }
            beforeSpace = -1, afterSpace = 0;
        }
        if (c == ' ') {
            beforeSpace = line;
            afterSpace = 0;
        } else if (beforeSpace >= 0) {
            afterSpace += a;
        }
        line += a;
    }
    widest = std::max(widest, line);
    out.lines = lines;
    out.size = {widest * pixels, static_cast<float>(lines) * pixels};
    return out;
}

float textWrapWidth(const UiSystem& ui, const Object& o, float x, TextAnchor anchor) {
    if (anchor != TextAnchor::UpperLeft && anchor != TextAnchor::UpperCenter && anchor != TextAnchor::UpperRight) return 0;
    for (const Object* p = o.parent(); p; p = p->parent()) {
        const auto* panel = p->getComponent<Sprite>();
        if (!panel) continue;
        Rect local = panel->drawnLocalRect();
        Vec2 a = ui.worldToScreen(p->transform().transformPoint({local.x, local.y, 0}));
        Vec2 b = ui.worldToScreen(p->transform().transformPoint({local.x + local.width, local.y + local.height, 0}));
        float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        float margin = (right - left) * 0.04f;
        float room = anchor == TextAnchor::UpperLeft    ? right - margin - x
                     : anchor == TextAnchor::UpperRight ? x - left - margin
                                                        : 2 * (std::min(x - left, right - x) - margin);
        return std::max(room, 1.f);
    }
    return 0;
}

std::optional<Rect> textScreenRect(const UiSystem& ui, const UiDrawItem& item) {
    const Object& o = item.element->object();
    const Rect& r = item.screenRect;
    Vec2 at;
    TextAnchor anchor;
    TextExtent extent;
    // Asked for every text on every frame: the remembered casts.
    UiElement& kind = const_cast<UiElement&>(*item.element);
    if (const auto* mesh = kind.as<TextMesh>()) {
        const float pixels = static_cast<float>(mesh->fontSize) * mesh->characterSize *
                             std::fabs(o.transform().lossyScale().y) * ui.spritePixelsPerUnit();
        at = {r.x, r.y};
        anchor = mesh->anchor;
        extent = measureText(mesh->text(), std::max(1.f, pixels), textWrapWidth(ui, o, r.x, anchor));
    } else if (const auto* label = kind.as<UiText>()) {
        const float scale = item.canvas ? item.canvas->scaleFactor(ui.screenSize()) : 1.f;
        anchor = label->alignment;
        const Vec2 f = anchorFraction(anchor);
        at = {r.x + r.width * f.x, r.y + r.height * f.y};
        extent = measureText(label->text(), std::max(1.f, static_cast<float>(label->fontSize) * scale), r.width);
    } else {
        return std::nullopt;
    }
    if (extent.lines == 0) return std::nullopt;
    const Vec2 f = anchorFraction(anchor);
    return Rect{at.x - extent.size.x * f.x, at.y - extent.size.y * f.y, extent.size.x, extent.size.y};
}

}  // namespace rr
