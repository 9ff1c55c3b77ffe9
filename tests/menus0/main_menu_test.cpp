// The main menu of the real scene 0: opening, play-button arming, the carousel, the vehicle
// cards, the quit dialog and the back key.
#include <cmath>

#include "game/menus/MainMenu.h"
#include "menus0_support.h"
#include "platform/tween/tween.h"

namespace {

using rr::game::MainMenu;

class MainMenuTest : public menus0::MenuWorld {
protected:
    void SetUp() override {
        // The base set-up has to come first: it installs the settings that answerPrompts writes
        // to.
        MenuWorld::SetUp();
        answerPrompts();
    }
    // Dereferences without a check, so the menu must be open before this is called.
    MainMenu& menu() { return *on<MainMenu>("MainMenu"); }
    float localX(const char* name) { return find(name)->transform().localPosition().x; }
    float localY(const char* name) { return find(name)->transform().localPosition().y; }
    float worldX(const char* name) { return find(name)->transform().position().x; }
    // The tap is only queued until a frame runs. The step handles it, so callers can check the
    // result straight after this returns.
    void tap(const char* name) {
        world.input().tap(name);
        step();
    }
};

TEST_F(MainMenuTest, OpeningResetsTheMenuAndAnimatesTitleAndPlayButton) {
    // The colour and the paused audio are set wrong on purpose before the menu opens, so the
    // checks below can only pass if the opening resets them.
    gm().current_Color = 7;
    rr::AudioSystem::of(world)->setPaused(true);
    openMenu();
    ASSERT_NE(on<MainMenu>("MainMenu"), nullptr);
    EXPECT_EQ(gm().current_Color, 1);
    EXPECT_FALSE(rr::AudioSystem::of(world)->paused()) << "the menu resumes the audio a dialog paused";
    EXPECT_EQ(rr::app::vSyncCount(), 0);
    EXPECT_EQ(rr::app::targetFrameRate(), 30);
    EXPECT_EQ(rr::app::orientation(), rr::app::ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(menu().truck_num, 1);
    EXPECT_EQ(menu().current_Screen, 1);
    EXPECT_FALSE(menu().check);

    runFor(0.5f);
    EXPECT_TRUE(world.tweens().isTweening(*find("Title")));
    // The button travels from -16 to -8 in local x. Half a second in it has covered less than one
    // of those 8 units.
    float halfway = localX("BtnPlay");
    EXPECT_GT(halfway, -16.f);
    EXPECT_LT(halfway, -15.f) << "ease in: the button starts slowly";
    runFor(0.6f);
    EXPECT_FALSE(world.tweens().isTweening(*find("Title"))) << "the title's spin takes 1 s";
    EXPECT_NEAR(std::fmod(find("Title")->transform().localEulerAngles().y, 360.f), 0.f, 1e-3f);
    runFor(2.f);
    EXPECT_FLOAT_EQ(localX("BtnPlay"), -8.f);
}

struct ArmingCase {
    // Seconds run between the menu's first frame and the tap.
    float tapAt;
    // The scene active after the tap: 0 when the button was still inert, 1 when it loaded the
    // selection screens.
    int scene;
};

class PlayArming : public MainMenuTest, public ::testing::WithParamInterface<ArmingCase> {};

TEST_P(PlayArming, PlayLoadsTheSelectionScreensOnlyAfterHalfASecond) {
    openMenu();
    runFor(GetParam().tapAt);
    tap("BtnPlay");
    EXPECT_EQ(scene(), GetParam().scene) << "tap at " << GetParam().tapAt << " s";
}

// The 0.45 s case sits close to the limit: 27 frames, plus the menu's first frame and the one that
// handles the tap, make 29 frames or about 0.48 s, still under the half second.
INSTANTIATE_TEST_SUITE_P(Times, PlayArming,
                         ::testing::Values(ArmingCase{0.2f, 0}, ArmingCase{0.45f, 0}, ArmingCase{0.6f, 1},
                                           ArmingCase{2.f, 1}));

struct CarouselCase {
    const char* presses;  // R right arrow, L left arrow
    int truck;
    float offset;  // from the start, in units
};

class Carousel : public MainMenuTest, public ::testing::WithParamInterface<CarouselCase> {};

TEST_P(Carousel, MovesOneCardAPressWithinItsFourCards) {
    openMenu();
    float start = worldX("Experiment");
    for (const char* p = GetParam().presses; *p; ++p) {
        tap(*p == 'R' ? "RightArrow" : "LeftArrow");
        // Lets each slide finish before the next press, because a press during a slide starts from
        // wherever the row is at that moment.
        runFor(0.3f);
    }
    EXPECT_EQ(menu().truck_num, GetParam().truck);
    EXPECT_NEAR(worldX("Experiment") - start, GetParam().offset, 1e-3f);
}

// Presses past either end are dropped, not saved up. RRRR moves three times, 3 * 14 = 42, and
// stops at card 4. RRRRRL also stops at card 4, then one step back gives card 3 at -28.
INSTANTIATE_TEST_SUITE_P(Presses, Carousel,
                         ::testing::Values(CarouselCase{"R", 2, -14}, CarouselCase{"RRRR", 4, -42},
                                           CarouselCase{"L", 1, 0}, CarouselCase{"LLR", 2, -14},
                                           CarouselCase{"RRL", 2, -14}, CarouselCase{"RRRRRL", 3, -28}));

TEST_F(MainMenuTest, APressDuringASlideStartsFromWhereTheRowIs) {
    openMenu();
    float start = worldX("Experiment");
    tap("RightArrow");
    // One frame on top of the one in tap puts the row in the middle of its slide.
    step();
    float between = worldX("Experiment");
    ASSERT_TRUE(world.tweens().isTweening(*find("Experiment")));
    ASSERT_LT(between, start - 0.5f);
    ASSERT_GT(std::abs(between - (start - 14.f)), 0.5f) << "still on its way (it overshoots)";
    tap("RightArrow");
    runFor(0.3f);
    EXPECT_EQ(menu().truck_num, 3);
    // The row ends 14 units from where it stood at the second press, not at start - 28, while
    // truck_num still counts both presses, from 1 to 3.
    EXPECT_NEAR(worldX("Experiment"), between - 14.f, 1e-3f);
}

class VehicleCard : public MainMenuTest, public ::testing::WithParamInterface<int> {};

TEST_P(VehicleCard, SetsTheBusNumberWhereverTheCarouselStands) {
    openMenu();
    tap("RightArrow");  // the carousel shows card 2 whatever card is pressed
    runFor(0.3f);
    std::string card = "Car" + std::to_string(GetParam());
    tap(card.c_str());
    EXPECT_EQ(gm().bus_Number, GetParam());
    EXPECT_EQ(scene(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cards, VehicleCard, ::testing::Values(1, 2, 3, 4));

class BackKey : public MainMenuTest, public ::testing::WithParamInterface<bool> {};

// Held through the no button, the back key opens the dialog again once `wait` has run; let go, the
// dialog stays closed.
TEST_P(BackKey, OpensTheQuitDialogOnceAndAgainOnlyAfterTheNoButtonsWait) {
    const bool held = GetParam();
    openMenu();
    // Past the half second, so the play button is armed and the dialog has something to disarm.
    runFor(0.6f);
    world.input().keyDown("escape");
    step();
    EXPECT_TRUE(menu().check1);
    EXPECT_FALSE(menu().check) << "the play button is disarmed";
    // Long enough for the panel to drop and for the title and the play button to move out of its
    // way.
    runFor(3.1f);
    EXPECT_FLOAT_EQ(localY("Quitpanel"), -0.475f) << "a held key starts the drop once";
    EXPECT_FLOAT_EQ(localY("Title"), 10.f);
    EXPECT_FLOAT_EQ(localX("BtnPlay"), -16.f);

    // The key counts as down until keyUp, so in the held case it is still down when the no
    // button's wait ends.
    if (!held) world.input().keyUp("escape");
    tap("BtnNo");
    runFor(0.4f);
    EXPECT_TRUE(menu().check1) << "not before the wait";
    // With the 0.4 s above this passes the wait. A held key then opens the dialog again, and the
    // 3.1 s that follow let the panel reach its end position either way.
    runFor(0.2f);
    runFor(3.1f);
    EXPECT_FLOAT_EQ(localY("Quitpanel"), held ? -0.475f : 10.f);
    EXPECT_EQ(menu().check1, held);
    EXPECT_EQ(menu().check, !held);
}

INSTANTIATE_TEST_SUITE_P(KeyHeld, BackKey, ::testing::Bool());

TEST_F(MainMenuTest, QuitButtonDialogHidesThePrivacyButtonAndKeepsPlayInertUntilNo) {
    openMenu();
    runFor(0.6f);
    ASSERT_TRUE(active("PrivacyBtn"));
    tap("BtnQuit");
    EXPECT_FALSE(menu().check);
    // While check1 is false the escape press further down is still taken; that press then sets it.
    EXPECT_FALSE(menu().check1) << "the quit button leaves the back key free";
    EXPECT_FALSE(active("PrivacyBtn"));
    tap("BtnPlay");
    EXPECT_EQ(scene(), 0);

    world.input().keyDown("escape");  // runs the opening again, now blocking the key
    step();
    world.input().keyUp("escape");
    EXPECT_TRUE(menu().check1);

    tap("BtnNo");
    EXPECT_TRUE(active("PrivacyBtn"));
    // Enough for the panel and the title to return and for the play button to be armed again,
    // which the last tap relies on.
    runFor(1.f);
    EXPECT_FLOAT_EQ(localY("Quitpanel"), 10.f);
    EXPECT_FLOAT_EQ(localY("Title"), 0.5f);
    tap("BtnPlay");
    EXPECT_EQ(scene(), 1);
}

TEST_F(MainMenuTest, YesQuitsTheApp) {
    openMenu();
    tap("BtnQuit");
    runFor(3.f);
    EXPECT_FALSE(rr::app::quitRequested());
    tap("BtnYes");
    EXPECT_TRUE(rr::app::quitRequested());
}

TEST_F(MainMenuTest, BackButtonSendsThePlayButtonOffAfterItsDelay) {
    openMenu();
    // Lets the play button finish its entry first. It then rests at -4 in world x, the same place
    // that reads -8 in local x.
    runFor(3.1f);
    world.callOperation(*find("MainMenu"), "backBUtton");
    EXPECT_EQ(menu().current_Screen, 0);
    runFor(0.45f);
    EXPECT_NEAR(worldX("BtnPlay"), -4.f, 1e-4f) << "it waits 0.5 s";
    // Now 1.05 s after the call: the 0.5 s delay is over and the button has moved 6 units left,
    // from -4 to -10.
    runFor(0.6f);
    EXPECT_NEAR(worldX("BtnPlay"), -10.f, 1e-4f);
}

}  // namespace
