// Where the interface's texts lie on the screen (platform/ui/text_extent.h): the anchor point of
// the text in its extent, a block of a 2D panel broken at the panel's edge, a canvas text broken
// at its rectangle's width.
#include <gtest/gtest.h>

#include "platform/ui/text_extent.h"
#include "platform/ui/ui_system.h"
#include "ui_fixture.h"

namespace {

using namespace rr;

class TextExtentTest : public uitest::UiWorldTest {
protected:
    std::optional<Rect> rectOf(const UiElement* element) {
        for (const UiDrawItem& item : ui.drawList())
            if (item.element == element) return textScreenRect(ui, item);
        return std::nullopt;
    }
};

TEST_F(TextExtentTest, LinesBreakAtSpacesBeforeTheWidthAndLongWordsWhereTheyReachIt) {
    const TextExtent one = measureText("GO GO GO", 20);
    EXPECT_EQ(one.lines, 1);
    const float word = measureText("GO", 20).size.x;
    // Room for "GO GO" but not "GO GO GO": two lines, the widest "GO GO".
    const TextExtent two = measureText("GO GO GO", 20, one.size.x - 1);
    EXPECT_EQ(two.lines, 2);
    EXPECT_NEAR(two.size.x, measureText("GO GO", 20).size.x, 0.01f);
    EXPECT_NEAR(two.size.y - measureText("GO", 20).size.y, 20, 0.01f) << "lines one em apart";
    // A word wider than the room breaks inside it and stays within the room.
    const TextExtent broken = measureText("GOGOGOGO", 20, word * 1.5f);
    EXPECT_GT(broken.lines, 1);
    EXPECT_LE(broken.size.x, word * 1.5f);
    EXPECT_EQ(measureText("A\n\nB", 10).lines, 3);
    EXPECT_EQ(measureText("", 30).lines, 0);
    EXPECT_EQ(measureText("A", 0).lines, 0);
    // Letters past Latin-1 take the em; broken UTF-8 still measures.
    EXPECT_NEAR(measureText("\xE2\x82\xAC", 10).size.x, 10, 0.01f);
    EXPECT_GT(measureText("\xC3", 10).size.x, 0);
}

TEST_F(TextExtentTest, ATextLiesAroundItsAnchorAndABlockBreaksInsideItsPanel) {
    Object* panel = world.createObject("Panel");
    panel->addComponent<Sprite>()->size = {200, 400};
    Object* block = world.createObject("Block", panel);
    block->transform().setLocalPosition({-90, 190, 0});
    auto* words = block->addComponent<TextMesh>();
    words->anchor = TextAnchor::UpperLeft;
    words->fontSize = 20;
    words->setText("one two three four five six seven eight nine ten");
    std::optional<Rect> r = rectOf(words);
    ASSERT_TRUE(r);
    // Its upper left at the object (screen centre 640, 360 plus the offset), broken before the
    // panel's right edge less its 4 % margin.
    EXPECT_NEAR(r->x, 550, 0.01f);
    EXPECT_NEAR(r->y + r->height, 550, 0.01f);
    EXPECT_LE(r->x + r->width, 740 - 8 + 0.01f);
    EXPECT_GT(r->height, 40);

    words->anchor = TextAnchor::MiddleCenter;  // a caption: one line, centred on its point
    r = rectOf(words);
    EXPECT_NEAR(r->x + r->width / 2, 550, 0.01f);
    EXPECT_NEAR(r->y + r->height / 2, 550, 0.01f);
    EXPECT_NEAR(r->height, measureText("x", 20).size.y, 0.01f);
}

TEST_F(TextExtentTest, ACanvasTextSitsAtItsAlignmentPointAndBreaksAtItsWidth) {
    Object* canvas = addCanvas();
    Object* box = element("Box", canvas, {0, 0}, {100, 60});
    auto* label = box->addComponent<UiText>();
    label->fontSize = 20;
    label->alignment = TextAnchor::LowerRight;
    label->setText("a few words to break");
    std::optional<Rect> r = rectOf(label);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->x + r->width, 690, 0.01f);
    EXPECT_NEAR(r->y, 330, 0.01f);
    EXPECT_LE(r->width, 100);
    // On a screen twice the reference size the text doubles with its box.
    ui.setScreenSize({2560, 1440});
    const std::optional<Rect> big = rectOf(label);
    EXPECT_NEAR(big->width, 2 * r->width, 0.01f);
    label->setText("");
    EXPECT_FALSE(rectOf(label));
}

}  // namespace
