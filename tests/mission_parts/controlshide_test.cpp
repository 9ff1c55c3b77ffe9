/*
 * Tests how controlshide switches a mission's controls, markers, cameras and timer display, and
 * how it hands over from the ship to the boat. `build` makes a scene and fills the script's
 * references; `rebuild` replaces the scene and the game-state record between the cases of a table.
 * The level in that record selects the behaviour, so tests set it before the calls that depend on
 * it. The longest path follows one hit through a fade to black, the change of vessel, the fade
 * back, a cut-scene and the boat stage.
 */
#include <gtest/gtest.h>

#include "game/mission/GameController.h"
#include "game/mission/controlshide.h"
#include "mission_fixture.h"
#include "platform/core/drawable.h"
#include "platform/core/registry.h"
#include "platform/packages/minimap/minimap.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/canvas.h"
#include "platform/ui/toolkit2d.h"

namespace {

using rr::game::controlshide;

class ControlSetsTest : public mission_test::MissionFixture {
protected:
    rr::Object* gamePlay = nullptr;
    controlshide* hide = nullptr;
    rr::Object *timerText = nullptr, *timerBg = nullptr, *pauseBtn = nullptr;
    rr::Button* pauseButton = nullptr;
    rr::Rigidbody* shipBody = nullptr;
    rr::Minimap* minimap = nullptr;
    rr::UiImage* fadeImage = nullptr;
    // Holds what `make` created, so that `rebuild` can destroy the scene without naming its parts.
    std::vector<rr::Object*> made;

    rr::Object* make(const std::string& name, bool active = true) {
        rr::Object* o = world.createObject(name);
        o->setActive(active);
        made.push_back(o);
        return o;
    }
    rr::Object* marker(const std::string& name, bool active) {
        rr::Object* o = make(name, active);
        o->addComponent<rr::MinimapIcon>();
        return o;
    }
    rr::MinimapIcon* icon(const rr::Ref<rr::Object>& o) { return o->getComponent<rr::MinimapIcon>(); }

    void SetUp() override {
        // The base set-up renews the game-state record, so it runs before the scene is built;
        // `rebuild` keeps the same order.
        MissionFixture::SetUp();
        build();
    }
    // A fresh mission scene and game-state record, for each case of a table.
    void rebuild() {
        for (rr::Object* o : made) world.destroy(o);
        // The pointers are stale once their objects are destroyed, so the list is emptied before
        // `build` fills it again.
        made.clear();
        frames(1);
        rr::game::GameManager::recreateForTesting();
        // The audio system belongs to the fixture and outlives the scene, so a pause left by one
        // case would carry over into the next.
        audio.setPaused(false);
        build();
    }
    void build() {
        gamePlay = make("GamePlay");
        hide = gamePlay->addComponent<controlshide>();
        // The timer and pause objects are not assigned to the script, unlike the objects further
        // down.
        timerText = make("TimerText");
        timerText->addComponent<rr::TextMesh>();
        timerBg = make("TimerBg");
        timerBg->addComponent<rr::Sprite>();
        pauseBtn = make("PauseBtn");
        pauseBtn->addComponent<rr::Sprite>();
        pauseButton = pauseBtn->addComponent<rr::Button>();
        for (int k = 0; k < 4; ++k) hide->controls.push_back(make("Controls" + std::to_string(k)));
        hide->toopcontrols = make("CannonControls");
        hide->shipbtn = make("ShipBtn");
        hide->topobtn = make("CannonBtn");
        hide->ship = make("Ship");
        shipBody = hide->ship->addComponent<rr::Rigidbody>();
        hide->map = make("Minimap");
        minimap = hide->map->addComponent<rr::Minimap>();
        // The cut-scene, boat, first camera, fires and fade image start switched off, so a test
        // that finds one on knows that the script did it.
        hide->ani = make("CutScene", false);
        hide->came = make("ShipCamera");
        hide->boatship = make("Boat", false);
        hide->cam1 = make("Cam1", false);
        hide->cam2 = make("Cam2");
        hide->playerbar = make("PlayerBar");
        hide->ships.push_back(make("TargetShip"));
        for (int k = 0; k < 2; ++k) hide->fies.push_back(make("Fire" + std::to_string(k), false));
        // Only marker 0 starts on; markers 1 to 5 are left for the ending to switch on.
        for (int k = 0; k < 6; ++k) hide->arr.push_back(marker("Marker" + std::to_string(k), k == 0));
        hide->playerarr.push_back(marker("PlayerMarker", true));
        hide->fadeImg = make("FadeImage", false);
        fadeImage = hide->fadeImg->addComponent<rr::UiImage>();
        // Starting at alpha 0 makes the first recorded alpha change the first step of the fade.
        fadeImage->setColor(rr::Color::clear());
    }

    // Returns the state of the timer text alone. The other three must agree with it, and a
    // mismatch fails the running test without stopping it.
    bool timerAndPauseShown() const {
        bool shown = rr::rendererOf(*timerText)->enabled();
        EXPECT_EQ(rr::rendererOf(*timerBg)->enabled(), shown);
        EXPECT_EQ(rr::rendererOf(*pauseBtn)->enabled(), shown);
        EXPECT_EQ(pauseButton->controlEnabled(), shown);
        return shown;
    }
    // Reads x only, so it stands for the whole scale just as long as the scaling is uniform.
    float scaleOf(const rr::Ref<rr::Object>& o) const { return o->transform().localScale().x; }
};

TEST_F(ControlSetsTest, StoppingTheVesselHidesTheInterfaceAndTheRightControls) {
    struct Case {
        const char* op;
        int level;
    };
    // Mission 1 shows neither switch button, and missions 7 and 10 hide the player bar; each
    // operation also runs in a mission that keeps the bar.
    for (Case c : {Case{"shipcontrols", 1}, Case{"shipcontrols", 7}, Case{"toopcontrol", 1}, Case{"toopcontrol", 10},
                   Case{"toopcontrol", 3}}) {
        SCOPED_TRACE(std::string(c.op) + " in mission " + std::to_string(c.level));
        rebuild();
        // Set after `rebuild`, which would replace the record and lose the level. The frame that
        // follows lets the script run with the level in place.
        gm().i_CurrentLevel = c.level;
        frames(1);
        // With this icon removed beforehand, shipcontrols has to put it back to pass. The player's
        // icon is left alone, so toopcontrol has to remove it.
        icon(hide->arr[0])->removeIcon();
        world.callOperation(*gamePlay, c.op);
        // Compared as a std::string, because comparing two char pointers would compare addresses.
        bool ship = std::string(c.op) == "shipcontrols";

        EXPECT_FALSE(timerAndPauseShown());
        EXPECT_TRUE(shipBody->isKinematic());
        EXPECT_FALSE(hide->cam2->activeSelf());
        EXPECT_FALSE(hide->map->activeSelf());
        EXPECT_EQ(hide->playerbar->activeSelf(), c.level != 7 && c.level != 10);
        // Both buttons start on, so an expected false proves that the operation switched one off.
        EXPECT_EQ(hide->topobtn->activeSelf(), !ship && c.level != 1);
        EXPECT_EQ(hide->shipbtn->activeSelf(), ship && c.level != 1);
        EXPECT_EQ(icon(hide->arr[0])->removed(), !ship);
        EXPECT_EQ(icon(hide->playerarr[0])->removed(), !ship);
        // These control sets are hidden by a scale of 0 and stay active, whereas toopcontrols is
        // switched by its active flag.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(scaleOf(hide->controls[k]), ship ? 0.f : 1.f) << "set " << k;
        EXPECT_EQ(hide->toopcontrols->activeSelf(), ship);
        EXPECT_FALSE(hide->fadeImg->activeSelf()) << "no fade from the switch itself";
    }
}

TEST_F(ControlSetsTest, MissionTwoHandsOverOnceOneSecondAfterTheHit) {
    gm().i_CurrentLevel = 2;
    frames(3);
    hide->fire();
    frames(1);
    double hitFrame = world.clock().preciseTime();
    EXPECT_TRUE(hide->fies[1]->activeSelf());
    EXPECT_FALSE(hide->fies[0]->activeSelf());
    EXPECT_TRUE(hide->check);

    double fadeFrom = runUntil([&] { return !hide->ships[0]->activeSelf(); }, 2);
    // Waits end on a frame, so the tolerance is one frame of 0.01 s plus a little for rounding.
    EXPECT_NEAR(fadeFrom - hitFrame, 1.0, 0.011);
    EXPECT_TRUE(hide->fadeImg->activeSelf());
    EXPECT_TRUE(audio.paused());

    // Ten steps to black, 1 s held, then the first vessel and its camera go, ten steps back.
    std::vector<std::pair<double, float>> alphas;
    // `last` is updated inside the push, so each change of alpha gives one entry however many
    // frames lie between changes.
    float last = fadeImage->color().a;
    // Stays at -1 until the vessel disappears; the test for a negative value keeps the time of the
    // first such frame.
    double vesselGone = -1;
    double cutScene = runUntil(
        [&] {
            if (fadeImage->color().a != last) alphas.push_back({world.clock().preciseTime(), last = fadeImage->color().a});
            if (vesselGone < 0 && !hide->ship->activeSelf()) {
                vesselGone = world.clock().preciseTime();
                EXPECT_FALSE(hide->came->activeSelf());
            }
            return hide->ani->activeSelf();
        },
        5);
    // Ten steps up fill indexes 0 to 9 and ten steps down fill 10 to 19, so index 9 is full black
    // and index 19 is the last step back.
    ASSERT_EQ(alphas.size(), 20u);
    EXPECT_GE(alphas[9].second, 1.f);
    // Ten steps in 1.5 s means 0.15 s a step on the way to black; the way back takes 1 s, or 0.1 s
    // a step.
    EXPECT_NEAR(alphas[9].first - fadeFrom, 1.5, 0.011);
    EXPECT_NEAR(vesselGone - alphas[9].first, 1.0, 0.011);
    EXPECT_LE(alphas[19].second, 0.f);
    EXPECT_NEAR(alphas[19].first - vesselGone, 1.0, 0.011);
    // The cut-scene must start in the very frame of the last fade step, hence a tolerance far
    // below one frame.
    EXPECT_NEAR(cutScene, alphas[19].first, 1e-9);
    EXPECT_FALSE(hide->fadeImg->activeSelf());
    EXPECT_TRUE(gm().FadeProcess);
    EXPECT_EQ(hide->tranparancy, 0.f);
    EXPECT_EQ(hide->tranparancy1, 1.f);

    // The cut-scene runs 4 s, then the boat.
    gm().i = 3;
    double boatAt = runUntil([&] { return !hide->ani->activeSelf(); }, 5);
    EXPECT_NEAR(boatAt - cutScene, 4.0, 0.011);
    EXPECT_EQ(gm().cars, 1);
    // The counter was put at 3 during the cut-scene, so the 1 has to come from the hand-over.
    EXPECT_EQ(gm().i, 1);
    EXPECT_TRUE(hide->boatship->activeSelf());
    EXPECT_EQ(minimap->getTarget(), hide->boatship.get());
    EXPECT_TRUE(hide->map->activeSelf());
    EXPECT_TRUE(hide->cam1->activeSelf());
    EXPECT_FALSE(hide->cam2->activeSelf()) << "the boat stage keeps the second camera off";
    EXPECT_TRUE(timerAndPauseShown());
    EXPECT_TRUE(hide->arr[1]->activeSelf() && hide->arr[2]->activeSelf());
    EXPECT_FALSE(hide->arr[3]->activeSelf());
    EXPECT_TRUE(audio.paused()) << "mission 2 leaves the audio paused";

    // Only once: the target vessel, brought back, stays.
    hide->ships[0]->setActive(true);
    // The first hand-over switched this vessel off 1 s after the hit, so 8 s is ample for a second
    // one to show.
    run(8);
    EXPECT_TRUE(hide->ships[0]->activeSelf());
    EXPECT_EQ(world.scheduler().pendingCalls(), 0u);
}

TEST_F(ControlSetsTest, MissionOneHitOnlyLightsTheFire) {
    gm().i_CurrentLevel = 1;
    frames(1);
    hide->fire();
    frames(1);
    EXPECT_TRUE(hide->fies[0]->activeSelf());
    hide->fies[0]->setActive(false);
    frames(1);
    EXPECT_TRUE(hide->fies[0]->activeSelf()) << "kept burning every frame";
    // In mission 2 the fade is under way 1 s after the hit, so 5 s would reveal a hand-over
    // started by mistake.
    run(5);
    EXPECT_FALSE(hide->fies[1]->activeSelf());
    EXPECT_TRUE(hide->ships[0]->activeSelf());
    EXPECT_FALSE(hide->fadeImg->activeSelf());
    EXPECT_EQ(hide->tranparancy, 0.f);
    EXPECT_EQ(world.scheduler().pendingCalls(), 0u);
    EXPECT_FALSE(audio.paused());
}

TEST_F(ControlSetsTest, EndingByMission) {
    struct Case {
        int level;
        bool pausedBefore, pausedAfter;
        std::vector<int> markersOn;
    };
    // Mission 2 pauses the audio and mission 11 resumes it. Mission 5 needs both rows, since one
    // alone could not tell an untouched state from one that is set.
    const std::vector<Case> cases = {
        {2, false, true, {1, 2}},
        {11, true, false, {3, 4, 5}},
        {5, true, true, {}},
        {5, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mission " + std::to_string(c.level));
        rebuild();
        gm().i_CurrentLevel = c.level;
        frames(1);
        // One set starts from 0 and another keeps its scale of 1, yet both must end at 2, so the
        // ending has to assign the scale, not multiply it.
        hide->controls[2]->transform().setLocalScale({0, 0, 0});
        audio.setPaused(c.pausedBefore);
        world.callOperation(*gamePlay, "ending");
        EXPECT_EQ(audio.paused(), c.pausedAfter);
        // markersOn lists the indexes expected on: in mission 11, index 3 is counted once and must
        // be on, index 1 is not counted and must be off. Marker 0 is not checked.
        for (int k = 1; k < 6; ++k)
            EXPECT_EQ(hide->arr[k]->activeSelf(), std::count(c.markersOn.begin(), c.markersOn.end(), k) == 1) << k;
        EXPECT_EQ(scaleOf(hide->controls[0]), 1.f);
        EXPECT_EQ(scaleOf(hide->controls[2]), 2.f);
        EXPECT_EQ(scaleOf(hide->controls[3]), 2.f);
        EXPECT_EQ(minimap->getTarget(), hide->boatship.get());
    }
    audio.setPaused(false);
}

TEST_F(ControlSetsTest, SecondCameraComesBackOnlyBeforeTheBoatStage) {
    frames(1);
    hide->cam2->setActive(false);
    hide->unhidecontrol();
    EXPECT_TRUE(hide->cam2->activeSelf());
    gm().cars = 1;
    // The camera is on from the previous call, so with cars at 1 this call has to switch it off,
    // not just leave it alone.
    hide->unhidecontrol();
    EXPECT_FALSE(hide->cam2->activeSelf());
}

TEST_F(ControlSetsTest, WaitRunsTheControllersFinishConfirmation) {
    // The controller's own start-up is not needed for its confirmation, so no frame runs here.
    auto* controller = gamePlay->addComponent<rr::game::GameController>();
    controller->win = true;  // the completion dialog is already handled
    gm().pause = true;
    world.callOperation(*gamePlay, "wait");
    EXPECT_EQ(gm().check1, 2) << "a finish during the pause is confirmed";
    EXPECT_TRUE(controller->AdOnce);
}

TEST_F(ControlSetsTest, MissingPiecesAreSkipped) {
    gm().i_CurrentLevel = 2;
    // With the lists cut down, indexes that other tests use, such as controls[3], arr[1], fies[1]
    // and ships[0], no longer exist.
    hide->controls.resize(1);
    hide->arr.clear();
    hide->ships.clear();
    hide->fies.clear();
    world.destroy(hide->fadeImg.get());
    world.destroy(hide->boatship.get());
    world.destroy(pauseBtn);
    frames(1);
    hide->shipcontrols();
    hide->toopcontrol();
    hide->fire();
    // The full sequence takes about 1 + 1.5 + 1 + 1 + 4 = 8.5 s from the hit, so 12 s reaches the
    // ending.
    run(12);  // hit, fade without an image, cut-scene, ending
    EXPECT_EQ(gm().cars, 1);
    EXPECT_EQ(scaleOf(hide->controls[0]), 1.f);
    hide->wait();  // nothing on "GamePlay" confirms: nothing happens
}

}  // namespace
