// The paged level strip.
#include <cmath>

#include "game/menus/SelectionScene.h"
#include "platform/ui/toolkit2d.h"
#include "selection_fixture.h"

namespace {

using menus1::SelectionFixture;
using rr::game::SelectionScene;

// open() has to run first in each test, as it fills both pointers. Each further call loads the
// scene again and renews them.
class Strip : public SelectionFixture {
protected:
    SelectionScene* strip = nullptr;
    rr::Object* item = nullptr;

    void open(int unlockedUpTo) {
        firstRun();
        unlockUpTo(unlockedUpTo);
        strip = openScreen<SelectionScene>("SelectionScene");
        item = world().find("Item");
        ASSERT_NE(strip, nullptr);
        ASSERT_NE(item, nullptr);
        // Presses during a slide are ignored, so a test that did not wait for the arrival would
        // lose its first one.
        slideTime();  // the strip's arrival
    }
    void slideTime() { frames(23, 0.1f); }  // a little over a slide
    float x() const { return item->transform().localPosition().x; }
    bool animating(int k) {
        rr::Object* o = world().find("animation" + std::to_string(k));
        return o && o->getComponent<rr::SpriteAnimator>()->isPlaying();
    }
    // True when all four buttons match the expected state at once; a single wrong one fails the
    // check.
    bool buttons(bool next, bool back, bool play, bool menu) {
        return shown(strip->next) == next && shown(strip->back) == back && shown(strip->play) == play &&
               shown(strip->backlev) == menu;
    }
};

TEST_F(Strip, SevenForwardSlidesReachTheLastPageWhereNoFurtherSlideStarts) {
    open(8);
    EXPECT_EQ(strip->pNum, 1);
    EXPECT_TRUE(buttons(true, false, true, true));
    EXPECT_FLOAT_EQ(world().find("Item1")->transform().localPosition().x, 0);  // slid in

    for (int page = 2; page <= 8; ++page) {
        SCOPED_TRACE(page);
        strip->nextB();
        EXPECT_TRUE(buttons(false, false, false, false));
        EXPECT_TRUE(animating(1) && animating(8));
        strip->nextB();  // during the slide: ignored
        // The page number changes at the press and not at the end of the slide, so an accepted
        // second press would already show here as page + 1.
        EXPECT_EQ(strip->pNum, page);
        slideTime();
        // Each page is 8 units wide and the strip moves left: page 2 stands at -8, page 3 at -16
        // and page 8 at -56.
        EXPECT_NEAR(x(), -8.f * (page - 1), 1e-4);
        EXPECT_FALSE(animating(page == 8 ? 8 : 3));
        if (page < 8) {
            EXPECT_TRUE(buttons(true, true, true, true));
            EXPECT_FALSE(strip->check1);
        } else {
            EXPECT_TRUE(buttons(false, true, true, true));
            // check1 is cleared when a slide ends on an earlier page but stays set on the last
            // one, where a forward press does nothing.
            EXPECT_TRUE(strip->check1);
        }
    }
    strip->nextB();
    slideTime();
    EXPECT_EQ(strip->pNum, 8);
    EXPECT_NEAR(x(), -56, 1e-4);

    strip->backb();  // back from the last page opens the way forward again
    slideTime();
    EXPECT_EQ(strip->pNum, 7);
    EXPECT_TRUE(buttons(true, true, true, true));
    EXPECT_FALSE(strip->check1);
}

TEST_F(Strip, ABackwardSlideFromPageTwoLandsOnPageOneWithBackHidden) {
    open(8);
    strip->nextB();
    slideTime();
    strip->backb();
    // Both flags are read straight after the press, while the backward slide is still running.
    EXPECT_TRUE(strip->check1 && strip->check2);
    slideTime();
    EXPECT_EQ(strip->pNum, 1);
    EXPECT_NEAR(x(), 0, 1e-4);
    EXPECT_TRUE(buttons(true, false, true, true));
    EXPECT_FALSE(animating(1));
}

TEST_F(Strip, TheLastPageIsRecognisedWithASmallTolerance) {
    struct Case {
        float x;
        bool last;
    };
    // Offsets of 0.02 and 0.03 from -56 still count as the last page, while 0.1 does not, so the
    // tolerance lies between 0.03 and 0.1.
    for (const Case& c : {Case{-56.f, true}, Case{-56.02f, true}, Case{-55.97f, true}, Case{-55.9f, false},
                          Case{-48.f, false}}) {
        SCOPED_TRACE(c.x);
        open(8);
        strip->check1 = true;  // as a forward slide leaves it
        strip->next->setActive(false);
        item->transform().setLocalPosition({c.x, 0, 0});
        // finals() is called directly with the position and flags set by hand, because a real
        // slide would stop exactly on a page and could not produce these offsets.
        strip->finals();
        EXPECT_EQ(shown(strip->next), !c.last);
        EXPECT_EQ(strip->check1, c.last);
        EXPECT_TRUE(shown(strip->back) && shown(strip->play));
    }
}

TEST_F(Strip, PlayStartsOnlyAnUnlockedPageFromOneToEight) {
    open(2);
    strip->nextB();
    slideTime();
    strip->nextB();
    slideTime();
    ASSERT_EQ(strip->pNum, 3);
    strip->LoadNextlevel();  // level 3 is locked
    frames(2);
    EXPECT_FALSE(shown(strip->loading));
    EXPECT_FALSE(rr::game::selection::missionLoadRunning(world()));

    // The locks cannot be what refuses these two: an absent key reads open, and level 9 is
    // unlocked below. The refusal has to come from the page range itself.
    strip->pNum = 0;  // no page 0 (or 9) exists to start
    strip->LoadNextlevel();
    strip->pNum = 9;
    store().setBool(rr::game::levelLockKey(9), false);
    strip->LoadNextlevel();
    EXPECT_FALSE(rr::game::selection::missionLoadRunning(world()));
    strip->pNum = 3;

    strip->backb();
    slideTime();
    ASSERT_EQ(strip->pNum, 2);
    // A number different from the page makes the write visible: it must change from 5 to 2 while
    // the load is still running.
    gm().i_CurrentLevel = 5;
    strip->LoadNextlevel();
    EXPECT_EQ(gm().i_CurrentLevel, 2);  // written before the load
    EXPECT_TRUE(shown(strip->loading));
    EXPECT_TRUE(buttons(false, false, false, false));
    EXPECT_TRUE(rr::game::selection::missionLoadRunning(world()));
    // The load needs real time as well as frames, so each round sleeps a millisecond. The active
    // scene number tells when it is over, and the round limit keeps a stuck load from hanging the
    // test.
    for (int k = 0; k < 2000 && engine->scenes().activeScene() != 2; ++k) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(engine->scenes().activeScene(), 2);
}

}  // namespace
