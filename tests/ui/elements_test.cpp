/*
 * Checks what interface elements store, whom they notify, where they land on the screen and in
 * what order they are drawn. Values are changed in two ways, by calling setters and by sending
 * input events as a player would cause them, and clamping and notification are checked for both.
 * Operations bound on the sink log what they receive; drawOrder reduces the draw list to element
 * pointers, back to front, so that tests compare identities. Positions are worked out for a 1280
 * by 720 screen unless a test names another size.
 */
#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"
#include "ui_fixture.h"

namespace {

// Receives the values and texts that controls pass on.
struct UiTestSink : rr::Behaviour {
    std::vector<std::string> got;
};
RR_REGISTER(UiTestSink, [](auto& c) {
    c.opWith("changed", [](UiTestSink& s, const rr::OpArg& a) { s.got.push_back("changed:" + rr::opArgText(a)); });
    c.opWith("submitted", [](UiTestSink& s, const rr::OpArg& a) { s.got.push_back("submitted:" + rr::opArgText(a)); });
});

using Texts = std::vector<std::string>;

class UiElementsTest : public uitest::UiWorldTest {
protected:
    UiTestSink* sink = world.createObject("Sink")->addComponent<UiTestSink>();
    rr::Object* canvas = addCanvas();

    std::vector<const rr::UiElement*> drawOrder() {
        std::vector<const rr::UiElement*> out;
        for (const rr::UiDrawItem& d : ui.drawList()) out.push_back(d.element);
        return out;
    }
};

TEST_F(UiElementsTest, FillAmountIsStoredWithinZeroToOne) {
    auto* image = element("Gauge", canvas, {0, 0}, {100, 20})->addComponent<rr::UiImage>();
    // NaN needs its own case: it fails every ordered comparison, so a clamp made of plain
    // less-than tests would pass it on.
    const std::vector<std::pair<float, float>> cases = {{-0.5f, 0}, {1.7f, 1}, {0.25f, 0.25f}, {0, 0}, {1, 1}, {NAN, 0}};
    for (auto [given, stored] : cases) {
        image->setFillAmount(given);
        EXPECT_EQ(image->fillAmount(), stored) << "given " << given;
    }
    image->setFillAmount(0.95f);
    image->setFillAmount(image->fillAmount() + 0.065f);  // a gauge growing past full is held at 1
    EXPECT_EQ(image->fillAmount(), 1);
}

TEST_F(UiElementsTest, ClipRectangleReadsBackAsSetAndIsDrawnClamped) {
    auto* bar = world.createObject("Bar")->addComponent<rr::Sprite>();
    bar->size = {200, 20};
    struct Case {
        rr::Rect set, drawn;
    };
    // The position is clamped to 0..1 first and the size then to the room that is left. From x
    // 0.75 a width of 0.5 becomes 0.25. In the last case x goes from -1 to 0 while the width stays
    // 1, so this is not an intersection with the unit square.
    const std::vector<Case> cases = {
        {{0, 0, 0.5f, 1}, {0, 0, 0.5f, 1}},
        {{0, 0, -0.25f, 1}, {0, 0, 0, 1}},      // health gone below zero
        {{0, 0, 1.25f, 1}, {0, 0, 1, 1}},       // fill past full
        {{0.75f, 0, 0.5f, 2}, {0.75f, 0, 0.25f, 1}},
        {{-1, 1.5f, 1, 1}, {0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        bar->setClipRect(c.set);
        EXPECT_EQ(bar->clipRect(), c.set);
        EXPECT_EQ(bar->drawnClipRect(), c.drawn);
    }
    bar->setClipRect({0, 0, 0.5f, 1});
    EXPECT_EQ(bar->drawnLocalRect(), (rr::Rect{-100, -10, 100, 20})) << "shrinks from the right";
}

TEST_F(UiElementsTest, SliderNotifiesOncePerChangeAndNotForTheSameValue) {
    rr::Object* o = element("Throttle", canvas, {0, 0}, {400, 40});
    auto* slider = o->addComponent<rr::Slider>();
    slider->onValueChanged = {{&sink->object(), "changed", {}}};
    std::vector<float> heard;
    int id = slider->addListener([&](float v) { heard.push_back(v); });

    slider->setValue(0.35f);
    slider->setValue(0.35f);
    slider->setValue(1.5f);  // clamped to 1
    slider->setValue(1.0f);  // same as the clamped value
    slider->setValueWithoutNotify(0.05f);
    EXPECT_EQ(slider->value(), 0.05f);
    // The silent call above already moved the value, so this counts as no change and the heard
    // list stays at two.
    slider->setValue(0.05f);
    EXPECT_EQ(heard, (std::vector<float>{0.35f, 1.f}));
    EXPECT_EQ(sink->got, (Texts{"changed:0.35", "changed:1"}));

    slider->removeListener(id);
    send({rr::InputEvent::Kind::SetSlider, "Throttle", "", {}, 0.9f});
    EXPECT_EQ(slider->value(), 0.9f);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(sink->got.back(), "changed:0.9");

    // The player: a press at three quarters of the bar, then a drag to its left end and beyond.
    send({rr::InputEvent::Kind::PressPoint, "", "", {}, 0, {440 + 300, 360}});
    // The bar is 400 wide around x 640, so it starts at 440, and 300 of 400 is 0.75.
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    // The pointer is now outside the bar on both axes. The drag goes on because the press began on
    // the bar, and the value is held at 0.
    send({rr::InputEvent::Kind::PointerMove, "", "", {}, 0, {100, 500}});
    EXPECT_EQ(slider->value(), 0.f);
    send({rr::InputEvent::Kind::ReleasePoint, "", "", {}, 0, {100, 500}});
    send({rr::InputEvent::Kind::PointerMove, "", "", {}, 0, {740, 360}});
    EXPECT_EQ(slider->value(), 0.f) << "no drag once released";
    // Five notifications: 0.35, 1, 0.9, 0.75 and 0. The silent change and the repeats left no
    // trace.
    EXPECT_EQ(sink->got.size(), 5u);
}

TEST_F(UiElementsTest, ScrollBarTakesTheHandleSizeIntoAccount) {
    rr::Object* o = element("GearLever", canvas, {0, 0}, {40, 400});
    auto* bar = o->addComponent<rr::Scrollbar>();
    bar->direction = rr::SlideDirection::BottomToTop;
    bar->setSize(0.2f);
    int changes = 0;
    bar->addListener([&](float) { ++changes; });
    // The handle's middle under the pointer: 0.1 of the bar is value 0, 0.9 is value 1.
    send({rr::InputEvent::Kind::PressPoint, "", "", {}, 0, {640, 160 + 0.5f * 400}});
    // With a size of 0.2 the handle's middle travels from 0.1 to 0.9, so the value is (position -
    // 0.1) / 0.8. A press at 0.5 gives 0.5, and 0.92 would give 1.025, which is held at 1.
    EXPECT_NEAR(bar->value(), 0.5f, 1e-5);
    send({rr::InputEvent::Kind::PointerMove, "", "", {}, 0, {640, 160 + 0.92f * 400}});
    EXPECT_EQ(bar->value(), 1.f);
    send({rr::InputEvent::Kind::PointerMove, "", "", {}, 0, {640, 160 + 0.95f * 400}});
    send({rr::InputEvent::Kind::ReleasePoint, "", "", {}, 0, {640, 160}});
    // Position 0.95 is also held at 1, and the release at the bottom end does not set a value, so
    // only the press and the first move count.
    EXPECT_EQ(changes, 2);
}

TEST_F(UiElementsTest, InputFieldHoldsItsLimitAndSubmitsItsText) {
    rr::Object* o = element("name", canvas, {0, 0}, {300, 50});
    auto* field = o->addComponent<rr::InputField>();
    field->characterLimit = 5;
    field->onValueChanged = {{&sink->object(), "changed", {}}};
    field->onSubmit = {{&sink->object(), "submitted", {}}};

    send({rr::InputEvent::Kind::TypeText, "name", "Jo"});
    EXPECT_TRUE(field->focused());
    send({rr::InputEvent::Kind::TypeText, "", "s\xc3\xa9phine"});  // to the focused field; é is one character
    // The limit counts characters and not bytes: "Jo" plus "sép" makes 5 characters in 6 bytes,
    // and the rest is cut.
    EXPECT_EQ(field->text(), "Jos\xc3\xa9p");
    send({rr::InputEvent::Kind::TypeText, "", "xyz"});  // full: nothing changes, nobody is told
    send({rr::InputEvent::Kind::KeyDown, "backspace"});
    EXPECT_EQ(field->text(), "Jos\xc3\xa9");
    send({rr::InputEvent::Kind::SubmitText, "name"});
    EXPECT_EQ(sink->got, (Texts{"changed:Jo", "changed:Jos\xc3\xa9p", "changed:Jos\xc3\xa9", "submitted:Jos\xc3\xa9"}));

    // The literal is split before C because a hex escape takes in every hex digit that follows,
    // and C is one.
    field->setText("A\nB\x01\xff" "C");  // control characters and broken UTF-8 are dropped
    EXPECT_EQ(field->text(), "ABC");

    // A press elsewhere takes the focus away; typing without a name then reaches nothing.
    send({rr::InputEvent::Kind::PressPoint, "", "", {}, 0, {10, 10}});
    EXPECT_FALSE(field->focused());
    send({rr::InputEvent::Kind::TypeText, "", "D"});
    EXPECT_EQ(field->text(), "ABC");
    send({rr::InputEvent::Kind::PressPoint, "", "", {}, 0, {640, 360}});
    EXPECT_TRUE(field->focused());
}

TEST_F(UiElementsTest, CanvasLayoutFollowsAnchorsPivotsAndScale) {
    // A bar along the top edge, 40 high, inset 20 on both sides; a button in its right end.
    rr::Object* top = world.createObject("Top", canvas);
    auto* topRect = top->addComponent<rr::CanvasRect>();
    // Anchors at both ends of the top edge make the width follow the parent: 1280 - 40 = 1240,
    // starting at x 20. The pivot at the top puts the height of 40 at y 680 to 720.
    topRect->anchorMin = {0, 1};
    topRect->anchorMax = {1, 1};
    topRect->pivot = {0.5f, 1};
    topRect->sizeDelta = {-40, 40};
    rr::Object* end = world.createObject("End", top);
    auto* endRect = end->addComponent<rr::CanvasRect>();
    // Both anchors share one point, so sizeDelta is the plain size. That point is (1260, 700); the
    // right edge lies 5 to its left at 1255 and the left edge at 1225.
    endRect->anchorMin = endRect->anchorMax = {1, 0.5f};
    endRect->pivot = {1, 0.5f};
    endRect->sizeDelta = {30, 30};
    endRect->setAnchoredPosition({-5, 0});
    EXPECT_EQ(end->transform().localPosition(), rr::Vec3(-5, 0, 0)) << "the anchored position is the local position";

    EXPECT_EQ(topRect->screenRect({1280, 720}), (rr::Rect{20, 680, 1240, 40}));
    EXPECT_EQ(endRect->screenRect({1280, 720}), (rr::Rect{1225, 685, 30, 30}));
    EXPECT_EQ(ui.screenRectOf(*end), endRect->screenRect({1280, 720}));

    // Half the reference size on both axes: everything in pixels halves.
    EXPECT_EQ(endRect->screenRect({640, 360}), (rr::Rect{612.5f, 342.5f, 15, 15}));

    // Scale about the pivot carries the children along; a tween of the local position moves it.
    top->transform().setLocalScale({0.5f, 0.5f, 1});
    // Top scales about its pivot at (640, 720): 640 + (1225 - 640) / 2 = 932.5 and 720 - (720 -
    // 685) / 2 = 702.5.
    EXPECT_EQ(endRect->screenRect({1280, 720}), (rr::Rect{932.5f, 702.5f, 15, 15}));
    top->transform().setLocalScale({1, 1, 1});
    // The right edge moves to 1260 - 605 = 655 and the middle to 700 - 10 = 690, which gives the
    // corner (625, 675). The write has to show in anchoredPosition too, as both describe one
    // place.
    end->transform().setLocalPosition({-605, -10, 0});
    EXPECT_EQ(endRect->anchoredPosition(), rr::Vec2(-605, -10));
    EXPECT_EQ(endRect->screenRect({1280, 720}), (rr::Rect{625, 675, 30, 30}));

    EXPECT_FALSE(world.createObject("Loose")->addComponent<rr::CanvasRect>()->screenRect({1280, 720}))
        << "no canvas above";
}

TEST_F(UiElementsTest, DrawListKeepsDrawingOrder) {
    rr::Object* back = element("Back", canvas, {0, 0}, {100, 100});
    auto* backImage = back->addComponent<rr::UiImage>();
    auto* label = element("Label", back, {0, 0}, {50, 20})->addComponent<rr::UiText>();
    auto* front = element("Front", canvas, {0, 0}, {100, 100})->addComponent<rr::UiImage>();
    auto* sprite = world.createObject("Sprite")->addComponent<rr::Sprite>();  // made last, drawn first
    rr::Object* overlay = world.createObject("Overlay");
    overlay->addComponent<rr::Canvas>()->sortOrder = -1;  // under the first canvas
    auto* shade = element("Shade", overlay, {0, 0}, {10, 10})->addComponent<rr::UiImage>();

    using Order = std::vector<const rr::UiElement*>;
    // Sprites of the plane come before the canvases, canvases follow by sortOrder, and within one
    // a parent is drawn before its children and an earlier sibling before a later one.
    EXPECT_EQ(drawOrder(), (Order{sprite, shade, backImage, label, front}));
    backImage->setDepth(1);
    EXPECT_EQ(drawOrder(), (Order{sprite, shade, label, front, backImage}));
    canvas->getComponent<rr::Canvas>()->setEnabled(false);
    EXPECT_EQ(drawOrder(), (Order{sprite, shade}));
}

// The list is kept between frames and inputs: every change that adds, removes or moves an element
// after it was first made shows in the next one.
TEST_F(UiElementsTest, TheDrawListFollowsEveryChangeAfterItWasFirstMade) {
    auto* first = element("First", canvas, {0, 0}, {100, 100})->addComponent<rr::UiImage>();
    // The group has no graphic, so it does not show up in the list itself and matters only for the
    // place and visibility of its children.
    rr::Object* group = element("Group", canvas, {0, 0}, {100, 100});
    auto* inGroup = element("InGroup", group, {0, 0}, {50, 50})->addComponent<rr::UiImage>();
    using Order = std::vector<const rr::UiElement*>;
    ASSERT_EQ(drawOrder(), (Order{first, inGroup}));

    auto* added = element("Added", canvas, {0, 0}, {10, 10})->addComponent<rr::UiText>();
    EXPECT_EQ(drawOrder(), (Order{first, inGroup, added})) << "made after the list";
    world.destroy(&first->object());
    EXPECT_EQ(drawOrder(), (Order{inGroup, added})) << "destroyed at once, before the end of the frame";
    world.frame(0.02f);
    EXPECT_EQ(drawOrder(), (Order{inGroup, added}));

    added->object().setParent(group, false);
    EXPECT_EQ(drawOrder(), (Order{inGroup, added})) << "now a later child of the group";
    inGroup->object().setParent(nullptr, false);
    EXPECT_EQ(drawOrder(), (Order{added})) << "off the canvas: not shown";
    inGroup->object().setParent(canvas, false);
    EXPECT_EQ(drawOrder(), (Order{added, inGroup})) << "back, after the group";

    group->setActive(false);
    EXPECT_EQ(drawOrder(), (Order{inGroup}));
    group->setActive(true);
    added->setEnabled(false);
    EXPECT_EQ(drawOrder(), (Order{inGroup}));
    added->setEnabled(true);
    EXPECT_EQ(drawOrder(), (Order{added, inGroup}));
    world.destroy(added);
    EXPECT_EQ(drawOrder(), (Order{inGroup})) << "a destroyed component";

    // A second canvas made later, sorted under the first by its order.
    rr::Object* under = world.createObject("Under");
    auto* underCanvas = under->addComponent<rr::Canvas>();
    underCanvas->sortOrder = -1;
    auto* shade = element("Shade", under, {0, 0}, {10, 10})->addComponent<rr::UiImage>();
    EXPECT_EQ(drawOrder(), (Order{shade, inGroup}));
    // The order is assigned directly on the canvas, so the kept list has to pick up the change
    // with no separate call that announces it.
    underCanvas->sortOrder = 1;
    EXPECT_EQ(drawOrder(), (Order{inGroup, shade}));
    world.destroy(underCanvas);
    EXPECT_EQ(drawOrder(), (Order{inGroup})) << "its canvas gone, the shade lies on none";
}

TEST_F(UiElementsTest, SpriteAnimatorPlaysClipsInGameTime) {
    rr::Object* o = world.createObject("animation1");
    auto* sprite = o->addComponent<rr::Sprite>();
    auto* anim = o->addComponent<rr::SpriteAnimator>();
    anim->clips = {{"spin", 10, true, {"a", "b", "c"}}, {"once", 4, false, {"x", "y"}}};
    world.frame(0.01f);
    EXPECT_FALSE(anim->isPlaying());

    world.callOperation(*o, "play");  // no name: the first clip
    EXPECT_TRUE(anim->isPlaying("spin"));
    EXPECT_EQ(sprite->spriteName, "a");
    // Steps of 0.025 s divide a frame of "spin" into four, and the step counts below stop between
    // two frame changes, where rounding cannot tip the result.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) world.frame(0.025f);
    };
    run(5);  // 0.125 s
    EXPECT_EQ(anim->currentFrame(), "b");
    run(8);  // 0.325 s: round once and into the first frame again
    EXPECT_EQ(sprite->spriteName, "a");

    world.clock().setTimeScale(0);
    run(20);
    EXPECT_EQ(sprite->spriteName, "a") << "stands still while the game clock is stopped";
    world.clock().setTimeScale(1);

    anim->play("once");
    run(11);  // 0.275 s at 4 fps: second frame
    EXPECT_EQ(sprite->spriteName, "y");
    // "y" is the last frame, but the clip ends only when its full 0.5 s are over, so it still
    // counts as playing.
    EXPECT_TRUE(anim->isPlaying());
    run(20);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(sprite->spriteName, "y") << "a clip that does not loop ends on its last frame";

    anim->play("spin");
    world.callOperation(*o, "stop");
    // A running clip would show "c" after these 0.25 s, so "a" proves that stop took hold.
    run(10);
    EXPECT_EQ(sprite->spriteName, "a");
    anim->play("missing");
    EXPECT_FALSE(anim->isPlaying());
}

}  // namespace
