// The options panel of the main menu: what it stores is in force at once and after a restart, it
// blocks the menu behind it, and the back key closes it (never also opening the quit dialog).
#include <algorithm>

#include "game/menus/MainMenu.h"
#include "game/menus/OptionsPanel.h"
#include "game/state/AppConstants.h"
#include "options_fixture.h"
#include "platform/audio/audio_system.h"

namespace {

using options_test::OptionsWorld;

class OptionsPanelTest : public OptionsWorld {
protected:
    // Dereferences without a check, so a scene with the Options object must be loaded first, as
    // openMenu() does.
    rr::game::OptionsPanel& panel() { return *on<rr::game::OptionsPanel>("Options"); }
    // The press and the release get a frame each, so the game sees the key down in one frame and
    // up in the next.
    void backKey() {
        world().input().keyDown("escape");
        step();
        world().input().keyUp("escape");
        step();
    }
    // Reads the text of the button's Label child. A missing button, label or text gives "?", which
    // fails the comparison with a readable value instead of crashing.
    std::string caption(std::string_view button) {
        rr::Object* o = find(button);
        rr::Object* label = o ? o->findChild("Label") : nullptr;
        auto* text = label ? label->getComponent<rr::UiText>() : nullptr;
        return text ? text->text() : "?";
    }
};

// Changes each option through the panel, then checks the values where the game uses them instead
// of in the store.
TEST_F(OptionsPanelTest, StoredOptionsHoldAtOnceAndAfterARestartInEveryScene) {
    answerPrompts();
    openMenu();
    tap("BtnOptions");
    ASSERT_TRUE(panel().isOpen());
    setSlider("MasterVolume", 0.25f);
    setSlider("MusicVolume", 0.5f);
    setSlider("EffectsVolume", 0.f);
    tap("BtnSteering");
    tap("BtnShadows");
    tap("BtnFullScreen");

    // Looks the audio system up on each call, because a restart replaces the engine and its world.
    // The ASSERT inside leaves only this lambda, not the test.
    auto expectInForce = [&](const char* when) {
        auto* audio = rr::AudioSystem::of(world());
        ASSERT_NE(audio, nullptr);
        EXPECT_FLOAT_EQ(audio->masterVolume(), 0.25f) << when;
        EXPECT_FLOAT_EQ(audio->groupVolume(rr::AudioGroup::Music), 0.5f) << when;
        EXPECT_FLOAT_EQ(audio->groupVolume(rr::AudioGroup::Effects), 0.f) << when;
        EXPECT_FALSE(rr::vehicle::useSteeringWheel()) << when;
        EXPECT_FALSE(rr::app::shadows()) << when;
        EXPECT_TRUE(rr::app::fullScreen()) << when;
    };
    expectInForce("at once");
    EXPECT_EQ(caption("BtnSteering"), "Steering: buttons");
    EXPECT_EQ(caption("BtnShadows"), "Shadows: off");
    EXPECT_EQ(caption("BtnFullScreen"), "Full screen: on");

    // restart() puts the process-wide state back to its start-up values, the wheel among them,
    // before the new engine is made. What holds afterwards must therefore have come from the
    // settings file, and in each scene, not just in the menu.
    for (int scene : {0, 1, 2}) {
        restart();
        ASSERT_TRUE(engine->scenes().loadNow(scene)) << scene;
        step();
        expectInForce(("after a restart into scene " + std::to_string(scene)).c_str());
    }

    // The panel shows what is stored when it opens again.
    openMenu();
    tap("BtnOptions");
    // Looked up after the menu was loaded again, as the sliders of the earlier worlds are gone.
    auto* master = on<rr::Slider>("MasterVolume");
    ASSERT_NE(master, nullptr);
    EXPECT_FLOAT_EQ(master->value(), 0.25f);
    EXPECT_EQ(caption("BtnShadows"), "Shadows: off");
}

// Steering can be forced by a mission for its own duration; that must not overwrite the player's
// stored choice, which is checked once as the wheel and once as the buttons.
TEST_F(OptionsPanelTest, AMissionThatNeedsTheButtonsHasThemAndThePlayersSteeringComesBackAfterIt) {
    answerPrompts();
    // Set before the scene is loaded, so that the level is known when the mission starts.
    rr::game::GameManager::Instance().i_CurrentLevel = 4;  // steers with the buttons
    ASSERT_TRUE(engine->scenes().loadNow(2));
    step();
    EXPECT_FALSE(rr::vehicle::useSteeringWheel());
    openMenu();
    EXPECT_TRUE(rr::vehicle::useSteeringWheel()) << "the stored choice: the wheel";

    tap("BtnOptions");
    // The wheel was in force, so one press stores the buttons, and loading another scene has to
    // keep them.
    tap("BtnSteering");
    ASSERT_TRUE(engine->scenes().loadNow(1));
    step();
    EXPECT_FALSE(rr::vehicle::useSteeringWheel()) << "the stored choice: the buttons";
}

// SetUp starts on an empty data folder and nothing is stored here, so these are the defaults the
// game applies by itself.
TEST_F(OptionsPanelTest, AFreshInstallationHasFullVolumeTheWheelShadowsAndAWindow) {
    openMenu();
    auto* audio = rr::AudioSystem::of(world());
    EXPECT_FLOAT_EQ(audio->masterVolume(), 1.f);
    EXPECT_FLOAT_EQ(audio->groupVolume(rr::AudioGroup::Music), 1.f);
    EXPECT_FLOAT_EQ(audio->groupVolume(rr::AudioGroup::Effects), 1.f);
    EXPECT_TRUE(rr::vehicle::useSteeringWheel());
    EXPECT_TRUE(rr::app::shadows());
    EXPECT_FALSE(rr::app::fullScreen());
}

TEST_F(OptionsPanelTest, ThePanelBlocksTheMenuAndTheBackKeyClosesItWithoutTheQuitDialog) {
    answerPrompts();
    openMenu();
    // Controls from different parts of the menu. Each is hit-tested at its middle before, during
    // and after the panel, so a shade that covers only part of the screen or stays behind would
    // show.
    const char* menuControls[] = {"Car1", "RightArrow", "BtnQuit", "BtnOptions", "ok"};
    for (const char* name : menuControls) EXPECT_EQ(pressedAt(name), control(name)) << name << " before the panel";

    tap("BtnOptions");
    ASSERT_TRUE(panel().isOpen());
    EXPECT_TRUE(rr::game::menuBlockedByPanel(world()));
    // The hit has to be something other than the control itself; hitting nothing would do as well.
    for (const char* name : menuControls) EXPECT_NE(pressedAt(name), control(name)) << name << " behind the panel";
    for (const char* name : {"MasterVolume", "BtnShadows", "BtnOptionsClose"})
        EXPECT_EQ(pressedAt(name), control(name)) << name << " on the panel";

    // Held for a while: the menu never sees the press that closed the panel.
    auto& menu = *on<rr::game::MainMenu>("MainMenu");
    world().input().keyDown("escape");
    // Thirty frames with the key down: the panel closes on the press, yet the menu stays blocked
    // until the release. If the block ended with the panel, the menu could take the held key as a
    // press of its own and open the quit dialog.
    runFor(0.5f);
    EXPECT_FALSE(panel().isOpen());
    EXPECT_TRUE(rr::game::menuBlockedByPanel(world())) << "until the key is let go";
    world().input().keyUp("escape");
    runFor(0.2f);
    EXPECT_FALSE(menu.quitDialogOpen()) << "one press closes the panel only";
    EXPECT_FALSE(rr::game::menuBlockedByPanel(world()));
    for (const char* name : menuControls) EXPECT_EQ(pressedAt(name), control(name)) << name << " after the panel";

    // A fresh press with no panel open, which shows that the block was lifted and the key not
    // swallowed for good.
    backKey();
    EXPECT_TRUE(menu.quitDialogOpen()) << "the next press is the menu's again";
}

TEST_F(OptionsPanelTest, ItsCloseButtonClosesItAndItDoesNotOpenOverAnotherPanel) {
    answerPrompts();
    openMenu();
    tap("BtnOptions");
    tap("BtnOptionsClose");
    EXPECT_FALSE(panel().isOpen());
    EXPECT_FALSE(on<rr::game::MainMenu>("MainMenu")->quitDialogOpen());

    tap("BtnQuit");
    // Gives the quit dialog twelve frames to come up before the options button is tapped.
    runFor(0.2f);
    tap("BtnOptions");  // a tap by name, past the quit dialog's shade
    EXPECT_FALSE(panel().isOpen());
}

// The question is answered three ways in turn: with the back key, with No and with Yes. Only the
// last may touch the locks.
TEST_F(OptionsPanelTest, ResettingTheProgressAsksFirstAndTheBackKeyTakesBackOnlyTheQuestion) {
    answerPrompts();
    openMenu();
    const std::string lock5 = rr::game::levelLockKey(5);
    // Opens missions 2 to 9, so that a reset has something to take away. A lock stored as false
    // means the mission is open, and mission 5 stands for them all in the checks after a refusal.
    for (int n = 2; n <= 9; ++n) store().setBool(rr::game::levelLockKey(n), false);

    tap("BtnOptions");
    tap("BtnResetProgress");
    ASSERT_TRUE(panel().confirmingReset());
    EXPECT_NE(pressedAt("BtnOptionsClose"), control("BtnOptionsClose")) << "the question covers the panel";
    // The back key goes to the topmost layer only, so this press ends the question and leaves the
    // panel open.
    backKey();
    EXPECT_FALSE(panel().confirmingReset());
    EXPECT_TRUE(panel().isOpen());
    EXPECT_FALSE(store().getBool(lock5)) << "nothing reset";

    tap("BtnResetProgress");
    tap("BtnResetNo");
    EXPECT_FALSE(store().getBool(lock5));

    tap("BtnResetProgress");
    tap("BtnResetYes");
    EXPECT_FALSE(panel().confirmingReset());
    EXPECT_TRUE(panel().isOpen());
    // After a reset only mission 1 is open; 2 to 17 are locked, including those beyond 9 that this
    // test never opened.
    EXPECT_FALSE(store().getBool(rr::game::levelLockKey(1)));
    for (int n = 2; n <= 17; ++n) EXPECT_TRUE(store().getBool(rr::game::levelLockKey(n))) << n;
    // The fixture has collected events since before the first start, so a count of one also shows
    // that the two refusals announced no reset.
    EXPECT_EQ(std::count(events.begin(), events.end(), "progress reset"), 1);
}

}  // namespace
