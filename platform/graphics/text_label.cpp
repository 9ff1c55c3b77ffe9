/*
 * Registers the fields through which scene data fills a text label: most are bound directly, while
 * the anchor is parsed from its name and an unknown one is reported with the accepted names.
 */
#include "platform/graphics/text_label.h"

#include "platform/core/registry.h"

namespace rr {

namespace graphics_link {
int textLabel = 0;  // an anchor for linkGraphicsComponents
}

RR_REGISTER(TextLabel, [](auto& c) {
    c.field("text", &TextLabel::text);
    c.field("fontSize", &TextLabel::fontSize);
    c.field("characterSize", &TextLabel::characterSize);
    c.field("color", &TextLabel::color);
    c.fieldWith("anchor", [](TextLabel& t, const SceneValue& v) {
        if (!parseTextAnchor(v.asString(), t.anchor))
            v.fail("expected an anchor: UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, "
                   "LowerLeft, LowerCenter or LowerRight");
    });
});

}  // namespace rr
