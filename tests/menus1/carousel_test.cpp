// The two level carousels, the lock reading and the start of a mission from scene 1.
#include <algorithm>
#include <climits>

#include "game/ads/AdsManager.h"
#include "game/menus/levelselection1.h"
#include "platform/ui/canvas.h"
#include "platform/ui/toolkit2d.h"
#include "selection_fixture.h"

namespace {

using menus1::SelectionFixture;
using rr::game::levelselection;
using rr::game::levelselection1;

// A load whose progress the test sets.
struct FakeLoad : rr::AsyncSceneLoad {
    // The tests write these two fields directly between frames, so a fill bar can be checked
    // against exact progress values without any loading or scene change taking place.
    float p = 0;
    bool done = false;
    float progress() const override { return p; }
    bool isDone() const override { return done; }
    int sceneIndex() const override { return 2; }
    bool failed() const override { return false; }
};

class Carousel : public SelectionFixture {
protected:
    // The lookup runs on each call, so after scene 1 has been loaded again it finds the current
    // behaviour and not one from the earlier load. It gives null when the object is absent.
    levelselection* carousel() { return screen<levelselection>("levelselection"); }
    levelselection1* cards() { return screen<levelselection1>("levelselection1"); }

    // Indices of the cards on show, and where the middle one stands.
    static std::vector<int> cardsOnShow(const std::vector<rr::Ref<rr::Object>>& cards) {
        // A null reference counts as hidden and is skipped. The indices come out in ascending
        // order, so the result can be compared with a literal list.
        std::vector<int> out;
        for (size_t k = 0; k < cards.size(); ++k)
            if (shown(cards[k])) out.push_back(static_cast<int>(k));
        return out;
    }
};

TEST_F(Carousel, LockReadingFollowsTheStoredBooleanOfTheMissionKey) {
    struct Case {
        const char* what;
        std::function<void(rr::Settings&)> store;
        bool locked;
    };
    // The rows write raw integers and text instead of using setBool, which fixes how the reader
    // treats each stored form: of these five, just the integer 1 reads as locked.
    const Case cases[] = {
        {"absent key reads open", [](rr::Settings&) {}, false},
        {"stored 1 is locked", [](rr::Settings& s) { s.setInt("LEVEL_4_LOCKED", 1); }, true},
        {"stored 0 is open", [](rr::Settings& s) { s.setInt("LEVEL_4_LOCKED", 0); }, false},
        {"any other integer is open", [](rr::Settings& s) { s.setInt("LEVEL_4_LOCKED", 2); }, false},
        {"a text is open", [](rr::Settings& s) { s.setString("LEVEL_4_LOCKED", "1"); }, false},
    };
    for (const Case& c : cases) {
        // All rows use the key of mission 4, so the store is emptied first; otherwise a row could
        // read what the row before it wrote.
        store().deleteAll();
        c.store(store());
        EXPECT_EQ(rr::game::selection::levelLocked(world(), 4), c.locked) << c.what;
    }
    EXPECT_EQ(rr::game::levelLockKey(12), "LEVEL_12_LOCKED");
}

TEST_F(Carousel, FreshInstallOpensOnLevelOneWithEveryLockAndHidesPlayOnALockedLevel) {
    firstRun();
    openSelection();
    auto* c = carousel();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->i, 1);
    EXPECT_EQ(c->level, 1);
    // The nine icons are those of levels 2 to 10. activeSelf reads the icon's own switch, so an
    // icon counts even when something above it is hidden, which matters because just two cards are
    // on show here.
    EXPECT_EQ(std::count_if(c->locked.begin(), c->locked.end(), [](auto& l) { return l->activeSelf(); }), 9);
    EXPECT_TRUE(shown(c->play1));
    EXPECT_FALSE(shown(c->back));

    tap("next");
    EXPECT_EQ(c->level, 2);
    EXPECT_FALSE(shown(c->play1));
    EXPECT_TRUE(shown(c->back));
    // The card entering the middle is enlarged, its neighbours sit at the sides.
    EXPECT_EQ(cardsOnShow(c->levels), (std::vector<int>{0, 1, 2}));
    // i counts from 1 and the vector from 0, so with i at 2 the middle card is levels[1] and its
    // neighbours are levels[0] and levels[2].
    EXPECT_FLOAT_EQ(c->levels[1]->transform().localPosition().x, 0);
    EXPECT_FLOAT_EQ(c->levels[1]->transform().localScale().x, 0.9f);
    EXPECT_FLOAT_EQ(c->levels[0]->transform().localPosition().x, -2.25f);
    EXPECT_FLOAT_EQ(c->levels[2]->transform().localScale().y, 0.6f);

    // A locked mission cannot be started, even by calling Play directly.
    c->Play();
    // Half a second is well past the 0.1 s delay before a load, so a start that was accepted by
    // mistake would have become visible by now.
    run(0.5f);
    EXPECT_FALSE(shown(c->loading));
    EXPECT_FALSE(rr::game::selection::missionLoadRunning(world()));
    EXPECT_EQ(gm().i_CurrentLevel, 1);

    tap("back");
    EXPECT_EQ(c->level, 1);
    EXPECT_TRUE(shown(c->play1));  // stepping back to level 1 always shows play
    EXPECT_FALSE(shown(c->back));
}

TEST_F(Carousel, ReturningFromAMissionPlacesTheCarouselAndStepsStayInRange) {
    struct Case {
        int returning;
        int i;
        std::vector<int> onShow;  // card indices
        bool next, back;
    };
    // Mission 6 puts card index 5 in the middle with 4 and 6 beside it. At missions 1 and 10 one
    // neighbour does not exist, so two cards remain and the button towards that end is hidden.
    const Case cases[] = {
        {1, 1, {0, 1}, true, false},
        {2, 2, {0, 1, 2}, true, true},
        {6, 6, {4, 5, 6}, true, true},
        {10, 10, {8, 9}, false, true},
        {11, 0, {0, 1}, true, false},  // nothing placed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returning);
        // The mission number and the locks have to be in place before the scene loads, because the
        // carousel has already placed itself from them after its first frame.
        gm().i_CurrentLevel = c.returning;
        firstRun();
        unlockUpTo(10);
        openSelection();
        auto* s = carousel();
        EXPECT_EQ(s->i, c.i);
        EXPECT_EQ(cardsOnShow(s->levels), c.onShow);
        EXPECT_EQ(shown(s->next), c.next);
        EXPECT_EQ(shown(s->back), c.back);
        // Skipped when i is 0, since no card is in the middle then and i - 1 would index before
        // the start of the vector.
        if (c.i > 0) EXPECT_FLOAT_EQ(s->levels[c.i - 1]->transform().localScale().x, 0.9f);
    }

    // Above 10: the first forward press only sets the position; play then starts level 1.
    auto* s = carousel();
    // This continues with the state left by the last row, where i is 0, so one press lands on
    // position 1 instead of 2.
    s->next1();
    EXPECT_EQ(s->i, 1);
    EXPECT_EQ(s->level, 1);
    EXPECT_EQ(cardsOnShow(s->levels), (std::vector<int>{0, 1}));

    // Nine steps lead from 1 to 10; the other six presses of the fifteen check that the position
    // holds at the end. The backward loop does the same towards 1.
    for (int k = 0; k < 15; ++k) s->next1();
    EXPECT_EQ(s->i, 10);
    EXPECT_EQ(cardsOnShow(s->levels), (std::vector<int>{8, 9}));
    EXPECT_FALSE(shown(s->next));
    for (int k = 0; k < 15; ++k) s->back1();
    EXPECT_EQ(s->i, 1);
    EXPECT_EQ(s->level, 1);
    EXPECT_EQ(cardsOnShow(s->levels), (std::vector<int>{0, 1}));
    EXPECT_TRUE(shown(s->next));
}

TEST_F(Carousel, ChoosingMissionOneLoadsTheMissionWorldWithTheFillBarFollowingTheLoad) {
    firstRun();
    openSelection();
    auto* c = carousel();
    rr::Ref<rr::Object> fill = c->filling;
    ASSERT_TRUE(fill && fill->getComponent<rr::Sprite>());

    tap("play1");
    EXPECT_TRUE(shown(c->loading));
    for (auto* hidden : {&c->play1, &c->next, &c->back, &c->bg}) EXPECT_FALSE(shown(*hidden));
    EXPECT_EQ(c->bar, nullptr);  // the load starts 0.1 s later
    // The wait is bounded to one second of game time, far more than the 0.1 s delay, and gives
    // null if no load has begun by then.
    std::shared_ptr<rr::AsyncSceneLoad> load = waitForBar(c);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(gm().i_CurrentLevel, 1);  // written before the load
    EXPECT_EQ(countEvents("mission chosen: 1"), 1);

    // A second start while it loads is refused everywhere.
    c->Play();
    // Comparing the pointers proves that the second Play did not replace the running load with a
    // new one.
    EXPECT_EQ(c->bar, load);
    EXPECT_EQ(rr::game::selection::startMission(world(), 1), nullptr);

    float before = 0;
    int checked = 0;
    bool ok = finishLoad(*load, [&] {
        float width = fill->getComponent<rr::Sprite>()->clipRect().width;
        float now = load->progress();
        // The load can advance on its own thread after the bar was drawn, so the width is only
        // bounded: it lies between the progress seen after the previous frame and the progress
        // seen now. With 0.3 before and 0.5 now, any width from 0.3 to 0.5 passes.
        EXPECT_GE(width, before - 1e-6f);
        EXPECT_LE(width, now + 1e-6f);
        before = now;
        ++checked;
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(engine->scenes().activeScene(), 2);
    EXPECT_EQ(gm().i_CurrentLevel, 1);
    // An object of the mission world is present and the carousel is gone, so the new scene has
    // replaced the old one and was not added beside it.
    EXPECT_NE(world().find("GamePlay"), nullptr);
    EXPECT_EQ(object("levelselection"), nullptr);
}

TEST_F(Carousel, TheFillBarsDrawTheLoadsProgress) {
    openSelection();
    auto* c = carousel();
    auto load = std::make_shared<FakeLoad>();
    // The fake is put straight into the field the screen reads, and isok is switched by hand,
    // which leaves out the start sequence and tests the drawing alone.
    c->bar = load;
    auto width = [&] { return c->filling->getComponent<rr::Sprite>()->clipRect().width; };
    frames(1);
    EXPECT_FLOAT_EQ(width(), 0);  // not while isok is off
    c->isok = true;
    for (float p : {0.f, 0.05f, 0.3f, 0.9f}) {
        load->p = p;
        frames(1);
        EXPECT_FLOAT_EQ(width(), p);
    }
    load->done = true;
    frames(1);
    // The progress is still 0.9 from the last round, so the full width comes from isDone() and not
    // from the progress value.
    EXPECT_FLOAT_EQ(width(), 1);
    EXPECT_FLOAT_EQ(c->filling->getComponent<rr::Sprite>()->clipRect().height, 1);

    showScreen("levelselection1");
    auto* cards = this->cards();
    auto slow = std::make_shared<FakeLoad>();
    cards->bar = slow;
    cards->isok = true;
    auto amount = [&] { return cards->filling->getComponent<rr::UiImage>()->fillAmount(); };
    slow->p = 0.1f;
    frames(1);
    // One step is 0.065. A second step would give 0.13, which is capped at the load's 0.1; after
    // the load moves to 0.5, two more steps give 0.1 + 0.13 = 0.23.
    EXPECT_FLOAT_EQ(amount(), 0.065f);  // grows a step a frame
    frames(3);
    EXPECT_FLOAT_EQ(amount(), 0.1f);    // but never ahead of the load
    slow->p = 0.5f;
    frames(2);
    EXPECT_NEAR(amount(), 0.23f, 1e-5);
    slow->done = true;
    // From 0.23 about twelve steps fill the bar, so thirty frames also check that it does not run
    // past 1.
    frames(30);
    EXPECT_FLOAT_EQ(amount(), 1);       // held at 1
}

TEST_F(Carousel, TheLoadingAdvertIsAskedForOncePerVisitAndOnlyWithADispatcher) {
    firstRun();
    unlockUpTo(2);
    openSelection();
    carousel()->Play();
    run(0.05f);
    EXPECT_TRUE(carousel()->AdOnce);
    EXPECT_EQ(countEvents("advert placement requested: Loading"), 0);  // no dispatcher here

    // Loading scene 1 again begins a new visit with a carousel that has not yet asked for an
    // advert, and the dispatcher is in the world before Play is pressed.
    engine->scenes().loadNow(1);
    world().createObject("AdsManager")->addComponent<rr::game::AdsManager>();
    frames(1);
    auto* c = carousel();
    c->Play();
    c->Play();
    // With the once-flag cleared by hand, the start already under way is what must stop the third
    // press from asking again.
    c->AdOnce = false;
    c->Play();  // already starting: ignored
    run(0.2f);
    EXPECT_EQ(countEvents("advert placement requested: Loading"), 1);
}

TEST_F(Carousel, CanvasCarouselPlacesItsWindowAndStartsOnlyUnlockedCards) {
    firstRun();
    unlockUpTo(3);
    gm().i_CurrentLevel = 3;
    auto* c = openScreen<levelselection1>("levelselection1");
    ASSERT_NE(c, nullptr);
    // Here i is the index of the window's left card, unlike in the other carousel. The middle card
    // is at i + 1, which is also its level number: i of 2 shows cards 2, 3 and 4 with level 3 in
    // the middle.
    EXPECT_EQ(c->i, 2);
    EXPECT_EQ(c->middleLevel(), 3);
    EXPECT_EQ(cardsOnShow(c->levels), (std::vector<int>{2, 3, 4}));
    EXPECT_FLOAT_EQ(c->levels[3]->transform().localPosition().x, 0);
    EXPECT_FLOAT_EQ(c->levels[3]->transform().localPosition().y, -49.8f);
    EXPECT_FLOAT_EQ(c->levels[4]->transform().localPosition().x, 550);
    EXPECT_FALSE(shown(c->locked[0]));  // level 2
    EXPECT_FALSE(shown(c->locked[1]));  // level 3
    EXPECT_TRUE(c->locked[2] && c->locked[2]->activeSelf());  // level 4

    // Stepping clamps at both ends.
    for (int k = 0; k < 12; ++k) c->next1();
    EXPECT_EQ(c->i, 9);
    EXPECT_FALSE(shown(c->next));
    EXPECT_EQ(cardsOnShow(c->levels), (std::vector<int>{9, 10, 11}));
    for (int k = 0; k < 12; ++k) c->back1();
    EXPECT_EQ(c->i, 0);
    EXPECT_FALSE(shown(c->back));
    EXPECT_EQ(cardsOnShow(c->levels), (std::vector<int>{0, 1, 2}));

    // A tap on a locked card, or play with a locked level in the middle, does nothing.
    c->next1();
    c->next1();
    c->next1();  // level 4 in the middle
    // A tap names its own card while Play takes the middle one, so the lock has to hold on both
    // ways in.
    tap("Tile4");
    c->Play();
    run(0.3f);
    EXPECT_FALSE(shown(c->loading));
    EXPECT_EQ(c->bar, nullptr);

    // Play starts the middle card's level.
    c->back1();
    EXPECT_EQ(c->middleLevel(), 3);
    c->Play();
    // The button vanishes through its scale, which shown() would not notice because it reads the
    // active state.
    EXPECT_EQ(c->play1->transform().localScale().x, 0);
    rr::Ref<rr::Object> fill = c->filling;
    auto load = waitForBar(c);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(gm().i_CurrentLevel, 3);
    float last = 0;
    ASSERT_TRUE(finishLoad(*load, [&] {
        float f = fill->getComponent<rr::UiImage>()->fillAmount();
        // The callback runs after each frame of the load, so the difference between two calls is
        // the growth of one frame and may not exceed one step.
        EXPECT_LE(f - last, levelselection1::kFillStep + 1e-5f);
        EXPECT_GE(f, last);
        last = f;
    }));
    EXPECT_EQ(engine->scenes().activeScene(), 2);
}

TEST_F(Carousel, ATappedCanvasCardStartsItsLevelAndNoScreenStartsMissionZero) {
    firstRun();
    auto* c = openScreen<levelselection1>("levelselection1");
    // Calling wait() directly reaches the point where the load would start without a card having
    // been chosen, so mission 0 must be refused there too.
    c->wait();  // nothing chosen yet: levelselect is 0
    EXPECT_EQ(c->bar, nullptr);
    c->select(0);
    c->select(13);
    EXPECT_FALSE(shown(c->loading));

    tap("Tile1");
    EXPECT_TRUE(shown(c->loading));
    EXPECT_EQ(c->levelselect, 1);
    EXPECT_EQ(c->bg->transform().localScale().x, 0);
    tap("Tile2");  // while starting: ignored
    EXPECT_EQ(c->levelselect, 1);
    auto* screens = screen<rr::game::SelectionScreens>("SelectionScreens");
    auto load = waitForBar(c);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(gm().i_CurrentLevel, 1);
    // The screens cannot be switched under the loading overlay.
    screens->show("select");
    EXPECT_TRUE(shown(object("levelselection1")));
    ASSERT_TRUE(finishLoad(*load));
}

TEST_F(Carousel, TheScreenButtonsSwitchOneScreenOnAndTheOthersOff) {
    openSelection();
    auto* screens = screen<rr::game::SelectionScreens>("SelectionScreens");
    ASSERT_EQ(screens->screens.size(), 6u);
    EXPECT_EQ(screens->current()->name(), "levelselection");
    tap("LevelMapBtn");
    EXPECT_EQ(screens->current()->name(), "boatmove");
    EXPECT_FALSE(shown(object("levelselection")));
    tap("LevelsBtn");
    EXPECT_EQ(screens->current()->name(), "levelselection");
    for (const char* name : {"levelselection1", "SelectionScene", "carunlocking", "select"}) {
        screens->show(name);
        int on = 0;
        // Each active screen adds 1, so the sum shows that the named screen is on and that no
        // other was left on with it.
        for (auto& s : screens->screens) on += s->activeSelf();
        EXPECT_EQ(on, 1);
        EXPECT_EQ(screens->current()->name(), name);
    }
}

}  // namespace
