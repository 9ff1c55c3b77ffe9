#pragma once
// How much room a text takes on the screen, measured as the renderer draws it: the interface font
// (DejaVu Sans) with its em at the text's pixel size, lines one em high and one em apart, lines broken at spaces
// before a wrap width (a word longer than the width breaks where it reaches it). The advances are the font's own; the drawn glyphs are hinted and come out a
// little narrower (up to ~6 % on thin letters), so a text measured to fit is drawn inside.
//
// Where a text is drawn and how it breaks (the rules the renderer follows):
// - a 2D toolkit text (TextMesh): at its object's position, by its anchor; its pixel size is
//   fontSize × characterSize × the object's scale × the plane's pixels per unit. A text anchored
//   at its top is a block (a briefing, a message) and breaks before the edge of the nearest panel
//   (Sprite) above it, with a margin of 4 % of the panel's width; other texts keep to one line.
// - a canvas text (UiText): inside its element's rectangle, at the rectangle's point given by its
//   alignment, fontSize × the canvas's scale, broken at the rectangle's width.
#include <optional>
#include <string_view>

#include "platform/core/math.h"
#include "platform/ui/ui_element.h"

namespace rr {

class Object;
class UiSystem;
struct UiDrawItem;

struct TextExtent {
    Vec2 size;      // pixels
    int lines = 0;  // 0 for an empty text
};

// A text of that pixel size; wrapWidth > 0 breaks its lines to that width. Code points past
// Latin-1 count as the widest letter.
TextExtent measureText(std::string_view utf8, float pixels, float wrapWidth = 0);

// The width at which a 2D toolkit text at screen x breaks its lines (rule above); 0: one line.
float textWrapWidth(const UiSystem& ui, const Object& textObject, float x, TextAnchor anchor);

// The rectangle a shown text covers on the screen (TextMesh or UiText of the draw item); nullopt
// for another element or an empty text.
std::optional<Rect> textScreenRect(const UiSystem& ui, const UiDrawItem& item);

}  // namespace rr
