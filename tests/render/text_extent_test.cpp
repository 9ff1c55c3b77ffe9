// The interface's text measure (platform/ui/text_extent.h) against the renderer's own layout of
// the same text: never narrower than drawn, at most a little wider, the same lines.
#include <gtest/gtest.h>

#include <osgText/Text>

#include "platform/render/detail/ui_layer.h"
#include "platform/ui/text_extent.h"

namespace {

using namespace rr;

TEST(TextExtent, CoversTheDrawnTextAndBreaksItsLinesAlike) {
    struct Case {
        const char* text;
        float pixels, wrap;
    };
    const Case cases[] = {
        {"MISSION", 30, 0},
        {"SELECT A MISSION", 44, 0},
        {"iiiiiiiiii", 20, 0},
        {"WWWW", 100, 0},
        {"Drive the tanker to the depot and fill it before the time runs out.", 24, 300},
        {"Two\nlines", 32, 0},
        {"Überfahrt café", 28, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        render::detail::ScreenText drawn;
        drawn.set(c.text, {0, 0}, c.pixels, Color::white(), TextAnchor::UpperLeft, c.wrap);
        const osg::BoundingBox& box = drawn.node()->getBoundingBox();
        const float width = box.xMax() - box.xMin(), height = box.yMax() - box.yMin();
        const TextExtent measured = measureText(c.text, c.pixels, c.wrap);
        EXPECT_GE(measured.size.x, width - 0.5f);
        EXPECT_LE(measured.size.x, width * 1.08f + c.pixels * 0.3f);
        EXPECT_GE(measured.size.y, height - 0.5f);
        EXPECT_LE(measured.size.y, height + c.pixels * 0.5f);
    }
}

}  // namespace
