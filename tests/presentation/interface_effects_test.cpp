/*
 * Steps simulated time in a test world and reads back what the interface effects have done to
 * colours, positions, angles and scales. Most tests build an object, attach one behaviour through
 * the fixture, advance the clock with run or frames, then compare the result with values worked
 * out from speeds and durations. Tolerances leave room for about a frame of movement. Some effects
 * keep state outside their object, such as a shared material, a static done flag or a
 * single-holder pointer, so several tests also check that this state is restored or released.
 */
#include <gtest/gtest.h>

#include "game/presentation/interface_effects.h"
#include "platform/graphics/light.h"
#include "platform/graphics/material.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/toolkit2d.h"
#include "presentation_fixture.h"

namespace {

using namespace rr;
using namespace rr::game;
using presentation_test::signedAngle;

class InterfaceEffectsTest : public presentation_test::PresentationFixture {};

TEST_F(InterfaceEffectsTest, MaterialBlinkAlternatesRedAndWhiteThreeSecondsWithOneCycle) {
    Material m;
    m.name = "blink test";
    auto* blink = on<BlinkEffect>("sign");
    blink->mate = MaterialLibrary::instance().define(m);
    std::string seen;
    // Colour changes fall on whole multiples of 3 s, while samples fall at 0.25, 0.75, 1.25 s and
    // so on, so none lands on a change. Six letters make one 3 s colour, and a blended colour
    // would show as '?'.
    for (int k = 0; k < 28; ++k) {  // 14 s in half seconds, sampled in the middle of each half
        run(0.25f);
        const Color c = blink->mate->color;
        seen += c == Color::red() ? 'r' : (c == Color::white() ? 'w' : '?');
        run(0.25f);
    }
    EXPECT_EQ(seen, "rrrrrrwwwwwwrrrrrrwwwwwwrrrr");
}

TEST_F(InterfaceEffectsTest, TextBlinkRunsWhileTheFlagHoldsAndNeverStartsWithoutIt) {
    struct Case {
        bool flagAtStart;
        const char* expected;  // the text colour every second from 0.5 s
    };
    // With the flag set from the start, red and white last 2 s each. Clearing it at 5 s leaves the
    // cycle from 4 to 8 s whole, so 5.5 s is still red, and the samples at 8.5 and 9.5 s stay
    // white where a third cycle would be red.
    for (const Case& c : {Case{true, "rrwwrrwwww"}, Case{false, "wwwwwwwwww"}}) {
        SCOPED_TRACE(c.flagAtStart);
        gm().blink = c.flagAtStart;
        Object* o = object("TimerText");
        auto* text = o->addComponent<TextMesh>();
        o->addComponent<Blinktext>();
        std::string seen;
        for (int s = 0; s < 10; ++s) {
            if (s == 1) gm().blink = true;  // turning true later does not start a stopped blink
            if (s == 5) gm().blink = false;  // the cycle after this one ends it
            run(0.5f);
            seen += text->color() == Color::red() ? 'r' : 'w';
            run(0.5f);
        }
        EXPECT_EQ(seen, c.expected);
        // Both cases share one world and one object name, so the first text goes before the next
        // is made.
        world.destroy(o);
        frames(1);
    }
}

TEST_F(InterfaceEffectsTest, FinishFlagSwingsAndIsBackLeftAfterFourSeconds) {
    auto* flag = on<FinishMove>("flag");
    // Each turn is called as its move ends, so a move may lose its last frame (7 units / 200).
    run(2);
    EXPECT_NEAR(flag->transform().localPosition().x, -3.5f, 0.04f);
    run(2);
    EXPECT_NEAR(flag->transform().localPosition().x, 3.5f, 0.04f);
    run(2);
    EXPECT_NEAR(flag->transform().localPosition().x, -3.5f, 0.04f);
    // A finished move must leave the tween list as the next begins; leftovers would raise this
    // count with each turn.
    EXPECT_EQ(world.tweens().count(), 1u);
}

TEST(FadeToBlackStep, EdgeValuesNeverDivideByZero) {
    struct Case {
        float frameTime, fadeTime, step;
    };
    // The step is frame time over fade time, held between 0 and 1: 0.5 / 2 gives 0.25, 5 / 2 is
    // cut to 1 and -0.1 / 2 is raised to 0. A fade time of zero or less gives 1 even when the
    // frame time is 0.
    for (const Case& c : {Case{0.5f, 2, 0.25f}, Case{0, 2, 0}, Case{0.1f, 0, 1}, Case{0.1f, -1, 1}, Case{0, 0, 1},
                          Case{5, 2, 1}, Case{-0.1f, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.frameTime << " / " << c.fadeTime);
        EXPECT_FLOAT_EQ(FadeToBlack::fadeStep(c.frameTime, c.fadeTime), c.step);
    }
}

TEST_F(InterfaceEffectsTest, FadeToBlackDarkensOverItsTimeOnlyWhileAskedAndStandsWithTheClock) {
    Object* image = object("black");
    auto* sprite = image->addComponent<Sprite>();
    sprite->setColor(Color::black());
    auto* fade = on<FadeToBlack>("fade");
    fade->fadeTime = 2;
    fade->blackTexture = image;
    run(1);
    EXPECT_EQ(fade->alphaFadeValue, 0);
    // The sprite was set to plain black, yet the waiting fade holds its alpha at 0.
    EXPECT_EQ(sprite->color().a, 0);
    fade->fadeToReset = true;
    run(1);
    EXPECT_NEAR(fade->alphaFadeValue, 0.5f, 0.01f);
    // The fade advances on scaled time, so a stopped clock must leave it at the 0.5 it reached
    // after 1 of its 2 seconds.
    world.clock().setTimeScale(0);
    run(1);
    EXPECT_NEAR(fade->alphaFadeValue, 0.5f, 0.01f);
    world.clock().setTimeScale(1);
    // 0.5 + 1.1 / 2 would be 1.05, so this also shows that the value stops at exactly 1.
    run(1.1f);  // opaque; without a scene manager there is nothing to reload and nothing fails
    EXPECT_EQ(fade->alphaFadeValue, 1);
    EXPECT_EQ(sprite->color().a, 1);
}

TEST_F(InterfaceEffectsTest, SlideTurnsToItsAngleMarksItselfDoneAndRemovesItself) {
    // The flag is static, shared by every slide, and must read true before any slide has begun.
    EXPECT_TRUE(SlideEffect::isSlideEffectDone);
    Object* o = object("panel");
    // 30 degrees at 60 per second: done 1 s after the start, removed after 0.5 + 2 s.
    auto* slide = o->addComponent<SlideEffect>(SlideEffect(30, 2, 60, "z"));
    EXPECT_EQ(slide->axis, "z");
    frames(1);
    slide->slide();
    EXPECT_FALSE(SlideEffect::isSlideEffectDone);
    run(1.2f);
    EXPECT_TRUE(SlideEffect::isSlideEffectDone);
    EXPECT_NEAR(signedAngle(o->transform().localEulerAngles().z), 30, 0.1f);
    EXPECT_NE(o->getComponent<SlideEffect>(), nullptr);
    // 1.2 + 1.4 = 2.6 s in total, just past the removal at 2.5 s.
    run(1.4f);
    EXPECT_EQ(o->getComponent<SlideEffect>(), nullptr);
}

TEST_F(InterfaceEffectsTest, ArrowsBobFromTheirFirstPlaceWithZeroDepth) {
    auto* down = on<DownArrowEffect>("down", {1, 2, 7});
    auto* left = on<LeftArrowEffect>("left", {1, 2, 7});
    auto* arrow = on<ArrowEffect>("arrow");
    run(0.5f);
    EXPECT_TRUE(approx(down->transform().position(), Vec3{1, 1.8f, 0}, 0.01f));  // within a frame
    EXPECT_TRUE(approx(left->transform().position(), Vec3{1.2f, 2, 0}, 0.01f));
    run(0.5f);  // and back
    EXPECT_NEAR(down->transform().position().y, 2, 0.01f);
    // Depth returns along with height: z went from 7 to 0 in the first half second and is nearly 7
    // again here.
    EXPECT_GT(down->transform().position().z, 6.5f);
    // At 1 s the fifth 0.2 s leg has just ended, which is a shrinking one, so the scale is 0.98.
    EXPECT_NEAR(arrow->transform().localScale().x, 1 - 0.02f * 1.f, 1e-3f);  // 0.2 s to 0.98, back
}

TEST_F(InterfaceEffectsTest, ButtonsTurnFiveDegreesAtOnceThenRotate) {
    auto* rock = on<ButtonEffect>("rock");
    auto* spin = on<Rotation>("spin");
    frames(1);
    EXPECT_NEAR(signedAngle(rock->transform().localEulerAngles().z), 5, 45 * step);
    // From 5 to -5 is 10 degrees, covered at 45 degrees per second. The angle reads back as 355,
    // which signedAngle turns into -5.
    run(10.f / 45);  // reaches -5
    EXPECT_NEAR(signedAngle(rock->transform().localEulerAngles().z), -5, 0.5f);
    run(10.f / 45);  // back at 5
    EXPECT_NEAR(signedAngle(rock->transform().localEulerAngles().z), 5, 0.5f);
    EXPECT_NEAR(signedAngle(spin->transform().localEulerAngles().z), 5 - 20 * world.clock().time(), 0.5f);
}

TEST_F(InterfaceEffectsTest, BackgroundsScrollAndTheSharedOffsetComesBack) {
    auto* strip = on<ScrollScript>("strip");
    strip->speed = {2, 3};
    strip->direction = {1, -1};
    run(1);
    EXPECT_TRUE(approx(strip->transform().position(), Vec3{2, -3, 0}, 0.03f));

    Material m;
    m.name = "scroll test";
    m.textureOffset = {0, 0.25f};
    auto* r = object("bg")->addComponent<MeshRenderer>();
    r->setSharedMaterial(MaterialLibrary::instance().define(m));
    Object* other = object("collision");
    auto* otherRenderer = other->addComponent<MeshRenderer>();
    auto* scroll = r->object().addComponent<bgScrollling>();
    scroll->speed = 0.4f;
    run(3);
    EXPECT_EQ(otherRenderer->sortingOrder, 50);
    const float x = r->sharedMaterial()->textureOffset.x;
    // The offset follows the world clock, including the second run before the scroller existed:
    // about 4 s * 0.4 = 1.6, which wraps to 0.6.
    EXPECT_NEAR(x, std::fmod(world.clock().time() * 0.4f, 1.f), 1e-4f);
    EXPECT_LT(x, 1.f);
    EXPECT_EQ(r->sharedMaterial()->textureOffset.y, 0.25f);
    // The material is shared, so disabling the scroller must put back the offset it had before, or
    // the scroll would stay in it for other users.
    scroll->setEnabled(false);
    EXPECT_EQ(r->sharedMaterial()->textureOffset, (Vec2{0, 0.25f}));
}

TEST_F(InterfaceEffectsTest, OneBackgroundSoundHolderSurvivesAndALaterCopyGoes) {
    Object* first = object("BgSound");
    auto* holder = first->addComponent<BgSoundController>();
    // The Ref turns false once its object is gone, which a raw pointer could not show.
    Ref<Object> second = object("BgSound");
    second->addComponent<BgSoundController>();
    frames(1);
    EXPECT_EQ(BgSoundController::Instance(), holder);
    EXPECT_TRUE(first->survivesLoads());
    // The later copy destroyed itself: its memory went at the end of that frame.
    EXPECT_FALSE(second);
    world.destroy(first);
    frames(1);
    EXPECT_EQ(BgSoundController::Instance(), nullptr);
    // A world that goes whole takes its holder's claim with it: the next world's holder stays.
    {
        World other;
        other.createObject("BgSound")->addComponent<BgSoundController>();
        other.frame(0.01f);
        EXPECT_NE(BgSoundController::Instance(), nullptr);
    }
    EXPECT_EQ(BgSoundController::Instance(), nullptr);
}

TEST_F(InterfaceEffectsTest, LightEffectKeepsTheLightAsTheSceneSetIt) {
    auto* light = object("lamp")->addComponent<Light>();
    light->setEnabled(false);
    auto* effect = on<lightseffect>("effect");
    effect->lig = light;
    // Long enough for an effect that toggled the light to have had its chance; a lamp switched off
    // beforehand must stay off.
    run(3.5f);
    EXPECT_FALSE(light->enabled());
}

}  // namespace
